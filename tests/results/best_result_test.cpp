// The best-result comparison test: which stored test is chosen, where it goes
// in the charted set, and what the operator is told.

#include "chart_fixture.h"

#include <cmath>

using namespace talvo;
using namespace talvo::test;

namespace {

// Every test stores its own rows through storeTest and reads them through chartStore_, so each
// starts from only what it wrote; tickedState gives a state as the charts leave it, with one test
// already loaded.
class BestResultTest : public ChartTest {
protected:
    // One ticked test of 60 points loaded as the charts load it.
    AnalysisState tickedState()
    {
        // This is Bob's test, so lookups for the person Ann never pick it; once loaded, its 60
        // points fill indexes 1 to 60.
        const qint64 id = storeTest(makeSharpnessCurve(60, 9), QStringLiteral("Sharpness"), 5.0, QStringLiteral("Bob"));
        AnalysisState st;
        // tickedRecords builds the ticked list from these rows, and the first field is the stored
        // ID as text.
        st.tickedTests = tickedRecords({{QString::number(id), QStringLiteral("Bob"), QStringLiteral("1/15/2026"),
                                         QStringLiteral("5"), QStringLiteral("No"), QStringLiteral("EDG520e"),
                                         QStringLiteral("Sharpness")}});
        // The comparison test is appended beyond tickedCount, so addBestResultTest must leave this
        // count at 1.
        st.tickedCount = 1;
        // EXPECT rather than ASSERT, because a gtest ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(updateTestInfo(*chartStore_, st));
        return st;
    }
};

} // namespace

TEST_F(BestResultTest, TheHighestSharpnessScoreOfThePersonIsAppendedBehindTheTicked)
{
    storeTest(makeSharpnessCurve(70, 1), QStringLiteral("Sharpness"), 7.1);
    // This is the highest score among Ann's sharpness tests and the only one with 90 points, so
    // the appended range shows which test was picked.
    const qint64 best = storeTest(makeSharpnessCurve(90, 2), QStringLiteral("Sharpness"), 8.4);
    storeTest(makeSharpnessCurve(70, 3), QStringLiteral("Sharpness"), 6.0);
    storeTest(makeSharpnessCurve(70, 4), QStringLiteral("Wear"), 9.9);   // only sharpness tests count
    AnalysisState st = tickedState();

    ASSERT_EQ(addBestResultTest(*chartStore_, st, BestCurveMode::Person, QStringLiteral("Ann")),
              BestResultOutcome::Added);
    EXPECT_EQ(st.tickedCount, 1);
    ASSERT_EQ(upperBound(st.tickedTests), 2);
    const TestRecord& rec = st.tickedTests[2];
    EXPECT_EQ(rec.testId, std::to_string(best));
    EXPECT_EQ(rec.legendLabel, "Best result from Ann");
    EXPECT_FLOAT_EQ(rec.score, 8.4f);
    EXPECT_EQ(rec.testRef, "Sharpness");
    EXPECT_EQ(rec.deviceModelUsed, "EDG520e");
    // The ticked test holds indexes 1 to 60 and index 0 is unused, so the best test's 90 points go
    // to 61 through 61 + 90 - 1 = 150.
    EXPECT_EQ(rec.firstIndex, 61);
    EXPECT_EQ(rec.lastIndex, 150);
    EXPECT_EQ(upperBound(st.rawPoints), 150);
    // The last point comes back as the curve's last force rounded to a whole number.
    EXPECT_FLOAT_EQ(st.rawPoints[150].force, std::nearbyint(makeSharpnessCurve(90, 2)[89].force));
}

TEST_F(BestResultTest, TiesGoToTheHigherScoreThenTheHigherTestID)
{
    storeTest(makeSharpnessCurve(60, 1), QStringLiteral("Sharpness"), 8.5, QStringLiteral("Ann"));
    const qint64 later = storeTest(makeSharpnessCurve(60, 2), QStringLiteral("Sharpness"), 8.5, QStringLiteral("Ann"));
    storeTest(makeSharpnessCurve(60, 3), QStringLiteral("Sharpness"), 8.2, QStringLiteral("Ann"));
    // The lower-case ann still finds Ann's tests, so the value matches without regard to case; of
    // the two 8.5 scores, the one with the higher ID wins.
    const auto row = chartStore_->bestSharpnessTest(BestCurveMode::Person, QStringLiteral("ann"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->testID, QString::number(later));
}

TEST_F(BestResultTest, EachModeComparesItsOwnColumn)
{
    const qint64 id = storeTest(makeSharpnessCurve(60, 1), QStringLiteral("Sharpness"), 8.0);
    for (const auto& [mode, value] : {std::pair{BestCurveMode::Task, "Boning"}, std::pair{BestCurveMode::Department, "Deboning"},
                                      std::pair{BestCurveMode::Plant, "North"}, std::pair{BestCurveMode::Person, "Ann"}}) {
        const auto row = chartStore_->bestSharpnessTest(mode, QString::fromLatin1(value));
        ASSERT_TRUE(row) << value;
        EXPECT_EQ(row->testID, QString::number(id));
        // North-East only begins with the stored North, yet finds nothing in any mode, so the
        // whole value must match.
        EXPECT_FALSE(chartStore_->bestSharpnessTest(mode, QStringLiteral("North-East")));
    }
    // Task compares the TaskID column, and Department takes its values from the Custom3 list.
    EXPECT_EQ(bestCurveColumn(BestCurveMode::Task), QStringLiteral("TaskID"));
    EXPECT_EQ(bestCurveSource(BestCurveMode::Department), ListFilter::Custom3);
}

TEST_F(BestResultTest, NoneNoValueNotFoundAndAQuoteInTheValue)
{
    storeTest(makeSharpnessCurve(60, 1), QStringLiteral("Sharpness"), 8.0, QStringLiteral("O'Neil"));
    AnalysisState st = tickedState();
    // This copy lets the next lines check that the three refusals leave the ticked tests and the
    // points as they were.
    const AnalysisState before = st;
    EXPECT_EQ(addBestResultTest(*chartStore_, st, BestCurveMode::None, QStringLiteral("Ann")),
              BestResultOutcome::NotWanted);
    // An empty value is refused as NoValue rather than searched for.
    EXPECT_EQ(addBestResultTest(*chartStore_, st, BestCurveMode::Task, {}), BestResultOutcome::NoValue);
    EXPECT_EQ(addBestResultTest(*chartStore_, st, BestCurveMode::Person, QStringLiteral("Nobody")),
              BestResultOutcome::NotFound);
    EXPECT_EQ(upperBound(st.tickedTests), upperBound(before.tickedTests));
    EXPECT_EQ(st.rawPoints.size(), before.rawPoints.size());
    // The apostrophe in O'Neil neither breaks the lookup nor stops the match.
    EXPECT_EQ(addBestResultTest(*chartStore_, st, BestCurveMode::Person, QStringLiteral("O'Neil")),
              BestResultOutcome::Added);
    EXPECT_EQ(bestResultMessage(BestResultOutcome::NoValue, BestCurveMode::Task, {}),
              QStringLiteral("You have not yet selected a value for the task."));
    EXPECT_EQ(bestResultMessage(BestResultOutcome::NotFound, BestCurveMode::Person, QStringLiteral("Nobody")),
              QStringLiteral("There is no stored sharpness test for the person Nobody."));
    // Outcomes that need no word to the operator give an empty message.
    EXPECT_TRUE(bestResultMessage(BestResultOutcome::NotWanted, BestCurveMode::None, {}).isEmpty());
    EXPECT_TRUE(bestResultMessage(BestResultOutcome::Added, BestCurveMode::Person, {}).isEmpty());
}

TEST_F(BestResultTest, AScoreStoredAsTextNeverWins)
{
    const qint64 good = storeTest(makeSharpnessCurve(60, 1), QStringLiteral("Sharpness"), 7.0);
    const qint64 damaged = storeTest(makeSharpnessCurve(60, 2), QStringLiteral("Sharpness"), 6.0);
    // The score is overwritten with text that has a decimal comma; read as 9.9 it would beat the
    // good 7.0, yet the good test still wins.
    ASSERT_TRUE(store_->database().execBound(QStringLiteral("UPDATE t_KnifeTests SET Score = ? WHERE TestID = ?"),
                                             {QStringLiteral("9,9"), damaged}));
    const auto row = chartStore_->bestSharpnessTest(BestCurveMode::Person, QStringLiteral("Ann"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->testID, QString::number(good));
}

TEST_F(BestResultTest, WithNothingTickedTheComparisonTestIsTheOnlyOne)
{
    storeTest(makeSharpnessCurve(60, 1), QStringLiteral("Sharpness"), 8.0);
    AnalysisState st;
    // The 40 leftover points must not shift the comparison test, so its range still starts at
    // index 1.
    st.rawPoints = PointArray(40);   // whatever an earlier charting left
    ASSERT_EQ(addBestResultTest(*chartStore_, st, BestCurveMode::Person, QStringLiteral("Ann")),
              BestResultOutcome::Added);
    ASSERT_EQ(upperBound(st.tickedTests), 1);
    EXPECT_EQ(st.tickedTests[1].firstIndex, 1);
    EXPECT_EQ(st.tickedTests[1].lastIndex, 60);
}

TEST_F(BestResultTest, AReadFailureIsReported)
{
    AnalysisState st = tickedState();
    // With the table gone the lookup fails, so the outcome must be ReadFailed and error must be
    // filled in.
    ASSERT_TRUE(store_->database().execBound(QStringLiteral("DROP TABLE t_KnifeTests")));
    QString error;
    EXPECT_EQ(addBestResultTest(*chartStore_, st, BestCurveMode::Person, QStringLiteral("Ann"), &error),
              BestResultOutcome::ReadFailed);
    EXPECT_FALSE(error.isEmpty());
}
