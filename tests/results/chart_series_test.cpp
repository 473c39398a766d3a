// The series each chart tab draws: unit factors, the QRTV distance factor,
// grip seconds, the peak scale, the score smoothing, index ranges kept inside
// the arrays, and the legends.

#include "results/chart_series.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace talvo;

namespace {

// Distances and forces are given in thousandths of the displayed metric unit: 100000 is drawn as
// 100 mm and 5000 as 5 kg.
DataPoint point(float distance, float force)
{
    DataPoint p;
    p.distance = distance;
    p.force = force;
    return p;
}

// A state with one ticked test whose raw points are the given ones (from index 1).
AnalysisState tickedRaw(const std::vector<DataPoint>& raw, const std::string& model = "EDG520e")
{
    // Records index points from 1, so the array starts with one point that no record covers.
    AnalysisState st;
    st.rawPoints = PointArray(1);
    for (const DataPoint& p : raw)
        st.rawPoints.push_back(p);
    // Slot 0 of the records is left unused, and record 1 spans every given point, from 1 to
    // raw.size().
    st.tickedTests = RecordArray(2);
    st.tickedTests[1].firstIndex = 1;
    st.tickedTests[1].lastIndex = std::int32_t(raw.size());
    st.tickedTests[1].deviceModelUsed = model;
    st.tickedCount = 1;
    return st;
}

SeriesOptions optionsIn(const char* units, bool grip = false)
{
    SeriesOptions o;
    // The units come through displayUnitsFor, so only the exact text "Metric" gives millimetres
    // and kilograms.
    o.units = displayUnitsFor(QString::fromLatin1(units));
    o.gripTestMode = grip;
    return o;
}

} // namespace

TEST(ChartSeries, RawPointsInDisplayUnitsWithTheQrtvFactorAndGripSeconds)
{
    struct Case {
        const char* name;
        const char* units;
        std::string model;
        bool grip;
        DataPoint p;
        double wantX, wantY;
    };
    // Worked values: in inches and pounds, 100 mm × 0.0394 = 3.94 and 5 kg × 2.205 = 11.025. A
    // QRTV model scales 10 mm down to 2.8. In grip mode the same 10000 is 10 seconds, with no QRTV
    // factor and no inch conversion (2500 stays 2.5 in Imperial).
    const Case cases[] = {
        {"metric", "Metric", "EDG520e", false, point(100000, 5000), 100, 5},
        {"inches and pounds", "Imperial", "EDG520e", false, point(100000, 5000), 3.94, 11.025},
        {"QRTV metric", "Metric", "EDG410eQRTV", false, point(10000, 2000), 2.8, 2},
        {"grip seconds", "Metric", "EDG410eQRTV", true, point(10000, 2000), 10, 2},
        {"grip seconds stay seconds in inches", "Imperial", "GRV-62", true, point(2500, 1000), 2.5, 2.205},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AnalysisState st = tickedRaw({c.p}, c.model);
        const ChartDataResult r = chartData(ChartData::Raw, st, optionsIn(c.units, c.grip));
        ASSERT_EQ(r.series.size(), 1);
        ASSERT_EQ(r.series[0].x.size(), 1);
        // x has the looser tolerance because it passes through a 32-bit float quotient.
        EXPECT_NEAR(r.series[0].x[0], c.wantX, 1e-6);
        EXPECT_NEAR(r.series[0].y[0], c.wantY, 1e-9);
    }
}

// A raw distance is drawn as its 32-bit value in metres × 1000 (mm): a distance
// whose 64-bit quotient lies on one side of a decimal and its 32-bit one on the
// other keeps the 32-bit one.
TEST(ChartSeries, RawDistancesAreDrawnAs32BitValues)
{
    const std::pair<float, double> cases[] = {
        {20285.0f, 20.28499984741211},   // 20.285 as a 32-bit float lies below
        {2675.0f, 2.674999952316284},
        {1115.0f, 1.1150000095367432},   // 1.115 as a 32-bit float lies above
        {16385.0f, 16.385000228881836},
    };
    std::vector<DataPoint> raw;
    for (const auto& c : cases)
        raw.push_back(point(c.first, 1000));
    const ChartDataResult r = chartData(ChartData::Raw, tickedRaw(raw), optionsIn("Metric"));
    ASSERT_EQ(r.series.size(), 1);
    ASSERT_EQ(r.series[0].x.size(), std::size(cases));
    // The comparison is exact, with no tolerance, because the point is which binary value is drawn
    // and not whether it is close.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(r.series[0].x[qsizetype(i)], cases[i].second) << cases[i].first;
}

TEST(ChartSeries, PeaksAreDrawnLessThePeakScale)
{
    AnalysisState st = tickedRaw({point(0, 0)});
    // Index 0 is an empty point, since records index from 1.
    st.peakPoints = {DataPoint{}, point(5000, 2600), point(9000, 1100)};
    st.analysedTests = RecordArray(2);
    st.analysedTests[1].firstIndex = 1;
    st.analysedTests[1].lastIndex = 2;
    st.analysedTests[1].analysed = true;
    const ChartDataResult r = chartData(ChartData::Peaks, st, optionsIn("Metric"));
    ASSERT_EQ(r.series.size(), 1);
    EXPECT_FALSE(r.incomplete);
    // Both peaks are drawn 1.1 kg lower: 2.6 − 1.1 = 1.5 and 1.1 − 1.1 = 0. Their distances, 5000
    // and 9000, are drawn as 5 and 9 mm.
    EXPECT_EQ(r.series[0].x, (QVector<double>{5, 9}));
    EXPECT_NEAR(r.series[0].y[0], 1.5, 1e-9);
    EXPECT_NEAR(r.series[0].y[1], 0.0, 1e-9);
}

TEST(ChartSeries, ScoreSmoothingTrailingCentredAndShort)
{
    // Centred case: the first point becomes (4 + 6 + 8) / 3 = 6. The second is then averaged with
    // that new first value: (6 + 6 + 8) / 3 = 20 / 3. Each step uses the point before it as
    // already smoothed.
    const double c1 = 20.0 / 3;
    // The third averages the smoothed second with the unsmoothed 8 and 10. The last point has no
    // right neighbour, so it averages itself with the two smoothed points before it.
    const double c2 = (c1 + 8 + 10) / 3;
    // The last distance chooses the method: 25 mm or more smooths trailing, less smooths centred.
    // Fewer than three points are returned unchanged, and an empty series stays empty.
    const std::tuple<const char*, QVector<double>, double, QVector<double>> cases[] = {
        {"trailing (last at 40 mm)", {4, 6, 8, 10}, 40, {5, 5, 17.0 / 3, (10 + 17.0 / 3 + 5) / 3}},
        {"centred (last at 20 mm)", {4, 6, 8, 10}, 20, {6, c1, c2, (10 + c2 + c1) / 3}},
        {"centred, three points", {3, 6, 9}, 10, {6, 7, (9 + 7 + 6) / 3.0}},
        {"trailing from exactly 25 mm", {3, 3, 9}, 25, {3, 3, 5}},
        {"two points are left as they are", {4, 8}, 40, {4, 8}},
        {"one point is left as it is", {7}, 10, {7}},
        {"no points", {}, 10, {}},
    };
    for (const auto& [name, in, last, want] : cases) {
        SCOPED_TRACE(name);
        QVector<double> y = in;
        smoothScoreSeries(y, last);
        const QVector<double>& expected = want;
        ASSERT_EQ(y.size(), expected.size());
        for (qsizetype i = 0; i < y.size(); ++i)
            EXPECT_NEAR(y[i], expected[i], 1e-9) << "at " << i;
    }
}

TEST(ChartSeries, TheCentredSpecimenGivesTheKnownValues)
{
    QVector<double> y{4, 6, 8, 10};
    smoothScoreSeries(y, 20);
    EXPECT_NEAR(y[0], 6, 1e-9);
    EXPECT_NEAR(y[1], 6.667, 1e-3);
    EXPECT_NEAR(y[2], 8.222, 1e-3);
    // 8.296 is (10 + 8.222 + 6.667) / 3, the last point averaged with the two smoothed values
    // before it.
    EXPECT_NEAR(y[3], 8.296, 1e-3);
    QVector<double> t{4, 6, 8, 10};
    smoothScoreSeries(t, 40);
    EXPECT_NEAR(t[0], 5, 1e-9);
    EXPECT_NEAR(t[2], 5.667, 1e-3);
    EXPECT_NEAR(t[3], 6.889, 1e-3);
}

TEST(ChartSeries, AScoreCurveShorterThanThePeaksDrawsWhatExists)
{
    AnalysisState st = tickedRaw({point(0, 0)});
    // Eleven peak points let the record's range 1..10 lie inside the peak array, while the score
    // array stops at index 2.
    st.peakPoints = PointArray(11);
    st.scorePoints = {DataPoint{}, point(10, 9), point(20, 8)};   // the scores stop at 2
    st.analysedTests = RecordArray(2);
    st.analysedTests[1].firstIndex = 1;
    st.analysedTests[1].lastIndex = 10;
    st.analysedTests[1].analysed = true;
    const ChartDataResult r = chartData(ChartData::Scores, st, optionsIn("Metric"));
    ASSERT_EQ(r.series.size(), 1);
    // The record's range is cut to the score points that exist, so two points are drawn and
    // nothing fails.
    EXPECT_EQ(r.series[0].x, (QVector<double>{10, 20}));
}

TEST(ChartSeries, ATestTheAnalysisLeftOutIsReportedAndDrawnEmpty)
{
    AnalysisState st = tickedRaw({point(0, 0), point(1000, 2000)});
    // The second ticked record copies the first, but the analysis has a record only for the first.
    st.tickedTests.push_back(st.tickedTests[1]);   // two ticked, only the first analysed
    st.analysedTests = RecordArray(2);
    st.analysedTests[1].firstIndex = 1;
    st.analysedTests[1].lastIndex = 1;
    st.analysedTests[1].analysed = true;
    st.peakPoints = {DataPoint{}, point(1000, 3000)};
    for (ChartData kind : {ChartData::Peaks, ChartData::Scores}) {
        const ChartDataResult r = chartData(kind, st, optionsIn("Metric"));
        EXPECT_TRUE(r.incomplete);
        ASSERT_EQ(r.series.size(), 2);
        // The test left out is kept as an empty series, so series stay aligned with the ticked
        // tests and their legends.
        EXPECT_TRUE(r.series[1].x.isEmpty());
    }
    // Raw points need no analysis, so the raw tab is never flagged incomplete here.
    EXPECT_FALSE(chartData(ChartData::Raw, st, optionsIn("Metric")).incomplete);
}

TEST(ChartSeries, RangesOutsideTheArraysAndEmptyTestsDrawNothing)
{
    AnalysisState st = tickedRaw({point(0, 0), point(1000, 2000)});
    // last = first − 1 is an empty test and draws no points.
    st.tickedTests[1].firstIndex = 3;   // a test without points: last = first - 1
    st.tickedTests[1].lastIndex = 2;
    EXPECT_TRUE(chartData(ChartData::Raw, st, optionsIn("Metric")).series[0].x.isEmpty());
    st.tickedTests[1].firstIndex = -5;
    st.tickedTests[1].lastIndex = 900;
    // Indices far outside the arrays are cut to what the arrays hold, giving three points instead
    // of a read past either end.
    EXPECT_EQ(chartData(ChartData::Raw, st, optionsIn("Metric")).series[0].x.size(), 3);
}

TEST(ChartSeries, TheTestJustRunIsOneSeriesFromIndexOne)
{
    AnalysisState st;
    st.rawPoints = {point(999, 999), point(1000, 2000), point(2000, 2500)};
    // Ticked records are present, but in new-test mode they are ignored.
    st.tickedTests = RecordArray(3);   // stale ticked records do not count
    SeriesOptions o = optionsIn("Metric");
    o.newTest = true;
    o.newTestModel = kQrtvModel;
    const ChartDataResult r = chartData(ChartData::Raw, st, o);
    ASSERT_EQ(r.series.size(), 1);
    // Only indices 1 and 2 are drawn; the point at index 0 is skipped. The QRTV model turns 1000
    // (1 mm) into 0.28.
    EXPECT_EQ(r.series[0].x.size(), 2);
    EXPECT_NEAR(r.series[0].x[0], 0.28, 1e-6);
}

TEST(ChartSeries, Legends)
{
    EXPECT_EQ(newTestLegend(QDate(2016, 3, 5)), QStringLiteral("New Test - 05 Mar 2016"));
    AnalysisState st;
    st.tickedTests = RecordArray(3);
    st.tickedTests[1].legendLabel = "12 - Ann - 3/05/2016";
    st.tickedTests[2].legendLabel = "Best result from Ann";
    // Without a new test, the legends are the ticked records' labels from index 1, in order.
    EXPECT_EQ(chartLegends(st, false, QDate(2016, 3, 5)),
              (QStringList{QStringLiteral("12 - Ann - 3/05/2016"), QStringLiteral("Best result from Ann")}));
    // With a new test there is one legend, "New Test - " followed by the day, the short month name
    // and the year.
    EXPECT_EQ(chartLegends(st, true, QDate(2016, 3, 5)), QStringList{QStringLiteral("New Test - 05 Mar 2016")});
}
