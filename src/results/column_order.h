#pragma once
// The stored column order of the results list (setting "ListColumnOrder"): the
// display positions of columns 1, 2, 3 ... in column order, joined by ",".
// An empty entry (two commas in a row) is 0 and places nothing.

#include <QString>

#include <optional>
#include <vector>

namespace talvo {

// The positions in a stored order, for a list of columnCount columns. Empty
// text: an empty vector (no stored order). std::nullopt when the text is not
// an order the list can take: a character other than a digit or ",", more
// entries than columns, or a position outside 1..columnCount.
std::optional<std::vector<int>> parseColumnOrder(const QString& text, int columnCount);

// The stored form of the positions of columns 1, 2, 3 ...
QString formatColumnOrder(const std::vector<int>& positions);

// Where each column ends when a stored order is applied to columns in design
// order: for each display position p from 1 upwards, the first column whose
// stored position is p is moved to p (the others shift). The result lists the
// columns (0-based) from the leftmost display position to the rightmost.
std::vector<int> columnsInDisplayOrder(const std::vector<int>& positions, int columnCount);

} // namespace talvo
