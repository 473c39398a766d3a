/*
 * Turns the stored column-order text into positions and back, and works out the display order
 * those positions give.
 */
#include "results/column_order.h"

#include <QStringList>

#include <algorithm>

namespace talvo {

std::optional<std::vector<int>> parseColumnOrder(const QString& text, int columnCount)
{
    std::vector<int> positions;
    if (text.isEmpty())
        return positions;
    const QStringList entries = text.split(u',');
    if (entries.size() > columnCount)
        return std::nullopt;
    for (const QString& e : entries) {
        if (e.isEmpty()) {
            positions.push_back(0);
            continue;
        }
        // Digits only, so "-1" or " 2" is refused; "0" passes and places nothing, like an empty
        // entry.
        if (!std::all_of(e.begin(), e.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return std::nullopt;
        bool ok = false;
        const int p = e.toInt(&ok);
        if (!ok || p > columnCount)
            return std::nullopt;
        positions.push_back(p);
    }
    return positions;
}

QString formatColumnOrder(const std::vector<int>& positions)
{
    QStringList parts;
    for (int p : positions)
        parts << QString::number(p);
    return parts.join(u',');
}

std::vector<int> columnsInDisplayOrder(const std::vector<int>& positions, int columnCount)
{
    std::vector<int> order(static_cast<std::size_t>(columnCount));
    for (int c = 0; c < columnCount; ++c)
        order[std::size_t(c)] = c;
    const int n = std::min<int>(int(positions.size()), columnCount);
    // Example with positions {2,1,0} for three columns: order starts [0,1,2]. p=1 finds column 1
    // and moves it to the front, giving [1,0,2]. p=2 finds column 0, already second. p=3 is in no
    // entry, so [1,0,2] stands.
    for (int p = 1; p <= n; ++p) {
        const auto k = std::find(positions.begin(), positions.begin() + n, p);
        if (k == positions.begin() + n)
            continue;
        const int column = int(k - positions.begin());
        const auto from = std::find(order.begin(), order.end(), column);
        order.erase(from);
        order.insert(order.begin() + (p - 1), column);
    }
    return order;
}

} // namespace talvo
