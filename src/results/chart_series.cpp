/*
 * Builds the chart's point series from the analysis arrays for one tab. chartData maps the tab's
 * data to its array and takes each test's index range from tickedTests (raw) or analysedTests
 * (peaks, scores). It clamps that range to the array and converts the points with the tab's own
 * rule. The test just run takes its whole array from index 1 instead. Series stay in step with
 * chartLegends, which walks the same indices, so a test without analysis still holds its place as
 * an empty series.
 */
#include "chart_series.h"

#include "common/numeric.h"

#include <QLocale>

#include <algorithm>
#include <optional>

namespace talvo {

namespace {

// Subtracted in kg from every peak force before the force factor: 3500 becomes 3.5 − 1.1 = 2.4 kg,
// or 5.292 lb.
constexpr double kPeakScaleKg = 1.1;
constexpr double kTrailingFromMm = 25.0;

struct IndexRange {
    // The defaults, first 1 and last 0, make an empty range.
    std::int32_t first = 1;
    std::int32_t last = 0;
    bool empty() const { return last < first; }
};

// The part of first..last that lies inside the array.
IndexRange inside(std::int32_t first, std::int32_t last, const PointArray& a)
{
    // Only the ends are clamped; a range wholly outside the array ends with last below first and
    // draws nothing.
    return {std::max(first, 0), std::min(last, upperBound(a))};
}

SeriesPoints rawSeries(const PointArray& raw, IndexRange r, bool qrtv, const SeriesOptions& o)
{
    SeriesPoints s;
    if (r.empty())
        return s;
    s.x.reserve(r.last - r.first + 1);
    s.y.reserve(r.last - r.first + 1);
    for (std::int32_t k = r.first; k <= r.last; ++k) {
        const DataPoint& p = raw[std::size_t(k)];
        // Stored distances are divided by 1000 and rounded to single precision first. Outside grip
        // mode the QRTV factor and the distance unit follow: 150000 for a QRTV test in inches
        // gives 150 × 0.28 × 0.0394 = 1.6548.
        double x = double(toSingle(double(p.distance) / 1000.0));
        if (!o.gripTestMode) {
            if (qrtv)
                x *= kQrtvDistanceFactor;
            x *= o.units.distanceFactor;
        }
        s.x.append(x);
        s.y.append(double(p.force) / 1000.0 * o.units.forceFactor);
    }
    return s;
}

SeriesPoints peakSeries(const PointArray& peaks, IndexRange r, const DisplayUnits& u)
{
    SeriesPoints s;
    // Peaks take no QRTV factor, and an empty range simply skips the loop.
    for (std::int32_t k = r.first; k <= r.last; ++k) {
        const DataPoint& p = peaks[std::size_t(k)];
        s.x.append(double(p.distance) / 1000.0 * u.distanceFactor);
        s.y.append((double(p.force) / 1000.0 - kPeakScaleKg) * u.forceFactor);
    }
    return s;
}

SeriesPoints scoreSeries(const PointArray& scores, IndexRange r, const DisplayUnits& u)
{
    SeriesPoints s;
    if (r.empty())
        return s;
    for (std::int32_t k = r.first; k <= r.last; ++k) {
        const DataPoint& p = scores[std::size_t(k)];
        // Score distances skip the division by 1000, and scores are not unit-scaled. The empty
        // check above is needed because the smoothing reads the last point's unscaled distance, so
        // the 25 mm switch does not depend on the display units.
        s.x.append(double(p.distance) * u.distanceFactor);
        s.y.append(double(p.force));
    }
    smoothScoreSeries(s.y, double(scores[std::size_t(r.last)].distance));
    return s;
}

// The range of ticked test s in the array of its tab, or nothing when the
// analysis left no record for it.
std::optional<IndexRange> tickedRange(ChartData kind, const AnalysisState& st, std::int32_t s)
{
    if (kind == ChartData::Raw) {
        const TestRecord& t = st.tickedTests[std::size_t(s)];
        return inside(t.firstIndex, t.lastIndex, st.rawPoints);
    }
    // Peaks and scores need an analysedTests record that exists and is marked analysed; the raw
    // range comes from tickedTests, which every index of the loop has.
    if (s > upperBound(st.analysedTests) || !st.analysedTests[std::size_t(s)].analysed)
        return std::nullopt;
    const TestRecord& a = st.analysedTests[std::size_t(s)];
    return inside(a.firstIndex, a.lastIndex, kind == ChartData::Peaks ? st.peakPoints : st.scorePoints);
}

const PointArray& arrayOf(ChartData kind, const AnalysisState& st)
{
    switch (kind) {
    case ChartData::Raw: return st.rawPoints;
    case ChartData::Peaks: return st.peakPoints;
    case ChartData::Scores: break;
    }
    return st.scorePoints;
}

SeriesPoints seriesOf(ChartData kind, const AnalysisState& st, IndexRange r, bool qrtv, const SeriesOptions& o)
{
    switch (kind) {
    case ChartData::Raw: return rawSeries(st.rawPoints, r, qrtv, o);
    case ChartData::Peaks: return peakSeries(st.peakPoints, r, o.units);
    case ChartData::Scores: break;
    }
    return scoreSeries(st.scorePoints, r, o.units);
}

} // namespace

ChartData chartDataFor(ChartTab tab)
{
    switch (tab) {
    case ChartTab::Raw: return ChartData::Raw;
    case ChartTab::Clean: return ChartData::Peaks;
    case ChartTab::Score: break;
    }
    return ChartData::Scores;
}

ChartDataResult chartData(ChartData kind, const AnalysisState& st, const SeriesOptions& o)
{
    ChartDataResult out;
    if (o.newTest) {
        // Index 0 is not charted: the range runs from 1 to the array's upper bound.
        const IndexRange r = inside(1, upperBound(arrayOf(kind, st)), arrayOf(kind, st));
        out.series.append(seriesOf(kind, st, r, o.newTestModel == kQrtvModel, o));
        return out;
    }
    for (std::int32_t s = 1; s <= upperBound(st.tickedTests); ++s) {
        const std::optional<IndexRange> r = tickedRange(kind, st, s);
        // The empty series keeps series numbers aligned with the legends.
        if (!r) {
            out.incomplete = true;
            out.series.append(SeriesPoints{});
            continue;
        }
        // Each ticked test takes the QRTV factor from the model it was run on.
        const bool qrtv = st.tickedTests[std::size_t(s)].deviceModelUsed == kQrtvModel.toStdString();
        out.series.append(seriesOf(kind, st, *r, qrtv, o));
    }
    return out;
}

void smoothScoreSeries(QVector<double>& y, double lastDistance)
{
    const qsizetype n = y.size();
    if (n < 3)
        return;
    // Worked values 6, 9, 6: trailing gives 7.5, 7.5, 6.5, with y0 copying y1. Centred gives 7,
    // 7.333, 6.778, each step reusing the values just replaced.
    if (lastDistance >= kTrailingFromMm) {
        y[1] = (y[1] + y[0]) / 2;
        for (qsizetype k = 2; k < n; ++k)
            y[k] = (y[k] + y[k - 1] + y[k - 2]) / 3;
        y[0] = y[1];
        return;
    }
    y[0] = (y[0] + y[1] + y[2]) / 3;
    for (qsizetype k = 1; k < n - 1; ++k)
        y[k] = (y[k - 1] + y[k] + y[k + 1]) / 3;
    y[n - 1] = (y[n - 1] + y[n - 2] + y[n - 3]) / 3;
}

QString newTestLegend(const QDate& today)
{
    return QStringLiteral("New Test - ") + QLocale::c().toString(today, QStringLiteral("dd MMM yyyy"));
}

QStringList chartLegends(const AnalysisState& st, bool newTest, const QDate& today)
{
    if (newTest)
        return {newTestLegend(today)};
    QStringList out;
    // These are the same indices as in chartData, so legend k names series k, the comparison test
    // included.
    for (std::int32_t s = 1; s <= upperBound(st.tickedTests); ++s)
        out << QString::fromStdString(st.tickedTests[std::size_t(s)].legendLabel);
    return out;
}

} // namespace talvo
