/*
 * Maps tester port numbers to device paths, either from a folder of COM<n> entries or from a fixed
 * table of serial device names.
 */
#include "instrument/link/port_map.h"

#include <QDir>
#include <QFileInfo>

namespace talvo {

// The variable is read once, at construction; later changes to the environment are not seen.
PortMap::PortMap() : folder_(qEnvironmentVariable("TALVO_EDG_PORT_DIR")) {}

QString PortMap::fixedPath(int port)
{
    // For example, port 7 maps to /dev/ttyUSB2 and port 22 maps to /dev/ttyACM1.
    if (port >= 1 && port <= 4)
        return QStringLiteral("/dev/ttyS%1").arg(port - 1);
    if (port >= 5 && port <= 20)
        return QStringLiteral("/dev/ttyUSB%1").arg(port - 5);
    if (port >= 21 && port <= 40)
        return QStringLiteral("/dev/ttyACM%1").arg(port - 21);
    return {};
}

QString PortMap::devicePath(int port) const
{
    if (port < kFirstPort || port > kLastPort)
        return {};
    if (folder_.isEmpty())
        return fixedPath(port);
    // In folder mode the path is returned only if the entry exists, so a missing COM3 gives empty
    // even though 3 is in range.
    const QString entry = QDir(folder_).filePath(QStringLiteral("COM%1").arg(port));
    return QFileInfo::exists(entry) ? entry : QString();
}

} // namespace talvo
