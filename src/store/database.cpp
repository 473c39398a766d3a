#include "database.h"

#include "pick_lists.h"
#include "store_hooks.h"
#include "common/prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSqlError>

namespace talvo {

namespace {

const QString kConnectionName = QStringLiteral("talvo_db");

struct ConnectionState {
    QString path;          // the DBasePath in use (may be empty)
    QString openPath;      // absolute path of the open file; empty when closed
    int transactionDepth = 0;
    bool rollbackOnly = false;
    bool checked = false;  // DBaseChecked
};

ConnectionState& state()
{
    static ConnectionState s;
    return s;
}

QSqlDatabase connection()
{
    if (QSqlDatabase::contains(kConnectionName))
        return QSqlDatabase::database(kConnectionName, false);
    return QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnectionName);
}

} // namespace

QString sqlErrorText(const QSqlError& e)
{
    QString t = e.driverText();
    const QString d = e.databaseText();
    if (!d.isEmpty() && d != t)
        t = t.isEmpty() ? d : t + QStringLiteral(": ") + d;
    return t.isEmpty() ? e.text() : t;
}

StoreHooks& storeHooks()
{
    static StoreHooks hooks;
    return hooks;
}

QString DBasePath() { return state().path; }

void setDBasePath(const QString& path) { state().path = path; }

QString defaultDatabasePath()
{
    return QDir::current().absoluteFilePath(kDefaultDatabaseName);
}

QString effectiveDatabasePath()
{
    return state().path.isEmpty() ? defaultDatabasePath() : state().path;
}

QSqlDatabase dbase() { return connection(); }

bool dbaseIsOpen() { return !state().openPath.isEmpty() && connection().isOpen(); }

DatabaseFileState checkDatabaseFile(const QString& path, QString* description)
{
    auto fail = [&](DatabaseFileState s, const QString& why) {
        if (description) *description = why;
        return s;
    };
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return fail(DatabaseFileState::Missing,
                    QStringLiteral("The file \"%1\" does not exist.").arg(path));
    if (!info.isFile())
        return fail(DatabaseFileState::NotADatabase,
                    QStringLiteral("\"%1\" is not a file.").arg(path));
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

bool openDatabaseFile(const QString& path, QString* error)
{
    auto& s = state();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QSqlDatabase db = connection();
    if (!s.openPath.isEmpty() && s.openPath == absolute && db.isOpen())
        return true;
    releaseDBaseConnection();

    QString why;
    if (checkDatabaseFile(absolute, &why) != DatabaseFileState::Ok) {
        if (error) *error = why;
        return false;
    }
    db = connection();
    db.setDatabaseName(absolute);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        if (error) *error = sqlErrorText(db.lastError());
        return false;
    }
    {
        // Reading the schema proves the file is a usable database (a truncated
        // or damaged file fails here).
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
            q.finish();
            q = QSqlQuery();
            db.close();
            return false;
        }
        // A read-only file or folder cannot switch to WAL; it is then read in its
        // own journal mode, and writes report their failure where they happen.
        q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        q.exec(QStringLiteral("PRAGMA synchronous=FULL"));
    }
    s.openPath = absolute;
    s.transactionDepth = 0;
    s.rollbackOnly = false;
    return true;
}

bool OpenDBaseConnection()
{
    QString why;
    if (openDatabaseFile(effectiveDatabasePath(), &why))
        return true;
    msgBox(QStringLiteral("Error opening database.  Please ensure that the correct database path is available.")
               + QStringLiteral("\n\n") + why,
           PromptButtons::Ok, PromptIcon::None);
    const PromptAnswer a = msgBox(QStringLiteral("Do you want to find an alternative file now?"),
                                  PromptButtons::YesNo, PromptIcon::None);
    auto& hooks = storeHooks();
    if (a == PromptAnswer::Yes) {
        if (hooks.browseDatabasePath) hooks.browseDatabasePath();
        if (hooks.requestQuit) hooks.requestQuit();
    } else {
        if (hooks.requestImmediateExit) hooks.requestImmediateExit();
    }
    return false;
}

void CloseDBaseConnection()
{
    // The connection is long-lived: ending an operation leaves it open, so
    // queries still being read by an outer operation stay valid.
}

void releaseDBaseConnection()
{
    auto& s = state();
    if (!s.openPath.isEmpty()) clearDataSourceModels();  // their queries die with the connection
    if (QSqlDatabase::contains(kConnectionName)) {
        QSqlDatabase db = QSqlDatabase::database(kConnectionName, false);
        if (db.isOpen()) {
            if (s.transactionDepth > 0) db.rollback();
            db.close();
        }
    }
    s.openPath.clear();
    s.transactionDepth = 0;
    s.rollbackOnly = false;
}

QString cleaned_input_quotes(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('\''), QStringLiteral("''"));
    return out;
}

bool execBound(const QString& sql, const QVariantList& values, QString* error, int* rowsAffected)
{
    QSqlQuery q(connection());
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

QSqlQuery selectBound(const QString& sql, const QVariantList& values, QString* error)
{
    QSqlQuery q(connection());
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

QString toStoredDate(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

QString toStoredTime(const QTime& t) { return t.toString(QStringLiteral("HH:mm:ss")); }

QDate storedDate(const QVariant& v)
{
    const QString s = v.toString().trimmed();
    QDate d = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
    return d;
}

QTime storedTime(const QVariant& v)
{
    QString s = v.toString().trimmed();
    if (s.size() > 8) s = s.right(8);  // "yyyy-MM-dd HH:mm:ss"
    return QTime::fromString(s, QStringLiteral("HH:mm:ss"));
}

std::optional<double> storedNumber(const QVariant& v)
{
    if (v.isNull()) return std::nullopt;
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Bool:
        return v.toDouble();
    default: break;
    }
    const QString s = v.toString().trimmed();
    if (s.isEmpty()) return std::nullopt;
    bool ok = false;
    const double d = QLocale::c().toDouble(s, &ok);
    if (!ok) return std::nullopt;
    return d;
}

DbTransaction::DbTransaction()
{
    auto& s = state();
    if (!dbaseIsOpen()) return;
    if (s.transactionDepth == 0) {
        if (!connection().transaction()) return;
        s.rollbackOnly = false;
    }
    ++s.transactionDepth;
    active_ = true;
}

DbTransaction::~DbTransaction()
{
    if (active_) rollback();
}

bool DbTransaction::commit(QString* error)
{
    auto& s = state();
    if (!active_) {
        if (error) *error = QStringLiteral("no transaction is open");
        return false;
    }
    active_ = false;
    if (--s.transactionDepth > 0) return !s.rollbackOnly;  // joined an outer transaction
    QSqlDatabase db = connection();
    if (s.rollbackOnly) {
        db.rollback();
        s.rollbackOnly = false;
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
    auto& s = state();
    if (!active_) return;
    active_ = false;
    if (--s.transactionDepth > 0) {
        s.rollbackOnly = true;
        return;
    }
    connection().rollback();
    s.rollbackOnly = false;
}

bool& DBaseChecked() { return state().checked; }

} // namespace talvo
