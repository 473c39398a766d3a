#include "path_file.h"

#include "database.h"
#include "schema.h"
#include "settings_store.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace talvo {

namespace {
const QByteArray kPathKey = QByteArrayLiteral("DatabasePath=");
}

QString pathFilePath() { return QDir::current().absoluteFilePath(kPathFileName); }

bool WriteConfigFile(QString* error)
{
    QSaveFile f(pathFilePath());
    if (!f.open(QIODevice::WriteOnly)) {
        if (error) *error = f.errorString();
        return false;
    }
    f.write(kPathKey + DBasePath().toUtf8() + QByteArrayLiteral("\r\n"));
    if (!f.commit()) {
        if (error) *error = f.errorString();
        return false;
    }
    return true;
}

bool ReadConfigFile()
{
    QFile f(pathFilePath());
    if (!f.open(QIODevice::ReadOnly)) {
        // No path file (or one that cannot be read): the default database. Only
        // on a fresh machine (no path file and no default database) is it
        // created with the current schema; a path file that is there but cannot
        // be read is no sign of a fresh machine.
        const bool freshMachine = !f.exists();
        setDBasePath(defaultDatabasePath());
        settingsModel().databasePathText = DBasePath();
        if (freshMachine && !QFile::exists(DBasePath())) createDatabase(DBasePath());
        const bool ok = WriteConfigFile();
        CloseDBaseConnection();
        return ok;
    }
    if (f.size() == 0) {
        f.close();
        f.remove();
        return true;  // DBasePath keeps its value
    }
    while (!f.atEnd()) {
        QByteArray line = f.readLine();
        while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
        if (line.startsWith(kPathKey)) {
            setDBasePath(QString::fromUtf8(line.mid(kPathKey.size())));
            break;
        }
    }
    f.close();
    if (!DBasePath().isEmpty())
        settingsModel().databasePathText = DBasePath();
    else
        setDBasePath(defaultDatabasePath());
    bool ok = WriteConfigFile();
    if (!ok) {
        // As when the file cannot be read: the default path, written once more.
        setDBasePath(defaultDatabasePath());
        settingsModel().databasePathText = DBasePath();
        ok = WriteConfigFile();
    }
    CloseDBaseConnection();
    return ok;
}

} // namespace talvo
