/*
 * LoadedRows answers for shown rows by looking each one up in order_, the current sort's
 * permutation of table rows. List columns reach table columns through fieldOf. sort only replaces
 * order_, so the held table never changes.
 */
#include "results/list_rows.h"

namespace talvo {

// order_ is declared after table_, so it is built from the table already moved in. With column -1
// it is 0, 1, 2, …, the order the rows came in.
LoadedRows::LoadedRows(ListTable table, int testIDField, std::vector<int> fieldOfColumn, QLocale locale)
    : table_(std::move(table)),
      locale_(std::move(locale)),
      testIDField_(testIDField),
      fieldOfColumn_(std::move(fieldOfColumn)),
      order_(table_.sortedRows(-1, false))
{
}

int LoadedRows::fieldOf(int column) const
{
    if (column == 0)
        return testIDField_;
    // Unmapped or out-of-range columns give -1, which the table answers with an empty text.
    return column > 0 && column < int(fieldOfColumn_.size()) ? fieldOfColumn_[std::size_t(column)] : -1;
}

QString LoadedRows::cell(int row, int column) const
{
    if (row < 0 || row >= count())
        return {};
    return table_.text(storedRow(row), fieldOf(column));
}

std::optional<qint64> LoadedRows::testID(int row) const
{
    if (row < 0 || row >= count() || testIDField_ < 0)
        return std::nullopt;
    const auto n = table_.number(storedRow(row), testIDField_);
    // Only whole values count: 12.0 gives 12, while 12.5 or a text that is not a number gives
    // nullopt.
    if (!n || *n != double(qint64(*n)))
        return std::nullopt;
    return qint64(*n);
}

bool LoadedRows::sort(std::optional<int> column, bool descending, QString*)
{
    // Always succeeds, so error is never set.
    order_ = column ? table_.sortedRows(fieldOf(*column), descending, locale_) : table_.sortedRows(-1, false);
    return true;
}

} // namespace talvo
