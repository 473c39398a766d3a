// Charting the ticked tests: 20 stored sharpness tests of 2,000 points each,
// from the button to the drawn chart (points read from the database, the
// analysis, the series, the formatting and the overlays, the replot), on the
// raw and on the score tab; and the redraw after a zoom by dragging.

#include "fake_clock.h"
#include "recording_feedback.h"
#include "recording_notifier.h"
#include "recording_store_host.h"
#include "sample_curves.h"
#include "scripted_prompter.h"

#include "results/best_result_options.h"
#include "results/chart_controller.h"
#include "results/chart_host.h"
#include "results/chart_store.h"
#include "results/ticked_tests.h"
#include "store/new_database.h"
#include "store/store.h"
#include "store/test_writer.h"

#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include <memory>

namespace {

using namespace talvo;

constexpr int kTests = 20;
constexpr int kPoints = 2000;

class Ticked final : public TickedTestSource {
public:
    QList<TickedRow> tickedRows(const QString&) const override { return rows; }
    QString bestResultValue(BestCurveMode) const override { return {}; }
    QList<TickedRow> rows;
};

class Host final : public ChartHost {
public:
    AnalysisContext analysisContext() override { return {}; }
    int strokeLength() override { return 220; }
    bool suppressScoreZones() override { return false; }
    QString translate(const QString&) override { return {}; }
    void showViewGraphsTab() override {}
};

// Everything the charts need, on a database of 20 ticked tests.
struct Bench {
    QTemporaryDir dir;
    QString previous = QDir::currentPath();
    SettingsModel settings;
    ScriptedPrompter prompter;
    FakeClock clock;
    RecordingFeedback feedback;
    Services services{prompter, clock, feedback};
    RecordingStoreHost storeHost;
    RecordingNotifier notifier;
    AnalysisState runState;
    Ticked ticked;
    Host host;
    std::unique_ptr<Store> store;
    std::unique_ptr<ChartStore> chartStore;
    QTabWidget tabs;
    QCustomPlot* plot = nullptr;
    BestResultOptions best;
    std::unique_ptr<ChartController> charts;

    Bench()
    {
        QDir::setCurrent(dir.path());
        prompter.allowUnexpected();
        store = std::make_unique<Store>(settings, services, storeHost);
        const QString path = dir.filePath(QStringLiteral("bench.tlv"));
        createDatabase(path);
        store->database().setPath(path);
        store->database().openDBaseConnection();
        for (int t = 0; t < kTests; ++t) {
            NewTestRow row;
            row.TestRef = QStringLiteral("Sharpness");
            row.TestDate = QDate(2026, 1, 14);
            row.Score = 7.0 + t * 0.1;
            row.DeviceModelUsed = QStringLiteral("EDG520e");
            const auto id = insertTestWithPoints(store->database(), row,
                                                 asDumpPoints(makeSharpnessCurve(kPoints, std::uint32_t(t + 1))));
            ticked.rows.append({QString::number(id.value_or(0)), QStringLiteral("Ann"), QStringLiteral("1/14/2026"),
                                QString::number(row.Score), QStringLiteral("No"), row.DeviceModelUsed,
                                row.TestRef});
        }
        chartStore = std::make_unique<ChartStore>(store->database());
        for (const char* caption : {"Ra&w Test Data", " C&lean Test Data", "&Score"})
            tabs.addTab(new QWidget, QString::fromLatin1(caption));
        plot = new QCustomPlot(&tabs);
        plot->setGeometry(10, 30, 1240, 330);
        tabs.resize(1270, 380);
        tabs.show();
        QCoreApplication::processEvents();
        ChartParts parts{services, settings, runState, notifier, host, *chartStore, ticked, best};
        charts = std::make_unique<ChartController>(parts, *plot, tabs);
    }
    ~Bench()
    {
        charts.reset();
        QDir::setCurrent(previous);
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

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
