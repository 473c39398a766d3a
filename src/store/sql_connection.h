#pragma once
// One named Qt SQL connection to an SQLite file, with nothing of the operator
// in it: open a file (after checking that it is a database), run statements
// with bound values, transactions. The database in use (database.h) is one of
// these; a new file is built on one of its own.
//
// Conventions for every statement the program runs:
// - every value is a bound parameter; SQL text holds fixed pieces and our own
//   table and column names only;
// - dates are stored as ISO text "yyyy-MM-dd", times as "HH:mm:ss";
// - numbers are bound as numbers (never as locale-formatted text);
// - text columns compare without case (COLLATE NOCASE);
// - a test and its points are written in one transaction.

#include "store/stored_values.h"

#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

struct sqlite3;

namespace talvo {

// How long a statement waits for another program's write to end before it
// fails as busy.
inline constexpr int kBusyTimeoutMs = 5000;

// Result of looking at a file before it is opened.
enum class DatabaseFileState { Ok, Missing, NotADatabase, Unreadable };
DatabaseFileState checkDatabaseFile(const QString& path, QString* description = nullptr);

// The engine's own connection under a Qt one, for what Qt's driver does not
// offer (bulk binding, functions, an authorizer); null when the driver is not
// SQLite's or the connection is closed.
sqlite3* engineHandle(const QSqlDatabase& db);

// How a file is opened.
enum class OpenMode {
    ReadWrite,  // for work: WAL journal and synchronous=FULL are set
    Inspect,    // read-write, the file's journal left as it is until applyJournalSettings()
    ReadOnly,   // the engine refuses every write
    Frozen,     // read-only, and the file is taken as unchanging: for a folder that
                // cannot be written, where SQLite could not make its WAL index file
};

class SqlConnection : public QObject {
    Q_OBJECT
public:
    // prefix names the connection; the object's address makes it unique.
    explicit SqlConnection(const QString& prefix = QStringLiteral("talvo_db"), QObject* parent = nullptr);
    ~SqlConnection() override;
    SqlConnection(const SqlConnection&) = delete;
    SqlConnection& operator=(const SqlConnection&) = delete;

    // Opens the given file (cheap when it is open already in that mode). Checks
    // that the file exists and is an SQLite database first and reads its
    // schema; sets a busy timeout and, for ReadWrite, WAL and
    // synchronous=FULL. False with the reason in error otherwise; a missing
    // file or one that is not a database is never created or replaced.
    bool openFile(const QString& path, QString* error = nullptr, OpenMode mode = OpenMode::ReadWrite);
    // The journal and synchronous=FULL on a file opened for inspection: WAL,
    // or a rollback journal where the file is shared over a network.
    void applyJournalSettings();
    // A rollback journal instead of WAL from the next open (or
    // applyJournalSettings()) on: WAL keeps its index in memory shared on one
    // computer, which programs on other computers cannot see.
    void setRollbackJournal(bool rollback) { rollbackJournal_ = rollback; }
    // Really closes the connection (shutdown, tests, before the file changes).
    void release();

    bool isOpen() const;
    // Opened ReadOnly or Frozen: every write fails.
    bool readOnly() const { return isOpen() && (mode_ == OpenMode::ReadOnly || mode_ == OpenMode::Frozen); }
    // Why writes fail on this read-only connection; it stands in failures for
    // the engine's "attempt to write a readonly database". Empty: the plain
    // "the database is read-only".
    void setReadOnlyReason(const QString& reason) { readOnlyReason_ = reason; }
    QString readOnlyReason() const { return readOnlyReason_; }
    // A transaction (DbTransaction) is open on the connection: a transaction
    // begun now joins it, and its outer one decides whether it is kept.
    bool inTransaction() const { return transactionDepth_ > 0; }
    // Absolute path of the open file; empty when closed.
    QString openPath() const { return openPath_; }
    // How the open file was opened.
    OpenMode openMode() const { return mode_; }
    // Sets up another connection (not yet open) to read the open file as
    // this one reads it, for reading only: as unchanging exactly where this
    // one reads it so. False when this connection is closed.
    bool configureReader(QSqlDatabase& reader) const;
    // The Qt connection (valid while open).
    QSqlDatabase handle() const;

    // Runs one statement with bound values (positional "?" placeholders). False
    // with the reason in error on failure; text that cannot be stored exactly
    // is refused before anything runs.
    bool execBound(const QString& sql, const QVariantList& values = {}, QString* error = nullptr,
                   int* rowsAffected = nullptr) const;
    // Prepares and runs a SELECT with bound values; the query is positioned
    // before the first row. On failure an inactive query, error set.
    QSqlQuery selectBound(const QString& sql, const QVariantList& values = {}, QString* error = nullptr) const;

    // What the last failed statement, commit or refusal was; None after a
    // statement that got through.
    StorageFault lastFault() const { return lastFault_; }
    // For statements run on handle() directly: the failure's text into error
    // (and its fault remembered); always false.
    bool noteFailure(const QSqlError& e, QString* error) const;
    bool noteRefusal(StorageFault fault, const QString& text, QString* error) const;
    // A statement got through (a write outside a transaction, or a commit).
    void noteSuccess() const;

signals:
    // The connection is about to close: queries on it stop working.
    void aboutToRelease();

protected:
    // Called after every write that reached the file: a statement outside a
    // transaction, or a commit.
    virtual void writeSucceeded() const {}

private:
    friend class DbTransaction;
    bool openHandle(QSqlDatabase& db, const QString& absolute, OpenMode mode, QString* error);
    bool readSchema(QSqlDatabase& db, const QString& absolute, QString* error);
    bool runPlain(const QString& sql, QString* error = nullptr);

    QString name_;
    QString openPath_;
    OpenMode mode_ = OpenMode::ReadWrite;
    bool rollbackJournal_ = false;
    QString readOnlyReason_;
    int transactionDepth_ = 0;
    bool rollbackOnly_ = false;
    mutable StorageFault lastFault_ = StorageFault::None;
};

// One transaction on a connection: begun on construction, rolled back on
// destruction unless commit() succeeded. A transaction begun inside another
// joins it; the outer one then commits or rolls back both. On a connection that
// may write it begins as a write (BEGIN IMMEDIATE): it waits for another
// program's write to end before it reads anything, so a commit of that program
// can only make it wait, never leave it reading an older state it cannot write
// after.
class DbTransaction {
public:
    explicit DbTransaction(SqlConnection& connection);
    ~DbTransaction();
    DbTransaction(const DbTransaction&) = delete;
    DbTransaction& operator=(const DbTransaction&) = delete;
    bool active() const { return active_; }
    // Why the transaction could not begin (empty when it did).
    QString beginError() const { return beginError_; }
    bool commit(QString* error = nullptr);
    void rollback();

private:
    SqlConnection& c_;
    bool active_ = false;
    QString beginError_;
};

} // namespace talvo
