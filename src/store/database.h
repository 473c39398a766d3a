#pragma once
// The test database: one SQLite file reached through Qt SQL on one long-lived
// connection. OpenDBaseConnection/CloseDBaseConnection keep their meaning for
// callers (open before a database operation, close after it) but are cheap: the
// connection stays open while the path in use does not change.
//
// Conventions for every statement the program runs on this connection:
// - every value is a bound parameter; SQL text holds fixed pieces and our own
//   table and column names only;
// - dates are stored as ISO text "yyyy-MM-dd", times as "HH:mm:ss";
// - numbers are bound as numbers (never as locale-formatted text);
// - text columns compare without case (COLLATE NOCASE);
// - a test and its points are written in one transaction.

#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QTime>
#include <QVariant>
#include <QVariantList>

#include <optional>

namespace talvo {

// The default database file name, in the working folder.
inline const QString kDefaultDatabaseName = QStringLiteral("knifedata.tlv");

// Opens the database at the path in use (DBasePath, or the default file when it
// is empty). Cheap when it is already open on that path. On failure shows
// "Error opening database. ..." and "Do you want to find an alternative file
// now?" (Yes: browse hook, then quit hook; No: immediate-exit hook) and returns
// false. A missing file or one that is not a database is never replaced.
bool OpenDBaseConnection();
// Ends one database operation. Keeps the connection (cheap); never reports.
void CloseDBaseConnection();
// Really closes the connection (shutdown, tests, before the file is replaced).
void releaseDBaseConnection();

// The database path in use; empty until the path file has been read.
QString DBasePath();
void setDBasePath(const QString& path);
// The working folder's default database: <cwd>/knifedata.tlv.
QString defaultDatabasePath();
// DBasePath(), or the default database when it is empty.
QString effectiveDatabasePath();

// The one long-lived connection (valid while open; an invalid QSqlDatabase
// when never opened).
QSqlDatabase dbase();
// True when the connection is open.
bool dbaseIsOpen();

// Opens the given file without any box (used by OpenDBaseConnection, start-up
// checks, tools and benchmarks). Checks that the file exists and is an SQLite
// database first; sets WAL, synchronous=FULL and a busy timeout.
bool openDatabaseFile(const QString& path, QString* error = nullptr);

// Result of looking at a file before it is opened.
enum class DatabaseFileState { Ok, Missing, NotADatabase, Unreadable };
DatabaseFileState checkDatabaseFile(const QString& path, QString* description = nullptr);

// The text with every single quote doubled. Kept for texts that are shown or
// compared; SQL never needs it (values are bound).
QString cleaned_input_quotes(const QString& text);

// Runs one statement with bound values (positional "?" placeholders) on the
// connection. Returns false and sets error (the driver's description) on failure.
bool execBound(const QString& sql, const QVariantList& values = {}, QString* error = nullptr,
               int* rowsAffected = nullptr);
// Prepares and runs a SELECT with bound values; the query is positioned before
// the first row. On failure returns an inactive query and sets error.
QSqlQuery selectBound(const QString& sql, const QVariantList& values = {}, QString* error = nullptr);

// The driver's description of an error, for boxes.
QString sqlErrorText(const QSqlError& e);

// Date and time as stored (ISO text) and back.
QString toStoredDate(const QDate& d);            // "yyyy-MM-dd"
QString toStoredTime(const QTime& t);            // "HH:mm:ss"
QDate storedDate(const QVariant& v);             // invalid when not a date
QTime storedTime(const QVariant& v);             // invalid when not a time

// A stored value as a number: true numbers as they are, text only when it is a
// plain C-locale number. std::nullopt otherwise (null, empty, "8,25", "abc").
std::optional<double> storedNumber(const QVariant& v);

// One transaction on the connection: begun on construction, rolled back on
// destruction unless commit() succeeded.
class DbTransaction {
public:
    DbTransaction();
    ~DbTransaction();
    DbTransaction(const DbTransaction&) = delete;
    DbTransaction& operator=(const DbTransaction&) = delete;
    bool active() const { return active_; }
    bool commit(QString* error = nullptr);
    void rollback();

private:
    bool active_ = false;
};

// Set once the automatic database check after a failed read or refresh has
// started; it runs at most once per run of the program.
bool& DBaseChecked();

} // namespace talvo
