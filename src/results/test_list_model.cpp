/*
 * Presents a ListTable as a checkable table model. order_ maps shown rows to table rows, and
 * ticked_ holds one tick flag per table row, so ticks stay with their tests through sorting.
 * setRows resets the whole model and applies the current sort again. sortByColumn only permutes
 * order_ through applyOrder and moves persistent indexes along with it. Captions start from
 * designCaption and can be replaced through setHeaderData.
 */
#include "results/test_list_model.h"

#include <numeric>

namespace talvo {

TestListModel::TestListModel(QObject* parent) : QAbstractTableModel(parent)
{
    for (int c = 0; c < kTestListColumnCount; ++c)
        captions_ << designCaption(c);
}

void TestListModel::setRows(ListTable table, int testIDField, std::vector<int> fieldOfColumn,
                            const QSet<qint64>& ticked)
{
    beginResetModel();
    table_ = std::move(table);
    testIDField_ = testIDField;
    fieldOfColumn_ = std::move(fieldOfColumn);
    // Padding with -1 keeps every column's lookup inside the vector when fieldOfColumn is shorter
    // than the column count.
    fieldOfColumn_.resize(kTestListColumnCount, -1);
    // Ticks for the new rows are rebuilt from TestIDs only. A row without a numeric TestID starts
    // unticked, and so does every row when testIDField is -1.
    ticked_.assign(std::size_t(table_.rowCount()), 0);
    if (!ticked.isEmpty() && testIDField_ >= 0) {
        for (int r = 0; r < table_.rowCount(); ++r) {
            const auto id = table_.number(r, testIDField_);
            ticked_[std::size_t(r)] = id && ticked.contains(qint64(*id));
        }
    }
    // The previous sort column survives a reset, so a list that is read again comes back in the
    // same order; field -1 means the order the rows came in.
    order_ = sortColumn_ ? table_.sortedRows(fieldOfColumn_[std::size_t(*sortColumn_)], descending_)
                         : table_.sortedRows(-1, false);
    endResetModel();
}

void TestListModel::clear() { setRows(ListTable(), -1, {}, {}); }

int TestListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(order_.size());
}

int TestListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kTestListColumnCount;
}

QString TestListModel::cellText(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= kTestListColumnCount)
        return {};
    // Column 0 always shows the TestID field, whatever fieldOfColumn_[0] holds.
    const int field = column == 0 ? testIDField_ : fieldOfColumn_[std::size_t(column)];
    return table_.text(storedRow(row), field);
}

QVariant TestListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return cellText(index.row(), index.column());
    if (role == Qt::CheckStateRole && index.column() == 0)
        return isTicked(index.row()) ? Qt::Checked : Qt::Unchecked;
    return {};
}

bool TestListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole)
        return false;
    // Any check value other than Qt::Checked clears the tick, including a partial check. True is
    // returned even when the tick did not change.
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
    if (orientation != Qt::Horizontal || role != Qt::EditRole || section < 0 || section >= kTestListColumnCount)
        return false;
    if (captions_.at(section) == value.toString())
        return true;
    captions_[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

std::optional<qint64> TestListModel::testID(int row) const
{
    if (row < 0 || row >= rowCount() || testIDField_ < 0)
        return std::nullopt;
    const auto n = table_.number(storedRow(row), testIDField_);
    // Values with a fractional part are rejected, so 12.5 gives no TestID while 12.0 gives 12.
    if (!n || *n != double(qint64(*n)))
        return std::nullopt;
    return qint64(*n);
}

bool TestListModel::isTicked(int row) const
{
    return row >= 0 && row < rowCount() && ticked_[std::size_t(storedRow(row))];
}

void TestListModel::setTicked(int row, bool ticked)
{
    // Setting the state the row already has does nothing and emits nothing, so tickChanged fires
    // only on a real change and carries the shown row.
    if (row < 0 || row >= rowCount() || bool(ticked_[std::size_t(storedRow(row))]) == ticked)
        return;
    ticked_[std::size_t(storedRow(row))] = ticked;
    const QModelIndex i = index(row, 0);
    emit dataChanged(i, i, {Qt::CheckStateRole});
    emit tickChanged(row);
}

std::vector<int> TestListModel::tickedRows() const
{
    std::vector<int> rows;
    for (int r = 0; r < rowCount(); ++r)
        if (ticked_[std::size_t(storedRow(r))])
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

void TestListModel::sortByColumn(std::optional<int> column, bool descending)
{
    // The choice is stored first so that a later setRows sorts the same way.
    sortColumn_ = column;
    descending_ = descending;
    if (!column) {
        applyOrder(table_.sortedRows(-1, false));
        return;
    }
    const int field = *column == 0 ? testIDField_ : fieldOfColumn_[std::size_t(*column)];
    applyOrder(table_.sortedRows(field, descending));
}

void TestListModel::applyOrder(std::vector<int> order)
{
    // The announcement comes first. Persistent indexes are then remapped while order_ still holds
    // the old mapping, and only after that is completion announced.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes (the selection, the current row) follow their rows.
    const QModelIndexList before = persistentIndexList();
    // shownOf is the inverse of the new order: shownOf[t] is where table row t now appears. With
    // order {2, 0, 1}, table row 0 moves to shown row 1.
    std::vector<int> shownOf(order.size());
    for (std::size_t r = 0; r < order.size(); ++r)
        shownOf[std::size_t(order[r])] = int(r);
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before)
        after << index(shownOf[std::size_t(storedRow(i.row()))], i.column());
    order_ = std::move(order);
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

} // namespace talvo
