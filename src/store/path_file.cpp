#include "path_file.h"

#include "store/new_database.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace talvo {

namespace {
const QByteArray kPathKey = QByteArrayLiteral("DatabasePath=");
}

PathFile::PathFile(Database& db, SettingsModel& model) : db_(db), model_(model) {}

QString PathFile::filePath() { return QDir::current().absoluteFilePath(kPathFileName); }

bool PathFile::writeConfigFile(QString* error)
{
    const QByteArray content = kPathKey + db_.path().toUtf8() + QByteArrayLiteral("\r\n");
    // A file that holds the line already is left alone: nothing to write (and
    // a folder that cannot be written is then no failure).
    QFile current(filePath());
    if (current.open(QIODevice::ReadOnly) && current.size() == content.size() && current.readAll() == content)
        return true;
    current.close();
    QSaveFile f(filePath());
    if (!f.open(QIODevice::WriteOnly)) {
        if (error) *error = f.errorString();
        return false;
    }
    f.write(content);
    if (!f.commit()) {
        if (error) *error = f.errorString();
        return false;
    }
    return true;
}

void PathFile::useDefaultPath()
{
    db_.setPath(Database::defaultPath());
    model_.databasePathText = db_.path();
}

// No path file (or one that cannot be read): the default database. Only on a
// fresh machine (no path file and no default database) is it created with the
// current schema; a path file that is there but cannot be read is no sign of a
// fresh machine.
bool PathFile::readWithoutPathFile(bool freshMachine)
{
    useDefaultPath();
    if (freshMachine) {
        if (!QFile::exists(db_.path()))
            createDatabase(db_.path());
        else
            removeStoppedCreations(db_.path());
    }
    const bool ok = writeConfigFile();
    db_.closeDBaseConnection();
    return ok;
}

bool PathFile::readConfigFile()
{
    QFile f(filePath());
    if (!f.open(QIODevice::ReadOnly)) return readWithoutPathFile(!f.exists());
    if (f.size() == 0) {
        f.close();
        f.remove();
        return true;  // the path in use keeps its value
    }
    while (!f.atEnd()) {
        QByteArray line = f.readLine();
        while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
        if (line.startsWith(kPathKey)) {
            db_.setPath(QString::fromUtf8(line.mid(kPathKey.size())));
            break;
        }
    }
    f.close();
    if (!db_.path().isEmpty())
        model_.databasePathText = db_.path();
    else
        db_.setPath(Database::defaultPath());
    bool ok = writeConfigFile();
    if (!ok) {
        // As when the file cannot be read: the default path, written once more.
        useDefaultPath();
        ok = writeConfigFile();
    }
    db_.closeDBaseConnection();
    return ok;
}

} // namespace talvo
