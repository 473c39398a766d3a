#include "database.h"

#include "store/database_checks.h"
#include "store/new_database.h"
#include "store/read_as_upgraded.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>
#include <unistd.h>

namespace talvo {

namespace {

// access() asks the kernel, which also knows of read-only mounts and
// immutable files (where even root cannot write); the permission bits alone
// do not tell that.
bool writable(const QString& path) { return ::access(QFile::encodeName(path).constData(), W_OK) == 0; }

} // namespace

Database::Database(const Services& services, StoreHost& host, QObject* parent)
    : SqlConnection(QStringLiteral("talvo_db"), parent), services_(services), host_(host)
{
}

QString Database::defaultPath() { return QDir::current().absoluteFilePath(kDefaultDatabaseName); }

QString Database::effectivePath() const { return path_.isEmpty() ? defaultPath() : path_; }

bool Database::openDBaseConnection()
{
    const QString path = QFileInfo(effectivePath()).absoluteFilePath();
    if (isOpen() && openPath() == path) return true;
    release();
    told_ = StorageFault::None;
    kept_.clear();
    onNetworkShare_ = probe_ && probe_(QFileInfo(path).absolutePath());
    setRollbackJournal(onNetworkShare_);
    const bool isDefault = path == QFileInfo(defaultPath()).absoluteFilePath();
    // An empty default database: made anew (SQLite itself takes an empty file
    // for an empty database, so it cannot hold a test).
    const QFileInfo info(path);
    if (isDefault && info.isFile() && info.size() == 0 && !replaceLeftover(path)) return false;
    return openInspected(path, isDefault);
}

Database::Access Database::accessTo(const QString& path) const
{
    if (!writable(QFileInfo(path).absolutePath())) return Access::FolderReadOnly;
    return writable(path) ? Access::Writable : Access::FileReadOnly;
}

bool Database::openWith(const QString& path, Access access, QString* why)
{
    return openWith(*this, path, access, onNetworkShare_, why);
}

bool Database::openWith(SqlConnection& connection, const QString& path, Access access, bool networkShare,
                        QString* why)
{
    switch (access) {
    case Access::Writable: return connection.openFile(path, why, OpenMode::Inspect);
    case Access::FileReadOnly: return connection.openFile(path, why, OpenMode::ReadOnly);
    case Access::FolderReadOnly:
        // Reading a WAL file needs its index file; where the folder does not
        // hold one and cannot take one, the file is read as unchanging. Not on
        // a network share: another computer may write it meanwhile.
        if (connection.openFile(path, why, OpenMode::ReadOnly)) return true;
        if (!networkShare) return connection.openFile(path, why, OpenMode::Frozen);
        if (why)
            *why += QStringLiteral("\n\nThe folder is on a network share and cannot be written to from this "
                                   "computer; a file that other computers may write is not read without its "
                                   "journal.");
        return false;
    }
    return false;
}

bool Database::isProgramDatabase(const QString& path, QString* why) const
{
    if (checkDatabaseFile(path, why) != DatabaseFileState::Ok) return false;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QString folder = QFileInfo(absolute).absolutePath();
    // Only read: a file that is merely looked at keeps every byte.
    const Access access = accessTo(absolute) == Access::FolderReadOnly ? Access::FolderReadOnly : Access::FileReadOnly;
    SqlConnection reader(QStringLiteral("talvo_check"));
    QString error;
    if (!openWith(reader, absolute, access, probe_ && probe_(folder), &error)) {
        if (why) *why = error;
        return false;
    }
    QSqlQuery q = reader.selectBound(
        QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
        {QStringLiteral("t_default_settings")});
    const bool has = q.next() && q.value(0).toInt() > 0;
    q = QSqlQuery();
    if (!has && why) *why = QStringLiteral("The file \"%1\" is not a test database of this program.").arg(path);
    return has;
}

// Opens the file, looks at it, and puts it to use for work or for reading only.
bool Database::openInspected(const QString& path, bool isDefault)
{
    const Access access = accessTo(path);
    QString why;
    if (!openForLooking(path, access, &why)) return openFailed(path, why);
    DatabaseFindings found = inspectDatabase(*this);
    if (found.tables == 0 && isDefault && access == Access::Writable) {
        // Nothing in it at all: the default database of a stopped first start.
        release();
        if (!replaceLeftover(path)) return false;
        if (!openForLooking(path, access, &why)) return openFailed(path, why);
        found = inspectDatabase(*this);
    }
    if (!found.missingTables.isEmpty()) {
        release();
        return reportOpenFailure(incompleteDatabaseText(path, found.missingTables));
    }
    if (notOursToUpgrade(found.storedVersion))
        return useForReadingOnly(path, newerVersionRefusal(found.storedVersion),
                                 newerVersionMessage(path, found.storedVersion));
    if (access == Access::FileReadOnly) return useForReadingOnly(path, {}, readOnlyFileMessage(path));
    if (access == Access::FolderReadOnly) return useForReadingOnly(path, {}, readOnlyFolderMessage(path));
    // Ours to work on: opened again for writing.
    if (!readOnly()) {
        applyJournalSettings();
        return true;
    }
    release();
    if (!openFile(path, &why, OpenMode::ReadWrite)) return openFailed(path, why);
    return true;
}

// A file is looked at for reading only, so that one the program will not
// write keeps every byte: closing a connection that may write folds the
// file's WAL into it. Only a file that cannot be read without writing (a
// rollback journal left by a stopped writer must be played back first) is
// looked at through a connection that may write.
bool Database::openForLooking(const QString& path, Access access, QString* why)
{
    if (access != Access::Writable) return openWith(path, access, why);
    if (openFile(path, why, OpenMode::ReadOnly)) return true;
    return lastFault() == StorageFault::ReadOnly && openFile(path, why, OpenMode::Inspect);
}

bool Database::replaceLeftover(const QString& path)
{
    QString why;
    if (!replaceWithNewDatabase(path, &why))
        return reportOpenFailure(QStringLiteral("The empty test database \"%1\" could not be made anew: %2").arg(path, why));
    services_.prompter.msgBox(leftoverReplacedMessage(path), PromptButtons::Ok, PromptIcon::Information);
    return true;
}

// The file stays open (or is opened again) for reading only; the engine refuses
// every write, and the refusal gives the reason.
bool Database::useForReadingOnly(const QString& path, const QString& reason, const QString& message)
{
    if (!readOnly()) {
        release();
        QString why;
        if (!openWith(path, Access::FileReadOnly, &why) && !openWith(path, Access::FolderReadOnly, &why))
            return reportOpenFailure(why);
    }
    setReadOnlyReason(reason);
    told_ = StorageFault::ReadOnly;
    readOlderLayoutAsUpgraded();
    services_.prompter.msgBox(message, PromptButtons::Ok, PromptIcon::Exclamation);
    return true;
}

// A file of an older version that will not be upgraded is read with the
// columns the upgrade would have given it. Where that cannot be arranged the
// file is read as it is: what it lacks then reads as missing.
void Database::readOlderLayoutAsUpgraded() { readAsUpgraded(handle()); }

bool Database::openFailed(const QString& path, const QString& why)
{
    if (!openFailedForFullDisk(lastFault(), bytesAvailableFor(path))) return reportOpenFailure(why);
    // A full disk: one message, and the file is read as it stands when it can be.
    QString ignored;
    const bool readable = openFile(path, &ignored, onNetworkShare_ ? OpenMode::ReadOnly : OpenMode::Frozen);
    services_.prompter.msgBox(diskFullAtOpenMessage(path, readable), PromptButtons::Ok, PromptIcon::Exclamation);
    if (readable) {
        setReadOnlyReason(storageFaultText(StorageFault::DiskFull));
        told_ = StorageFault::ReadOnly;
        readOlderLayoutAsUpgraded();
        return true;
    }
    host_.requestQuit();
    return false;
}

bool Database::reportOpenFailure(const QString& why)
{
    Prompter& p = services_.prompter;
    p.msgBox(QStringLiteral("Error opening database.  Please ensure that the correct database path is available.")
                 + QStringLiteral("\n\n") + why,
             PromptButtons::Ok, PromptIcon::None);
    const PromptAnswer a =
        p.msgBox(QStringLiteral("Do you want to find an alternative file now?"), PromptButtons::YesNo,
                 PromptIcon::None);
    if (a == PromptAnswer::Yes) {
        host_.browseDatabasePath();
        host_.requestQuit();
    } else {
        host_.requestImmediateExit();
    }
    return false;
}

bool Database::reportStorageFault(StorageFault fault)
{
    if (fault != StorageFault::ReadOnly && fault != StorageFault::DiskFull) return false;
    if (told_ == fault || (readOnly() && told_ == StorageFault::ReadOnly)) return true;
    told_ = fault;
    const QString path = openPath().isEmpty() ? effectivePath() : openPath();
    services_.prompter.msgBox(fault == StorageFault::DiskFull ? diskFullMessage(path) : readOnlyWriteMessage(path),
                              PromptButtons::Ok, PromptIcon::Exclamation);
    return true;
}

bool Database::refuseChangeWhenReadOnly()
{
    if (!readOnly()) return false;
    services_.prompter.msgBox(readOnlyChangeRefusedMessage(openPath(), readOnlyReason()), PromptButtons::Ok,
                              PromptIcon::Exclamation);
    return true;
}

bool Database::retryWhileBusy(const std::function<bool()>& write)
{
    sqlite3* engine = engineHandle(handle());
    const qint64 start = services_.clock.monotonicMs();
    qint64 spent = 0;
    for (;;) {
        // Each try waits for the other write in the engine, where the event
        // loop does not run: a short wait keeps the program answering.
        if (engine) sqlite3_busy_timeout(engine, qMax(0, retry_.waitMs));
        const bool ok = write();
        if (engine) sqlite3_busy_timeout(engine, kBusyTimeoutMs);
        if (ok || lastFault() != StorageFault::Busy) return ok;
        // A busy try counts its whole wait and the pause after it, also where
        // the program's clock does not see the engine's wait.
        spent = qMax(spent + retry_.waitMs + retry_.pauseMs,
                     services_.clock.monotonicMs() - start + retry_.pauseMs);
        if (spent > retry_.boundMs) return false;
        services_.clock.pause(retry_.pauseMs / 1000.0);
        // The connection may have closed or changed files meanwhile.
        if (!isOpen()) return false;
        engine = engineHandle(handle());
    }
}

void Database::writeSucceeded() const
{
    // Room again, or writable again: the next such failure is news.
    told_ = StorageFault::None;
}

} // namespace talvo
