// The run of a test: from the last byte of a tester's dump to the stored test
// (framing, parsing, analysis, the one-transaction store of the row and its
// points), what a wait costs (the processor time used while the program
// pauses or waits for a timed call), and how close to its time a timed call comes.

#include "scripted_prompter.h"
#include "qt_bench_main.h"
#include "staggered_waits.h"
#include "tester_sim.h"

#include "analysis/points.h"
#include "common/clock.h"
#include "instrument/run/run_controller.h"
#include "shell/main_window.h"
#include "shell/program.h"
#include "store/database.h"
#include "store/settings_model.h"
#include "store/store.h"
#include "testinfo/new_test_panel.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>

using namespace talvo;

namespace {

double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double wallSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// A program in a folder of its own, with every box answered No or OK.
struct BenchProgram {
    BenchProgram()
    {
        QDir::setCurrent(dir.path());
        prompter.allowUnexpected();
        Program::Options o;
        o.prompter = &prompter;
        o.clock = &clock;
        o.showMainWindow = false;
        program = std::make_unique<Program>(std::move(o));
        program->start();
        SettingsModel& s = program->settings();
        s.curDeviceModel = s.defaultDevice = QStringLiteral("EDG520e");
        s.autoSave = true;
        NewTestPanel& p = *program->mainWindow()->newTestPanel();
        for (const auto& f : infoFields())
            if (f.checkOrder > 0 && f.entryKind != EntryKind::DatePicker && f.entryKind != EntryKind::TimePicker)
                p.setFieldText(f.field, QStringLiteral("bench"));
    }
    QTemporaryDir dir;
    ScriptedPrompter prompter;
    SystemClock clock;
    std::unique_ptr<Program> program;
};

std::unique_ptr<BenchProgram> g_bench;   // made on first use, gone before the application

BenchProgram& bench()
{
    if (!g_bench)
        g_bench = std::make_unique<BenchProgram>();
    return *g_bench;
}

// The dump of a 5,000-point test arrives; the timed part begins with its last
// chunk ("Z" CR LF) and ends when the test is stored.
void BM_LastDumpByteToStoredTest(benchmark::State& state)
{
    BenchProgram& b = bench();
    RunController& c = b.program->controller();
    sim::Curve curve;
    curve.points = int(state.range(0));
    curve.flatPoints = 400;
    curve.cuts = 40;
    curve.step = 6;   // positions stay within the 16-bit field
    const std::string dump = sim::dumpText(curve);
    const QString body = QString::fromLatin1(dump.substr(0, dump.size() - 3));
    const QString last = QStringLiteral("Z\r\n");
    Database& db = b.program->store().database();
    for (auto _ : state) {
        state.PauseTiming();
        c.clearRxBuffer();
        c.beginCapture();
        b.program->analysis().rawPoints.assign(1, DataPoint{});
        c.serialLink().receive(body.toLatin1());
        state.ResumeTiming();
        // The receive handler frames the dump; the controller takes it up
        // once the handler has returned.
        c.serialLink().receive(last.toLatin1());
        QCoreApplication::sendPostedEvents(&c, QEvent::MetaCall);
        if (!c.flags().testSaved)
            state.SkipWithError(("the test was not stored: " + b.prompter.texts().join(QStringLiteral(" / ")).toStdString()).c_str());
    }
    state.counters["points"] = double(curve.points);
    QSqlQuery q = db.selectBound(QStringLiteral("SELECT count(*) FROM t_KnifeTests"));
    state.counters["tests_stored"] = q.next() ? q.value(0).toDouble() : 0.0;
}

// Processor time while waiting, as a share of the time waited.
void reportCpu(benchmark::State& state, double cpu, double wall)
{
    state.counters["cpu_percent"] = wall > 0 ? 100.0 * cpu / wall : 0.0;
    state.counters["waited_s"] = wall;
}

void BM_PauseCpu(benchmark::State& state)
{
    SystemClock clock;
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        const double c0 = processCpuSeconds(), w0 = wallSeconds();
        clock.pause(double(state.range(0)) / 1000.0);
        cpu += processCpuSeconds() - c0;
        wall += wallSeconds() - w0;
    }
    reportCpu(state, cpu, wall);
}

void BM_TimedCallWaitCpu(benchmark::State& state)
{
    SystemClock clock;
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        const double c0 = processCpuSeconds(), w0 = wallSeconds();
        QEventLoop loop;
        clock.callAfter(int(state.range(0)), &loop, [&loop] { loop.quit(); });
        loop.exec();
        cpu += processCpuSeconds() - c0;
        wall += wallSeconds() - w0;
    }
    reportCpu(state, cpu, wall);
}

// Timed calls of the real clock begun at different points of the second: how
// far from the time asked the earliest and the latest came, in ms (negative:
// early), and how many came early (there must be none).
void BM_TimedCallMargin(benchmark::State& state)
{
    SystemClock clock;
    QObject context;
    const int ms = int(state.range(0));
    double earliest = 1e9, latest = -1e9;
    int early = 0, calls = 0;
    for (auto _ : state) {
        const auto lengths = talvo::testing::measureStaggeredWaits(16, 71, [&](int, std::function<void()> ended) {
            clock.callAfter(ms, &context, std::move(ended));
        });
        for (const auto length : lengths) {
            const double margin = double(length.count()) / 1e6 - ms;
            earliest = std::min(earliest, margin);
            latest = std::max(latest, margin);
            early += margin < 0 ? 1 : 0;
            ++calls;
        }
    }
    state.counters["earliest_ms"] = earliest;
    state.counters["latest_ms"] = latest;
    state.counters["early_calls"] = early;
    state.counters["calls"] = calls;
}

} // namespace

BENCHMARK(BM_LastDumpByteToStoredTest)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PauseCpu)->Arg(1000)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimedCallWaitCpu)->Arg(1000)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimedCallMargin)->Arg(1000)->Arg(2000)->Arg(5000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return runQtBenchmarks(argc, argv, [] {
        g_bench.reset();
    });
}
