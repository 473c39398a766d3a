// The ticked-test set: legend labels from the list's rows, the
// records, the one-kind check, and the points loaded from the database.

#include "chart_fixture.h"

#include <cmath>

using namespace talvo;
using namespace talvo::test;

namespace {

// Fields are id, legend value (the person by default), date, score, ignore-peak flag, device model
// and test kind, in the order RecordsFromTheRows reads them back. Only id, kind and score vary.
TickedRow rowOf(const char* id, const char* kind, const char* score = "8")
{
    return {QString::fromLatin1(id), QStringLiteral("Ann"), QStringLiteral("3/05/2016"), QString::fromLatin1(score),
            QStringLiteral("No"), QStringLiteral("EDG520e"), QString::fromLatin1(kind)};
}

} // namespace

TEST(tickedTests, LegendLabelIsIdValueAndDate)
{
    TickedRow row = rowOf("12", "Sharpness");
    row.legendValue = QStringLiteral("12");
    // The label is the id, the legend value and the date, joined by " - "; here the legend value
    // is overridden with the id itself.
    EXPECT_EQ(legendLabelFor(row), QStringLiteral("12 - 12 - 3/05/2016"));
}

TEST(tickedTests, RecordsFromTheRows)
{
    // Record arrays are indexed from 1: an empty row list still yields a single blank record at
    // index 1, while the ticked count of an empty list is 0.
    const RecordArray none = tickedRecords({});
    EXPECT_EQ(upperBound(none), 1);
    EXPECT_TRUE(none[1].testId.empty());
    EXPECT_EQ(tickedCountOf({}), 0);
    // A set with no real tests counts as all of one kind.
    EXPECT_TRUE(tickedTestsSameType(none));

    const RecordArray two = tickedRecords({rowOf("4", "Sharpness", "7.5"), rowOf("9", "Sharpness", "x8")});
    ASSERT_EQ(upperBound(two), 2);
    EXPECT_EQ(two[1].testId, "4");
    EXPECT_EQ(two[1].legendLabel, "4 - Ann - 3/05/2016");
    EXPECT_FLOAT_EQ(two[1].score, 7.5f);
    EXPECT_FLOAT_EQ(two[2].score, 0.0f);   // a score that is not a number
    EXPECT_EQ(two[2].ignorePeak, "No");
    EXPECT_EQ(two[2].deviceModelUsed, "EDG520e");
    EXPECT_EQ(two[2].testRef, "Sharpness");
    EXPECT_TRUE(tickedTestsSameType(two));
    // Kinds are compared with case counting, so "Sharpness" and "sharpness" are two kinds.
    EXPECT_FALSE(tickedTestsSameType(tickedRecords({rowOf("4", "Sharpness"), rowOf("5", "Roughness")})));
    EXPECT_FALSE(tickedTestsSameType(tickedRecords({rowOf("4", "Sharpness"), rowOf("5", "sharpness")})));
}

class UpdateTestInfoTest : public ChartTest {};

// Points are packed into one 1-based array in ticked order: the first test fills 1 to 100, the
// empty test gets firstIndex 101 and lastIndex 100 (first above last, so no points), and the third
// fills 101 to 180.
TEST_F(UpdateTestInfoTest, PointsOfEachTestOneAfterAnotherAndEmptyTestsKeepTheirPlace)
{
    const qint64 a = storeTest(makeSharpnessCurve(100, 1));
    const qint64 empty = storeTest({});
    const qint64 c = storeTest(makeSharpnessCurve(80, 2));
    AnalysisState st;
    st.tickedTests = tickedRecords({rowOf(qPrintable(QString::number(a)), "Sharpness"),
                                    rowOf(qPrintable(QString::number(empty)), "Sharpness"),
                                    rowOf(qPrintable(QString::number(c)), "Sharpness")});
    QString error;
    ASSERT_TRUE(updateTestInfo(*chartStore_, st, &error)) << error.toStdString();
    EXPECT_EQ(st.tickedTests[1].firstIndex, 1);
    EXPECT_EQ(st.tickedTests[1].lastIndex, 100);
    EXPECT_EQ(st.tickedTests[2].firstIndex, 101);
    EXPECT_EQ(st.tickedTests[2].lastIndex, 100);
    EXPECT_EQ(st.tickedTests[3].firstIndex, 101);
    EXPECT_EQ(st.tickedTests[3].lastIndex, 180);
    EXPECT_EQ(upperBound(st.rawPoints), 180);
    // The second curve is built again with the same arguments to supply the expected values.
    // Loaded distance and force are rounded to whole numbers and sampleTime comes back as 0.
    const std::vector<DataPoint> second = makeSharpnessCurve(80, 2);
    EXPECT_FLOAT_EQ(st.rawPoints[101].distance, std::nearbyint(second[0].distance));
    EXPECT_FLOAT_EQ(st.rawPoints[180].force, std::nearbyint(second[79].force));
    EXPECT_EQ(st.rawPoints[180].sampleTime, 0.0);
}

TEST_F(UpdateTestInfoTest, IdentifiersThatAreNotNumbersHaveNoPoints)
{
    storeTest(makeSharpnessCurve(100, 1));
    AnalysisState st;
    // Neither an identifier with SQL words in it nor an empty one is a whole number, so neither is
    // looked up; each gets lastIndex 0 and the point array keeps only its upper bound of 1.
    st.tickedTests = tickedRecords({rowOf("1 OR 1=1", "Sharpness"), rowOf("", "Sharpness")});
    ASSERT_TRUE(updateTestInfo(*chartStore_, st));
    EXPECT_EQ(st.tickedTests[1].lastIndex, 0);
    EXPECT_EQ(st.tickedTests[2].lastIndex, 0);
    EXPECT_EQ(upperBound(st.rawPoints), 1);
}

TEST_F(UpdateTestInfoTest, ADatabaseThatCannotBeReadSaysSoAndKeepsWhatWasRead)
{
    const qint64 a = storeTest(makeSharpnessCurve(100, 1));
    AnalysisState st;
    st.tickedTests = tickedRecords({rowOf(qPrintable(QString::number(a)), "Sharpness"), rowOf("2", "Sharpness")});
    // Dropping the points table makes every later point read fail.
    ASSERT_TRUE(store_->database().execBound(QStringLiteral("DROP TABLE t_KnifeTestData")));
    QString error;
    // updateTestInfo reports the failure through its return value and a non-empty error text, and
    // the first test is left with lastIndex 0.
    EXPECT_FALSE(updateTestInfo(*chartStore_, st, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(st.tickedTests[1].lastIndex, 0);
}
