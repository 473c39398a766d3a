// Whole-curve fixtures: the full analysis (clean curve, peaks, score curve, knife score)
// of hand-worked curves, of generated realistic curves and of bad input.
#include "analysis_fixture.h"
#include "sample_curves.h"

#include <cmath>
#include <ostream>
#include <string>

namespace talvo::test {
namespace {

class WholeCurveTest : public AnalysisTest {
protected:
    // Hand-worked sharpness stroke, rawPoints 1..61, distance 1 mm (1000) per sample:
    //   1..30   start flat at 2000 (2 kg)
    //   31..60  six teeth [2400, 2800, 3200, H, 2200] with H = 3600, 4000, 3800 × 4
    //   61      2200 (end)
    static std::vector<float> handSharpness()
    {
        std::vector<float> f(30, 2000.0f);
        for (float h : {3600.0f, 4000.0f, 3800.0f, 3800.0f, 3800.0f, 3800.0f})
            for (float v : {2400.0f, 2800.0f, 3200.0f, h, 2200.0f})
                f.push_back(v);
        f.push_back(2200.0f);
        return f;
    }

    static double sharp(double kg) { return 10.0 * std::sqrt(1.1 / kg); }

    void runNewTest()
    {
        a.detectPeaks();
        a.generateScores(ctx.curTestType);
    }
};

// Derivation of the hand-worked sharpness stroke:
// - Preload: window 2..11 all 2000, no steep rise at the start -> 2000.
// - Start flat: every window up to index 28 is flat (threshold 2000 + 25); at i = 29 the
//   mean of 2000, 2000, 2400 = 2133 clears it -> 29. Clean curve = raw 30..60, so clean
//   index k lies at k mm and U = 31.
// - Peaks (peak scale = force - baseline + 1100, noise margin 25):
//     clean  5 (3600): baseline 2000 -> 2700, level min(4..9) = 2200 -> 1325: peak
//       (near the start the window of half-width 4 begins at c - 1)
//     clean 10 (4000): 3100 (level 1325): peak
//     clean 15 (3800): 2900 < 3100: peak, and the tip region ends
//     clean 20, 25, 30 (3800): baseline now the minimum of ±12 samples = 2200 -> 2700
//   zero entry = 2700, closing point at 31 mm = 2700.
//   Tip plateau: top 3100 at entry 3, then 2900, 2700 -> entries 1..3 = 3100.
//   No dips (0.75 × 2000 is not above 1800).
//   => 8 entries: 3100 @0, 3100 @5, 3100 @10, 2900 @15, 2700 @20, 25, 30, 31 mm.
// - Knife score: L = 31 mm, tip 15 mm; tip score = min over 0..15 mm = s(3.1);
//   non-tip area from 15 mm: (s(2.9) + s(2.7)) / 2 × 5 + s(2.7) × 11 over 16 mm;
//   T / L = 0.48 -> (16 × non-tip + 15 × tip) / 31 = 6.1586 -> 6.16.
TEST_F(WholeCurveTest, HandWorkedSharpnessStroke)
{
    setRaw(handSharpness());
    ctx.newTestData = true;
    ctx.curTestType = TestKind::Sharpness;
    ctx.defaultDevice = "EDG300";
    runNewTest();

    EXPECT_FLOAT_EQ(st.testPreload, 2000.0f);
    EXPECT_DOUBLE_EQ(*st.summaryStartFlat, 29.0);
    EXPECT_EQ(upperBound(st.cleanPoints), 31);
    ASSERT_EQ(upperBound(st.peakPoints), 8);
    const std::vector<float> forces{3100, 3100, 3100, 2900, 2700, 2700, 2700, 2700};
    const std::vector<float> mm{0, 5, 10, 15, 20, 25, 30, 31};
    EXPECT_EQ(peakForces(1, 8), forces);
    for (int p = 1; p <= 8; ++p) {
        EXPECT_FLOAT_EQ(st.peakPoints[p].distance, mm[p - 1] * 1000.0f);
        EXPECT_FLOAT_EQ(st.scorePoints[p].distance, mm[p - 1]);
        EXPECT_NEAR(st.scorePoints[p].force, sharp(forces[p - 1] / 1000.0), 1e-5);
    }
    EXPECT_FLOAT_EQ(st.peakPoints[5].baseload, 2200.0f); // after the tip region
    EXPECT_FLOAT_EQ(st.peakPoints[2].baseload, 2000.0f);
    EXPECT_TRUE(st.analysedTests.empty()); // a just-captured test writes no record

    bool ignoreTip = false;
    const float knife = a.calculateKnifeScore(&ignoreTip, std::string("Average"), std::string("1"), "EDG300");
    const double tip = sharp(3.1);
    const double nonTip = ((sharp(2.9) + sharp(2.7)) / 2 * 5 + sharp(2.7) * 11) / 16;
    EXPECT_NEAR(st.lastTipScore, tip, 1e-5);
    EXPECT_NEAR(st.lastNonTipScore, nonTip, 1e-5);
    EXPECT_NEAR((16 * nonTip + 15 * tip) / 31, 6.1586, 1e-4);
    EXPECT_FLOAT_EQ(knife, 6.16f);
    EXPECT_TRUE(note.messages.empty());
    EXPECT_FALSE(note.isBusy);
}

TEST_F(WholeCurveTest, JustCapturedTestTakesTheIgnoreTipBoxAndOnlySomeKinds)
{
    setRaw(handSharpness());
    ctx.newTestData = true;
    ctx.ignoreTipChecked = true;
    a.detectPeaks();
    EXPECT_EQ(peakForces(1, 4), (std::vector<float>{2700, 2700, 3100, 2900})); // no plateau

    for (TestKind kind : {TestKind::Cadence, TestKind::Wear, TestKind::Grip}) {
        ctx.curTestType = kind;
        a.detectPeaks();
        ASSERT_EQ(st.peakPoints.size(), 2u) << testKindText(kind);
        EXPECT_FLOAT_EQ(st.peakPoints[1].force, 0.0f);
    }
}

TEST_F(WholeCurveTest, JustCapturedRoughnessIsAnalysedByTheSharpnessRules)
{
    setRaw(handSharpness());
    ctx.newTestData = true;
    ctx.curTestType = TestKind::Roughness;
    runNewTest();
    ASSERT_EQ(upperBound(st.peakPoints), 8);
    EXPECT_FLOAT_EQ(st.peakPoints[4].force, 2900.0f);
    // ... and scored peak by peak with the roughness formula: 2.9 kg -> 10 × (1.1/4.7)^2.95
    EXPECT_NEAR(st.scorePoints[4].force, 10.0 * std::pow(1.1 / 4.7, 2.95), 1e-5);
}

TEST_F(WholeCurveTest, TickedTestsGetConsecutiveRunsAndSkippedKindsLeaveAGap)
{
    // Records of an earlier refresh: five analysed tests. Now: the stroke (tip kept),
    // a cadence test, the stroke again with its tip ignored.
    st.analysedTests.assign(6, TestRecord{});
    for (auto& r : st.analysedTests) {
        r.analysed = true;
        r.firstIndex = 1;
        r.lastIndex = 500;
        r.testRef = "Sharpness";
    }
    st.tickedCount = 0;
    TestRecord t;
    t.testId = "11";
    t.legendLabel = "Test 11";
    t.testRef = "Sharpness";
    t.ignorePeak = "No";
    t.deviceModelUsed = "EDG300";
    t.score = 6.0f;
    const auto samples = [&] {
        std::vector<DataPoint> out;
        const auto f = handSharpness();
        for (std::size_t i = 0; i < f.size(); ++i)
            out.push_back(DataPoint{1000.0f * static_cast<float>(i + 1), f[i]});
        return out;
    }();
    appendTickedTest(st, samples, t);
    TestRecord cad = t;
    cad.testId = "12";
    cad.testRef = "Cadence";
    appendTickedTest(st, samples, cad);
    TestRecord t3 = t;
    t3.testId = "13";
    t3.ignorePeak = "Yes";
    t3.score = 8.0f;
    appendTickedTest(st, samples, t3);
    ASSERT_EQ(st.tickedCount, 3);
    EXPECT_EQ(st.tickedTests[3].firstIndex, 123);

    a.detectPeaks();
    ASSERT_EQ(upperBound(st.analysedTests), 3);
    EXPECT_TRUE(st.analysedTests[1].analysed);
    EXPECT_EQ(st.analysedTests[1].firstIndex, 1);
    EXPECT_EQ(st.analysedTests[1].lastIndex, 8);
    EXPECT_EQ(st.analysedTests[1].testId, "11");
    EXPECT_EQ(st.analysedTests[1].legendLabel, "Test 11");
    EXPECT_FALSE(st.analysedTests[2].analysed);
    EXPECT_TRUE(st.analysedTests[3].analysed);
    EXPECT_EQ(st.analysedTests[3].firstIndex, 9);
    EXPECT_EQ(st.analysedTests[3].lastIndex, 16);
    EXPECT_EQ(st.analysedTests[3].deviceModelUsed, "EDG300");
    // the second run keeps its tip: zero entry 2700, 2700, 3100, 2900, ...
    EXPECT_EQ(peakForces(9, 12), (std::vector<float>{2700, 2700, 3100, 2900}));

    a.generateScores(TestKind::Sharpness);
    ASSERT_EQ(upperBound(st.scorePoints), 16);
    EXPECT_NEAR(st.scorePoints[1].force, sharp(3.1), 1e-5); // the first test's curve survives
    EXPECT_NEAR(st.scorePoints[9].force, sharp(2.7), 1e-5);
    EXPECT_NEAR(st.scorePoints[16].force, sharp(2.7), 1e-5);

    EXPECT_FLOAT_EQ(a.calculateKnifeScore(), 6.67f); // (6 + 6 + 8) / 3
    EXPECT_TRUE(note.messages.empty());
}

// Derivation of the hand-worked roughness scan (a stored test, kind "Roughness"),
// rawPoints 1..80, 10 ms apart:
//   1..20 at 2000, 21 at 2050, 22..60 at 2600, 61..63 at 4000 (release), 64..80 at 2000
// - Preload 2000. Start flat: i = 19 averages 2016.7 (< 2025); i = 20 averages 2216.7 -> 20.
// - Cut end, backward from 69: windows holding the 4000s lift the threshold above every
//   mean; at i = 61 the window 51..60 is flat at 2600 (threshold 2625), mean 4000 -> 61.
// - Clean curve = raw 21..60: clean 1 = 2050, clean 2..40 = 2600 (U = 40).
// - Deviations for j = 1..39 (entries 1..39): j < 16 takes the window 1..j+15, whose
//   mean is 2600 - 550 / (j + 15): entry 1 = 1100 + 515.625, entries 2..15 = 1100 +
//   550 / (j + 15); j = 16 sees clean 1 once more (+17.74); later entries are 1100.
// - Smoothing: 38 entries after the first -> half-width round(9.5) = 10; the first
//   entry becomes the mean of entries 1..11 = 1100 + (515.625 + 550 × (1/17 + ... + 1/26)) / 11
//   = 1170.56.
// - Score curve: last - first = 38 -> half-width round(9.5) = 10. Entries 1..11 all take
//   the window 1..21 (entry 11 is not below first + 10, but its own window is the same),
//   entries 30..39 the window 19..39; so the first eleven scores are equal, and so are the
//   last ten. Working the means through the roughness formula gives scores of 9.001 at
//   the start rising to 9.850 at the end, a mean score of 9.4782.
TEST_F(WholeCurveTest, HandWorkedRoughnessScan)
{
    std::vector<float> f(20, 2000.0f);
    f.push_back(2050.0f);
    f.insert(f.end(), 39, 2600.0f);
    f.insert(f.end(), 3, 4000.0f);
    f.insert(f.end(), 17, 2000.0f);
    ASSERT_EQ(f.size(), 80u);
    setRaw(f, 10.0f);
    st.tickedTests.assign(2, TestRecord{});
    st.tickedTests[1].testRef = "Roughness";
    st.tickedTests[1].firstIndex = 1;
    st.tickedTests[1].lastIndex = 80;
    st.tickedCount = 1;

    a.detectPeaks();
    EXPECT_FLOAT_EQ(st.testPreload, 2000.0f);
    EXPECT_DOUBLE_EQ(*st.summaryStartFlat, 20.0);
    EXPECT_FLOAT_EQ(a.findCutEnd(1, 80, "", std::nullopt, TestKind::Roughness), 61.0f);
    ASSERT_EQ(upperBound(st.cleanPoints), 40);
    ASSERT_EQ(upperBound(st.peakPoints), 39);
    EXPECT_EQ(st.analysedTests[1].lastIndex, 39);
    EXPECT_FLOAT_EQ(st.peakPoints[1].distance, 10.0f);
    EXPECT_NEAR(st.peakPoints[1].force, 1170.56, 0.01);
    for (int p = 1; p <= 39; ++p) {
        EXPECT_GE(st.peakPoints[p].force, 1100.0f);
        EXPECT_LE(st.peakPoints[p].force, 1170.6f);
    }

    a.generateScores(TestKind::Sharpness);
    ASSERT_EQ(upperBound(st.scorePoints), 39);
    for (int p = 1; p <= 39; ++p) {
        EXPECT_GT(st.scorePoints[p].force, 7.0f); // 1.17 kg at most -> 7.8 at least
        EXPECT_LE(st.scorePoints[p].force, 10.0f);
    }
    for (int p = 2; p <= 11; ++p)
        EXPECT_FLOAT_EQ(st.scorePoints[p].force, st.scorePoints[1].force) << p;
    for (int p = 31; p <= 39; ++p)
        EXPECT_FLOAT_EQ(st.scorePoints[p].force, st.scorePoints[30].force) << p;
    EXPECT_GT(st.scorePoints[12].force, st.scorePoints[11].force);
    EXPECT_NEAR(st.scorePoints[1].force, 9.0010, 1e-3);
    EXPECT_NEAR(st.scorePoints[39].force, 9.8495, 1e-3);
    EXPECT_NEAR(a.averageScore(), 9.4782, 1e-3);
    EXPECT_TRUE(note.messages.empty());
}

TEST_F(WholeCurveTest, GeneratedSharpnessCurve)
{
    st.rawPoints = asDumpPoints(makeSharpnessCurve(2000));
    ctx.newTestData = true;
    runNewTest();
    EXPECT_NEAR(st.testPreload, 2000.0f, 4.0f);
    EXPECT_NEAR(*st.summaryStartFlat, 120.0, 2.0); // the flat is 6 % of the samples
    EXPECT_GT(upperBound(st.peakPoints), 150);     // one peak per tooth of 8..12 samples
    EXPECT_LT(upperBound(st.peakPoints), 250);
    const float knife = a.calculateKnifeScore();
    EXPECT_GT(knife, 4.0f); // cutting forces of 3.6 to 5 kg above a 2 kg baseline
    EXPECT_LT(knife, 10.0f);
    EXPECT_TRUE(note.messages.empty());
}

TEST_F(WholeCurveTest, GeneratedRoughnessScanAsStoredTest)
{
    appendTickedTest(st, makeRoughnessScan(5000), TestRecord{"9", "Test 9", 0, 0, 0.0f, "No", "", "Roughness"});
    a.detectPeaks();
    // the cut ends at the release spike (samples 4697..4699 of the scan = raw 4698..4700)
    EXPECT_EQ(upperBound(st.cleanPoints), 4698 - 1 - static_cast<std::int32_t>(*st.summaryStartFlat));
    a.generateScores(TestKind::Roughness);
    const double avg = a.averageScore();
    EXPECT_GT(avg, 0.0);
    EXPECT_LE(avg, 10.0);
    EXPECT_TRUE(note.messages.empty());
}

// ---- Bad input -----------------------------------------------------------------------------

struct BadInputCase {
    const char* name;
    std::vector<float> forces; // rawPoints(1..n); "NoArray" clears even index 0
    std::vector<std::string> titles;
};

void PrintTo(const BadInputCase& c, std::ostream* os) { *os << c.name; }

class BadInput : public WholeCurveTest, public ::testing::WithParamInterface<BadInputCase> {};

TEST_P(BadInput, TakesTheFailurePathsWithoutCrashOrNaN)
{
    const auto& c = GetParam();
    setRaw(c.forces);
    if (std::string(c.name) == "NoArray")
        st.rawPoints.clear();
    ctx.newTestData = true;
    runNewTest();
    const float knife = a.calculateKnifeScore(nullptr, std::nullopt, std::string("5"));
    EXPECT_FLOAT_EQ(knife, 0.0f);
    EXPECT_EQ(note.titles(), c.titles);
    for (const auto& p : st.scorePoints)
        EXPECT_FALSE(std::isnan(p.force));
    EXPECT_FALSE(note.isBusy);
}

const std::string kKnifeBox = "Error generating graphs";
INSTANTIATE_TEST_SUITE_P(
    Curves, BadInput,
    ::testing::Values(BadInputCase{"NoArray", {}, {"Start Flat or Preload Error", kKnifeBox}},
                      BadInputCase{"NoSample", {}, {"Start Flat or Preload Error", kKnifeBox}},
                      BadInputCase{"SinglePoint", {2000}, {kKnifeBox}},
                      BadInputCase{"SingleZeroPoint", {0}, {"Start Flat or Preload Error", kKnifeBox}},
                      BadInputCase{"AllZero", std::vector<float>(50, 0.0f), {"Pre-load Detection Error", kKnifeBox}},
                      BadInputCase{"AllNegative", std::vector<float>(50, -300.0f),
                                   {"Pre-load Detection Error", kKnifeBox}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WholeCurveTest, TickedTestWithARangeOutsideRawPoints)
{
    setRaw(repeat(2000, 10));
    st.tickedTests.assign(2, TestRecord{});
    st.tickedTests[1].testRef = "Sharpness";
    st.tickedTests[1].firstIndex = 100;
    st.tickedTests[1].lastIndex = 200;
    a.detectPeaks();
    a.generateScores(TestKind::Sharpness);
    EXPECT_EQ(note.titles(), std::vector<std::string>{"Start Flat or Preload Error"});
    for (const auto& p : st.scorePoints)
        EXPECT_FALSE(std::isnan(p.force));
}

} // namespace
} // namespace talvo::test
