// Charting the ticked tests: 20 stored sharpness tests of 2,000 points each,
// from the button to the drawn chart (points read from the database, the
// analysis, the series, the formatting and the overlays, the replot), on the
// raw and on the score tab; and the redraw after a zoom by dragging.

#include "chart_doubles.h"
#include "qt_bench_main.h"
#include "recording_notifier.h"
#include "sample_curves.h"
#include "store_folder.h"

#include "results/best_result_options.h"
#include "results/chart_controller.h"
#include "results/chart_store.h"
#include "store/knife_test_writer.h"

#include <QApplication>
#include <QTabWidget>
#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include <cstdio>
#include <memory>

namespace {

using namespace talvo;
using talvo::test::addChartTabs;
using talvo::test::FakeChartHost;
using talvo::test::FakeTickedSource;

constexpr int kTests = 20;
constexpr int kPoints = 2000;

// Everything the charts need, on a database of 20 ticked tests.
struct Bench : StoreFolder {
    RecordingNotifier notifier;
    AnalysisState runState;
    FakeTickedSource ticked;
    FakeChartHost host;
    std::unique_ptr<ChartStore> chartStore;
    QTabWidget tabs;
    QCustomPlot* plot = addChartTabs(tabs);
    BestResultOptions best;
    std::unique_ptr<ChartController> charts;

    Bench()
    {
        prompter_.allowUnexpected();
        QString error;
        if (!openNewDatabase(QStringLiteral("bench.tlv"), &error))
            std::fprintf(stderr, "%s\n", qPrintable(error));
        for (int t = 0; t < kTests; ++t)
            storeAndTick(t);
        chartStore = std::make_unique<ChartStore>(db());
        plot->setGeometry(10, 30, 1240, 330);
        tabs.resize(1270, 380);
        tabs.show();
        QCoreApplication::processEvents();
        ChartParts parts{services_, settings_, runState, notifier, host, *chartStore, ticked, best};
        charts = std::make_unique<ChartController>(parts, *plot, tabs);
    }

    // The t-th sharpness test, stored with its points and ticked in the list.
    void storeAndTick(int t)
    {
        NewTestRow row;
        row.TestRef = QStringLiteral("Sharpness");
        row.TestDate = QDate(2026, 1, 14);
        row.Score = 7.0 + t * 0.1;
        row.DeviceModelUsed = QStringLiteral("EDG520e");
        const auto id = insertTestWithPoints(db(), row, asDumpPoints(makeSharpnessCurve(kPoints, std::uint32_t(t + 1))));
        ticked.rows.append({QString::number(id.value_or(0)), QStringLiteral("Ann"), QStringLiteral("1/14/2026"),
                            QString::number(row.Score), QStringLiteral("No"), row.DeviceModelUsed, row.TestRef});
    }
};

void chartTicked(benchmark::State& state, ChartTab tab)
{
    Bench b;
    b.tabs.setCurrentIndex(int(tab));
    for (auto _ : state) {
        b.charts->cbChartitClick();
        benchmark::DoNotOptimize(b.charts->chart().seriesCount());
    }
    if (b.charts->chart().seriesCount() != kTests)
        state.SkipWithError("the ticked tests were not charted");
}

void BM_ChartTwentyTickedTestsRawTab(benchmark::State& state) { chartTicked(state, ChartTab::Raw); }
void BM_ChartTwentyTickedTestsScoreTab(benchmark::State& state) { chartTicked(state, ChartTab::Score); }
BENCHMARK(BM_ChartTwentyTickedTestsRawTab)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ChartTwentyTickedTestsScoreTab)->Unit(benchmark::kMillisecond)->UseRealTime();

void replotAfterZoom(benchmark::State& state, ChartTab tab)
{
    Bench b;
    b.tabs.setCurrentIndex(int(tab));
    b.charts->cbChartitClick();
    const double yLow = tab == ChartTab::Score ? 6 : 1;
    const double yHigh = tab == ChartTab::Score ? 9.5 : 6;
    bool wide = false;
    for (auto _ : state) {
        // What a drag does: the new ranges, then the overlays and the replot.
        wide = !wide;
        b.charts->chart().zoomTo(wide ? 2 : 10, wide ? 60 : 40, yLow, yHigh);
        benchmark::DoNotOptimize(b.charts->chart().overlayCount());
    }
}

void BM_ReplotAfterZoomRawTab(benchmark::State& state) { replotAfterZoom(state, ChartTab::Raw); }
void BM_ReplotAfterZoomScoreTab(benchmark::State& state) { replotAfterZoom(state, ChartTab::Score); }
BENCHMARK(BM_ReplotAfterZoomRawTab)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReplotAfterZoomScoreTab)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) { return runQtBenchmarks(argc, argv); }
