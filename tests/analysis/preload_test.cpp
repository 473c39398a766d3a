// Preload windows, tip touching at the start, start-flat end, cut end and the clean curve.
#include "analysis_fixture.h"

#include <optional>
#include <ostream>
#include <string>

namespace talvo::test {
namespace {

class PreloadTest : public AnalysisTest {};

// A start flat of 30 samples at `level`, then teeth rising from level + 400.
std::vector<float> flatThenTeeth(float level)
{
    std::vector<float> f(30, level);
    for (int t = 0; t < 4; ++t)
        for (float v : {level + 400, level + 800, level + 1200, level + 1600, level + 200})
            f.push_back(v);
    return f;
}

// ---- calculatePreload --------------------------------------------------------------

struct PreloadCase {
    const char* name;
    std::vector<float> forces; // rawPoints(1..n)
    std::int32_t start;
    float expected;
    double windowMax, windowMin;
};

void PrintTo(const PreloadCase& c, std::ostream* os) { *os << c.name; }

class CalculatePreloadTable : public PreloadTest, public ::testing::WithParamInterface<PreloadCase> {};

TEST_P(CalculatePreloadTable, MeanOfPositiveForcesInTheTenSamplesAfterStart)
{
    const auto& c = GetParam();
    setRaw(c.forces);
    st.summaryPreload = 123.0;
    const float p = a.calculatePreload(c.start);
    EXPECT_FLOAT_EQ(p, c.expected);
    EXPECT_DOUBLE_EQ(st.preloadWindowMax, c.windowMax);
    EXPECT_DOUBLE_EQ(st.preloadWindowMin, c.windowMin);
    EXPECT_DOUBLE_EQ(*st.summaryPreload, c.expected == -99.0f ? 123.0 : c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, CalculatePreloadTable,
    ::testing::Values(
        // window 1..10: zero and negative forces are skipped
        PreloadCase{"SkipsZeroAndNegative", {100, 0, 200, -50, 300, 0, 0, 0, 0, 0, 9999}, 0, 200, 300, 100},
        PreloadCase{"SinglePositiveSample", {0, 0, 5, 0, -3, 0, 0, 0, 0, 0}, 0, 5, 5, 5},
        // start + 1 below 1: the window is 1..10, so the 9999 at index 11 is not seen
        PreloadCase{"NegativeStartUsesOneToTen", {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 9999}, -3, 55, 100, 10},
        // window start+1..start+10 = 3..12
        PreloadCase{"WindowAfterStart", {9999, 9999, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 9999}, 2, 5.5f, 10, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreloadTest, WindowWithoutPositiveForceGivesMinus99AndAMessage)
{
    setRaw({0, -5, 0, -1, 0, 0, 0, -2, 0, 0, 3000});
    st.summaryPreload = 123.0;
    EXPECT_FLOAT_EQ(a.calculatePreload(0), -99.0f);
    ASSERT_EQ(note.messages.size(), 1u);
    EXPECT_EQ(note.messages[0].text, "Error calculating preload. No force data");
    EXPECT_EQ(note.messages[0].title, "Pre-load Detection Error");
    EXPECT_EQ(note.messages[0].icon, MessageIcon::Critical);
    EXPECT_FALSE(note.isBusy);
    EXPECT_DOUBLE_EQ(*st.summaryPreload, 123.0);
    EXPECT_DOUBLE_EQ(st.preloadWindowMax, 0.0);
    EXPECT_DOUBLE_EQ(st.preloadWindowMin, 10000.0);

    note.clear();
    ctx.updatingScores = true;
    EXPECT_FLOAT_EQ(a.calculatePreload(0), -99.0f);
    EXPECT_TRUE(note.messages.empty());
}

TEST_F(PreloadTest, WindowPastTheEndGivesMinus99Silently)
{
    setRaw({2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000});
    EXPECT_FLOAT_EQ(a.calculatePreload(0), -99.0f);
    EXPECT_TRUE(note.messages.empty());
    setRaw({});
    st.rawPoints.clear(); // not even index 0
    EXPECT_FLOAT_EQ(a.calculatePreload(5), -99.0f);
    EXPECT_TRUE(note.messages.empty());
}

TEST_F(PreloadTest, TipTouchingTakesTheFirstPositiveForce)
{
    // six rises of 20 after index 1: touching, so the preload is rawPoints(2)
    setRaw({1000, 1020, 1040, 1060, 1080, 1100, 1120, 1120, 1120, 1120, 1120, 1120});
    EXPECT_FLOAT_EQ(a.calculatePreload(1), 1020.0f);
    // rises of exactly 10 are not steep: mean of 2..11
    setRaw({1000, 1010, 1020, 1030, 1040, 1050, 1060, 1060, 1060, 1060, 1060, 1060});
    EXPECT_FLOAT_EQ(a.calculatePreload(1), (1010 + 1020 + 1030 + 1040 + 1050 + 1060 * 5) / 10.0f);
}

// ---- tipTouchingAtStart ------------------------------------------------------------

struct TipCase {
    const char* name;
    std::vector<float> forces;
    std::int32_t start;
    bool expected;
};

void PrintTo(const TipCase& c, std::ostream* os) { *os << c.name; }

class TipTouchingTable : public PreloadTest, public ::testing::WithParamInterface<TipCase> {};

TEST_P(TipTouchingTable, AllSixStepsMustRiseByMoreThanTen)
{
    setRaw(GetParam().forces);
    EXPECT_EQ(a.tipTouchingAtStart(GetParam().start), GetParam().expected);
    EXPECT_TRUE(note.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Steps, TipTouchingTable,
    ::testing::Values(TipCase{"SixStepsOf11", {100, 111, 122, 133, 144, 155, 166, 166}, 1, true},
                      TipCase{"StepsOfExactly10", {100, 110, 120, 130, 140, 150, 160, 160}, 1, false},
                      TipCase{"FiveOfSixRising", {100, 200, 300, 400, 400, 500, 600, 700}, 1, false},
                      TipCase{"StartBelowOneCountsFromOne", {100, 111, 122, 133, 144, 155, 166}, -4, true},
                      TipCase{"StepsAfterStart", {0, 0, 0, 100, 200, 300, 400, 500, 600, 700}, 4, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreloadTest, TipCheckPastTheEndShowsAMessageAndSaysTouching)
{
    setRaw({100, 200, 300, 400, 500});
    note.busy(true);
    EXPECT_TRUE(a.tipTouchingAtStart(1));
    ASSERT_EQ(note.messages.size(), 1u);
    EXPECT_EQ(note.messages[0].text,
              "Error determining whether the tip is touching the media at the start of the test. ");
    EXPECT_EQ(note.messages[0].title, "Tip Touch Detection Error");
    EXPECT_FALSE(note.isBusy);

    note.clear();
    ctx.updatingScores = true;
    EXPECT_FALSE(a.tipTouchingAtStart(1));
    EXPECT_TRUE(note.messages.empty());
}

// ---- findStartFlatEnd ----------------------------------------------------------------

TEST_F(PreloadTest, StartFlatEndsWhereTheThreePointMeanClearsTheLocalPreload)
{
    // Flat at 2000 over 1..30: every window has spread 0, so the threshold is 2025.
    // i = 29: mean of 2000, 2000, 2400 = 2133 > 2025; i = 28 still averages 2000.
    setRaw(flatThenTeeth(2000));
    EXPECT_FLOAT_EQ(a.findStartFlatEnd(1, upperBound(st.rawPoints), "", "1", TestKind::Sharpness), 29.0f);
    EXPECT_DOUBLE_EQ(*st.summaryStartFlat, 29.0);
    // The range check re-reads the start window (2..11): preload 2 kg, no warning.
    EXPECT_DOUBLE_EQ(*st.summaryPreload, 2000.0);
    EXPECT_TRUE(note.messages.empty());
}

TEST_F(PreloadTest, PreloadWindowValuesAreThoseOfTheLastWindowExamined)
{
    // raw 25 at 2010: the window 19..28 of the found index 29 has spread 10, mean 2001
    auto f = flatThenTeeth(2000);
    f[24] = 2010;
    setRaw(f);
    ctx.updatingScores = true; // no range check afterwards
    EXPECT_FLOAT_EQ(a.findStartFlatEnd(1, upperBound(st.rawPoints)), 29.0f);
    EXPECT_DOUBLE_EQ(st.preloadWindowMax, 2010.0);
    EXPECT_DOUBLE_EQ(st.preloadWindowMin, 2000.0);
    EXPECT_DOUBLE_EQ(*st.summaryPreload, 2001.0);

    // otherwise the range check re-reads the start window 2..11 last
    ctx.updatingScores = false;
    EXPECT_FLOAT_EQ(a.findStartFlatEnd(1, upperBound(st.rawPoints)), 29.0f);
    EXPECT_DOUBLE_EQ(st.preloadWindowMax, 2000.0);
    EXPECT_DOUBLE_EQ(*st.summaryPreload, 2000.0);
}

struct PassCase {
    const char* name;
    float force;       // a constant force: threshold = force + 25
    std::int32_t expectedOffset; // result - start
};

void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

class StartFlatPassLimit : public PreloadTest, public ::testing::WithParamInterface<PassCase> {};

// Pass k compares with factor 0.99^(k-1); after pass 230 the factor is 0.0991 <= 0.1
// and the result becomes start + 2 whatever that pass found.
//  2.83: found when 0.99^(k-1) < 2.83 / 27.83 = 0.10169 -> pass 229 (0.10112), at start + 12
//  2.80: needs < 0.10072 -> pass 230 (0.10011), overruled -> start + 2
//  2.00: never before the limit -> start + 2
//  2000: needs < 0.98765 -> pass 3, at start + 12
TEST_P(StartFlatPassLimit, FactorShrinksFor230Passes)
{
    ctx.wearMode = true; // no range warning
    setRaw(repeat(GetParam().force, 100));
    EXPECT_FLOAT_EQ(a.findStartFlatEnd(5, 100), static_cast<float>(5 + GetParam().expectedOffset));
    EXPECT_DOUBLE_EQ(*st.summaryStartFlat, 5.0 + GetParam().expectedOffset);
    EXPECT_TRUE(note.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Passes, StartFlatPassLimit,
                         ::testing::Values(PassCase{"FoundInPass229", 2.83f, 12},
                                           PassCase{"FoundInPass230IsOverruled", 2.80f, 2},
                                           PassCase{"NeverFound", 2.0f, 2},
                                           PassCase{"UsualPreloadEndsInPass3", 2000.0f, 12}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreloadTest, StartFlatWithoutPreloadIsMinus99)
{
    // base window 3..12 has no positive force
    setRaw(concat({{2000, 2000}, repeat(0, 10), repeat(2000, 30)}));
    st.summaryStartFlat = 7.0;
    EXPECT_FLOAT_EQ(a.findStartFlatEnd(1, 42), -99.0f);
    EXPECT_DOUBLE_EQ(*st.summaryStartFlat, 7.0);
    EXPECT_EQ(note.titles(), std::vector<std::string>{"Pre-load Detection Error"});
}

TEST_F(PreloadTest, ZeroWindowsInsideTheScanAreReportedOnce)
{
    // 2 units up to 20 (threshold 27, never cleared before the pass limit), then -500:
    // every later window lacks a positive force, its threshold is -99 + 25 and the
    // mean -500 never clears it either: all 230 passes run over the zero windows.
    setRaw(concat({repeat(2.0f, 20), repeat(-500, 80)}));
    ctx.wearMode = true;
    EXPECT_FLOAT_EQ(a.findStartFlatEnd(1, 100), 3.0f);
    EXPECT_EQ(note.titles(), std::vector<std::string>{"Pre-load Detection Error"});
}

struct WarningCase {
    const char* name;
    float level;
    std::optional<std::string> testID;
    TestKind testType, curTestType;
    std::string model;
    bool multi, wear, updating;
    std::string expected; // empty = no warning
};

void PrintTo(const WarningCase& c, std::ostream* os) { *os << c.name; }

class PreloadWarningTable : public PreloadTest, public ::testing::WithParamInterface<WarningCase> {};

TEST_P(PreloadWarningTable, WarnsOutside185To235)
{
    const auto& c = GetParam();
    ctx.preloadOutsideRangeMessage1 = "Preload for ";
    ctx.preloadOutsideRangeMessage2 = " is outside ";
    ctx.preloadOutsideRangeMessage3 = " kg";
    ctx.curTestType = c.curTestType;
    ctx.multiTestEnabled = c.multi;
    ctx.wearMode = c.wear;
    ctx.updatingScores = c.updating;
    setRaw(flatThenTeeth(c.level));
    EXPECT_FLOAT_EQ(a.findStartFlatEnd(1, upperBound(st.rawPoints), c.model, c.testID, c.testType), 29.0f);
    if (c.expected.empty()) {
        EXPECT_TRUE(note.messages.empty());
    } else {
        ASSERT_EQ(note.messages.size(), 1u);
        EXPECT_TRUE(note.messages[0].plain);
        EXPECT_EQ(note.messages[0].text, c.expected);
    }
}

constexpr TestKind kSharp = TestKind::Sharpness;
constexpr TestKind kRough = TestKind::Roughness;
constexpr TestKind kWear = TestKind::Wear;

INSTANTIATE_TEST_SUITE_P(
    Conditions, PreloadWarningTable,
    ::testing::Values(
        WarningCase{"Low", 1500, "42", kSharp, kSharp, "EDG300", false, false, false,
                    "Preload for Test 42 is outside 1.85 - 2.35 kg"},
        WarningCase{"High", 2500, "42", kWear, kSharp, "", false, false, false,
                    "Preload for Test 42 is outside 1.85 - 2.35 kg"},
        WarningCase{"NoTestIdMeansTheNewTest", 1500, std::nullopt, kSharp, kSharp, "", false, false, false,
                    "Preload for the new test is outside 1.85 - 2.35 kg"},
        WarningCase{"EmptyTestId", 1500, "", kSharp, kSharp, "", false, false, false,
                    "Preload for Test  is outside 1.85 - 2.35 kg"},
        WarningCase{"InRange", 2000, "42", kSharp, kSharp, "", false, false, false, ""},
        WarningCase{"LowerEdge", 1850, "42", kSharp, kSharp, "", false, false, false, ""},
        WarningCase{"UpperEdge", 2350, "42", kSharp, kSharp, "", false, false, false, ""},
        WarningCase{"RoughnessTest", 1500, "42", kRough, kSharp, "", false, false, false, ""},
        WarningCase{"RoughnessRun", 1500, "42", kSharp, kRough, "", false, false, false, ""},
        WarningCase{"MultiTest", 1500, "42", kSharp, kSharp, "", true, false, false, ""},
        WarningCase{"WearMode", 1500, "42", kSharp, kSharp, "", false, true, false, ""},
        WarningCase{"RgsModel", 1500, "42", kSharp, kSharp, "RGS-2", false, false, false, ""},
        WarningCase{"RgsIsCaseSensitive", 1500, "42", kSharp, kSharp, "rgs-2", false, false, false,
                    "Preload for Test 42 is outside 1.85 - 2.35 kg"},
        WarningCase{"Rescoring", 1500, "42", kSharp, kSharp, "", false, false, true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- findCutEnd ----------------------------------------------------------------------

TEST_F(PreloadTest, CutEndScansBackwardForTheLastRise)
{
    // 1..10 at 2000, 11..20 at 3000, 21..45 at 2000. Backward from 34: the tail never
    // clears its threshold; windows holding 3000s have spread 1000 (margin 1200); at
    // i = 11 the window 1..10 is flat (threshold 2025) and the mean 3000 clears it.
    setRaw(concat({repeat(2000, 10), repeat(3000, 10), repeat(2000, 25)}));
    st.summaryStartFlat = 5.0;
    EXPECT_FLOAT_EQ(a.findCutEnd(1, 45, "", "7", TestKind::Grip), 11.0f);
    EXPECT_DOUBLE_EQ(*st.summaryStartFlat, 5.0);
    // rawPoints(11) = 3 kg is outside the range
    ASSERT_EQ(note.messages.size(), 1u);
    EXPECT_EQ(note.messages[0].text, "Media preload for Test 7 is outside the recommended range of 1.85 - 2.35 kg. "
                                     "Treat results with caution.");

    note.clear();
    EXPECT_FLOAT_EQ(a.findCutEnd(1, 45, "", "7", TestKind::Roughness), 11.0f);
    EXPECT_TRUE(note.messages.empty());
}

TEST_F(PreloadTest, CutEndAfter230PassesIsEndMinusOne)
{
    setRaw(repeat(2.0f, 100));
    ctx.curTestType = TestKind::Roughness;
    EXPECT_FLOAT_EQ(a.findCutEnd(1, 90), 89.0f);
}

TEST_F(PreloadTest, CutEndGivesUpAtAWindowWithoutPreload)
{
    setRaw(concat({repeat(2000, 12), repeat(0, 28)}));
    EXPECT_FLOAT_EQ(a.findCutEnd(1, 40), -9.0f);
    EXPECT_EQ(note.titles(), std::vector<std::string>{"Pre-load Detection Error"});
    // no preload after the start at all
    note.clear();
    setRaw(repeat(0, 40));
    EXPECT_FLOAT_EQ(a.findCutEnd(1, 40), -99.0f);
}

// ---- removeStartFlatAndPreload -----------------------------------------------------------

TEST_F(PreloadTest, CleanCurveRunsFromStartFlatEndWithDistanceRezeroed)
{
    setRaw(flatThenTeeth(2000));
    const std::int32_t n = upperBound(st.rawPoints); // 50
    a.removeStartFlatAndPreload(1, n, "EDG300", std::string("3"), TestKind::Sharpness);
    EXPECT_FLOAT_EQ(st.testPreload, 2000.0f);
    // start-flat end 29 (distance 29000); the end point (50) itself is left out
    ASSERT_EQ(upperBound(st.cleanPoints), n - 1 - 29);
    EXPECT_FLOAT_EQ(st.cleanPoints[0].distance, 0.0f);
    EXPECT_FLOAT_EQ(st.cleanPoints[0].force, 2000.0f);
    for (std::int32_t k = 1; k <= upperBound(st.cleanPoints); ++k) {
        EXPECT_FLOAT_EQ(st.cleanPoints[k].distance, 1000.0f * k);
        EXPECT_FLOAT_EQ(st.cleanPoints[k].force, st.rawPoints[29 + k].force);
    }
    EXPECT_FALSE(note.isBusy);
    EXPECT_TRUE(note.messages.empty());
}

TEST_F(PreloadTest, QrtvDistancesAreScaledBy028)
{
    setRaw(flatThenTeeth(2000));
    a.removeStartFlatAndPreload(1, upperBound(st.rawPoints), "EDG410eQRTV", std::string("3"), TestKind::Sharpness);
    EXPECT_FLOAT_EQ(st.cleanPoints[0].distance, 0.0f);
    EXPECT_FLOAT_EQ(st.cleanPoints[1].distance, 280.0f);
    EXPECT_FLOAT_EQ(st.cleanPoints[5].distance, 1400.0f);
}

TEST_F(PreloadTest, PointsAtTheStartFlatOrCutDistanceAreNotCopied)
{
    setRaw(flatThenTeeth(2000));
    st.rawPoints[30].distance = st.rawPoints[29].distance; // same distance as the start-flat end
    st.rawPoints[49].distance = st.rawPoints[50].distance; // same distance as the end
    a.removeStartFlatAndPreload(1, 50, "", std::string("3"), TestKind::Sharpness);
    // copied: 31..48 only
    ASSERT_EQ(upperBound(st.cleanPoints), 18);
    EXPECT_FLOAT_EQ(st.cleanPoints[1].force, st.rawPoints[31].force);
    EXPECT_FLOAT_EQ(st.cleanPoints[18].force, st.rawPoints[48].force);
}

TEST_F(PreloadTest, FirstForceOfZeroIsReplacedBySecond)
{
    auto f = flatThenTeeth(2000);
    f[0] = 0;
    setRaw(f);
    a.removeStartFlatAndPreload(1, 50, "", std::string("3"), TestKind::Sharpness);
    EXPECT_FLOAT_EQ(st.rawPoints[1].force, 2000.0f);
    EXPECT_FLOAT_EQ(st.testPreload, 2000.0f);
}

TEST_F(PreloadTest, TipTouchingAtStartMakesTheStartTheStartFlatEnd)
{
    std::vector<float> f;
    for (int i = 0; i < 30; ++i)
        f.push_back(2000.0f + 50.0f * i);
    setRaw(f);
    a.removeStartFlatAndPreload(1, 30, "", std::string("3"), TestKind::Sharpness);
    EXPECT_FLOAT_EQ(st.testPreload, 2050.0f); // first positive force of the window 2..11
    EXPECT_FLOAT_EQ(st.cleanPoints[0].force, 2000.0f);
    ASSERT_EQ(upperBound(st.cleanPoints), 28); // 2..29
    EXPECT_FLOAT_EQ(st.cleanPoints[1].distance, 1000.0f);
}

TEST_F(PreloadTest, NoPreloadLeavesTwoEmptyCleanPoints)
{
    setRaw(repeat(0, 40));
    st.cleanPoints.assign(10, DataPoint{1, 1});
    a.removeStartFlatAndPreload(1, 40, "", std::string("3"), TestKind::Sharpness);
    EXPECT_FLOAT_EQ(st.testPreload, -99.0f);
    ASSERT_EQ(st.cleanPoints.size(), 2u);
    EXPECT_FLOAT_EQ(st.cleanPoints[1].force, 0.0f);
    EXPECT_FLOAT_EQ(st.cleanPoints[1].distance, 0.0f);
    EXPECT_FALSE(note.isBusy);
    EXPECT_EQ(note.titles(), std::vector<std::string>{"Pre-load Detection Error"});
}

TEST_F(PreloadTest, NoUsablePointsBetweenStartFlatAndCutEndLeaveTwoElements)
{
    // A single 3000 at raw 20 in a flat 2000 curve: the start flat ends at 18 (mean of
    // 18..20 = 2333 > 2025) and the backward scan stops at 20 (window 10..19 flat). The
    // only point between them, raw 19, lies at the start-flat distance and is not copied.
    auto f = repeat(2000, 45);
    f[19] = 3000;
    setRaw(f);
    st.rawPoints[19].distance = st.rawPoints[18].distance;
    st.cleanPoints.assign(10, DataPoint{1, 1});
    a.removeStartFlatAndPreload(1, 45, "", std::string("4"), TestKind::Roughness);
    EXPECT_FLOAT_EQ(st.testPreload, 2000.0f);
    EXPECT_DOUBLE_EQ(*st.summaryStartFlat, 18.0);
    EXPECT_FLOAT_EQ(a.findCutEnd(1, 45, "", std::string("4"), TestKind::Roughness), 20.0f);
    ASSERT_EQ(st.cleanPoints.size(), 2u);
    EXPECT_FLOAT_EQ(st.cleanPoints[0].distance, 0.0f);
    EXPECT_FLOAT_EQ(st.cleanPoints[0].force, 2000.0f);
    EXPECT_FLOAT_EQ(st.cleanPoints[1].distance, 0.0f);
    EXPECT_FLOAT_EQ(st.cleanPoints[1].force, 0.0f);
    EXPECT_TRUE(note.messages.empty());
}

TEST_F(PreloadTest, RangesFarPastTheCurveFailWithoutReadingOrAllocatingForThem)
{
    setRaw(flatThenTeeth(2000));
    // The start flat still ends at 29; the copy of the clean curve then runs off the
    // end of rawPoints, and the backward scan's first window lies outside it.
    ctx.updatingScores = true;
    for (std::int32_t end : {1'000'000'000, INT32_MAX}) {
        note.clear();
        a.removeStartFlatAndPreload(1, end, "", std::string("8"), TestKind::Sharpness);
        EXPECT_EQ(note.titles(), std::vector<std::string>{"Start Flat or Preload Error"}) << end;
        EXPECT_FLOAT_EQ(a.findStartFlatEnd(1, end), 29.0f) << end;
        EXPECT_FLOAT_EQ(a.findCutEnd(1, end), -9.0f) << end;
    }
    // starts at the far ends of the range
    note.clear();
    EXPECT_FLOAT_EQ(a.findStartFlatEnd(INT32_MIN, 40), -99.0f);
    EXPECT_FLOAT_EQ(a.findStartFlatEnd(INT32_MAX, INT32_MAX), -99.0f);
    EXPECT_FLOAT_EQ(a.calculatePreload(INT32_MAX), -99.0f);
    EXPECT_FALSE(a.tipTouchingAtStart(INT32_MAX)); // silent while re-scoring
    EXPECT_TRUE(note.messages.empty());
}

TEST_F(PreloadTest, RemovalFailuresShowTheirMessageAlsoWhileRescoring)
{
    ctx.updatingScores = true;
    // end beyond rawPoints: the start-flat scan runs off the curve
    setRaw(repeat(2000, 20));
    a.removeStartFlatAndPreload(1, 25, "", std::nullopt, TestKind::Sharpness);
    ASSERT_EQ(note.messages.size(), 1u);
    EXPECT_EQ(note.messages[0].text, "Error when removing Start Flat and/or Preload");
    EXPECT_EQ(note.messages[0].title, "Start Flat or Preload Error");
    EXPECT_EQ(note.messages[0].icon, MessageIcon::Critical);
    EXPECT_FALSE(note.isBusy);

    // a start outside rawPoints
    note.clear();
    a.removeStartFlatAndPreload(50, 60, "", std::nullopt, TestKind::Sharpness);
    EXPECT_EQ(note.titles(), std::vector<std::string>{"Start Flat or Preload Error"});

    // a cut end that cannot be found
    note.clear();
    setRaw(concat({repeat(2000, 12), repeat(0, 28)}));
    a.removeStartFlatAndPreload(1, 40, "", std::nullopt, TestKind::Roughness);
    EXPECT_EQ(note.titles(), std::vector<std::string>{"Start Flat or Preload Error"});
}

} // namespace
} // namespace talvo::test
