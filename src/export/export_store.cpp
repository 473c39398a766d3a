/*
 * Holds the export's SQL: a column table naming each TestColumn and its stored kind, the
 * statements built from it, and two readers that prepare their statement once and rerun it for
 * each TestID. A prepare failure is not raised at construction but kept and returned by every
 * read. The table must follow the enum order, which a static_assert checks, so a column is found
 * by its enum value and a result column by its index.
 */
#include "export/export_store.h"

#include "store/stored_values.h"
#include "store/store.h"

#include <QSqlError>
#include <QStringList>

namespace talvo {

namespace {

struct ColumnSpec {
    TestColumn column;
    const char* name;
    StoredKind kind;
};

using K = StoredKind;
using C = TestColumn;
// A missing or swapped entry fails the static_assert below, since any unfilled slot would carry
// column TestID.
constexpr std::array<ColumnSpec, kTestColumnCount> kColumns{{
    {C::TestID, "TestID", K::Integer},           {C::TestRef, "TestRef", K::Text},
    {C::TestDate, "TestDate", K::Date},          {C::TestTime, "TestTime", K::Time},
    {C::KnifeID, "KnifeID", K::Text},            {C::KnifeCond, "KnifeCond", K::Text},
    {C::PersonID, "PersonID", K::Text},          {C::PlantID, "PlantID", K::Text},
    {C::DepartID, "DepartID", K::Text},          {C::SpeciesID, "SpeciesID", K::Text},
    {C::TaskID, "TaskID", K::Text},              {C::Referredby, "Referredby", K::Text},
    {C::TroubleTask, "TroubleTask", K::Text},    {C::GrindMethod, "GrindMethod", K::Text},
    {C::StoneMethod, "StoneMethod", K::Text},    {C::SteelMethod, "SteelMethod", K::Text},
    {C::Score, "Score", K::Single},              {C::TestMemo, "TestMemo", K::Text},
    {C::IgnorePeak, "IgnorePeak", K::Text},      {C::DeviceModelUsed, "DeviceModelUsed", K::Text},
    {C::TestType, "TestType", K::Text},          {C::AcceptDecision, "AcceptDecision", K::Text},
    {C::AcceptLimitHigh, "AcceptLimitHigh", K::Single}, {C::ScoreType, "ScoreType", K::Text},
    {C::MaxForce, "MaxForce", K::Single},        {C::AvgForce, "AvgForce", K::Single},
    {C::PreLoadForce, "PreLoadForce", K::Single}, {C::TipScore, "TipScore", K::Single},
    {C::NonTipScore, "NonTipScore", K::Single},
}};

constexpr bool columnsInOrder()
{
    for (std::size_t i = 0; i < kColumns.size(); ++i)
        if (std::size_t(kColumns[i].column) != i) return false;
    return true;
}
static_assert(columnsInOrder(), "the column table follows the TestColumn order");

// The SELECT lists the columns in table order, so result column i is TestColumn(i); the one
// placeholder takes the TestID.
QString testSelect()
{
    QStringList names;
    for (const ColumnSpec& c : kColumns)
        names << QString::fromLatin1(c.name);
    return QStringLiteral("SELECT ") + names.join(QStringLiteral(", "))
           + QStringLiteral(" FROM t_KnifeTests WHERE TestID = ?");
}

QString pointSelect(bool withSortKey)
{
    // Rows always come in SortKey order; SortKey is a third result column only when asked for.
    return QStringLiteral("SELECT Distance, Force") + (withSortKey ? QStringLiteral(", SortKey") : QString())
           + QStringLiteral(" FROM t_KnifeTestData WHERE TestID = ? ORDER BY SortKey");
}

// A forward-only statement prepared on the database in use.
QSqlQuery prepared(Store& store, const QString& sql, QString* error)
{
    QSqlQuery q(store.database().handle());
    // Forward-only lets the driver skip caching rows that are read once. The query is returned
    // even when prepare failed; the error waits in *error for run.
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        *error = sqlErrorText(q.lastError());
    return q;
}

bool run(QSqlQuery& q, qint64 testID, const QString& prepareError, QString* error)
{
    // A stored prepare error fails every run before anything is bound.
    if (!prepareError.isEmpty()) {
        *error = prepareError;
        return false;
    }
    q.bindValue(0, testID);
    if (q.exec())
        return true;
    *error = sqlErrorText(q.lastError());
    return false;
}

} // namespace

const char* testColumnName(TestColumn c) { return kColumns[std::size_t(c)].name; }

StoredKind testColumnKind(TestColumn c) { return kColumns[std::size_t(c)].kind; }

ExportStore::ExportStore(Store& store) : store_(store) {}

bool ExportStore::open() { return store_.database().openDBaseConnection(); }

bool ExportStore::testIDsBetween(const QDate& from, const QDate& to, std::vector<qint64>* ids, QString* error)
{
    QSqlQuery q = store_.database().selectBound(
        QStringLiteral("SELECT TestID FROM t_KnifeTests WHERE TestDate >= ? AND TestDate <= ? ORDER BY TestID"),
        {toStoredDate(from), toStoredDate(to)}, error);
    if (!q.isActive())
        return false;
    // ids is cleared only after the query succeeded, so a failure leaves it as it was.
    ids->clear();
    while (q.next())
        ids->push_back(q.value(0).toLongLong());
    return true;
}

QString ExportStore::setting(const QString& key) { return store_.settings().getDefaultSetting(key); }

ExportStore::TestReader::TestReader(ExportStore& store) : query_(prepared(store.store_, testSelect(), &prepareError_))
{
}

bool ExportStore::TestReader::read(qint64 testID, StoredTest* test, QString* error)
{
    if (!run(query_, testID, prepareError_, error))
        return false;
    // Only the first row is read; finish then releases the result so the same statement can run
    // for the next test.
    if (!query_.next()) {
        *error = QStringLiteral("no such test in the database");
        return false;
    }
    for (std::size_t i = 0; i < kTestColumnCount; ++i)
        (*test)[TestColumn(i)] = query_.value(int(i));
    query_.finish();
    return true;
}

ExportStore::PointReader::PointReader(ExportStore& store, bool withSortKey)
    : query_(prepared(store.store_, pointSelect(withSortKey), &prepareError_)), withSortKey_(withSortKey)
{
}

bool ExportStore::PointReader::read(qint64 testID, const Row& row, QString* error)
{
    if (!run(query_, testID, prepareError_, error))
        return false;
    // Passed as sortKey when SortKey was not selected.
    const QVariant none;
    while (query_.next()) {
        if (!row(query_.value(0), query_.value(1), withSortKey_ ? query_.value(2) : none)) {
            query_.finish();
            return false;
        }
    }
    // next() also returns false on a fetch error, so lastError tells a failure apart from the end
    // of the rows.
    if (query_.lastError().isValid()) {
        *error = sqlErrorText(query_.lastError());
        return false;
    }
    query_.finish();
    return true;
}

} // namespace talvo
