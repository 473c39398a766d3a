#pragma once
// The database work of editing: writing a stored test's corrected information
// back into its row, and adding, finding and deleting pick-list values. Every
// value is a bound parameter; the SQL text holds only the names of our own
// tables and columns. A connection that cannot be opened has been reported by
// the database already; a failing statement hands back the driver's text.

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <optional>

namespace talvo {

class Database;
struct PickListTable;

class TestInfoDatabase {
public:
    explicit TestInfoDatabase(Database& db) : db_(db) {}

    using ColumnValues = QList<QPair<QString, QVariant>>;

    // A change the operator asked for, on a file open for reading only: told
    // (Database::refuseChangeWhenReadOnly) and true; nothing is to be tried.
    bool refuseChangeWhenReadOnly();

    // Writes the given columns of t_KnifeTests for one test. The number of rows
    // written (0: no such test), or std::nullopt on failure (error set unless
    // the connection could not be opened).
    std::optional<int> updateTestInfo(qint32 testId, const ColumnValues& values, QString* error = nullptr);

    // True when the list holds the value (compared without letter case).
    std::optional<bool> listHasValue(const PickListTable& list, const QString& value, QString* error = nullptr);
    // Adds the value to the list (the id numbers itself, no description).
    bool addListValue(const PickListTable& list, const QString& value, QString* error = nullptr);
    // True when a stored test carries the value in the list's t_KnifeTests column.
    std::optional<bool> valueInUse(const PickListTable& list, const QString& value, QString* error = nullptr);
    // Deletes the value from the list; the number of rows deleted.
    std::optional<int> deleteListValue(const PickListTable& list, const QString& value, QString* error = nullptr);

private:
    std::optional<bool> anyRow(const QString& sql, const QString& value, QString* error);

    Database& db_;
};

} // namespace talvo
