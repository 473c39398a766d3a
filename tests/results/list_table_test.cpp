// The list's rows as held in memory: cell texts and sort orders.

#include "results/list_table.h"

#include <gtest/gtest.h>

using namespace talvo;

namespace {

// Builds a one-column table with one row per value, then calls finish. These tests always call
// finish after the last appendRow and before reading texts or sort orders.
ListTable oneColumn(const QVariantList& values, CellFormat format = CellFormat::Plain)
{
    ListTable t({format});
    for (const QVariant& v : values)
        t.appendRow(&v, 1);
    t.finish();
    return t;
}

// Maps a row order from sortedRows back to the shown texts of column 0, so each expected list
// reads in the order the user would see.
QStringList textsInOrder(const ListTable& t, const std::vector<int>& rows)
{
    QStringList out;
    for (int r : rows)
        out << t.text(r, 0);
    return out;
}

TEST(ListTable, NumbersSortByValueAndTextByText)
{
    // Whole and decimal numbers compare by value, giving 2, 8.5, 9, 10, 100 rather than the text
    // order in which "10" and "100" come before "2".
    const ListTable t = oneColumn({qlonglong(9), qlonglong(10), qlonglong(100), qlonglong(2), 8.5});
    EXPECT_EQ(textsInOrder(t, t.sortedRows(0, false)), (QStringList{"2", "8.5", "9", "10", "100"}));
    EXPECT_EQ(textsInOrder(t, t.sortedRows(0, true)), (QStringList{"100", "10", "9", "8.5", "2"}));

    // Text compares without case first. Names differing only in case come out upper case first
    // here: Ann before ann, Bob before bob.
    const ListTable names = oneColumn({"bob", "Ann", "carl", "ann", "Bob"});
    EXPECT_EQ(textsInOrder(names, names.sortedRows(0, false)), (QStringList{"Ann", "ann", "Bob", "bob", "carl"}));
}

TEST(ListTable, EmptyCellsComeFirstThenNumbersThenTexts)
{
    // A damaged row holds text in the score column; nulls read as empty.
    const ListTable t = oneColumn({8.5, "abc", QVariant(), "", 7.0, "10"});
    // Ascending order puts the null and the empty text first, then numbers by value, then text
    // that is not a number. The text "10" reads as the number 10 and lands after 8.5.
    EXPECT_EQ(textsInOrder(t, t.sortedRows(0, false)), (QStringList{"", "", "7", "8.5", "10", "abc"}));
}

TEST(ListTable, DatesSortByDateNotByTheirShownText)
{
    // Dates are stored as yyyy-MM-dd and shown as M/dd/yyyy. Sorting uses the date, so 12/31/2025
    // comes before 1/05/2026 even though its shown text would sort after it.
    const ListTable t = oneColumn({"2026-10-02", "2026-09-30", "2025-12-31", "2026-01-05"}, CellFormat::Date);
    EXPECT_EQ(textsInOrder(t, t.sortedRows(0, false)),
              (QStringList{"12/31/2025", "1/05/2026", "9/30/2026", "10/02/2026"}));
}

// Rows with equal keys keep their original relative order in both directions. Descending puts
// group b before group a but keeps 1 before 3 and 2 before 4, so it is not a plain reversal of
// ascending.
TEST(ListTable, TiesKeepTheirOrderBothWays)
{
    ListTable t({CellFormat::Plain, CellFormat::Plain});
    const QVariant rows[][2] = {{"a", qlonglong(1)}, {"b", qlonglong(2)}, {"a", qlonglong(3)}, {"b", qlonglong(4)}};
    for (const auto& r : rows)
        t.appendRow(r, 2);
    t.finish();
    auto ids = [&](const std::vector<int>& order) {
        QStringList out;
        for (int r : order) out << t.text(r, 1);
        return out;
    };
    EXPECT_EQ(ids(t.sortedRows(0, false)), (QStringList{"1", "3", "2", "4"}));
    EXPECT_EQ(ids(t.sortedRows(0, true)), (QStringList{"2", "4", "1", "3"}));
}

// Plain cells show the value's text, while Date and Time cells are reformatted, so 15:07:09 shows
// as 3:07:09 pm.
TEST(ListTable, CellsShowAsStoredOrFormatted)
{
    ListTable t({CellFormat::Plain, CellFormat::Date, CellFormat::Time});
    const QVariant row[] = {qlonglong(12), "2016-03-05", "15:07:09"};
    t.appendRow(row, 3);
    const QVariant shortRow[] = {QString("x")};
    t.appendRow(shortRow, 1);
    t.finish();
    EXPECT_EQ(t.text(0, 0), "12");
    EXPECT_EQ(t.text(0, 1), "3/05/2016");
    EXPECT_EQ(t.text(0, 2), "3:07:09 pm");
    // A row shorter than the column list gives empty cells, and a row or column out of range gives
    // empty text rather than failing.
    EXPECT_EQ(t.text(1, 0), "x");
    EXPECT_EQ(t.text(1, 1), "");
    EXPECT_EQ(t.text(5, 0), "");
    EXPECT_EQ(t.text(0, 7), "");
}

// number() returns a value for numeric cells and for text that reads as a plain number. A comma
// decimal, a word or a null gives no value.
TEST(ListTable, NumbersReadBackFromNumbersAndPlainNumberText)
{
    const ListTable t = oneColumn({qlonglong(42), "17", "8,5", "abc", QVariant()});
    EXPECT_EQ(t.number(0, 0), 42.0);
    EXPECT_EQ(t.number(1, 0), 17.0);
    EXPECT_FALSE(t.number(2, 0).has_value());
    EXPECT_FALSE(t.number(3, 0).has_value());
    EXPECT_FALSE(t.number(4, 0).has_value());
}

TEST(ListTable, HugeWholeNumbersKeepEveryDigit)
{
    // The largest qlonglong must show all nineteen digits, which rounding through a double would
    // lose.
    const ListTable t = oneColumn({qlonglong(9223372036854775807LL)});
    EXPECT_EQ(t.text(0, 0), "9223372036854775807");
}

// A NUL inside a text and a lone surrogate come back unchanged, and sorting a column holding them
// still returns both rows.
TEST(ListTable, TextsWithNulAndOddCharactersSurvive)
{
    const QString nul = QString("a") + QChar(0) + QString("b");
    const QString lone = QString(QChar(0xD800)) + "x";
    const ListTable t = oneColumn({nul, lone});
    EXPECT_EQ(t.text(0, 0), nul);
    EXPECT_EQ(t.text(1, 0), lone);
    EXPECT_EQ(t.sortedRows(0, false).size(), 2u);
}

} // namespace
