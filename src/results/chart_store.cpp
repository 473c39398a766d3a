/*
 * Reads chart data from the test database through the shared Database. Each read first makes sure
 * the connection is open, then runs one bound query and copies its rows into plain structs.
 * Failures come back as false or std::nullopt, and the message is written only when the caller
 * passed an error pointer.
 */
#include "chart_store.h"

#include "store/database.h"

#include <QSqlQuery>
#include <QVariant>

namespace talvo {

bool ChartStore::open(QString* error)
{
    if (db_.openDBaseConnection())
        return true;
    if (error)
        *error = QStringLiteral("The test database is not open.");
    return false;
}

bool ChartStore::readPoints(const QString& testID, std::vector<StoredPoint>& out, QString* error)
{
    out.clear();
    bool whole = false;
    // A TestID such as " 42 " trims to 42. One like "42a" is not whole, so the caller gets no
    // points and true, not an error.
    const qlonglong id = testID.trimmed().toLongLong(&whole);
    if (!whole)
        return true;
    if (!open(error))
        return false;
    QSqlQuery q = db_.selectBound(
        QStringLiteral("SELECT Distance, Force FROM t_KnifeTestData WHERE TestID = ? ORDER BY SortKey"), {id}, error);
    if (!q.isActive())
        return false;
    while (q.next())
        out.push_back({q.value(0).toFloat(), q.value(1).toFloat()});
    return true;
}

std::optional<BestTestRow> ChartStore::bestSharpnessTest(BestCurveMode mode, const QString& value, QString* error)
{
    const QString column = bestCurveColumn(mode);
    // An empty column (a mode with no column) gives std::nullopt without touching error.
    if (column.isEmpty() || !open(error))
        return std::nullopt;
    // The column name is one of our own; a score stored as text never wins.
    QSqlQuery q = db_.selectBound(
        QStringLiteral("SELECT TestID, Score, IgnorePeak, DeviceModelUsed FROM t_KnifeTests WHERE ") + column
            + QStringLiteral(" = ? AND TestRef = ? AND typeof(Score) IN ('integer', 'real') "
                             "ORDER BY Score DESC, TestID DESC LIMIT 1"),
        {value, QStringLiteral("Sharpness")}, error);
    if (!q.isActive() || !q.next())
        return std::nullopt;
    return BestTestRow{q.value(0).toString(), q.value(1).toFloat(), q.value(2).toString(), q.value(3).toString()};
}

} // namespace talvo
