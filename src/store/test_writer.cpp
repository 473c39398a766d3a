/*
 * Writes one knife test and its distance/force points to the database in a single transaction, and
 * deletes a test with its points the same way. insertTestWithPoints first refuses when the
 * connection is closed or read-only. It then converts the row's values and every point to their
 * stored form before any transaction begins, so a conversion failure writes nothing. Inside the
 * transaction it inserts the test row, reads the new TestID and inserts the points in multi-row
 * statements keyed by that ID. Any failure returns before the commit, so the DbTransaction ends
 * uncommitted.
 */
#include "test_writer.h"

#include "analysis/points.h"
#include "common/numeric.h"

#include <QSqlQuery>

namespace talvo {

namespace {

using PointRows = std::vector<std::pair<qint32, qint32>>;

// Points go in blocks of rows per statement: far fewer statement runs. Larger
// blocks cost more in Qt's binding than they save (see the store benchmark).
constexpr std::size_t kBlock = 50;

// The points as stored: whole numbers. False (error set) when one cannot be stored.
bool storedPoints(const std::vector<DataPoint>& points, std::size_t firstIndex, PointRows* rows, QString* error)
{
    // Reserves room only for the points from firstIndex on. A firstIndex at or past the end gives
    // zero, and the loop then leaves rows empty and returns true.
    rows->reserve(points.size() > firstIndex ? points.size() - firstIndex : 0);
    for (std::size_t i = firstIndex; i < points.size(); ++i) {
        const auto d = clng32(points[i].distance);
        const auto f = clng32(points[i].force);
        // A single point that clng32 gives no value for rejects the whole set, so the caller
        // stores none of the points.
        if (!d || !f) {
            // The index in the message is the point's position in points, not in rows.
            if (error) *error = QStringLiteral("Point %1 holds a value that cannot be stored.").arg(i);
            return false;
        }
        rows->emplace_back(*d, *f);
    }
    return true;
}

QVariantList rowValues(const NewTestRow& r)
{
    // The values are bound positionally, so this order must match the column list in insertRow's
    // INSERT one for one. Exported is stored as 1 or 0.
    return {r.TestRef, toStoredDate(r.TestDate), toStoredTime(r.TestTime), r.KnifeID, r.KnifeCond, r.PersonID,
            r.PlantID, r.DepartID, r.SpeciesID, r.TaskID, r.Referredby, r.TroubleTask, r.Score, r.GrindMethod,
            r.StoneMethod, r.SteelMethod, r.IgnorePeak, r.DeviceModelUsed, r.AcceptDecision, r.AcceptLimitHigh,
            r.TestType, r.ScoreType, r.MaxForce, r.AvgForce, r.PreLoadForce, r.TipScore, r.NonTipScore,
            r.Exported ? 1 : 0, r.TestMemo};
}

// Inserts the test's row; its new TestID, or 0 (error set).
qint64 insertRow(SqlConnection& c, const QVariantList& values, QString* error)
{
    QSqlQuery q(c.handle());
    if (!q.prepare(QStringLiteral(
            "INSERT INTO t_KnifeTests (TestRef, TestDate, TestTime, KnifeID, KnifeCond, PersonID, PlantID, DepartID, "
            "SpeciesID, TaskID, Referredby, TroubleTask, Score, GrindMethod, StoneMethod, SteelMethod, IgnorePeak, "
            "DeviceModelUsed, AcceptDecision, AcceptLimitHigh, TestType, ScoreType, MaxForce, AvgForce, PreLoadForce, "
            "TipScore, NonTipScore, Exported, TestMemo) "
            "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")))
        return c.noteFailure(q.lastError(), error);
    for (const QVariant& v : values) q.addBindValue(v);
    if (!q.exec()) return c.noteFailure(q.lastError(), error);
    // A TestID that cannot be read or is not positive counts as a failure, so no points are ever
    // written under an unusable ID.
    const qint64 id = q.lastInsertId().toLongLong();
    if (id <= 0 && error) *error = QStringLiteral("The new TestID could not be read.");
    return id > 0 ? id : 0;
}

QString blockSql(std::size_t n)
{
    QString sql = QStringLiteral("INSERT INTO t_KnifeTestData (TestID, Distance, Force, SortKey) VALUES ");
    // The first group has no leading comma. For example, n = 3 gives
    // "(?,?,?,?),(?,?,?,?),(?,?,?,?)", which is 12 placeholders.
    for (std::size_t i = 0; i < n; ++i) sql += i ? QStringLiteral(",(?,?,?,?)") : QStringLiteral("(?,?,?,?)");
    return sql;
}

bool insertPoints(SqlConnection& c, qint64 id, const PointRows& rows, std::size_t firstIndex, QString* error)
{
    auto fail = [&](const QSqlQuery& q) { return c.noteFailure(q.lastError(), error); };
    QSqlQuery full(c.handle());
    // The full-block statement is prepared once and reused for every block of kBlock rows. With
    // fewer than kBlock rows it is never prepared and never executed.
    if (rows.size() >= kBlock && !full.prepare(blockSql(kBlock))) return fail(full);
    QSqlQuery part(c.handle());  // the short last block, when there is one
    std::size_t done = 0;
    while (done < rows.size()) {
        const std::size_t n = std::min(kBlock, rows.size() - done);
        // Only the last block can be short. For example, 120 rows run as 50, 50 and then 20, and
        // the 20 go through part, prepared with 20 groups.
        QSqlQuery& ins = n == kBlock ? full : part;
        if (n != kBlock && !part.prepare(blockSql(n))) return fail(part);
        for (std::size_t k = 0; k < n; ++k) {
            const auto& [d, f] = rows[done + k];
            // Row k of the block takes placeholders 4k to 4k+3, in the order TestID, Distance,
            // Force, SortKey.
            const int base = int(k) * 4;
            ins.bindValue(base, id);
            ins.bindValue(base + 1, d);
            ins.bindValue(base + 2, f);
            // SortKey continues the index the point has in points. With firstIndex 1, block row
            // done+k is stored with key 1+done+k.
            ins.bindValue(base + 3, qint64(firstIndex + done + k));
        }
        if (!ins.exec()) return fail(ins);
        done += n;
    }
    return true;
}

} // namespace

std::optional<qint64> insertTestWithPoints(SqlConnection& c, const NewTestRow& row,
                                           const std::vector<DataPoint>& points, std::size_t firstIndex,
                                           QString* error)
{
    if (!c.isOpen()) {
        if (error) *error = QStringLiteral("The database is not open.");
        return std::nullopt;
    }
    // A read-only connection is refused with its own reason when it gives one, and otherwise with
    // the standard ReadOnly text.
    if (c.readOnly()) {
        const QString why = c.readOnlyReason();
        c.noteRefusal(StorageFault::ReadOnly, why.isEmpty() ? storageFaultText(StorageFault::ReadOnly) : why, error);
        return std::nullopt;
    }
    // Convert the values first: nothing is written when one cannot be stored
    // exactly.
    const QVariantList values = rowValues(row);
    QString why;
    // The whole row is checked before anything is written, matching the point check just below.
    if (!storableValues(values, &why)) {
        c.noteRefusal(StorageFault::Unstorable, why, error);
        return std::nullopt;
    }
    PointRows rows;
    if (!storedPoints(points, firstIndex, &rows, error)) return std::nullopt;

    DbTransaction tx(c);
    if (!tx.active()) {
        if (error) *error = QStringLiteral("Cannot begin a transaction: %1").arg(tx.beginError());
        return std::nullopt;
    }
    const qint64 id = insertRow(c, values, error);
    // Short-circuit order: the points are inserted only after a valid id, and the commit happens
    // only after every block succeeded.
    if (id == 0 || !insertPoints(c, id, rows, firstIndex, error) || !tx.commit(error)) return std::nullopt;
    return id;
}

bool deleteTestWithPoints(SqlConnection& c, qint64 testID, QString* error)
{
    if (!c.isOpen()) {
        if (error) *error = QStringLiteral("The database is not open.");
        return false;
    }
    DbTransaction tx(c);
    // The points are deleted before their test row, both in the same transaction. When the
    // transaction is not active, nothing is deleted and the result is false.
    return tx.active() && c.execBound(QStringLiteral("DELETE FROM t_KnifeTestData WHERE TestID = ?"), {testID}, error)
           && c.execBound(QStringLiteral("DELETE FROM t_KnifeTests WHERE TestID = ?"), {testID}, error)
           && tx.commit(error);
}

} // namespace talvo
