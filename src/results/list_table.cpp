/*
 * Holds the rows column by column, each cell one 64-bit word. A number keeps the double's own
 * bits; a text is a tagged NaN whose low bits index the column's pool of distinct texts, found
 * through a hash while rows are appended. Rows are filled with appendRow and then finish drops the
 * hashes, so all rows must be appended before finish. text and number decode a cell on demand.
 * sortedRows ranks each distinct text once with a collator, then sorts row indexes by group and
 * value.
 */
#include "results/list_table.h"

#include <QCollator>

#include <QLocale>

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>

namespace talvo {

namespace {

// A quiet NaN with a payload marks a text cell; the low 32 bits are its index.
// Stored numbers are never NaN (the database keeps none).
constexpr std::uint64_t kTextTag = 0x7FF9'0000'0000'0000ull;
// A cell is text when its bits under this mask equal kTextTag, which a non-NaN double never does.
constexpr std::uint64_t kTagMask = 0xFFFF'0000'0000'0000ull;
// Whole numbers beyond ±2^53 would lose digits as doubles, so cellOf keeps them as text instead.
constexpr double kLargestExactWhole = 9007199254740992.0;   // 2^53

} // namespace

ListTable::ListTable(std::vector<CellFormat> formats)
{
    // Each column's pool starts with the empty text at index 0, so an empty or null cell is just
    // the bare tag and needs no lookup.
    columns_.resize(formats.size());
    for (std::size_t c = 0; c < formats.size(); ++c) {
        columns_[c].format = formats[c];
        columns_[c].texts << QString();
        columns_[c].index.insert(QString(), 0);
    }
}

ListTable::Cell ListTable::numberCell(double v) { return std::bit_cast<Cell>(v); }

bool ListTable::isText(Cell c) { return (c & kTagMask) == kTextTag; }

double ListTable::numberOf(Cell c) { return std::bit_cast<double>(c); }

std::uint32_t ListTable::textIndexOf(Cell c) { return std::uint32_t(c & 0xFFFF'FFFFull); }

// Repeated texts share one pool entry: appending "Steel", "Bone", "Steel" to a fresh column gives
// indexes 1, 2, 1. It relies on the index, so repeats are only found before finish.
ListTable::Cell ListTable::textCell(Column& column, const QString& text)
{
    if (text.isEmpty())
        return kTextTag;
    auto it = column.index.constFind(text);
    if (it != column.index.constEnd())
        return kTextTag | *it;
    const auto i = std::uint32_t(column.texts.size());
    column.texts << text;
    column.index.insert(text, i);
    return kTextTag | i;
}

ListTable::Cell ListTable::cellOf(Column& column, const QVariant& v)
{
    // A null value is stored as the empty text, the same as a missing one.
    if (v.isNull())
        return kTextTag;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong: {
        const qlonglong n = v.toLongLong();
        // For example 9007199254740993 (2^53 + 1) lies outside the range and is kept as the text
        // of its digits.
        if (double(n) >= -kLargestExactWhole && double(n) <= kLargestExactWhole)
            return numberCell(double(n));
        return textCell(column, QString::number(n));
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // A NaN falls through to text, which keeps every NaN bit pattern free for text cells.
        if (!std::isnan(d))
            return numberCell(d);
        break;
    }
    default:
        break;
    }
    // Any other type is kept as its plain text.
    return textCell(column, cellText(v, CellFormat::Plain));
}

void ListTable::appendRow(const QVariant* values, int count)
{
    for (int c = 0; c < columnCount(); ++c) {
        Column& column = columns_[std::size_t(c)];
        // Columns past count get the empty text, so every column keeps exactly one cell per row.
        column.cells.push_back(c < count ? cellOf(column, values[c]) : kTextTag);
    }
    ++rows_;
}

void ListTable::finish()
{
    for (Column& column : columns_) {
        // Lookups are not needed once filling ends, because the cells already hold their indexes.
        column.index = {};
        column.cells.shrink_to_fit();
    }
}

QString ListTable::text(int row, int column) const
{
    if (column < 0 || column >= columnCount() || row < 0 || row >= rows_)
        return {};
    const Column& col = columns_[std::size_t(column)];
    const Cell cell = col.cells[std::size_t(row)];
    // Numbers are written plainly whatever the column's format; only text cells get date or time
    // formatting.
    if (!isText(cell))
        return plainNumberText(numberOf(cell));
    const QString& stored = col.texts.at(textIndexOf(cell));
    switch (col.format) {
    case CellFormat::Date: return listDateText(stored);
    case CellFormat::Time: return listTimeText(stored);
    case CellFormat::Plain: break;
    }
    return stored;
}

std::optional<double> ListTable::number(int row, int column) const
{
    if (column < 0 || column >= columnCount() || row < 0 || row >= rows_)
        return std::nullopt;
    const Column& col = columns_[std::size_t(column)];
    const Cell cell = col.cells[std::size_t(row)];
    if (!isText(cell))
        return numberOf(cell);
    bool ok = false;
    // A text cell counts when its trimmed text reads as a finite number in the C locale, e.g. "
    // 12.5 " gives 12.5. The empty text gives nullopt.
    const double d = QLocale::c().toDouble(col.texts.at(textIndexOf(cell)).trimmed(), &ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

QLocale readingLocale(const QLocale& locale)
{
    // The C locale orders by character codes, which no reader does.
    return locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : locale;
}

// rank[i] is where pool text i falls in reading order. Example: the pool "", "b", "A", "a" sorts
// to "", "A", "a", "b", with the case tie broken by code order, so the ranks are 0, 3, 1, 2.
std::vector<std::uint32_t> ListTable::textRanks(const Column& column, const QLocale& locale)
{
    const auto n = std::uint32_t(column.texts.size());
    // One key per distinct text: comparing keys is quick, however many rows.
    // Texts that differ only in case keep their code order (capitals first).
    QCollator order(readingLocale(locale));
    order.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(n);
    for (const QString& t : column.texts)
        keys.push_back(order.sortKey(t));
    std::vector<std::uint32_t> byText(n);
    std::iota(byText.begin(), byText.end(), 0u);
    std::sort(byText.begin(), byText.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int c = keys[a].compare(keys[b]);
        return c != 0 ? c < 0 : column.texts.at(a) < column.texts.at(b);
    });
    std::vector<std::uint32_t> rank(n);
    for (std::uint32_t r = 0; r < n; ++r)
        rank[byText[r]] = r;
    return rank;
}

std::vector<int> ListTable::sortedRows(int column, bool descending, const QLocale& locale) const
{
    std::vector<int> rows(static_cast<std::size_t>(rows_));
    std::iota(rows.begin(), rows.end(), 0);
    // A column of -1, or any out of range, gives the rows in table order; LoadedRows uses this for
    // its unsorted order.
    if (column < 0 || column >= columnCount())
        return rows;
    const Column& col = columns_[std::size_t(column)];
    const std::vector<std::uint32_t> rank = textRanks(col, locale);

    // One key per row: empty cells, then numbers by value, then texts by rank.
    struct Key {
        int group;
        double value;
    };
    // Ranks are stored as doubles so that one comparison serves both numbers and texts; any 32-bit
    // pool index fits in a double exactly.
    std::vector<Key> keys(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Cell cell = col.cells[r];
        if (!isText(cell))
            keys[r] = {1, numberOf(cell)};
        else if (textIndexOf(cell) == 0)
            keys[r] = {0, 0.0};
        else
            keys[r] = {2, double(rank[textIndexOf(cell)])};
    }
    auto less = [&](int a, int b) {
        const Key& x = keys[std::size_t(a)];
        const Key& y = keys[std::size_t(b)];
        return x.group != y.group ? x.group < y.group : x.value < y.value;
    };
    // Descending swaps the arguments rather than reversing the result. Rows that tie therefore
    // still keep table order, and empty cells come last.
    if (descending)
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) { return less(b, a); });
    else
        std::stable_sort(rows.begin(), rows.end(), less);
    return rows;
}

} // namespace talvo
