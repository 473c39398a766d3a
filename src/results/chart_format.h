#pragma once
// The look of the chart for the tab shown and the kind of test: axis ranges and
// steps, the X direction, the Y label format, and the chart and axis titles with
// their units. Plain arithmetic on what the chart holds now: a rule that does not
// fire leaves the chart's value (a range the user zoomed to) in place, so that
// tests can check it case by case.

#include <QString>
#include <QStringList>

namespace talvo {

// The three chart tabs of SSTab_chart.
enum class ChartTab { Raw = 0, Clean = 1, Score = 2 };

// Unit texts and factors of the display units ("Metric", anything else: inches
// and pounds).
struct DisplayUnits {
    double distanceFactor = 1.0;
    double forceFactor = 1.0;
    QString distanceUnit = QStringLiteral("mm");
    QString forceUnit = QStringLiteral("kg");
};
DisplayUnits displayUnitsFor(const QString& displayUnits);

inline constexpr double kInchesPerMm = 0.0394;
inline constexpr double kPoundsPerKg = 2.205;
// The QRTV model's distances are drawn at 0.28 of their stored value.
inline constexpr double kQrtvDistanceFactor = 0.28;
inline const QString kQrtvModel = QStringLiteral("EDG410eQRTV");

bool isSharpnessKind(const QString& kind);   // "Sharpness" or "Wear"
bool isRoughnessKind(const QString& kind);   // "Roughness" or "Grip"

// The translated chart texts (LVar_cht... and Lvar_overall_score); an empty
// translation falls back to the English text.
struct ChartTexts {
    QString titleRaw, xTitleRaw, yTitleRaw;
    QString titleClean, xTitleClean;
    QString titleScore, titleNoteScore, yTitleScore;
    QString overallScore;
};
ChartTexts englishChartTexts();
// The language's key of each text, in the order of the members above.
const QStringList& chartTextKeys();

struct AxisRange {
    double min = 0.0;
    double max = 1.0;
    double step = 0.0;
};

struct ChartFormatInput {
    bool reset = false;          // resetScale: the ranges are set afresh
    QString curTestType;         // the current test kind (decides when not empty)
    QString kind;                // the kind asked for (decides while curTestType is empty)
    QString model;               // "EDG410eQRTV" selects that model's ranges
    ChartTab tab = ChartTab::Raw;
    QString displayUnits = QStringLiteral("Metric");
    double strokeLength = 220;   // mm
    bool gripTestMode = false;
    QString gripTestDuration;    // seconds, as typed in the settings
    bool zeroLeft = false;       // chk_ChartZeroLeft
    // What the chart holds now.
    AxisRange x, y;
    bool xReversed = false;
    QString chartTitle;
    ChartTexts texts = englishChartTexts();
    // The extent of the data written (min > max: none); a kind without ranges
    // of its own (cadence) fits its axes to it on reset.
    AxisRange dataX{1, 0}, dataY{1, 0};
};

struct ChartFormat {
    QString kind;                // the effective kind
    AxisRange x, y;
    bool xReversed = false;
    int yLabelFormat = 1;        // 1: general numbers, 2: two decimals
    QString chartTitle, xTitle, yTitle;
    bool xGrid = true, yGrid = true;   // the axes' first switches
};

// The kind the formatting uses: the current test kind when it is not empty,
// else the kind asked for, else "Sharpness".
QString effectiveChartKind(const QString& curTestType, const QString& kind);

// formatchart's arithmetic.
ChartFormat formatChart(const ChartFormatInput& in);

} // namespace talvo
