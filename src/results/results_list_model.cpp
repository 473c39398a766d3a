/*
 * Presents a ListRows as a 29-column Qt table model. The model keeps the tick boxes and column
 * captions itself, while the rows object supplies the cells, the TestIDs and the ordering. Ticks
 * are stored by the rows object's stored row, not by the shown row, so a sort only changes which
 * shown row maps to which tick; each tick read or write goes through storedRow. setRows resets the
 * model and derives the ticks anew from a set of TestIDs, sortByColumn reorders in place and
 * carries the persistent indexes with their rows, and setTicked reports a change through both
 * dataChanged and tickChanged.
 */
#include "results/results_list_model.h"

namespace talvo {

namespace {

// No rows at all.
class NoRows final : public ListRows {
public:
    int count() const override { return 0; }
    int storedRow(int) const override { return 0; }
    QString cell(int, int) const override { return {}; }
    std::optional<qint64> testID(int) const override { return std::nullopt; }
    // Sorting an empty list succeeds, so a sort asked for before any rows arrive reports no error.
    bool sort(std::optional<int>, bool, QString*) override { return true; }
};

} // namespace

// The model starts with no rows and the English design captions; setHeaderData may replace the
// captions later.
TestListModel::TestListModel(QObject* parent) : QAbstractTableModel(parent), rows_(std::make_unique<NoRows>())
{
    for (int c = 0; c < kTestListColumnCount; ++c)
        captions_ << designCaption(c);
}

TestListModel::~TestListModel() = default;

void TestListModel::setRows(std::unique_ptr<ListRows> rows, const QSet<qint64>& ticked)
{
    beginResetModel();
    // A null pointer, as clear() passes, leaves the model on an empty rows object, so no member
    // has to check rows_ for null.
    rows_ = rows ? std::move(rows) : std::make_unique<NoRows>();
    // The tick vector is resized to the new row count and fully cleared first, so ticks of the
    // previous rows do not carry over by position; only TestIDs in the given set bring them back.
    ticked_.assign(std::size_t(rows_->count()), 0);
    if (!ticked.isEmpty()) {
        for (int r = 0; r < rows_->count(); ++r) {
            const auto id = rows_->testID(r);
            // Indexed by stored row, and a row without a numeric TestID stays unticked. With
            // ticked {12}, if shown row 0 is stored row 3 with TestID 12, ticked_[3] becomes 1.
            ticked_[std::size_t(rows_->storedRow(r))] = id && ticked.contains(*id);
        }
    }
    endResetModel();
}

void TestListModel::clear() { setRows(nullptr, {}); }

int TestListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_->count(); }

int TestListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kTestListColumnCount;
}

QString TestListModel::cellText(int row, int column) const
{
    // Out-of-range rows or columns give empty text instead of reaching the rows object.
    if (row < 0 || row >= rowCount() || column < 0 || column >= kTestListColumnCount)
        return {};
    return rows_->cell(row, column);
}

QVariant TestListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return cellText(index.row(), index.column());
    // Only column 0 reports a check state, so the view draws a tick box there and nowhere else.
    if (role == Qt::CheckStateRole && index.column() == 0)
        return isTicked(index.row()) ? Qt::Checked : Qt::Unchecked;
    return {};
}

bool TestListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Only tick changes on column 0 are accepted; cell texts cannot be edited.
    if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole)
        return false;
    // Returns true even when the tick already had that state; setTicked then emits nothing.
    setTicked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags TestListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant TestListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < kTestListColumnCount)
        return captions_.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool TestListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    // Only horizontal captions in EditRole are stored; anything else is refused.
    if (orientation != Qt::Horizontal || role != Qt::EditRole || section < 0 || section >= kTestListColumnCount)
        return false;
    // An unchanged caption counts as done without emitting headerDataChanged, so repeated header
    // updates don't repaint the header.
    if (captions_.at(section) == value.toString())
        return true;
    captions_[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

std::optional<qint64> TestListModel::testID(int row) const
{
    if (row < 0 || row >= rowCount())
        return std::nullopt;
    return rows_->testID(row);
}

int TestListModel::rowOfTest(qint64 id) const
{
    // Scans the shown rows in order, so the first row with that TestID is returned.
    for (int r = 0; r < rowCount(); ++r)
        if (rows_->testID(r) == id)
            return r;
    return -1;
}

bool TestListModel::isTicked(int row) const
{
    return row >= 0 && row < rowCount() && ticked_[std::size_t(rows_->storedRow(row))];
}

void TestListModel::setTicked(int row, bool ticked)
{
    // An out-of-range row or an unchanged state emits nothing, so listeners of tickChanged see
    // real changes only.
    if (row < 0 || row >= rowCount() || isTicked(row) == ticked)
        return;
    ticked_[std::size_t(rows_->storedRow(row))] = ticked;
    const QModelIndex i = index(row, 0);
    emit dataChanged(i, i, {Qt::CheckStateRole});
    emit tickChanged(row);
}

std::vector<int> TestListModel::tickedRows() const
{
    std::vector<int> rows;
    // Walks the shown rows top to bottom but reads each tick by stored row, which gives the ticks
    // in shown order.
    for (int r = 0; r < rowCount(); ++r)
        if (ticked_[std::size_t(rows_->storedRow(r))])
            rows.push_back(r);
    return rows;
}

QList<qint64> TestListModel::tickedTestIDs() const
{
    QList<qint64> ids;
    // Ticked rows without a numeric TestID are left out, so this list can be shorter than
    // tickedRows().
    for (int r : tickedRows())
        if (const auto id = testID(r))
            ids << *id;
    return ids;
}

QString TestListModel::caption(int column) const
{
    return column >= 0 && column < kTestListColumnCount ? captions_.at(column) : QString();
}

bool TestListModel::sortByColumn(std::optional<int> column, bool descending, QString* error)
{
    // Persistent indexes (the selection, the current row) follow their rows.
    const QModelIndexList before = persistentIndexList();
    // Each persistent index (selection, current row) is first remembered by its stored row, which
    // a sort does not change.
    std::vector<int> storedBefore;
    storedBefore.reserve(std::size_t(before.size()));
    for (const QModelIndex& i : before)
        storedBefore.push_back(rows_->storedRow(i.row()));

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const bool sorted = rows_->sort(column, descending, error);
    // shownOf inverts storedRow after the sort: shownOf[s] is the shown row of stored row s. If
    // stored row 2 is now shown first, shownOf[2] is 0, and a selection that was on stored row 2
    // moves to row 0.
    std::vector<int> shownOf(std::size_t(rows_->count()), 0);
    for (int r = 0; r < rows_->count(); ++r)
        shownOf[std::size_t(rows_->storedRow(r))] = r;
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype k = 0; k < before.size(); ++k)
        after << index(shownOf[std::size_t(storedBefore[std::size_t(k)])], before[k].column());
    // The remap happens between the two layout signals, so views keep the selection and the
    // current row on the same tests.
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    // The persistent indexes are remapped whether or not the sort succeeded; the caller learns of
    // a failure only from the return value and the error text.
    return sorted;
}

} // namespace talvo
