/*
 * Runs the editing SQL against t_KnifeTests and the pick-list tables through the shared Database.
 * Each call opens a connection and closes it before returning. updateTestInfo builds one UPDATE
 * from column/value pairs. anyRow backs both listHasValue and valueInUse with a one-row SELECT.
 * addListValue and deleteListValue insert or remove a single value. Values travel as bound
 * parameters, while table and column names come from the PickListTable record.
 */
#include "testinfo/testinfo_database.h"

#include "store/database.h"
#include "store/pick_list_table.h"

#include <QSqlQuery>
#include <QStringList>

namespace talvo {

bool TestInfoDatabase::refuseChangeWhenReadOnly() { return db_.refuseChangeWhenReadOnly(); }

std::optional<int> TestInfoDatabase::updateTestInfo(qint32 testId, const ColumnValues& values, QString* error)
{
    if (!db_.openDBaseConnection())
        return std::nullopt;
    QStringList assignments;
    QVariantList bound;
    // Assignments and bound values are appended in step, and testId goes last, so the "?" marks
    // line up. For example {("KnifeID", 4), ("TestMemo", "x")} gives "SET KnifeID = ?, TestMemo =
    // ? WHERE TestID = ?", bound to 4, "x" and testId.
    for (const auto& [column, value] : values) {
        assignments << column + QStringLiteral(" = ?");
        bound << value;
    }
    bound << testId;
    const QString sql = QStringLiteral("UPDATE t_KnifeTests SET ") + assignments.join(QStringLiteral(", "))
                      + QStringLiteral(" WHERE TestID = ?");
    int rows = 0;
    const bool ok = db_.execBound(sql, bound, error, &rows);
    // The connection is closed before the outcome is checked, so a failing statement does not
    // leave it open.
    db_.closeDBaseConnection();
    if (!ok)
        return std::nullopt;
    return rows;
}

std::optional<bool> TestInfoDatabase::anyRow(const QString& sql, const QString& value, QString* error)
{
    if (!db_.openDBaseConnection())
        return std::nullopt;
    QSqlQuery q = db_.selectBound(sql, {value}, error);
    // found stays empty when the query did not run, so a failed SELECT gives std::nullopt rather
    // than false. Otherwise next() tells whether any row came back.
    std::optional<bool> found;
    if (q.isActive())
        found = q.next();
    // The result is released before the connection is closed.
    q.finish();
    db_.closeDBaseConnection();
    return found;
}

std::optional<bool> TestInfoDatabase::listHasValue(const PickListTable& list, const QString& value, QString* error)
{
    const QString column = listValueColumn(list);
    // With NOCASE, "Smith" matches a stored "smith". LIMIT 1 stops at the first hit, since one row
    // answers the question.
    return anyRow(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + QLatin1String(list.table)
                      + QStringLiteral(" WHERE ") + column + QStringLiteral(" = ? COLLATE NOCASE LIMIT 1"),
                  value, error);
}

bool TestInfoDatabase::addListValue(const PickListTable& list, const QString& value, QString* error)
{
    if (!db_.openDBaseConnection())
        return false;
    const bool ok = db_.execBound(QStringLiteral("INSERT INTO ") + QLatin1String(list.table) + QStringLiteral(" (")
                                      + listValueColumn(list) + QStringLiteral(") VALUES (?)"),
                                  {value}, error);
    db_.closeDBaseConnection();
    return ok;
}

std::optional<bool> TestInfoDatabase::valueInUse(const PickListTable& list, const QString& value, QString* error)
{
    // The search runs on the list's source column in t_KnifeTests, not on the list's own value
    // column.
    const QString column = QLatin1String(list.sourceColumn);
    return anyRow(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM t_KnifeTests WHERE ") + column
                      + QStringLiteral(" = ? COLLATE NOCASE LIMIT 1"),
                  value, error);
}

std::optional<int> TestInfoDatabase::deleteListValue(const PickListTable& list, const QString& value, QString* error)
{
    if (!db_.openDBaseConnection())
        return std::nullopt;
    int rows = 0;
    // NOCASE here removes every case variant of the value, so the returned count can be above one.
    const bool ok = db_.execBound(QStringLiteral("DELETE FROM ") + QLatin1String(list.table) + QStringLiteral(" WHERE ")
                                      + listValueColumn(list) + QStringLiteral(" = ? COLLATE NOCASE"),
                                  {value}, error, &rows);
    db_.closeDBaseConnection();
    if (!ok)
        return std::nullopt;
    return rows;
}

} // namespace talvo
