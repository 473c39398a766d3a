#pragma once
// Every database access of the results list in one place: the list's SELECTs
// (on a read-only connection of its own that reads the file as the database
// in use reads it, one statement at a time), the ignore-tip word, deleting a
// test with its points, the points of a test, the list's settings, and the
// index that keeps per-test point reads quick.

#include "results/list_filters.h"
#include "results/list_table.h"

#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QSqlError;
class QSqlQuery;

namespace talvo {

class Store;
enum class OpenMode;

// What one list SELECT delivered.
struct ListResult {
    QStringList fields;   // the field names, in the order of the SELECT
    ListTable table;      // one column per field
};

class TestListStore {
public:
    explicit TestListStore(Store& store);
    ~TestListStore();
    TestListStore(const TestListStore&) = delete;
    TestListStore& operator=(const TestListStore&) = delete;

    // Opens the database in use for an operation. False when it cannot be
    // opened (the store has told the operator then).
    bool open();

    // The locale whose rules compare and order texts: those of the functions
    // list_equal(text, other) (equal without regard to case, as the locale
    // reads them) and list_contains(text, part) (part anywhere in text, case
    // ignored) that the list's SELECTs use, and the order of sorted texts.
    void setTextLocale(const QLocale& locale);
    QLocale textLocale() const;

    // Runs one SELECT on the read-only connection with the values of the named
    // placeholders it holds. A placeholder without a value, a second
    // statement or anything that would write (to the database or to any
    // other file) fails with error, and so does a SELECT without a field
    // named requiredField (case ignored) or with more than maxFields fields,
    // before any row is read.
    bool select(const QString& sql, const NamedValues& values, const QString& requiredField, int maxFields,
                ListResult* result, QString* error);
    // The TestIDs of the tests that match where (our own condition text with
    // its named values; empty: every test) in the given order (our own column
    // names), on the read-only connection.
    bool selectTestIDs(const QString& where, const NamedValues& values, const QString& orderBy,
                       std::vector<qint64>* ids, QString* error);
    // The 29 cell texts of the given tests, by TestID (tests not found are left out).
    bool fetchTestRows(const std::vector<qint64>& ids, QHash<qint64, QStringList>* cells, QString* error);

    // A change the operator asked for, on a file open for reading only: told
    // (Database::refuseChangeWhenReadOnly) and true; nothing is to be tried.
    bool refuseChangeWhenReadOnly();
    // IgnorePeak of one test set to "Yes" or "No".
    bool setIgnorePeak(qint64 testID, const QString& word, QString* error);
    // Deletes one test and its points in one transaction.
    bool deleteTest(qint64 testID, QString* error);

    // A setting by key, and saving one (its value taken from the settings model).
    QString setting(const QString& key);
    bool saveSetting(const QString& key);

    // The names of the named placeholders in an SQL text (outside quotes and
    // comments), each once, in order.
    static QStringList placeholderNames(const QString& sql);

    // A failed list statement told as a sentence for the list's error box.
    static QString errorText(const QSqlError& e);

    struct TextRules;

private:
    bool openReadOnly(QString* error);
    bool guardReadOnly(QString* error);
    // Prepares sql on the read-only connection with the values of the named
    // placeholders it holds, and runs it.
    bool run(QSqlQuery& q, const QString& sql, const NamedValues& values, QString* error);
    void ensurePointsIndex();
    void closeReadOnly();

    Store& store_;
    QString connectionName_;
    QString readOnlyPath_;
    OpenMode readOnlyMode_{};   // how the database in use had the file open then
    std::unique_ptr<TextRules> text_;
};

} // namespace talvo
