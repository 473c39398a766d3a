#include "sql_connection.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>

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

bool SqlConnection::openFile(const QString& path, QString* error)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QSqlDatabase db = handle();
    if (!openPath_.isEmpty() && openPath_ == absolute && db.isOpen()) return true;
    release();

    QString why;
    if (checkDatabaseFile(absolute, &why) != DatabaseFileState::Ok) {
        if (error) *error = why;
        return false;
    }
    db.setDatabaseName(absolute);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        if (error) *error = sqlErrorText(db.lastError());
        return false;
    }
    if (!readSchema(db, absolute, error)) {
        db.close();
        return false;
    }
    openPath_ = absolute;
    transactionDepth_ = 0;
    rollbackOnly_ = false;
    return true;
}

// Reading the schema proves the file is a usable database (a truncated or
// damaged file fails here); then the journal settings.
bool SqlConnection::readSchema(QSqlDatabase& db, const QString& absolute, QString* error)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !q.next()) {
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
        return false;
    }
    // A read-only file or folder cannot switch to WAL; it is then read in its
    // own journal mode, and writes report their failure where they happen.
    q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    q.exec(QStringLiteral("PRAGMA synchronous=FULL"));
    return true;
}

void SqlConnection::release()
{
    if (!openPath_.isEmpty()) emit aboutToRelease();  // their queries die with the connection
    QSqlDatabase db = handle();
    if (db.isOpen()) {
        if (transactionDepth_ > 0) db.rollback();
        db.close();
    }
    openPath_.clear();
    transactionDepth_ = 0;
    rollbackOnly_ = false;
}

bool SqlConnection::execBound(const QString& sql, const QVariantList& values, QString* error,
                              int* rowsAffected) const
{
    QSqlQuery q(handle());
    if (!q.prepare(sql)) {
        if (error) *error = sqlErrorText(q.lastError());
        return false;
    }
    for (const QVariant& v : values) q.addBindValue(v);
    if (!q.exec()) {
        if (error) *error = sqlErrorText(q.lastError());
        return false;
    }
    if (rowsAffected) *rowsAffected = q.numRowsAffected();
    return true;
}

QSqlQuery SqlConnection::selectBound(const QString& sql, const QVariantList& values, QString* error) const
{
    QSqlQuery q(handle());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        if (error) *error = sqlErrorText(q.lastError());
        return QSqlQuery();
    }
    for (const QVariant& v : values) q.addBindValue(v);
    if (!q.exec()) {
        if (error) *error = sqlErrorText(q.lastError());
        return QSqlQuery();
    }
    return q;
}

DbTransaction::DbTransaction(SqlConnection& connection) : c_(connection)
{
    if (!c_.isOpen()) return;
    if (c_.transactionDepth_ == 0) {
        if (!c_.handle().transaction()) return;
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
    QSqlDatabase db = c_.handle();
    if (c_.rollbackOnly_) {
        db.rollback();
        c_.rollbackOnly_ = false;
        if (error) *error = QStringLiteral("the transaction was rolled back");
        return false;
    }
    if (!db.commit()) {
        if (error) *error = sqlErrorText(db.lastError());
        db.rollback();
        return false;
    }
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
    c_.handle().rollback();
    c_.rollbackOnly_ = false;
}

} // namespace talvo
