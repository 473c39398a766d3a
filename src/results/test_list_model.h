#pragma once
// The results list's model: 29 columns, one row per listed test, a tick box
// on the first column (the row's TestID). Rows come from a ListTable whose
// field 0 is not shown: column 1 shows the TestID field, column k (k > 1) the
// field at position k-1, as the list's SELECT delivers them. Sorting reorders
// the rows in place without re-reading anything.

#include "results/list_table.h"
#include "results/test_list_columns.h"

#include <QAbstractTableModel>
#include <QSet>
#include <QStringList>

#include <optional>
#include <vector>

namespace talvo {

class TestListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TestListModel(QObject* parent = nullptr);

    // A new set of rows. testIDField: the table column of the TestID field
    // (-1: none); fieldOfColumn[k]: the table column list column k shows (-1:
    // empty). Rows whose TestID is in ticked are ticked.
    void setRows(ListTable table, int testIDField, std::vector<int> fieldOfColumn, const QSet<qint64>& ticked);
    void clear();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;

    // The text a row shows in a column (rows as shown, columns 0-based).
    QString cellText(int row, int column) const;
    // The row's TestID (its first column); std::nullopt when it is not a number.
    std::optional<qint64> testID(int row) const;
    bool isTicked(int row) const;
    void setTicked(int row, bool ticked);
    // TestIDs of the ticked rows, in the order the rows are shown.
    QList<qint64> tickedTestIDs() const;
    // Rows (as shown) that are ticked, top to bottom.
    std::vector<int> tickedRows() const;

    QString caption(int column) const;
    QStringList captions() const { return captions_; }

    // Sorts by a column (0-based); std::nullopt: the order the rows came in.
    void sortByColumn(std::optional<int> column, bool descending);
    std::optional<int> sortColumn() const { return sortColumn_; }
    bool sortDescending() const { return descending_; }

signals:
    // A row's tick was set or cleared by the operator or the program.
    void tickChanged(int row);

private:
    int storedRow(int row) const { return order_[std::size_t(row)]; }
    void applyOrder(std::vector<int> order);

    ListTable table_;
    int testIDField_ = -1;
    std::vector<int> fieldOfColumn_;
    std::vector<int> order_;       // shown row -> table row
    std::vector<char> ticked_;     // by table row
    QStringList captions_;
    std::optional<int> sortColumn_;
    bool descending_ = false;
};

} // namespace talvo
