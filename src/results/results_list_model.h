#pragma once
// The results list's model: 29 columns, one row per listed test, a tick box
// on the first column (the row's TestID). The rows come from a ListRows
// (list_rows.h); the model adds the ticks, the captions and the sort.

#include "results/list_rows.h"
#include "results/results_list_columns.h"

#include <QAbstractTableModel>
#include <QSet>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace talvo {

class TestListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TestListModel(QObject* parent = nullptr);
    ~TestListModel() override;

    // A new set of rows; those whose TestID is in ticked are ticked.
    void setRows(std::unique_ptr<ListRows> rows, const QSet<qint64>& ticked);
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
    // The row (as shown) of a test; -1 when it is not listed.
    int rowOfTest(qint64 testID) const;
    bool isTicked(int row) const;
    void setTicked(int row, bool ticked);
    // TestIDs of the ticked rows, in the order the rows are shown.
    QList<qint64> tickedTestIDs() const;
    // Rows (as shown) that are ticked, top to bottom.
    std::vector<int> tickedRows() const;

    QString caption(int column) const;
    QStringList captions() const { return captions_; }

    // Sorts by a column (0-based); std::nullopt: the order the rows came in.
    // False (error set) when the rows could not be put in that order.
    bool sortByColumn(std::optional<int> column, bool descending, QString* error = nullptr);

signals:
    // A row's tick was set or cleared by the operator or the program.
    void tickChanged(int row);

private:
    std::unique_ptr<ListRows> rows_;
    std::vector<char> ticked_;     // by stored row
    QStringList captions_;
};

} // namespace talvo
