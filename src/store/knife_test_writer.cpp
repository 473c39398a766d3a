/*
 * Stores one knife test and its force-distance points in a single transaction, and deletes a test
 * with its points the same way. The connection and the read-only state are checked first. The row
 * and every point are then converted, so nothing is written when a value cannot be stored. Only
 * after that is the row inserted, to obtain its TestID. The points follow under that ID, written
 * in blocks of up to kBlock rows through SQLite's own handle rather than Qt's driver. A failure at
 * any step returns with the error set and without reaching commit.
 */
#include "knife_test_writer.h"

#include "analysis/points.h"
#include "common/numeric.h"

#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

namespace talvo {

namespace {

using PointRows = std::vector<std::pair<qint32, qint32>>;

// Points go in blocks of rows per statement: far fewer statement runs (see
// the store benchmark).
constexpr std::size_t kBlock = 50;

// The points as stored: whole numbers. False (error set) when one cannot be stored.
bool storedPoints(const std::vector<DataPoint>& points, std::size_t firstIndex, PointRows* rows, QString* error)
{
    // The reserve is guarded so that a firstIndex at or past the end gives zero rows rather than a
    // wrapped-around size.
    rows->reserve(points.size() > firstIndex ? points.size() - firstIndex : 0);
    // Points before firstIndex are skipped, but the error names the point's index in the whole
    // vector.
    for (std::size_t i = firstIndex; i < points.size(); ++i) {
        const auto d = clng32(points[i].distance);
        const auto f = clng32(points[i].force);
        // When clng32 gives no value for either field, the conversion stops and no rows are used.
        if (!d || !f) {
            if (error) *error = QStringLiteral("Point %1 holds a value that cannot be stored.").arg(i);
            return false;
        }
        rows->emplace_back(*d, *f);
    }
    return true;
}

QVariantList rowValues(const NewTestRow& r)
{
    // This order must match, one for one, the column list of insertRow's INSERT, since values are
    // bound by position. Exported goes in as 1 or 0.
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
    // The values are bound in list order to the placeholders, one per column.
    for (const QVariant& v : values) q.addBindValue(v);
    if (!q.exec()) return c.noteFailure(q.lastError(), error);
    // The row's rowid becomes the TestID. Zero or less is taken as failure and returned as 0,
    // which callers treat as no row.
    const qint64 id = q.lastInsertId().toLongLong();
    if (id <= 0 && error) *error = QStringLiteral("The new TestID could not be read.");
    return id > 0 ? id : 0;
}

QByteArray blockSql(std::size_t n)
{
    QByteArray sql("INSERT INTO t_KnifeTestData (TestID, Distance, Force, SortKey) VALUES ");
    // For n = 3 the text ends "(?,?,?,?),(?,?,?,?),(?,?,?,?)", four parameters per row.
    for (std::size_t i = 0; i < n; ++i) sql += i ? ",(?,?,?,?)" : "(?,?,?,?)";
    return sql;
}

// One prepared statement on the engine's connection, finalized on leaving.
class EngineStatement {
public:
    EngineStatement(sqlite3* db, const QByteArray& sql) : db_(db)
    {
        rc_ = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt_, nullptr);
    }
    // After a failed prepare stmt_ may be null, and sqlite3_finalize on null does nothing, so the
    // destructor is fine either way.
    ~EngineStatement() { sqlite3_finalize(stmt_); }
    EngineStatement(const EngineStatement&) = delete;
    EngineStatement& operator=(const EngineStatement&) = delete;

    bool prepared() const { return rc_ == SQLITE_OK; }
    sqlite3_stmt* get() const { return stmt_; }
    // Runs the statement with its bound values; ready for the next ones after.
    bool run()
    {
        rc_ = sqlite3_step(stmt_);
        // Resetting after every step lets the same statement be rebound and run for the next
        // block. Every binding is overwritten each time, because a statement always serves blocks
        // of one size.
        sqlite3_reset(stmt_);
        return rc_ == SQLITE_DONE;
    }
    // The engine's failure as the Qt driver would report it.
    QSqlError error() const
    {
        return QSqlError(QStringLiteral("Unable to store the points"), QString::fromUtf8(sqlite3_errmsg(db_)),
                         QSqlError::StatementError, QString::number(sqlite3_extended_errcode(db_)));
    }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

bool insertPoints(SqlConnection& c, qint64 id, const PointRows& rows, std::size_t firstIndex, QString* error)
{
    // The points are written on the engine's own connection, within the
    // transaction the Qt connection began: binding thousands of values through
    // Qt's driver costs more than the engine's work.
    sqlite3* db = engineHandle(c.handle());
    if (!db) {
        if (error) *error = QStringLiteral("The database connection is not an SQLite one.");
        return false;
    }
    // Only two block sizes occur: kBlock for all but the last block, and the remainder once at the
    // end. So at most two statements are prepared; 120 rows run as 50, 50 and 20.
    std::optional<EngineStatement> full, part;  // the short last block, when there is one
    std::size_t done = 0;
    while (done < rows.size()) {
        const std::size_t n = std::min(kBlock, rows.size() - done);
        std::optional<EngineStatement>& ins = n == kBlock ? full : part;
        if (!ins) {
            ins.emplace(db, blockSql(n));
            if (!ins->prepared()) return c.noteFailure(ins->error(), error);
        }
        sqlite3_stmt* st = ins->get();
        for (std::size_t k = 0; k < n; ++k) {
            const auto& [d, f] = rows[done + k];
            // Parameters are 1-based, four per row: row k of a block uses base+1 to base+4 for
            // TestID, Distance, Force and SortKey.
            const int base = int(k) * 4;
            sqlite3_bind_int64(st, base + 1, id);
            sqlite3_bind_int(st, base + 2, d);
            sqlite3_bind_int(st, base + 3, f);
            // SortKey is the point's index in the whole vector, so a write starting at firstIndex
            // 100 numbers its first point 100.
            sqlite3_bind_int64(st, base + 4, qint64(firstIndex + done + k));
        }
        if (!ins->run()) return c.noteFailure(ins->error(), error);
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
    // A file open for reading only is refused before any conversion or transaction, with the
    // connection's own reason when it has one.
    if (c.readOnly()) {
        const QString why = c.readOnlyReason();
        c.noteRefusal(StorageFault::ReadOnly, why.isEmpty() ? storageFaultText(StorageFault::ReadOnly) : why, error);
        return std::nullopt;
    }
    // Convert the values first: nothing is written when one cannot be stored
    // exactly.
    const QVariantList values = rowValues(row);
    QString why;
    if (!storableValues(values, &why)) {
        c.noteRefusal(StorageFault::Unstorable, why, error);
        return std::nullopt;
    }
    PointRows rows;
    if (!storedPoints(points, firstIndex, &rows, error)) return std::nullopt;

    // Everything after this runs inside tx; any early return leaves commit uncalled.
    DbTransaction tx(c);
    if (!tx.active()) {
        if (error) *error = QStringLiteral("Cannot begin a transaction: %1").arg(tx.beginError());
        return std::nullopt;
    }
    const qint64 id = insertRow(c, values, error);
    // The short-circuit stops at the first failing step: no points are written for a missing
    // TestID, and no commit follows a failed block.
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
    // Points are deleted before their test row, and commit is reached only when both deletes
    // succeed.
    return tx.active() && c.execBound(QStringLiteral("DELETE FROM t_KnifeTestData WHERE TestID = ?"), {testID}, error)
           && c.execBound(QStringLiteral("DELETE FROM t_KnifeTests WHERE TestID = ?"), {testID}, error)
           && tx.commit(error);
}

} // namespace talvo
