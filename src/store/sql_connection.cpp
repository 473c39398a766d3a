#include "sql_connection.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>

#include <sqlite3.h>

namespace talvo {

DatabaseFileState checkDatabaseFile(const QString& path, QString* description)
{
    auto fail = [&](DatabaseFileState s, const QString& why) {
        if (description) *description = why;
        return s;
    };
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return fail(DatabaseFileState::Missing, QStringLiteral("The file \"%1\" does not exist.").arg(path));
    if (!info.isFile())
        return fail(DatabaseFileState::NotADatabase, QStringLiteral("\"%1\" is not a file.").arg(path));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return fail(DatabaseFileState::Unreadable,
                    QStringLiteral("The file \"%1\" cannot be read: %2").arg(path, f.errorString()));
    const QByteArray head = f.read(100);
    // An SQLite file starts with a 100-byte header whose first 16 bytes are fixed.
    if (head.size() < 100 || !head.startsWith(QByteArray("SQLite format 3\0", 16)))
        return fail(DatabaseFileState::NotADatabase,
                    QStringLiteral("The file \"%1\" is not a test database.").arg(path));
    return DatabaseFileState::Ok;
}

sqlite3* engineHandle(const QSqlDatabase& db)
{
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(h.constData());
}

SqlConnection::SqlConnection(const QString& prefix, QObject* parent)
    : QObject(parent), name_(QStringLiteral("%1_%2").arg(prefix).arg(quintptr(this), 0, 16))
{
    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
}

SqlConnection::~SqlConnection()
{
    release();
    QSqlDatabase::removeDatabase(name_);
}

QSqlDatabase SqlConnection::handle() const { return QSqlDatabase::database(name_, false); }

bool SqlConnection::isOpen() const { return !openPath_.isEmpty() && handle().isOpen(); }

bool SqlConnection::openFile(const QString& path, QString* error, OpenMode mode)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QSqlDatabase db = handle();
    if (!openPath_.isEmpty() && openPath_ == absolute && db.isOpen() && mode_ == mode) return true;
    release();
    lastFault_ = StorageFault::None;

    QString why;
    if (checkDatabaseFile(absolute, &why) != DatabaseFileState::Ok) {
        if (error) *error = why;
        return false;
    }
    if (!openHandle(db, absolute, mode, error)) return false;
    if (!readSchema(db, absolute, error)) {
        db.close();
        return false;
    }
    openPath_ = absolute;
    mode_ = mode;
    readOnlyReason_.clear();
    transactionDepth_ = 0;
    rollbackOnly_ = false;
    lastFault_ = StorageFault::None;
    if (mode == OpenMode::ReadWrite) applyJournalSettings();
    return true;
}

namespace {

// The file and the connect options of a connection that opens it in mode.
void setFileAndOptions(QSqlDatabase& db, const QString& absolute, OpenMode mode)
{
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs);
    if (mode == OpenMode::ReadOnly || mode == OpenMode::Frozen) options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    if (mode == OpenMode::Frozen) {
        // immutable=1: SQLite reads the file without its WAL index and locks,
        // which a folder that cannot be written would not let it make.
        options += QStringLiteral(";QSQLITE_OPEN_URI");
        db.setDatabaseName(QUrl::fromLocalFile(absolute).toString(QUrl::FullyEncoded)
                           + QStringLiteral("?immutable=1"));
    } else {
        db.setDatabaseName(absolute);
    }
    db.setConnectOptions(options);
}

} // namespace

bool SqlConnection::openHandle(QSqlDatabase& db, const QString& absolute, OpenMode mode, QString* error)
{
    setFileAndOptions(db, absolute, mode);
    if (db.open()) return true;
    return noteFailure(db.lastError(), error);
}

bool SqlConnection::configureReader(QSqlDatabase& reader) const
{
    if (!isOpen()) return false;
    // A file read as unchanging cannot be read otherwise (its folder would
    // have to take the WAL index); any other is read through its journal and
    // locks, so that the reader sees what is written meanwhile.
    setFileAndOptions(reader, openPath_, mode_ == OpenMode::Frozen ? OpenMode::Frozen : OpenMode::ReadOnly);
    return true;
}

// Reading the schema proves the file is a usable database (a truncated or
// damaged file fails here).
bool SqlConnection::readSchema(QSqlDatabase& db, const QString& absolute, QString* error)
{
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) && q.next()) return true;
    if (error) {
        const QFileInfo folder(QFileInfo(absolute).absolutePath());
        // The database writes its journal beside the file.
        if (!folder.isWritable())
            *error = QStringLiteral("The folder \"%1\" of the database cannot be written to: %2")
                         .arg(folder.absoluteFilePath(), sqlErrorText(q.lastError()));
        else
            *error = QStringLiteral("The file \"%1\" is not a usable test database: %2")
                         .arg(absolute, sqlErrorText(q.lastError()));
    }
    lastFault_ = storageFault(q.lastError());
    return false;
}

void SqlConnection::applyJournalSettings()
{
    QSqlQuery q(handle());
    q.exec(rollbackJournal_ ? QStringLiteral("PRAGMA journal_mode=DELETE") : QStringLiteral("PRAGMA journal_mode=WAL"));
    q.exec(QStringLiteral("PRAGMA synchronous=FULL"));
}

void SqlConnection::release()
{
    if (!openPath_.isEmpty()) emit aboutToRelease();  // their queries die with the connection
    QSqlDatabase db = handle();
    if (db.isOpen()) {
        if (transactionDepth_ > 0) runPlain(QStringLiteral("ROLLBACK"));
        db.close();
    }
    openPath_.clear();
    readOnlyReason_.clear();
    transactionDepth_ = 0;
    rollbackOnly_ = false;
}

bool SqlConnection::noteFailure(const QSqlError& e, QString* error) const
{
    lastFault_ = storageFault(e);
    QString text = sqlErrorText(e);
    if (lastFault_ == StorageFault::ReadOnly && !readOnlyReason_.isEmpty()) text = readOnlyReason_;
    if (error) *error = text;
    return false;
}

bool SqlConnection::noteRefusal(StorageFault fault, const QString& text, QString* error) const
{
    lastFault_ = fault;
    if (error) *error = text;
    return false;
}

void SqlConnection::noteSuccess() const
{
    lastFault_ = StorageFault::None;
    // Inside a transaction nothing is on disk before the commit.
    if (transactionDepth_ == 0) writeSucceeded();
}

// BEGIN, COMMIT and ROLLBACK as statements of their own: a failure keeps the
// engine's result code (the driver's transaction calls drop it).
bool SqlConnection::runPlain(const QString& sql, QString* error)
{
    QSqlQuery q(handle());
    if (q.exec(sql)) return true;
    return noteFailure(q.lastError(), error);
}

bool SqlConnection::execBound(const QString& sql, const QVariantList& values, QString* error,
                              int* rowsAffected) const
{
    QString why;
    if (!storableValues(values, &why)) return noteRefusal(StorageFault::Unstorable, why, error);
    QSqlQuery q(handle());
    if (!q.prepare(sql)) return noteFailure(q.lastError(), error);
    for (const QVariant& v : values) q.addBindValue(v);
    if (!q.exec()) return noteFailure(q.lastError(), error);
    if (rowsAffected) *rowsAffected = q.numRowsAffected();
    if (!q.isSelect()) noteSuccess();
    return true;
}

QSqlQuery SqlConnection::selectBound(const QString& sql, const QVariantList& values, QString* error) const
{
    QSqlQuery q(handle());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        noteFailure(q.lastError(), error);
        return QSqlQuery();
    }
    for (const QVariant& v : values) q.addBindValue(v);
    if (!q.exec()) {
        noteFailure(q.lastError(), error);
        return QSqlQuery();
    }
    return q;
}

DbTransaction::DbTransaction(SqlConnection& connection) : c_(connection)
{
    if (!c_.isOpen()) {
        beginError_ = QStringLiteral("the database is not open");
        return;
    }
    if (c_.transactionDepth_ == 0) {
        // A read-only connection writes nothing: its transaction stays a read.
        const QString begin = c_.readOnly() ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE");
        if (!c_.runPlain(begin, &beginError_)) return;
        c_.rollbackOnly_ = false;
    }
    ++c_.transactionDepth_;
    active_ = true;
}

DbTransaction::~DbTransaction()
{
    if (active_) rollback();
}

bool DbTransaction::commit(QString* error)
{
    if (!active_) {
        if (error) *error = QStringLiteral("no transaction is open");
        return false;
    }
    active_ = false;
    if (--c_.transactionDepth_ > 0) return !c_.rollbackOnly_;  // joined an outer transaction
    if (c_.rollbackOnly_) {
        c_.runPlain(QStringLiteral("ROLLBACK"));
        c_.rollbackOnly_ = false;
        if (error) *error = QStringLiteral("the transaction was rolled back");
        return false;
    }
    if (!c_.runPlain(QStringLiteral("COMMIT"), error)) {
        // A failed COMMIT can leave the transaction open: end it, keeping the
        // reason of the failure.
        const StorageFault fault = c_.lastFault_;
        QSqlQuery(c_.handle()).exec(QStringLiteral("ROLLBACK"));
        c_.lastFault_ = fault;
        return false;
    }
    c_.noteSuccess();
    return true;
}

void DbTransaction::rollback()
{
    if (!active_) return;
    active_ = false;
    if (--c_.transactionDepth_ > 0) {
        c_.rollbackOnly_ = true;
        return;
    }
    QSqlQuery(c_.handle()).exec(QStringLiteral("ROLLBACK"));
    c_.rollbackOnly_ = false;
}

} // namespace talvo
