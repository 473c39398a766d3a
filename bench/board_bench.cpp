// Board runs: the cost of one acquisition tick (read both channels, convert,
// append a point, check the force limit and the travel guards, format the
// live labels); an hour of live force and an hour of capture at 50 readings a
// second through the timer on the fake clock, with the process's resident
// memory before and after; and how long a 10 s grip test really lasts, on the
// fake clock and on the real one (its length counts ticks).
#include "fake_clock.h"
#include "recording_feedback.h"
#include "scripted_prompter.h"
#include "qt_bench_main.h"
#include "simulated_daq_board.h"
#include "analysis/points.h"
#include "common/services.h"
#include "instrument/board/board_run.h"
#include "instrument/run/run_controller.h"
#include "store/settings_model.h"

#include <QElapsedTimer>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

using namespace talvo;

class BenchHost final : public RunHost, public TestSaving {
public:
    bool saveTestData(RunController&) override
    {
        ++saves;
        if (onSave)
            onSave();
        return true;
    }
    bool saving() const override { return false; }
    void startTest() override {}
    void writePeakInfoFile(const QString&) override {}
    bool saveDefaultSetting(const QString&) override { return true; }
    int saves = 0;
    std::function<void()> onSave;
};

// Resident memory of the process, kB.
long residentKb()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// A board model at 50 readings a second with a motor and a load cell.
struct Rig {
    explicit Rig(Clock& clock) : services{prompts, clock, feedback, keyTranslator()}
    {
        prompts.allowUnexpected();
        board.setClock(&clock);
        board.keepCallLog(false);
        settings.curDeviceModel = QStringLiteral("EDG410c");
        settings.curTestType = QStringLiteral("Sharpness");
        settings.minTrav = 30;
        settings.maxTrav = 200;
        settings.loadCellGainValue = 10.0f;
        controller = std::make_unique<RunController>(board, settings, analysis, services, host, host);
        controller->configurePorts();
        controller->linkConfig().sampleRateHz = 50;
        run().setAcquisitionInterval(20);
        board.setMotor(4, 12, 100.0 / voltsToPosition(timesCos45(1.0)), 0.0);
        board.setForceProfile([](double ms) { return 0.5 + 0.1 * std::sin(ms / 100.0); });
    }
    BoardRun& run() { return controller->boardRun(); }

    ScriptedPrompter prompts;
    RecordingFeedback feedback;
    Services services;
    SimulatedDaqBoard board;
    SettingsModel settings;
    AnalysisState analysis;
    BenchHost host;
    std::unique_ptr<RunController> controller;
};

// One tick with capture on and the guards of a downward motion armed. A
// capture is started afresh every 200,000 points.
std::unique_ptr<Rig> captureRig(Clock& clock)
{
    auto rig = std::make_unique<Rig>(clock);
    rig->run().cbChkMotionClick(MotionEntry::BladeDown);   // the motor stands still (speed 0)
    rig->run().stopAcquisition();
    rig->controller->startTest({});
    rig->run().stopAcquisition();   // the bench ticks by itself
    return rig;
}

void BM_BoardTick(benchmark::State& state)
{
    FakeClock clock;
    std::unique_ptr<Rig> rig = captureRig(clock);
    std::size_t points = 0;
    bool quiet = true;
    for (auto _ : state) {
        rig->run().tmrConvertTimer();
        if (rig->analysis.rawPoints.size() > 200000) {
            state.PauseTiming();
            points += rig->analysis.rawPoints.size();
            quiet = quiet && rig->prompts.shown().isEmpty();
            rig = captureRig(clock);
            state.ResumeTiming();
        }
    }
    points += rig->analysis.rawPoints.size();
    benchmark::DoNotOptimize(points);
    if (!quiet || !rig->prompts.shown().isEmpty())
        state.SkipWithError("a box was shown");
    state.counters["points"] = double(points);
}
BENCHMARK(BM_BoardTick)->Unit(benchmark::kMicrosecond);

// An hour at 50 readings a second through the timer on the fake clock:
// live force only (nothing kept), or a capture (every point kept).
void BM_HourAt50Hz(benchmark::State& state)
{
    const bool capture = state.range(0) != 0;
    long growthKb = 0, secondHourKb = 0, keptKb = 0;
    std::size_t points = 0, capacity = 0;
    for (auto _ : state) {
        FakeClock clock;
        Rig rig(clock);
        clock.advance(1.0);
        rig.run().cbPreloadingClick();
        if (capture)
            rig.controller->startTest({});
        clock.advance(60.0);   // warm up
        const long before = residentKb();
        clock.advance(3600.0);
        const long afterHour = residentKb();
        growthKb = afterHour - before;
        if (!capture) {
            // Live force keeps nothing: a second hour adds nothing either.
            clock.advance(3600.0);
            secondHourKb = residentKb() - afterHour;
        }
        points = rig.analysis.rawPoints.size();
        capacity = rig.analysis.rawPoints.capacity();
        keptKb = long(points * sizeof(DataPoint) / 1024);
        if (rig.run().tickCount() < (capture ? 182000 : 362000))
            state.SkipWithError("ticks missing");
    }
    state.counters["points"] = double(points);
    state.counters["capacity_per_point"] = points ? double(capacity) / double(points) : 0.0;
    state.counters["rss_growth_kB"] = double(growthKb);
    if (!capture)
        state.counters["rss_growth_2nd_hour_kB"] = double(secondHourKb);
    state.counters["points_kB"] = double(keptKb);
}
BENCHMARK(BM_HourAt50Hz)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// A 10 s grip test at 50 readings a second; drift = its length less 10 s.
double gripTestMs(Clock& clock, const std::function<void(const std::function<bool()>&)>& runUntil)
{
    Rig rig(clock);
    rig.settings.gripTester = true;
    rig.settings.gripTestDuration = QStringLiteral("10");
    rig.settings.autoSave = true;
    qint64 saved = -1;
    rig.host.onSave = [&] { saved = clock.monotonicMs(); };
    const qint64 start = clock.monotonicMs();
    rig.controller->startTest(StartRequest{});
    runUntil([&] { return saved >= 0; });
    if (rig.analysis.rawPoints.size() != 502)
        return -1e9;
    return double(saved - start);
}

void BM_GripDriftFakeClock(benchmark::State& state)
{
    double drift = 0;
    for (auto _ : state) {
        FakeClock clock;
        const double ms = gripTestMs(clock, [&](const std::function<bool()>& done) {
            while (!done())
                clock.advance(0.001);
        });
        drift = ms - 10000.0;
    }
    state.counters["drift_ms"] = drift;
}
BENCHMARK(BM_GripDriftFakeClock)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_GripDriftRealClock(benchmark::State& state)
{
    double drift = 0;
    for (auto _ : state) {
        SystemClock clock;
        const double ms = gripTestMs(clock, [](const std::function<bool()>& done) {
            while (!done())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        });
        drift = ms - 10000.0;
    }
    state.counters["drift_ms"] = drift;
}
BENCHMARK(BM_GripDriftRealClock)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv) { return runQtBenchmarks(argc, argv); }
