#pragma once
// Port number n (1..40) to a device path. With TALVO_EDG_PORT_DIR set, port n
// is the entry "COM<n>" in that folder (a link to a device or pseudo-terminal);
// otherwise a fixed table: COM1-4 -> /dev/ttyS0-3, COM5-20 -> /dev/ttyUSB0-15,
// COM21-40 -> /dev/ttyACM0-19. Never a console or /dev/pts device by default.

#include <QString>

namespace talvo {

class PortMap {
public:
    static constexpr int kFirstPort = 1;
    static constexpr int kLastPort = 40;

    // Reads TALVO_EDG_PORT_DIR now.
    PortMap();
    // A folder of COM<n> entries; empty = the fixed table.
    explicit PortMap(QString folder) : folder_(std::move(folder)) {}

    // The device path of port n; empty for a port outside 1..40 (or a missing
    // entry in the folder).
    QString devicePath(int port) const;
    const QString& folder() const { return folder_; }

    // The fixed table alone.
    static QString fixedPath(int port);

private:
    QString folder_;
};

} // namespace talvo
