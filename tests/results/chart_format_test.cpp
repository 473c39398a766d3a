// The chart's formatting as arithmetic: ranges, steps, direction, label format
// and titles for each kind, tab, display units, model and reset.

#include "results/chart_format.h"

#include <gtest/gtest.h>

using namespace talvo;

namespace {

struct FormatCase {
    const char* name;
    QString kind;          // curTestType
    ChartTab tab;
    QString units;
    QString model;
    bool reset;
    AxisRange x, y;        // what the chart holds before
    AxisRange wantX, wantY;
    QString wantXTitle, wantYTitle;
};

ChartFormatInput inputOf(const FormatCase& c)
{
    ChartFormatInput in;
    in.reset = c.reset;
    in.curTestType = c.kind;
    in.tab = c.tab;
    in.displayUnits = c.units;
    in.model = c.model;
    // Fixed at 220 so that each sharpness reset row can expect this length as its x maximum: 220
    // in millimetres, or 220 × 0.0394 = 8.668 in inches.
    in.strokeLength = 220;
    in.x = c.x;
    in.y = c.y;
    return in;
}

const QString kMetric = QStringLiteral("Metric");
const QString kImperial = QStringLiteral("Imperial");
const QString kSharp = QStringLiteral("Sharpness");
const QString kRough = QStringLiteral("Roughness");

} // namespace

TEST(ChartFormat, RangesStepsAndTitlesByKindTabUnitsModelAndReset)
{
    // Reset rows pass this as the chart's previous x and y ranges, and their expectations do not
    // depend on it, because a reset replaces both ranges.
    const AxisRange any{1, 3, 0.5};
    // Worked examples from the rows: QRTV raw in inches gives x max 50 × 0.0394 = 1.97 and y max 6
    // × 2.205 = 13.23. Score y steps are a tenth of the span: 2..8 gives 0.6 and 6..10 gives 0.4.
    // A score maximum of 14 is cut to 10. A negative minimum becomes 0 for sharpness, but 6 for
    // roughness raw. The "other kind" row raises its y step from 1 to 2, because 32 / 16 = 2.
    const FormatCase cases[] = {
        {"sharp raw metric reset", kSharp, ChartTab::Raw, kMetric, {}, true, any, any,
         {0, 220, 10}, {0, 16, 2}, "Blade Travel (mm)", "Cutting Force (kg)"},
        {"sharp raw inches QRTV reset", kSharp, ChartTab::Raw, kImperial, kQrtvModel, true, any, any,
         {0, 50 * 0.0394, 2 * 0.0394}, {0, 6 * 2.205, 6 * 2.205 / 16}, "Blade Travel (in)", "Cutting Force (lb)"},
        {"sharp clean inches reset", kSharp, ChartTab::Clean, kImperial, {}, true, any, any,
         {0, 220 * 0.0394, 10 * 0.0394}, {0, 16 * 2.205, 16 * 2.205 / 16}, "Distance along the Blade (in)",
         "Cutting Force (lb)"},
        {"sharp score reset", kSharp, ChartTab::Score, kMetric, {}, true, any, any,
         {0, 220, 10}, {5, 10, 0.5}, "Distance along the Blade (mm)", "Sharpness Score"},
        {"wear score zoomed stays", QStringLiteral("Wear"), ChartTab::Score, kMetric, {}, false, {20, 80, 10},
         {2, 8, 1}, {20, 80, 10}, {2, 8, 0.6}, "Distance along the Blade (mm)", "Sharpness Score"},
        {"sharp raw negative minimum", kSharp, ChartTab::Raw, kMetric, {}, false, {-3, 100, 10}, {-1, 12, 2},
         {0, 100, 10}, {0, 12, 2}, "Blade Travel (mm)", "Cutting Force (kg)"},
        {"score above ten is cut", kSharp, ChartTab::Score, kMetric, {}, false, {0, 50, 5}, {6, 14, 1},
         {0, 50, 5}, {6, 10, 0.4}, "Distance along the Blade (mm)", "Sharpness Score"},
        {"rough raw reset", kRough, ChartTab::Raw, kMetric, {}, true, any, any,
         {0, 10, 1}, {6, 9, 0.5}, "Blade Travel (mm)", "Cutting Force (kg)"},
        {"rough clean reset", kRough, ChartTab::Clean, kMetric, {}, true, any, any,
         {0, 10, 1}, {0, 0.6, 0.1}, "Time from start of test (seconds)", "Adjusted Force (kg)"},
        {"grip score reset", QStringLiteral("Grip"), ChartTab::Score, kImperial, {}, true, any, any,
         {0, 10, 1}, {5, 10, 0.5}, "Distance from heel of blade (in)", "Roughness Score"},
        {"rough raw negative minimum", kRough, ChartTab::Raw, kMetric, {}, false, {-1, 4, 1}, {-2, 9, 0.5},
         {0, 4, 1}, {6, 9, 0.5}, "Blade Travel (mm)", "Cutting Force (kg)"},
        {"cadence raw", QStringLiteral("Cadence"), ChartTab::Raw, kMetric, {}, false, {0, 30, 5}, {3, 9, 1},
         {0, 30, 5}, {0, 9, 1}, "Blade Travel (mm)", "Cutting Force (kg)"},
        {"other kind keeps ranges", QStringLiteral("Analysis"), ChartTab::Clean, kMetric, {}, true, {0, 30, 5},
         {0, 32, 1}, {0, 30, 5}, {0, 32, 2}, "Distance along the Blade (mm)", "Cutting Force (kg)"},
    };
    // Each row is checked on its own, and SCOPED_TRACE puts the row's name on any failure.
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ChartFormat f = formatChart(inputOf(c));
        // A tolerance of 1e-9 is used rather than exact equality, because products such as 220 ×
        // 0.0394 or 16 × 2.205 / 16 are not exact in binary floating point.
        EXPECT_NEAR(f.x.min, c.wantX.min, 1e-9);
        EXPECT_NEAR(f.x.max, c.wantX.max, 1e-9);
        EXPECT_NEAR(f.x.step, c.wantX.step, 1e-9);
        EXPECT_NEAR(f.y.min, c.wantY.min, 1e-9);
        EXPECT_NEAR(f.y.max, c.wantY.max, 1e-9);
        EXPECT_NEAR(f.y.step, c.wantY.step, 1e-9);
        EXPECT_EQ(f.xTitle, c.wantXTitle);
        EXPECT_EQ(f.yTitle, c.wantYTitle);
    }
}

TEST(ChartFormat, RawYStepIsOnlyRaisedWhenSixteenStepsWouldNotFit)
{
    ChartFormatInput in;
    in.reset = true;
    in.curTestType = kSharp;
    in.tab = ChartTab::Raw;
    // 16 / 16 = 1 is below 2: the step stays 2.
    EXPECT_DOUBLE_EQ(formatChart(in).y.step, 2);
    // QRTV in pounds: 13.23 / 16 is above 0.5.
    in.displayUnits = kImperial;
    in.model = kQrtvModel;
    // 6 kg × 2.205 gives 13.23 lb, and 13.23 / 16 = 0.826875. The comparison is near rather than
    // exact for the same binary rounding reason.
    EXPECT_NEAR(formatChart(in).y.step, 0.826875, 1e-9);
}

// effectiveChartKind takes the first non-empty of the current kind and the kind asked for, and
// falls back to Sharpness when both are empty.
TEST(ChartFormat, EffectiveKindIsTheCurrentKindThenTheKindAskedForThenSharpness)
{
    EXPECT_EQ(effectiveChartKind(kSharp, kRough), kSharp);
    EXPECT_EQ(effectiveChartKind({}, kRough), kRough);
    EXPECT_EQ(effectiveChartKind({}, {}), kSharp);
    // Ticked roughness tests with the current kind Sharpness: the sharpness look.
    ChartFormatInput in;
    in.reset = true;
    in.curTestType = kSharp;
    // The kind asked for is Roughness, but the non-empty current kind wins.
    in.kind = kRough;
    in.tab = ChartTab::Raw;
    const ChartFormat f = formatChart(in);
    EXPECT_EQ(f.kind, kSharp);
    // 16 is the sharpness raw reset maximum from the table, not the roughness one (9). This shows
    // that the whole format, not just the kind field, follows the current kind.
    EXPECT_DOUBLE_EQ(f.y.max, 16);
}

TEST(ChartFormat, DirectionFollowsZeroLeftForSharpnessAndTimeRunsForward)
{
    ChartFormatInput in;
    in.curTestType = kSharp;
    in.zeroLeft = false;
    // For sharpness, zeroLeft false reverses the x axis and zeroLeft true does not.
    EXPECT_TRUE(formatChart(in).xReversed);
    in.zeroLeft = true;
    EXPECT_FALSE(formatChart(in).xReversed);
    // Time axes run forward, whatever the chart showed before.
    for (const char* kind : {"Roughness", "Grip", "Cadence", "Analysis"}) {
        in.curTestType = QString::fromLatin1(kind);
        // The chart's previous direction is fed in as reversed, so any false result comes from the
        // kind and not from the input.
        in.xReversed = true;
        EXPECT_FALSE(formatChart(in).xReversed) << kind;
    }
}

TEST(ChartFormat, LabelFormatHasTwoDecimalsForASpanOfOneOrLess)
{
    ChartFormatInput in;
    in.curTestType = kSharp;
    in.tab = ChartTab::Score;
    // A span of exactly 1 (9..10) and of 0.5 give two decimals. A span of 1.1 (8.9..10) and of 5
    // give one, so the boundary is inclusive at 1.
    for (const auto& [min, max, format] : {std::tuple{9.0, 10.0, 2}, std::tuple{9.5, 10.0, 2},
                                           std::tuple{8.9, 10.0, 1}, std::tuple{5.0, 10.0, 1}}) {
        in.y = {min, max, 1};
        EXPECT_EQ(formatChart(in).yLabelFormat, format) << min << ".." << max;
    }
}

TEST(ChartFormat, ChartTitleIsWrittenOnResetAndKeptOtherwise)
{
    ChartFormatInput in;
    in.curTestType = kSharp;
    in.tab = ChartTab::Score;
    in.reset = true;
    in.texts.titleScore = QStringLiteral("Score");
    in.texts.titleNoteScore = QStringLiteral("note");
    // On reset the title is the score title and its note joined by a semicolon.
    EXPECT_EQ(formatChart(in).chartTitle, QStringLiteral("Score;note"));
    in.reset = false;
    in.chartTitle = QStringLiteral("as it was");
    // Without reset the chart title passed in comes back unchanged, whatever the texts hold.
    EXPECT_EQ(formatChart(in).chartTitle, QStringLiteral("as it was"));
}

TEST(ChartFormat, GripRawChartIsTimeAgainstGripForce)
{
    ChartFormatInput in;
    in.reset = true;
    in.curTestType = QStringLiteral("Grip");
    in.tab = ChartTab::Raw;
    // Grip test mode with a duration turns the raw tab into a time axis. The duration is read from
    // text, in seconds.
    in.gripTestMode = true;
    in.gripTestDuration = QStringLiteral("30");
    in.displayUnits = kImperial;
    const ChartFormat f = formatChart(in);
    EXPECT_EQ(f.chartTitle, QStringLiteral("Grip Force Applied During the Test"));
    EXPECT_EQ(f.xTitle, QStringLiteral("Time from start of test (s)"));
    EXPECT_EQ(f.yTitle, QStringLiteral("Grip Force (lb)"));
    // A duration of "30" becomes the x maximum, with a step of 5 and the x grid turned off.
    EXPECT_DOUBLE_EQ(f.x.max, 30);
    EXPECT_DOUBLE_EQ(f.x.step, 5);
    EXPECT_FALSE(f.xGrid);
    // A duration that is not a number leaves the maximum as the kind set it.
    in.gripTestDuration = QStringLiteral("abc");
    // 10 is the x maximum the grip and roughness rows of the table expect on reset.
    EXPECT_DOUBLE_EQ(formatChart(in).x.max, 10);
}

TEST(ChartFormat, UnitFactors)
{
    const DisplayUnits metric = displayUnitsFor(QStringLiteral("Metric"));
    EXPECT_EQ(metric.distanceUnit, QStringLiteral("mm"));
    EXPECT_EQ(metric.forceUnit, QStringLiteral("kg"));
    EXPECT_DOUBLE_EQ(metric.distanceFactor, 1);
    EXPECT_DOUBLE_EQ(metric.forceFactor, 1);
    // Only the exact text "Metric" selects millimetres and kilograms. The empty text and
    // lower-case "metric" fall to inches and pounds, with factors 0.0394 and 2.205.
    for (const char* other : {"Imperial", "", "metric"}) {
        const DisplayUnits u = displayUnitsFor(QString::fromLatin1(other));
        EXPECT_EQ(u.distanceUnit, QStringLiteral("in")) << other;
        EXPECT_EQ(u.forceUnit, QStringLiteral("lb")) << other;
        EXPECT_DOUBLE_EQ(u.distanceFactor, 0.0394);
        EXPECT_DOUBLE_EQ(u.forceFactor, 2.205);
    }
}

// A cadence chart has no ranges of its own: on reset its axes span its data
// from 0, whatever the chart showed before; without reset a zoom stays.
TEST(ChartFormat, ACadenceChartFitsItsDataOnReset)
{
    ChartFormatInput in;
    in.curTestType = QStringLiteral("Cadence");
    in.x = {0, 220, 10};   // a sharpness chart before
    in.y = {0, 16, 2};
    // The data's extents are given as {min, max, step}. The x axis still starts at 0 rather than
    // at the data minimum of 0.5, and a span to 1480 is given a step of 200.
    in.dataX = {0.5, 1480, 0};
    in.dataY = {3, 61.5, 0};
    for (ChartTab tab : {ChartTab::Raw, ChartTab::Clean}) {
        in.tab = tab;
        in.reset = true;
        ChartFormat f = formatChart(in);
        EXPECT_DOUBLE_EQ(f.x.min, 0) << int(tab);
        EXPECT_DOUBLE_EQ(f.x.max, 1480) << int(tab);
        EXPECT_DOUBLE_EQ(f.x.step, 200) << int(tab);
        EXPECT_DOUBLE_EQ(f.y.min, 0) << int(tab);
        EXPECT_DOUBLE_EQ(f.y.max, 61.5) << int(tab);
        EXPECT_FALSE(f.xReversed);
        in.reset = false;
        // A zoom held without reset is kept, not refitted to the data.
        in.x = {100, 300, 20};
        f = formatChart(in);
        EXPECT_DOUBLE_EQ(f.x.min, 100) << int(tab);
        EXPECT_DOUBLE_EQ(f.x.max, 300) << int(tab);
        // The sharpness range is restored so that the next tab's reset again starts from a range
        // other than the data's.
        in.x = {0, 220, 10};
    }
    // Nothing charted: the range stays.
    in.tab = ChartTab::Raw;
    in.reset = true;
    // A minimum above the maximum stands for no data charted, so on reset x keeps the previous
    // 220.
    in.dataX = {1, 0, 0};
    EXPECT_DOUBLE_EQ(formatChart(in).x.max, 220);
}

// The cleaned tab of every kind but roughness and grip carries the cleaned
// data's titles (roughness and grip have their own).
TEST(ChartFormat, TheCleanTabOfEveryKindHasTitles)
{
    // Reset is set so the titles are written; "Other" shows that kinds outside the named ones also
    // get the cleaned titles.
    for (const char* kind : {"Sharpness", "Wear", "Cadence", "Other"}) {
        ChartFormatInput in;
        in.reset = true;
        in.curTestType = QString::fromLatin1(kind);
        in.tab = ChartTab::Clean;
        const ChartFormat f = formatChart(in);
        EXPECT_EQ(f.chartTitle, QStringLiteral("Cleaned Test Data - Cutting Peaks")) << kind;
        EXPECT_EQ(f.xTitle, QStringLiteral("Distance along the Blade (mm)")) << kind;
        EXPECT_EQ(f.yTitle, QStringLiteral("Cutting Force (kg)")) << kind;
    }
}
