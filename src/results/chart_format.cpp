/*
 * Turns what the chart holds now into its new look for one tab and test kind. formatChart starts
 * from the current ranges and direction. It then lets the rules of the effective kind overwrite
 * them, mostly only on reset: sharpness and wear, roughness and grip, or cadence. Any other kind
 * keeps the chart's ranges. The direction, label format and titles follow, and the Y step comes
 * last, once the Y range is final. Grip mode on the raw tab sets its X range inside the titles
 * step, after the kind's rules.
 */
#include "chart_format.h"

#include "common/number_text.h"

#include <cmath>

namespace talvo {

DisplayUnits displayUnitsFor(const QString& displayUnits)
{
    // Only the exact text "Metric" keeps millimetres and kilograms with factors of 1; an empty or
    // any other text gives inches and pounds.
    if (displayUnits == QLatin1String("Metric"))
        return {};
    return {kInchesPerMm, kPoundsPerKg, QStringLiteral("in"), QStringLiteral("lb")};
}

bool isSharpnessKind(const QString& kind)
{
    return kind == QLatin1String("Sharpness") || kind == QLatin1String("Wear");
}

bool isRoughnessKind(const QString& kind)
{
    return kind == QLatin1String("Roughness") || kind == QLatin1String("Grip");
}

ChartTexts englishChartTexts()
{
    ChartTexts t;
    t.titleRaw = QStringLiteral("Raw Test Data");
    t.xTitleRaw = QStringLiteral("Blade Travel");
    t.yTitleRaw = QStringLiteral("Cutting Force");
    t.titleClean = QStringLiteral("Cleaned Test Data - Cutting Peaks");
    t.xTitleClean = QStringLiteral("Distance along the Blade");
    t.titleScore = QStringLiteral("Score along the Blade");
    t.titleNoteScore = QStringLiteral("(the higher, the sharper)");
    t.yTitleScore = QStringLiteral("Sharpness Score");
    t.overallScore = QStringLiteral("Overall Score");
    return t;
}

const QStringList& chartTextKeys()
{
    static const QStringList keys = {
        QStringLiteral("LVar_chtTitle_raw"),   QStringLiteral("LVar_chtXTitle_raw"),
        QStringLiteral("LVar_chtYTitle_raw"),  QStringLiteral("LVar_chtTitle_clean"),
        QStringLiteral("LVar_chtXTitle_clean"), QStringLiteral("LVar_chtTitle_score"),
        QStringLiteral("LVar_chtTitleNote_score"), QStringLiteral("LVar_chtYTitle_score"),
        QStringLiteral("Lvar_overall_score")};
    return keys;
}

QString effectiveChartKind(const QString& curTestType, const QString& kind)
{
    // A non-empty current kind wins even over a kind asked for; both empty gives "Sharpness".
    if (!curTestType.isEmpty())
        return curTestType;
    return kind.isEmpty() ? QStringLiteral("Sharpness") : kind;
}

namespace {

// "On reset or negative minimum".
void resetMinimum(AxisRange& a, bool reset, double value)
{
    // Without reset only a negative minimum is replaced: on the roughness raw tab a zoomed minimum
    // of 3 stays, while −1 becomes 6.
    if (reset || a.min < 0)
        a.min = value;
}

// The score tab's Y axis, whatever the kind.
void scoreAxis(AxisRange& y, bool reset)
{
    // Without reset the zoomed minimum stays, and only a maximum above 10 is cut back to 10.
    if (reset)
        y.min = 5;
    if (reset || y.max > 10)
        y.max = 10;
}

void sharpnessRanges(const ChartFormatInput& in, const DisplayUnits& u, ChartFormat& f)
{
    const bool qrtv = in.model == kQrtvModel;
    f.xReversed = !in.zeroLeft;
    if (in.reset)
        f.x.step = 10 * u.distanceFactor;
    resetMinimum(f.x, in.reset, 0);
    // On reset X follows the display units: the default 220 mm stroke in inches gives a maximum of
    // 8.668 with a step of 0.394. The QRTV model uses 50 mm by 2 mm instead.
    if (in.reset) {
        if (qrtv) {
            f.x.max = 50 * u.distanceFactor;
            f.x.step = 2 * u.distanceFactor;
        } else {
            f.x.max = in.strokeLength * u.distanceFactor;
        }
    }
    if (in.tab == ChartTab::Score) {
        scoreAxis(f.y, in.reset);
        return;
    }
    if (in.reset)
        f.y.step = 2;
    resetMinimum(f.y, in.reset, 0);
    // On reset Y runs to 16 kg (35.28 lb), or to 6 kg by 0.5 for the QRTV model; the 0.5 and 2
    // steps are not unit-scaled.
    if (in.reset) {
        if (qrtv) {
            f.y.max = 6 * u.forceFactor;
            f.y.step = 0.5;
        } else {
            f.y.max = 16 * u.forceFactor;
        }
    }
}

void roughnessRanges(const ChartFormatInput& in, ChartFormat& f)
{
    resetMinimum(f.x, in.reset, 0);
    if (in.reset) {
        f.x.max = 10;
        f.x.step = 1;
    }
    switch (in.tab) {
    case ChartTab::Raw:
        resetMinimum(f.y, in.reset, 6);
        if (in.reset) {
            f.y.max = 9;
            f.y.step = 0.5;
        }
        break;
    case ChartTab::Clean:
        resetMinimum(f.y, in.reset, 0);
        if (in.reset) {
            f.y.max = 0.6;
            f.y.step = 0.1;
        }
        break;
    case ChartTab::Score: scoreAxis(f.y, in.reset); break;
    }
}

// 1, 2 or 5 times a power of ten, near a tenth of the span.
double roundStep(double span)
{
    const double rough = span / 10;
    // Span 37 gives rough 3.7 and power 1, and 5 is the first multiple to reach it; span 85 needs
    // 10. The span must be positive for the logarithm.
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double m : {1.0, 2.0, 5.0})
        if (m * power >= rough)
            return m * power;
    return 10 * power;
}

// On reset an axis without a range of its own spans the data from 0 (the
// chart of another kind shown before says nothing about these).
void fitToData(AxisRange& a, const AxisRange& data)
{
    // The default extent (min 1, max 0), a single value or a non-finite bound leaves the axis as
    // it is.
    if (!(data.max > data.min) || !std::isfinite(data.min) || !std::isfinite(data.max))
        return;
    // Data 3 to 42 gives an axis of 0 to 42 with step 5.
    a.min = std::min(0.0, data.min);
    a.max = data.max;
    a.step = roundStep(a.max - a.min);
}

void cadenceRanges(const ChartFormatInput& in, ChartFormat& f)
{
    f.xGrid = false;
    if (in.reset && in.tab != ChartTab::Score) {
        fitToData(f.x, in.dataX);
        fitToData(f.y, in.dataY);
    }
    switch (in.tab) {
    case ChartTab::Raw:
        f.y.min = 0;
        f.yGrid = false;
        break;
    case ChartTab::Clean:
        resetMinimum(f.y, in.reset, 0);
        f.yGrid = false;
        break;
    case ChartTab::Score: scoreAxis(f.y, in.reset); break;
    }
}

QString withUnit(const QString& title, const QString& unit)
{
    return title + QStringLiteral(" (") + unit + QStringLiteral(")");
}

// The titles; the chart title only counts on reset.
void titles(const ChartFormatInput& in, const DisplayUnits& u, ChartFormat& f)
{
    const ChartTexts& t = in.texts;
    QString chartTitle;
    const bool sharp = isSharpnessKind(f.kind);
    const bool rough = isRoughnessKind(f.kind);
    // Grip mode overrides the kind's X range on every call, not only on reset. The maximum becomes
    // the typed duration when it reads as a C-locale number, and the step becomes 5.
    if (in.tab == ChartTab::Raw && in.gripTestMode) {
        chartTitle = QStringLiteral("Grip Force Applied During the Test");
        f.xGrid = false;
        if (const auto seconds = cLocaleNumber(in.gripTestDuration))
            f.x.max = *seconds;
        f.x.step = 5;
        f.xTitle = QStringLiteral("Time from start of test (s)");
        f.yTitle = withUnit(QStringLiteral("Grip Force"), u.forceUnit);
    } else if (in.tab == ChartTab::Raw) {
        chartTitle = t.titleRaw;
        f.xTitle = withUnit(t.xTitleRaw, u.distanceUnit);
        f.yTitle = withUnit(t.yTitleRaw, u.forceUnit);
    } else if (in.tab == ChartTab::Clean && !rough) {
        // Sharpness, wear and every other kind (cadence) draw the same peaks.
        chartTitle = t.titleClean;
        f.xTitle = withUnit(t.xTitleClean, u.distanceUnit);
        f.yTitle = withUnit(t.yTitleRaw, u.forceUnit);
    } else if (in.tab == ChartTab::Clean && rough) {
        chartTitle = QStringLiteral("Roughness force profile along the length of the blade");
        f.xTitle = QStringLiteral("Time from start of test (seconds)");
        f.yTitle = withUnit(QStringLiteral("Adjusted Force"), u.forceUnit);
    } else if (in.tab == ChartTab::Score && sharp) {
        chartTitle = t.titleScore + QLatin1Char(';') + t.titleNoteScore;
        f.xTitle = withUnit(t.xTitleClean, u.distanceUnit);
        f.yTitle = t.yTitleScore;
    } else if (in.tab == ChartTab::Score && rough) {
        chartTitle = t.titleScore;
        f.xTitle = withUnit(QStringLiteral("Distance from heel of blade"), u.distanceUnit);
        f.yTitle = QStringLiteral("Roughness Score");
    }
    // On the score tab, a kind that is neither sharpness nor roughness matches no branch. It keeps
    // empty axis titles and, on reset, an empty chart title.
    f.chartTitle = in.reset ? chartTitle : in.chartTitle;
}

void yStep(ChartTab tab, AxisRange& y)
{
    // The score tab always gets ten divisions (5 to 10 gives 0.5). Other tabs only widen the step
    // to a sixteenth of the span and never narrow it: 0 to 35.28 lb turns step 2 into 2.205.
    const double span = y.max - y.min;
    if (tab == ChartTab::Score)
        y.step = span / 10;
    else if (span / 16 > y.step)
        y.step = span / 16;
}

} // namespace

ChartFormat formatChart(const ChartFormatInput& in)
{
    const DisplayUnits u = displayUnitsFor(in.displayUnits);
    ChartFormat f;
    f.kind = effectiveChartKind(in.curTestType, in.kind);
    f.x = in.x;
    f.y = in.y;
    f.xReversed = in.xReversed;

    if (isSharpnessKind(f.kind))
        sharpnessRanges(in, u, f);
    else if (isRoughnessKind(f.kind))
        roughnessRanges(in, f);
    else if (f.kind == QLatin1String("Cadence"))
        cadenceRanges(in, f);
    // Only distances along a sharpness stroke may run from right to left; a
    // time axis always runs forward.
    if (!isSharpnessKind(f.kind))
        f.xReversed = false;

    // Spans above 1 take general numbers; the roughness clean tab's 0 to 0.6 takes two decimals.
    f.yLabelFormat = f.y.max - f.y.min > 1 ? 1 : 2;
    titles(in, u, f);
    yStep(in.tab, f.y);
    return f;
}

} // namespace talvo
