#include "test_writer.h"

#include "database.h"
#include "common/numeric.h"
#include "analysis/points.h"

#include <QSqlQuery>

namespace talvo {

std::optional<qint64> insertTestWithPoints(const NewTestRow& r, const std::vector<DataPoint>& points,
                                           std::size_t firstIndex, QString* error)
{
    auto fail = [&](const QString& why) -> std::optional<qint64> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (!dbaseIsOpen()) return fail(QStringLiteral("The database is not open."));

    // Convert the points first: nothing is written when one cannot be stored.
    std::vector<std::pair<qint32, qint32>> rows;
    rows.reserve(points.size() > firstIndex ? points.size() - firstIndex : 0);
    for (std::size_t i = firstIndex; i < points.size(); ++i) {
        const auto d = clng32(points[i].Distance);
        const auto f = clng32(points[i].Force);
        if (!d || !f) return fail(QStringLiteral("Point %1 holds a value that cannot be stored.").arg(i));
        rows.emplace_back(*d, *f);
    }

    DbTransaction tx;
    if (!tx.active()) return fail(QStringLiteral("Cannot begin a transaction: %1").arg(sqlErrorText(dbase().lastError())));
    QSqlQuery q(dbase());
    if (!q.prepare(QStringLiteral(
            "INSERT INTO t_KnifeTests (TestRef, TestDate, TestTime, KnifeID, KnifeCond, PersonID, PlantID, DepartID, "
            "SpeciesID, TaskID, Referredby, TroubleTask, Score, GrindMethod, StoneMethod, SteelMethod, IgnorePeak, "
            "DeviceModelUsed, AcceptDecision, AcceptLimitHigh, TestType, ScoreType, MaxForce, AvgForce, PreLoadForce, "
            "TipScore, NonTipScore, Exported, TestMemo) "
            "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")))
        return fail(sqlErrorText(q.lastError()));
    const QVariantList values = {r.TestRef, toStoredDate(r.TestDate), toStoredTime(r.TestTime), r.KnifeID,
                                 r.KnifeCond, r.PersonID, r.PlantID, r.DepartID, r.SpeciesID, r.TaskID,
                                 r.Referredby, r.TroubleTask, r.Score, r.GrindMethod, r.StoneMethod,
                                 r.SteelMethod, r.IgnorePeak, r.DeviceModelUsed, r.AcceptDecision,
                                 r.AcceptLimitHigh, r.TestType, r.ScoreType, r.MaxForce, r.AvgForce,
                                 r.PreLoadForce, r.TipScore, r.NonTipScore, r.Exported ? 1 : 0, r.TestMemo};
    for (const QVariant& v : values) q.addBindValue(v);
    if (!q.exec()) return fail(sqlErrorText(q.lastError()));
    const qint64 id = q.lastInsertId().toLongLong();
    if (id <= 0) return fail(QStringLiteral("The new TestID could not be read."));

    // Points go in blocks of rows per statement: far fewer statement runs.
    constexpr std::size_t kBlock = 100;
    auto blockSql = [](std::size_t n) {
        QString sql = QStringLiteral("INSERT INTO t_KnifeTestData (TestID, Distance, Force, SortKey) VALUES ");
        for (std::size_t i = 0; i < n; ++i) sql += i ? QStringLiteral(",(?,?,?,?)") : QStringLiteral("(?,?,?,?)");
        return sql;
    };
    QSqlQuery full(dbase());
    if (rows.size() >= kBlock && !full.prepare(blockSql(kBlock))) return fail(sqlErrorText(full.lastError()));
    QSqlQuery part(dbase());  // the short last block, when there is one
    std::size_t done = 0;
    while (done < rows.size()) {
        const std::size_t n = std::min(kBlock, rows.size() - done);
        QSqlQuery& ins = n == kBlock ? full : part;
        if (n != kBlock && !part.prepare(blockSql(n))) return fail(sqlErrorText(part.lastError()));
        for (std::size_t k = 0; k < n; ++k) {
            const auto& [d, f] = rows[done + k];
            const int base = int(k) * 4;
            ins.bindValue(base, id);
            ins.bindValue(base + 1, d);
            ins.bindValue(base + 2, f);
            ins.bindValue(base + 3, qint64(firstIndex + done + k));
        }
        if (!ins.exec()) return fail(sqlErrorText(ins.lastError()));
        done += n;
    }
    QString why;
    if (!tx.commit(&why)) return fail(why);
    return id;
}

bool deleteTestWithPoints(qint64 testID, QString* error)
{
    if (!dbaseIsOpen()) {
        if (error) *error = QStringLiteral("The database is not open.");
        return false;
    }
    DbTransaction tx;
    return tx.active() && execBound(QStringLiteral("DELETE FROM t_KnifeTestData WHERE TestID = ?"), {testID}, error)
           && execBound(QStringLiteral("DELETE FROM t_KnifeTests WHERE TestID = ?"), {testID}, error) && tx.commit(error);
}

} // namespace talvo
