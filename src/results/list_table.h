#pragma once
// The rows of an operator's own SELECT, read whole and held compactly: every
// cell is eight bytes (a number, or an index into its column's pool of
// distinct texts), so even a SELECT of 100,000 tests stays small. Cells keep
// the stored value; the text shown is made when a cell is drawn. Also the
// orders the rows can be sorted in.

#include "results/cell_text.h"

#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <optional>
#include <vector>

namespace talvo {

// The locale whose rules order and compare the list's texts: the given one,
// or English where it is the C locale (which only compares character codes).
QLocale readingLocale(const QLocale& locale);

class ListTable {
public:
    ListTable() = default;
    // A table of the given columns; formats[c] is how column c is written.
    explicit ListTable(std::vector<CellFormat> formats);

    int columnCount() const { return int(columns_.size()); }
    int rowCount() const { return rows_; }

    // Appends one row: values[c] for each column (missing ones are null).
    void appendRow(const QVariant* values, int count);
    // Done appending: drops what was only needed while filling.
    void finish();

    // The cell as the list shows it.
    QString text(int row, int column) const;
    // The cell as a number when it holds one (text that is a plain number
    // counts); std::nullopt otherwise.
    std::optional<double> number(int row, int column) const;

    // Rows in ascending (or descending) order of a column: numbers by value
    // before texts in the order the locale reads them (letters of any script
    // with or without accents, case deciding only between otherwise equal
    // texts), empty cells first; rows that tie keep their order in the table.
    std::vector<int> sortedRows(int column, bool descending, const QLocale& locale = QLocale()) const;

private:
    using Cell = std::uint64_t;
    struct Column {
        CellFormat format = CellFormat::Plain;
        std::vector<Cell> cells;
        QStringList texts;                  // index 0: the empty text
        QHash<QString, std::uint32_t> index;
    };
    static Cell numberCell(double v);
    static bool isText(Cell c);
    static double numberOf(Cell c);
    static std::uint32_t textIndexOf(Cell c);
    Cell textCell(Column& column, const QString& text);
    Cell cellOf(Column& column, const QVariant& v);
    static std::vector<std::uint32_t> textRanks(const Column& column, const QLocale& locale);

    std::vector<Column> columns_;
    int rows_ = 0;
};

} // namespace talvo
