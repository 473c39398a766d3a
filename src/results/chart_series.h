#pragma once
// What each chart tab draws: one series per ticked test (or one for the test
// just run), taken from the analysis arrays and converted to the display units:
// raw force against distance, the peaks of the cleaned curve (less the 1.1 kg
// of the peak scale), and the score curve smoothed by a three-point mean. Also
// the legend texts of the series.

#include "analysis/points.h"
#include "results/chart_format.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <QVector>

namespace talvo {

// The data of each tab: "rawdata", "peakdata", "scoredata".
enum class ChartData { Raw, Peaks, Scores };
ChartData chartDataFor(ChartTab tab);

struct SeriesPoints {
    QVector<double> x, y;
};

struct SeriesOptions {
    bool newTest = false;       // the test just run (series 1) instead of the ticked tests
    bool gripTestMode = false;  // raw X is time: milliseconds become seconds, nothing else applies
    QString newTestModel;       // device model of the test just run (decides the QRTV factor)
    DisplayUnits units;
};

struct ChartDataResult {
    QList<SeriesPoints> series; // series 1, 2 ... at 0, 1 ...
    // A ticked test has no analysis to draw (its peaks or scores are missing).
    bool incomplete = false;
};

// chart_data: the series of the ticked tests (tickedTests 1 to its upper bound,
// the best-result test included) or of the test just run. Index ranges are kept
// inside the arrays, so a short score curve or an empty test draws what exists.
ChartDataResult chartData(ChartData kind, const AnalysisState& state, const SeriesOptions& options);

// Smooths one score series in place, in ascending order, each mean taking the
// values already replaced: trailing when the last point lies at 25 mm or more,
// centred below that. Fewer than three points are left as they are.
void smoothScoreSeries(QVector<double>& y, double lastDistance);

// "New Test - " and the date as "dd MMM yyyy" (English month names).
QString newTestLegend(const QDate& today);
// The legend of every series: the ticked tests' labels, or the new test's.
QStringList chartLegends(const AnalysisState& state, bool newTest, const QDate& today);

} // namespace talvo
