// Peak detection: window minimum, candidates and travel offset, tip plateau, dip fill,
// roughness deviations and smoothing, and the peak-count limits.
#include "analysis_fixture.h"

#include <ostream>
#include <string>

namespace talvo::test {
namespace {

class PeaksTest : public AnalysisTest {
protected:
    // Ready for appendSharpnessPeaks / appendRoughnessPoints: preload 2000 with a flat
    // start window (noise margin 25), a flat raw start (tip not touching), peakPoints 0..1.
    void SetUp() override
    {
        setRaw(repeat(2000, 20));
        st.testPreload = 2000;
        st.preloadWindowMax = 2000;
        st.preloadWindowMin = 2000;
        redim(st.peakPoints, 1);
    }
};

// ---- getWindowMinimum ----------------------------------------------------------------

struct WindowCase {
    std::int32_t centre;
    double half;
    std::int32_t lo, hi; // the indices the window covers
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << "c=" << c.centre << " h=" << c.half; }

class WindowMinimumTable : public PeaksTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(WindowMinimumTable, CoversTheDocumentedIndices)
{
    const auto& c = GetParam();
    std::vector<float> up, down;
    for (int i = 0; i <= 40; ++i) {
        up.push_back(1000.0f + i);   // minimum = lowest index of the window
        down.push_back(1000.0f - i); // minimum = highest index of the window
    }
    setClean(up);
    EXPECT_DOUBLE_EQ(a.getWindowMinimum(c.centre, c.half), 1000.0 + c.lo);
    setClean(down);
    EXPECT_DOUBLE_EQ(a.getWindowMinimum(c.centre, c.half), 1000.0 - c.hi);
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowMinimumTable,
                         ::testing::Values(WindowCase{20, 12, 8, 32}, WindowCase{20, 4, 16, 24},
                                           WindowCase{20, 2.4, 18, 22}, WindowCase{20, 0.8, 19, 20},
                                           // near the start the window begins at c - 1
                                           WindowCase{1, 12, 0, 13}, WindowCase{5, 4, 4, 9},
                                           WindowCase{6, 4, 2, 10}, WindowCase{2, 2.4, 1, 4},
                                           WindowCase{1, 0.8, 0, 1},
                                           // near the end it runs to U = 40
                                           WindowCase{38, 4, 34, 40}, WindowCase{30, 12, 18, 40},
                                           WindowCase{38, 2.4, 36, 40}, WindowCase{39, 0.8, 38, 39}));

// ---- Travel offset -------------------------------------------------------------------

TEST(TravelOffset, IsPointFourOfTwoPointFourOverSin45)
{
    EXPECT_NEAR(divBySin45(1.0), 1.41421356, 1e-8);
    struct Case {
        double a, b;
        const char* model;
        bool past;
    } cases[] = {
        {1.0, 0.0, "", false},   {2.0, 0.0, "", true},    {1.357, 0.0, "", false}, {1.358, 0.0, "", true},
        {101.0, 100.0, "EDG300", false}, {102.0, 100.0, "EDG300", true},
        {0.271, 0.0, "EDG410eQRTV", false}, {0.272, 0.0, "EDG410eQRTV", true}, {1.0, 0.0, "EDG410eQRTV", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isPastTravelOffset(c.a, c.b, c.model), c.past) << c.a << " vs " << c.b << " " << c.model;
}

// ---- Candidates ------------------------------------------------------------------------

TEST_F(PeaksTest, MonotonicRiseGivesOnlyTheZeroEntryAndAClosingPointOfZero)
{
    setClean({2000, 2100, 2200, 2300, 2400, 2500, 2600});
    EXPECT_EQ(a.appendSharpnessPeaks(1, false, "", 1), CurveAnalysis::RunOutcome::Done);
    ASSERT_EQ(upperBound(st.peakPoints), 2);
    EXPECT_FLOAT_EQ(st.peakPoints[1].force, 0.0f);
    EXPECT_FLOAT_EQ(st.peakPoints[2].force, 0.0f);
    EXPECT_FLOAT_EQ(st.peakPoints[2].distance, 6000.0f);
}

TEST_F(PeaksTest, OfTwoEqualMaximaOnlyTheFirstIsACandidate)
{
    // j = 2: 3000 > 2500 and 3000 >= 3000; j = 3: 3000 > 3000 fails.
    // Peak scale: 3000 - 2000 + 1100 = 2100 > min(1..6) - 2000 + 1125 = 1125.
    setClean({2000, 2500, 3000, 3000, 2500, 2000, 2000});
    a.appendSharpnessPeaks(1, false, "", 1);
    ASSERT_EQ(upperBound(st.peakPoints), 3);
    EXPECT_FLOAT_EQ(st.peakPoints[1].distance, 0.0f); // the zero entry takes the first peak's force
    EXPECT_FLOAT_EQ(st.peakPoints[1].force, 2100.0f);
    EXPECT_FLOAT_EQ(st.peakPoints[2].distance, 2000.0f);
    EXPECT_FLOAT_EQ(st.peakPoints[2].force, 2100.0f);
    EXPECT_FLOAT_EQ(st.peakPoints[2].baseload, 2000.0f);
    EXPECT_FLOAT_EQ(st.peakPoints[2].noiseThreshold, 25.0f);
    EXPECT_FLOAT_EQ(st.peakPoints[2].localNoiseThreshold, 1125.0f);
    EXPECT_FLOAT_EQ(st.peakPoints[3].distance, 6000.0f); // closing point
    EXPECT_FLOAT_EQ(st.peakPoints[3].force, 2100.0f);
}

TEST_F(PeaksTest, APeakMustLieBeyondTheTravelOffset)
{
    // maxima at j = 1 (distance 10) and j = 3: 1 unit further is too close, 2 pass
    setClean({2000, 3000, 2500, 3000, 2000, 2000});
    st.cleanPoints[1].distance = 10;
    st.cleanPoints[2].distance = 10.5f;
    st.cleanPoints[3].distance = 11;
    st.cleanPoints[4].distance = 12;
    st.cleanPoints[5].distance = 13;
    a.appendSharpnessPeaks(1, false, "", 1);
    EXPECT_EQ(upperBound(st.peakPoints), 3); // zero entry, one peak, closing point

    redim(st.peakPoints, 1);
    st.cleanPoints[3].distance = 12;
    st.cleanPoints[4].distance = 13;
    st.cleanPoints[5].distance = 14;
    a.appendSharpnessPeaks(1, false, "", 1);
    ASSERT_EQ(upperBound(st.peakPoints), 4);
    EXPECT_FLOAT_EQ(st.peakPoints[3].distance, 12.0f);
}

TEST_F(PeaksTest, NoiseMarginFollowsThePreloadWindowSpread)
{
    // spread 100 -> margin 120, level = min - base + 1100 + 120 = 1220 on the peak
    // scale: the maximum 2130 (1230) is a peak, the maximum 2110 (1210) is not.
    st.preloadWindowMax = 2100;
    st.preloadWindowMin = 2000;
    setClean({2000, 2130, 2000, 2000, 2000, 2000, 2110, 2000, 2000});
    a.appendSharpnessPeaks(1, false, "", 1);
    ASSERT_EQ(upperBound(st.peakPoints), 3);
    EXPECT_FLOAT_EQ(st.peakPoints[2].noiseThreshold, 120.0f);
    EXPECT_FLOAT_EQ(st.peakPoints[2].localNoiseThreshold, 1220.0f);
    EXPECT_FLOAT_EQ(st.cleanPoints[6].localNoiseThreshold, 1220.0f); // examined, rejected
}

TEST_F(PeaksTest, QrtvLooksAtTheNeighbourOnly)
{
    // 3020 stands 20 above its neighbours but 1020 above the baseline: with the usual
    // window (±4) the level is 2000 - 2000 + 1125 and it is a peak; the QRTV window
    // (c - 1, c) puts the level at 3000 - 2000 + 1125 = 2125 > 2120.
    setClean({2000, 2000, 2000, 3000, 3020, 3000, 2000, 2000});
    a.appendSharpnessPeaks(1, false, "EDG300", 1);
    EXPECT_EQ(upperBound(st.peakPoints), 3);
    redim(st.peakPoints, 1);
    a.appendSharpnessPeaks(1, false, "EDG410eQRTV", 1);
    EXPECT_EQ(upperBound(st.peakPoints), 2);
    EXPECT_FLOAT_EQ(st.cleanPoints[4].localNoiseThreshold, 2125.0f);
}

// ---- Tip plateau and dip fill ------------------------------------------------------------

struct PlateauCase {
    const char* name;
    std::vector<float> in;
    bool ignoreTip;
    std::vector<float> out;
};

void PrintTo(const PlateauCase& c, std::ostream* os) { *os << c.name; }

class TipPlateauTable : public PeaksTest, public ::testing::WithParamInterface<PlateauCase> {};

TEST_P(TipPlateauTable, RaisesTheTipRegionToItsHighestPeak)
{
    const auto& c = GetParam();
    // the run starts at index 4, behind an earlier test's entries that must stay
    st.peakPoints.assign(4, DataPoint{0, 777});
    for (float f : c.in)
        st.peakPoints.push_back(DataPoint{0, f});
    const std::int32_t first = 4;
    applyTipPlateau(st.peakPoints, first, upperBound(st.peakPoints), c.ignoreTip);
    EXPECT_EQ(peakForces(first, upperBound(st.peakPoints)), c.out);
    EXPECT_FLOAT_EQ(st.peakPoints[3].force, 777.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Plateau, TipPlateauTable,
    ::testing::Values(
        PlateauCase{"Example", {3000, 3000, 2000, 5000, 6000, 5500, 5400}, false,
                    {6000, 6000, 6000, 6000, 6000, 5500, 5400}},
        PlateauCase{"IgnoreTip", {3000, 3000, 2000, 5000, 6000, 5500, 5400}, true,
                    {3000, 3000, 2000, 5000, 6000, 5500, 5400}},
        PlateauCase{"NoRiseNoChange", {5000, 5000, 4000, 3000}, false, {5000, 5000, 4000, 3000}},
        // equal forces count as non-increases: the 4000 after two of them is never reached
        PlateauCase{"EqualStops", {3000, 3000, 3000, 3000, 4000}, false, {3000, 3000, 3000, 3000, 4000}},
        PlateauCase{"RiseToTheEnd", {2000, 2000, 2500, 3000}, false, {3000, 3000, 3000, 3000}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DipFill, LiftsIsolatedDipsInIndexOrder)
{
    PointArray peaks(1);
    for (float f : {5100.0f, 1500.0f, 5100.0f})
        peaks.push_back(DataPoint{0, f});
    fillDips(peaks, 1, 3);
    EXPECT_FLOAT_EQ(peaks[2].force, 5100.0f);

    // 1200 between 5000 and 4000 becomes 4500; then 4000 is no dip next to 4500;
    // 1300 becomes (5000 + 4000) / 2. The ends are never changed.
    peaks.assign(1, DataPoint{});
    for (float f : {5000.0f, 1200.0f, 4000.0f, 1300.0f, 5000.0f})
        peaks.push_back(DataPoint{0, f});
    fillDips(peaks, 1, 5);
    std::vector<float> got;
    for (int i = 1; i <= 5; ++i)
        got.push_back(peaks[static_cast<std::size_t>(i)].force);
    EXPECT_EQ(got, (std::vector<float>{5000, 4500, 4000, 4500, 5000}));

    // not deep enough: 0.75 × (2000 - 1100) = 675 is not above 1800 - 1100 = 700
    peaks.assign(1, DataPoint{});
    for (float f : {2000.0f, 1800.0f, 2000.0f})
        peaks.push_back(DataPoint{0, f});
    fillDips(peaks, 1, 3);
    EXPECT_FLOAT_EQ(peaks[2].force, 1800.0f);
}

// ---- Roughness rules -------------------------------------------------------------------

TEST_F(PeaksTest, RoughnessDeviationsThenInPlaceSmoothing)
{
    // Clean 0..5 all 2000 (U = 5): j = 1..4 all take the start window 1..j+15, whose
    // indices past U count but add nothing: m = 10000 / (j + 15).
    //   deviations 1100 + 2000 - m: 2475, 2511.765, 2544.444, 2573.684
    // n = 3 entries after the first -> half-width round(0.75) = 1; in place:
    //   s1 = mean(e1, e2) = 2493.382      s2 = mean(s1, e2, e3) = 2516.531
    //   s3 = mean(s2, e3, e4) = 2544.886  s4 = mean(s3, e4) = 2559.285
    setClean(repeat(2000, 6));
    ASSERT_EQ(a.appendRoughnessPoints(1), CurveAnalysis::RunOutcome::Done);
    ASSERT_EQ(upperBound(st.peakPoints), 4);
    EXPECT_NEAR(st.peakPoints[1].force, 2493.382, 0.01);
    EXPECT_NEAR(st.peakPoints[2].force, 2516.531, 0.01);
    EXPECT_NEAR(st.peakPoints[3].force, 2544.886, 0.01);
    EXPECT_NEAR(st.peakPoints[4].force, 2559.285, 0.01);
    EXPECT_FLOAT_EQ(st.peakPoints[4].distance, 4000.0f);
    EXPECT_FLOAT_EQ(st.cleanPoints[2].baseload, 0.0f); // the analysis fields stay 0
}

TEST(SmoothingWindows, QuarterOfTheCountRoundedHalfToEven)
{
    const std::pair<int, int> peakCases[] = {{0, 0},  {1, 0},  {2, 0},    {3, 1},    {6, 2},    {10, 2},
                                             {14, 4}, {18, 4}, {199, 50}, {200, 100}, {5000, 100}};
    for (auto [n, w] : peakCases)
        EXPECT_EQ(peakSmoothingHalfWidth(n), w) << "n = " << n;
    const std::pair<int, int> scoreCases[] = {{0, 0},   {2, 0},   {6, 2},   {10, 2},   {40, 10},
                                              {42, 10}, {50, 12}, {51, 50}, {200, 50}};
    for (auto [span, w] : scoreCases)
        EXPECT_EQ(scoreMeanHalfWidth(span), w) << "span = " << span;
}

// ---- Limits ------------------------------------------------------------------------------

TEST_F(PeaksTest, SharpnessAnalysisStopsAfterPeakIndex20000)
{
    // a flat start, then 2000/3000 alternating: every 3000 is a peak of 2100
    std::vector<float> f = repeat(2000, 30);
    for (int i = 0; i < 40100; ++i)
        f.push_back(i % 2 == 0 ? 3000.0f : 2000.0f);
    setRaw(f, 10.0f);
    st.tickedTests.assign(2, TestRecord{});
    st.tickedTests[1].testRef = "Sharpness";
    // a record left by the previous re-scored test must not pass for this one
    st.analysedTests.assign(2, TestRecord{});
    st.analysedTests[1].analysed = true;
    st.analysedTests[1].firstIndex = 1;
    st.analysedTests[1].lastIndex = 30000;
    EXPECT_TRUE(a.analyseTestPeaks(1, 1, upperBound(st.rawPoints), false, "", TestKind::Sharpness));
    ASSERT_EQ(upperBound(st.peakPoints), 20001);
    // the last entry is a peak: no closing point was added
    EXPECT_FLOAT_EQ(st.peakPoints[20001].force, 2100.0f);
    EXPECT_FLOAT_EQ(st.peakPoints[20001].distance - st.peakPoints[20000].distance, 20.0f);
    EXPECT_TRUE(st.analysedTests.size() < 2 || !st.analysedTests[1].analysed);
}

TEST_F(PeaksTest, RoughnessAnalysisStopsAfterIndex50000)
{
    // flat start, 50100 rough samples, a release spike (the cut end) and a flat tail
    std::vector<float> f = repeat(2000, 30);
    for (int i = 0; i < 50100; ++i)
        f.push_back(i % 2 == 0 ? 2400.0f : 2800.0f);
    for (int i = 0; i < 3; ++i)
        f.push_back(4000);
    for (int i = 0; i < 20; ++i)
        f.push_back(2000);
    setRaw(f, 1.0f);
    st.tickedTests.assign(2, TestRecord{});
    EXPECT_TRUE(a.analyseTestPeaks(1, 1, upperBound(st.rawPoints), false, "", TestKind::Roughness));
    EXPECT_EQ(upperBound(st.peakPoints), 50000);
    EXPECT_TRUE(st.analysedTests.size() < 2 || !st.analysedTests[1].analysed);
    // not smoothed: the deviations alternate round the local mean of 2600
    EXPECT_NEAR(st.peakPoints[30000].force, 1100 + 200, 20);
}

TEST_F(PeaksTest, AnalysingAnUnknownKindGivesAnEmptyRunButARecord)
{
    // re-scoring a test of kind "Analysis": no peaks, record written with its run
    setRaw(concat({repeat(2000, 30), repeat(3000, 20)}));
    st.tickedTests.assign(2, TestRecord{});
    EXPECT_TRUE(a.analyseTestPeaks(1, 1, 50, false, "", TestKind::Other));
    EXPECT_EQ(upperBound(st.peakPoints), 1);
    ASSERT_EQ(upperBound(st.analysedTests), 1);
    EXPECT_TRUE(st.analysedTests[1].analysed);
    EXPECT_EQ(st.analysedTests[1].firstIndex, 1);
    EXPECT_EQ(st.analysedTests[1].lastIndex, 1);
}

TEST_F(PeaksTest, AnalyseTestPeaksFailsForATestNumberOutsideTickedTests)
{
    st.tickedTests.assign(2, TestRecord{});
    EXPECT_FALSE(a.analyseTestPeaks(2, 1, 20, false, "", TestKind::Sharpness));
    EXPECT_FALSE(a.analyseTestPeaks(0, 1, 20, false, "", TestKind::Sharpness));
}

} // namespace
} // namespace talvo::test
