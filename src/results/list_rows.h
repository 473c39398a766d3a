#pragma once
// Where the rows of the results list come from. Rows are counted as shown
// (after any sort); each also keeps its place in the order it came in
// (storedRow), which stays while the rows live, so ticks can follow a row
// through a sort. Columns are the list's 29 columns, 0-based.
//
// LoadedRows: every cell of an operator's own SELECT, read once and held.
// (StoredTestRows, stored_rows.h: the tests of t_KnifeTests, read as shown.)

#include "results/list_table.h"

#include <QString>

#include <optional>
#include <vector>

namespace talvo {

class ListRows {
public:
    virtual ~ListRows() = default;
    virtual int count() const = 0;
    virtual int storedRow(int row) const = 0;
    // The text a row shows in a column.
    virtual QString cell(int row, int column) const = 0;
    // The row's TestID; std::nullopt when it is not a whole number.
    virtual std::optional<qint64> testID(int row) const = 0;
    // Puts the rows in order of a column (std::nullopt: the order they came
    // in). Rows that tie keep the order they came in. False (error set) when
    // the order could not be made; the rows are then as before.
    virtual bool sort(std::optional<int> column, bool descending, QString* error) = 0;
};

class LoadedRows final : public ListRows {
public:
    // testIDField: the table column of the TestID field; fieldOfColumn[c]: the
    // table column list column c shows (-1: empty).
    // Texts sort as the locale reads them.
    LoadedRows(ListTable table, int testIDField, std::vector<int> fieldOfColumn, QLocale locale = QLocale());

    int count() const override { return int(order_.size()); }
    int storedRow(int row) const override { return order_[std::size_t(row)]; }
    QString cell(int row, int column) const override;
    std::optional<qint64> testID(int row) const override;
    bool sort(std::optional<int> column, bool descending, QString* error) override;

private:
    int fieldOf(int column) const;

    ListTable table_;
    QLocale locale_;
    int testIDField_;
    std::vector<int> fieldOfColumn_;
    std::vector<int> order_;
};

} // namespace talvo
