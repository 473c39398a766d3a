// How stored values read in the list's cells.

#include "results/cell_text.h"

#include <gtest/gtest.h>

#include <limits>

using namespace talvo;

namespace {

// Each case pairs a stored value and the format of its field with the text the list should show;
// name labels the case in failure output.
struct CellCase {
    const char* name;
    QVariant value;
    CellFormat format;
    const char* expected;
};

// gtest calls PrintTo to show a failing parameter, and printing the name keeps the output readable
// instead of a byte dump of the QVariant.
void PrintTo(const CellCase& c, std::ostream* os) { *os << c.name; }

class CellTextTest : public ::testing::TestWithParam<CellCase> {};

TEST_P(CellTextTest, ReadsAsTheListShowsIt)
{
    const CellCase& c = GetParam();
    EXPECT_EQ(cellText(c.value, c.format).toStdString(), c.expected) << c.name;
}

// The readable names contain spaces and punctuation that gtest does not allow in test names, so
// each case is named by its index and the readable name goes into the failure message instead.
INSTANTIATE_TEST_SUITE_P(
    Values, CellTextTest,
    ::testing::Values(
        CellCase{"date without leading month zero, two-digit day", QString("2016-03-05"), CellFormat::Date, "3/05/2016"},
        CellCase{"date of December", QString("2026-12-31"), CellFormat::Date, "12/31/2026"},
        CellCase{"date with a time", QString("2016-03-05 11:30:00"), CellFormat::Date, "3/05/2016"},
        CellCase{"the zero date", QString("1899-12-30"), CellFormat::Date, "12/30/1899"},
        CellCase{"a date that is not one", QString("yesterday"), CellFormat::Date, "yesterday"},
        CellCase{"an impossible date", QString("2026-02-30"), CellFormat::Date, "2026-02-30"},
        CellCase{"afternoon time", QString("15:07:09"), CellFormat::Time, "3:07:09 pm"},
        CellCase{"morning time", QString("09:00:00"), CellFormat::Time, "9:00:00 am"},
        CellCase{"midnight", QString("00:00:00"), CellFormat::Time, "12:00:00 am"},
        CellCase{"noon", QString("12:00:01"), CellFormat::Time, "12:00:01 pm"},
        CellCase{"a date and a time in the time field", QString("2016-03-05 11:30:00"), CellFormat::Time,
                 "11:30:00 am"},
        CellCase{"a time that is not one", QString("25:99:00"), CellFormat::Time, "25:99:00"},
        CellCase{"null", QVariant(), CellFormat::Plain, ""},
        CellCase{"null date", QVariant(QMetaType(QMetaType::QString)), CellFormat::Date, ""},
        CellCase{"whole number", QVariant(qlonglong(12)), CellFormat::Plain, "12"},
        CellCase{"large whole number", QVariant(qlonglong(100000)), CellFormat::Plain, "100000"},
        CellCase{"whole real", QVariant(8.0), CellFormat::Plain, "8"},
        CellCase{"real", QVariant(8.25), CellFormat::Plain, "8.25"},
        CellCase{"real in a date field stays a number", QVariant(7.5), CellFormat::Date, "7.5"},
        CellCase{"text in a number column", QString("8,25"), CellFormat::Plain, "8,25"},
        CellCase{"plain text", QString("O'Neil"), CellFormat::Plain, "O'Neil"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(CellFormat, FollowsTheFieldNameWhateverItsCase)
{
    // The whole field name must match, in any case: testdate is a date, but TestDates, with one
    // letter more, stays plain.
    EXPECT_EQ(cellFormatOfField("TestDate"), CellFormat::Date);
    EXPECT_EQ(cellFormatOfField("testdate"), CellFormat::Date);
    EXPECT_EQ(cellFormatOfField("TestTime"), CellFormat::Time);
    EXPECT_EQ(cellFormatOfField("TestDates"), CellFormat::Plain);
    EXPECT_EQ(cellFormatOfField("Score"), CellFormat::Plain);
}

TEST(PlainNumberText, ShortestFormThatReadsBack)
{
    // Each number is written in the fewest digits that read back to the same double; whole values
    // lose the decimal point, and very large ones go to exponent form.
    EXPECT_EQ(plainNumberText(0.1).toStdString(), "0.1");
    EXPECT_EQ(plainNumberText(-3.0).toStdString(), "-3");
    EXPECT_EQ(plainNumberText(1e20).toStdString(), "1e+20");
    // Infinity is written as inf rather than being refused.
    EXPECT_EQ(plainNumberText(std::numeric_limits<double>::infinity()).toStdString(), "inf");
}

} // namespace
