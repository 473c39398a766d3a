// Knife score: tip length, tip and non-tip scores and their weighting, the ticked-set
// mean, the score type "Peak" and the failure box.
#include "analysis_fixture.h"

#include <ostream>
#include <string>

namespace talvo::test {
namespace {

class KnifeScoreTest : public AnalysisTest {
protected:
    void SetUp() override { ctx.newTestData = true; } // single-test path

    // scorePoints 1..n from (mm, score) pairs; index 0 = (0, 0).
    void setScores(const std::vector<std::pair<float, float>>& pts)
    {
        st.scorePoints.assign(1, DataPoint{});
        for (const auto& [d, s] : pts)
            st.scorePoints.push_back(DataPoint{d, s});
    }
    // A blade of L mm sampled every mm: score 6 within the tip length, 8 beyond.
    void setBlade(int L, int tip)
    {
        std::vector<std::pair<float, float>> pts;
        for (int d = 0; d <= L; ++d)
            pts.emplace_back(static_cast<float>(d), d <= tip ? 6.0f : 8.0f);
        setScores(pts);
    }
};

TEST(TipLength, ByBladeLengthAndModel)
{
    const std::pair<double, int> cases[] = {{4, 5}, {30, 5}, {30.5, 15}, {75, 15}, {75.01, 25}, {200, 25}};
    for (auto [len, tip] : cases)
        EXPECT_EQ(tipLengthFor(len, "EDG300"), tip) << len;
    EXPECT_EQ(tipLengthFor(200, "EDG410eQRTV"), 0);
}

struct BladeCase {
    int length, tip;
    double nonTip;               // hand-worked: (7 + 8 × (L − T − 1)) / (L − T)
    std::optional<double> area;  // summaryIntegral
    float expected;
};

void PrintTo(const BladeCase& c, std::ostream* os) { *os << c.length << " mm"; }

class BladeWeighting : public KnifeScoreTest, public ::testing::WithParamInterface<BladeCase> {};

// Tip score = 6 (the lowest score within the tip); the non-tip area runs from the last
// tip point (score 6) through a 1 mm trapezoid (mean 7) and then 8 per mm.
//   4 mm: tip 5 >= L: everything is tip -> 6
//  20 mm: tip 5, T/L 0.25: (15 × 119/15 + 5 × 6) / 20 = 7.45
//  30 mm: tip 5, T/L 0.167 < 0.2: 0.8 × 199/25 + 0.2 × 6 = 7.568 -> 7.57
//  31 mm: tip 15, T/L 0.48: (16 × 127/16 + 15 × 6) / 31 = 7.00
// 100 mm: tip 25, T/L 0.25: (75 × 599/75 + 25 × 6) / 100 = 7.49
// 200 mm: tip 25, T/L 0.125: 0.8 × 1399/175 + 0.2 × 6 = 7.5954 -> 7.60
TEST_P(BladeWeighting, TipAndNonTipScoresWeightedByLength)
{
    const auto& c = GetParam();
    setBlade(c.length, c.tip);
    bool ignoreTip = false;
    EXPECT_FLOAT_EQ(a.calculateKnifeScore(&ignoreTip, std::string("Average"), std::string("5"), "EDG300"),
                    c.expected);
    EXPECT_EQ(st.tipLength, c.tip);
    EXPECT_FLOAT_EQ(st.lastTipScore, 6.0f);
    EXPECT_NEAR(st.lastNonTipScore, c.nonTip, 1e-5);
    EXPECT_DOUBLE_EQ(*st.summaryBladeLength, c.length);
    EXPECT_DOUBLE_EQ(*st.summaryTipLength, c.tip);
    EXPECT_DOUBLE_EQ(*st.summaryTipScore, 6.0);
    EXPECT_NEAR(*st.summaryNonTipScore, c.nonTip, 1e-5);
    EXPECT_DOUBLE_EQ(*st.summaryNonTipLength, c.length > c.tip ? c.length - c.tip : 0);
    EXPECT_EQ(st.summaryIntegral.has_value(), c.area.has_value());
    if (c.area) {
        EXPECT_NEAR(*st.summaryIntegral, *c.area, 1e-4);
    }
    EXPECT_NEAR(*st.summaryTotalScore, c.expected, 0.005);
    EXPECT_TRUE(note.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Lengths, BladeWeighting,
                         ::testing::Values(BladeCase{4, 5, 6.0, std::nullopt, 6.0f},
                                           BladeCase{20, 5, 119.0 / 15, 119.0, 7.45f},
                                           BladeCase{30, 5, 199.0 / 25, 199.0, 7.57f},
                                           BladeCase{31, 15, 127.0 / 16, 127.0, 7.0f},
                                           BladeCase{100, 25, 599.0 / 75, 599.0, 7.49f},
                                           BladeCase{200, 25, 1399.0 / 175, 1399.0, 7.6f}));

TEST_F(KnifeScoreTest, FirstPointBeyondTheTipGivesTipScoreFour)
{
    // L = 30, tip 5: point 1 at 10 mm is already past it -> tip 4, the area starts at
    // index 1 from D(0) = 0 with S(0) = 0: (0+7)/2×10 + (7+9)/2×10 + 9×10 = 205 over 30
    setScores({{10, 7}, {20, 9}, {30, 9}});
    EXPECT_FLOAT_EQ(a.calculateKnifeScore(), 6.27f); // 0.8 × 6.8333 + 0.2 × 4
    EXPECT_FLOAT_EQ(st.lastTipScore, 4.0f);
    EXPECT_NEAR(st.lastNonTipScore, 205.0 / 30, 1e-5);
}

TEST_F(KnifeScoreTest, TooFewPointsBeyondTheTipTakeTheLastScore)
{
    // L = 20, tip 5: the tip ends at index 2 (3 mm, tip score min(5, 9) = 5);
    // n - 1 = 2 is not above 3: non-tip = S(n) = 8 over 20 - 3 = 17 mm, area 0;
    // (15 × 8 + 5 × 5) / 20 = 7.25
    setScores({{0, 5}, {3, 9}, {20, 8}});
    EXPECT_FLOAT_EQ(a.calculateKnifeScore(nullptr, std::nullopt, std::nullopt, "EDG300"), 7.25f);
    EXPECT_FLOAT_EQ(st.lastTipScore, 5.0f);
    EXPECT_FLOAT_EQ(st.lastNonTipScore, 8.0f);
    EXPECT_DOUBLE_EQ(*st.summaryIntegral, 0.0);
    EXPECT_DOUBLE_EQ(*st.summaryNonTipLength, 17.0);
}

TEST_F(KnifeScoreTest, QrtvHasNoTipLength)
{
    // tip length 0: the tip score is the first point's (at 0 mm); T / L = 0
    setScores({{0, 5}, {10, 8}, {20, 8}});
    EXPECT_FLOAT_EQ(a.calculateKnifeScore(nullptr, std::nullopt, std::nullopt, "EDG410eQRTV"), 7.4f);
    EXPECT_EQ(st.tipLength, 0);
    EXPECT_FLOAT_EQ(st.lastTipScore, 5.0f);
}

TEST_F(KnifeScoreTest, IgnoringTheTipGivesTheNonTipScore)
{
    setBlade(100, 25);
    bool ignoreTip = true;
    EXPECT_FLOAT_EQ(a.calculateKnifeScore(&ignoreTip), 7.99f); // 599 / 75 = 7.9867

    // the main window's box turns it on for a just-captured test, also for the caller
    ctx.ignoreTipChecked = true;
    ignoreTip = false;
    EXPECT_FLOAT_EQ(a.calculateKnifeScore(&ignoreTip), 7.99f);
    EXPECT_TRUE(ignoreTip);

    // ... but not while re-scoring stored tests
    ctx.newTestData = false;
    ctx.updatingScores = true;
    ignoreTip = false;
    EXPECT_FLOAT_EQ(a.calculateKnifeScore(&ignoreTip), 7.49f);
    EXPECT_FALSE(ignoreTip);
}

TEST_F(KnifeScoreTest, TickedSetTakesTheMeanOfStoredScores)
{
    ctx.newTestData = false;
    st.tickedTests.assign(4, TestRecord{});
    st.tickedTests[1].score = 7.5f;
    st.tickedTests[2].score = 8.25f;
    st.tickedTests[3].score = 9.0f;
    st.minTickedScore = 10;
    st.maxTickedScore = 0;
    st.summaryTotalScore.reset();
    EXPECT_FLOAT_EQ(a.calculateKnifeScore(), 8.25f);
    EXPECT_DOUBLE_EQ(st.minTickedScore, 7.5);
    EXPECT_FLOAT_EQ(st.maxTickedScore, 9.0f);
    EXPECT_FALSE(st.summaryTotalScore.has_value());
}

TEST_F(KnifeScoreTest, PeakScoreTypeGivesTheHighestCleanForceInKg)
{
    setClean({9999, 1200, 3456, 2500}); // index 0 is not looked at
    st.summaryTipScore = 1.0;
    st.lastTipScore = 1.0f;
    EXPECT_FLOAT_EQ(a.calculateKnifeScore(nullptr, std::string("Peak")), 3.46f);
    EXPECT_DOUBLE_EQ(*st.summaryTipScore, 1.0);
    EXPECT_FLOAT_EQ(st.lastTipScore, 1.0f);
}

TEST_F(KnifeScoreTest, NoBladeLengthIsReportedAndScoresZero)
{
    setScores({{0, 8}}); // L = 0: T / L cannot be formed
    EXPECT_FLOAT_EQ(a.calculateKnifeScore(nullptr, std::nullopt, std::string("17")), 0.0f);
    ASSERT_EQ(note.messages.size(), 1u);
    EXPECT_EQ(note.messages[0].text, "There is insufficient information to calculate the Knife Score for Test 17");
    EXPECT_EQ(note.messages[0].title, "Error generating graphs");
    EXPECT_EQ(note.messages[0].icon, MessageIcon::Information);
    EXPECT_DOUBLE_EQ(*st.summaryBladeLength, 0.0); // set before the failure, kept

    note.clear();
    st.scorePoints.clear();
    EXPECT_FLOAT_EQ(a.calculateKnifeScore(), 0.0f);
    ASSERT_EQ(note.messages.size(), 1u);
    EXPECT_EQ(note.messages[0].text,
              "There is insufficient information to calculate the Knife Score for Test <Test ID not provided>");

    // with the tip ignored no division is needed
    note.clear();
    setScores({{0, 8}});
    bool ignoreTip = true;
    EXPECT_FLOAT_EQ(a.calculateKnifeScore(&ignoreTip), 10.0f);
    EXPECT_TRUE(note.messages.empty());
}

} // namespace
} // namespace talvo::test
