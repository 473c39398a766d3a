/*
 * Keeps a filtered list of tests as TestIDs in the order they were first read, plus a shown-row
 * order over them, and reads each row's cells lazily in blocks of kBlockRows. Both load and sort
 * go through idsInOrder. It either lets the database order the IDs, or reads one text column and
 * orders it in memory with the store's text locale. Blocks live in a most-recently-used list
 * capped at kBlocksKept, and sort discards them because block numbers follow shown rows.
 */
#include "results/stored_rows.h"

#include "results/results_list_columns.h"
#include "results/results_list_store.h"

#include <algorithm>
#include <numeric>

namespace talvo {

namespace {

// Builds the ORDER BY text: the column's field, optionally with DESC, then TestID DESC to break
// ties. A missing or out-of-range column gives only TestID DESC. For a column whose field is
// Score, descending, it gives t_KnifeTests.Score DESC, t_KnifeTests.TestID DESC.
QString orderText(std::optional<int> column, bool descending)
{
    const QString id = QStringLiteral("t_KnifeTests.TestID DESC");
    if (!column || *column < 0 || *column >= kTestListColumnCount)
        return id;
    QString order = QStringLiteral("t_KnifeTests.") + QLatin1String(testListColumns()[std::size_t(*column)].field);
    if (descending)
        order += QStringLiteral(" DESC");
    return order + QStringLiteral(", ") + id;
}

// Columns of numbers, dates and times, which the database orders by value.
bool ordersByValue(int column)
{
    // Fields are matched by exact name. The caller must pass a column already checked against
    // kTestListColumnCount, because the lookup indexes the column table directly.
    static const char* const kValueFields[] = {"TestID",          "TestDate", "TestTime", "Score",
                                               "AcceptLimitHigh", "MaxForce", "AvgForce", "PreLoadForce",
                                               "TipScore",        "NonTipScore"};
    const char* field = testListColumns()[std::size_t(column)].field;
    return std::any_of(std::begin(kValueFields), std::end(kValueFields),
                       [field](const char* f) { return qstrcmp(f, field) == 0; });
}

// The TestIDs of the tests that match, in order of a column. Texts are put in
// the order the list's locale reads them (the database knows only the order
// of their codes); ties stay newest first.
bool idsInOrder(TestListStore& store, const QString& where, const NamedValues& values, std::optional<int> column,
                bool descending, std::vector<qint64>* ids, QString* error)
{
    // Value columns, and the case with no column, are ordered wholly by the database; only text
    // columns take the in-memory path below.
    if (!column || *column < 0 || *column >= kTestListColumnCount || ordersByValue(*column))
        return store.selectTestIDs(where, values, orderText(column, descending), ids, error);
    QString sql = QStringLiteral("SELECT t_KnifeTests.TestID, t_KnifeTests.")
                  + QLatin1String(testListColumns()[std::size_t(*column)].field) + QStringLiteral(" FROM t_KnifeTests");
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    // The rows are read newest first, so ties already stand in that order before the sort by
    // column 1.
    sql += QStringLiteral(" ORDER BY t_KnifeTests.TestID DESC");
    ListResult result;
    // The result must have a TestID field and at most two fields, the two selected here; field 1
    // holds the text to sort by.
    if (!store.select(sql, values, QStringLiteral("TestID"), 2, &result, error))
        return false;
    ids->clear();
    ids->reserve(std::size_t(result.table.rowCount()));
    for (int r : result.table.sortedRows(1, descending, store.textLocale()))
        ids->push_back(qint64(result.table.number(r, 0).value_or(0)));
    return true;
}

} // namespace

StoredTestRows::StoredTestRows(TestListStore& store, QString where, NamedValues values)
    : store_(store), where_(std::move(where)), values_(std::move(values))
{
}

std::unique_ptr<StoredTestRows> StoredTestRows::load(TestListStore& store, const QString& where, NamedValues values,
                                                     std::optional<int> column, bool descending, QString* error)
{
    // The constructor is private, so make_unique cannot reach it. The where text and values are
    // kept for later sorts.
    std::unique_ptr<StoredTestRows> rows(new StoredTestRows(store, where, std::move(values)));
    if (!idsInOrder(store, rows->where_, rows->values_, column, descending, &rows->ids_, error))
        return nullptr;
    // The shown order starts as the identity: shown row r is ids_[r].
    rows->order_.resize(rows->ids_.size());
    std::iota(rows->order_.begin(), rows->order_.end(), 0);
    return rows;
}

std::optional<qint64> StoredTestRows::testID(int row) const
{
    if (row < 0 || row >= count())
        return std::nullopt;
    return ids_[std::size_t(storedRow(row))];
}

// Runs the query again in the new order but keeps this list's own rows: ids_ is left as it is and
// only order_ is rebuilt. On failure, order_ and the cached blocks stay as they were.
bool StoredTestRows::sort(std::optional<int> column, bool descending, QString* error)
{
    std::vector<qint64> sorted;
    if (!idsInOrder(store_, where_, values_, column, descending, &sorted, error))
        return false;
    QHash<qint64, int> indexOf;
    indexOf.reserve(qsizetype(ids_.size()));
    for (std::size_t i = 0; i < ids_.size(); ++i)
        indexOf.insert(ids_[i], int(i));
    // Tests stored or deleted since the list was made are left as the list has them.
    std::vector<int> order;
    order.reserve(ids_.size());
    // placed stops a TestID that appears twice in the sorted result from being added twice; IDs
    // missing from ids_ are skipped.
    std::vector<char> placed(ids_.size(), 0);
    for (qint64 id : sorted) {
        const auto it = indexOf.constFind(id);
        if (it != indexOf.constEnd() && !placed[std::size_t(*it)]) {
            placed[std::size_t(*it)] = 1;
            order.push_back(*it);
        }
    }
    // Rows the new query no longer returned go at the end in their first order, so order_ keeps
    // exactly one entry per row of ids_.
    for (std::size_t i = 0; i < ids_.size(); ++i)
        if (!placed[i])
            order.push_back(int(i));
    order_ = std::move(order);
    // Cached blocks are indexed by shown rows, which have just moved, so they must be read again.
    blocks_.clear();
    return true;
}

QString StoredTestRows::cell(int row, int column) const
{
    if (row < 0 || row >= count() || column < 0 || column >= kTestListColumnCount)
        return {};
    const QStringList* cells = rowCells(row);
    // A row read back may have fewer cells than the list has columns, and one that could not be
    // read holds only its TestID, so a missing cell gives an empty string.
    return cells && column < cells->size() ? cells->at(column) : QString();
}

const QStringList* StoredTestRows::rowCells(int row) const
{
    // With kBlockRows 128, row 300 is in block 2 at offset 44.
    const int block = row / kBlockRows;
    auto it = std::find_if(blocks_.begin(), blocks_.end(), [block](const Block& b) { return b.index == block; });
    if (it == blocks_.end()) {
        readBlock(block);
        it = blocks_.begin();
    } else if (it != blocks_.begin()) {
        // A hit moves to the front without copying its cells, which keeps the list ordered by last
        // use.
        blocks_.splice(blocks_.begin(), blocks_, it);
        it = blocks_.begin();
    }
    const std::size_t i = std::size_t(row - block * kBlockRows);
    return i < it->cells.size() ? &it->cells[i] : nullptr;
}

void StoredTestRows::readBlock(int block) const
{
    const int first = block * kBlockRows;
    // A block covers up to kBlockRows shown rows, cut short at count(), so the last block may be
    // partial.
    const int last = std::min(count(), first + kBlockRows);
    std::vector<qint64> ids;
    for (int r = first; r < last; ++r)
        ids.push_back(ids_[std::size_t(storedRow(r))]);
    QHash<qint64, QStringList> read;
    // A row that cannot be read (the test deleted meanwhile, the file gone)
    // shows its TestID only.
    store_.fetchTestRows(ids, &read, nullptr);
    Block b{block, {}};
    b.cells.reserve(ids.size());
    for (qint64 id : ids) {
        const auto it = read.constFind(id);
        b.cells.push_back(it != read.constEnd() ? *it : QStringList{QString::number(id)});
    }
    blocks_.push_front(std::move(b));
    // Once more than kBlocksKept blocks are held, the least recently used one is dropped.
    if (int(blocks_.size()) > kBlocksKept)
        blocks_.pop_back();
}

} // namespace talvo
