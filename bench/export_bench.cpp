// The export command on large databases, as the operator runs it (Export
// button, every file through QSaveFile on disk): the raw-data files of 1,000
// tests of 2,000 points each, and the web-upload file of 10,000 tests with
// their points (200 or 2,000 each; and without the raw-data lines).

#include "bench_database.h"
#include "common/services.h"
#include "export/export.h"
#include "qt_bench_main.h"
#include "store_folder.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace talvo;

// Each test's points one after another, as the program stores them (a test at a time).
const char* const kSelectTests = R"SQL(
SELECT 'Sharpness', date('2016-01-01', '+' || (i % 3650) || ' days'),
  printf('%02d:%02d:%02d', 6 + i % 12, i % 60, (i * 7) % 60), 'Blade ' || (i % 200), 'Used',
  'Person ' || (i % 40), 'Plant ' || (i % 5), 'Dept ' || (i % 12), 'Species ' || (i % 7),
  'Task ' || (i % 25), 'Ref ' || (i % 9), 'Trouble ' || (i % 11), round(5 + ((i * 37) % 500) / 100.0, 2),
  'Grind ' || (i % 4), 'Stone ' || (i % 6), 'Steel ' || (i % 8), 'memo of test ' || i, 'No', 'EDG520e',
  'Standard Mode', '', 8.0, 'Average', round(1 + (i % 300) / 100.0, 2), round(0.5 + (i % 200) / 100.0, 2),
  round((i % 50) / 100.0, 2), round(5 + (i % 450) / 100.0, 2), round(5 + (i % 420) / 100.0, 2)
FROM n
)SQL";

const char* const kSelectPoints = R"SQL(
SELECT t.TestID, j * 30, 2000 + (j * 37 + t.TestID) % 2500 - 300, j FROM t_KnifeTests t, k ORDER BY t.TestID, j
)SQL";

class Host final : public ExportHost {
public:
    QString fieldCaption(const QString& label) override { return label; }
    AnalysisContext analysisContext() override { return {}; }
    AnalysisNotifier& analysisNotifier() override { return notifier; }
    SilentNotifier notifier;
};

class AllTests final : public ListedTests {
public:
    explicit AllTests(int count) : count_(count) {}
    bool listed(std::vector<qint64>* ids, QString*) override { return all(ids, nullptr); }
    bool ticked(std::vector<qint64>* ids, QString*) override { return all(ids, nullptr); }
    bool all(std::vector<qint64>* ids, QString*) override
    {
        ids->clear();
        for (int i = 1; i <= count_; ++i)
            ids->push_back(i);
        return true;
    }

private:
    int count_;
};

// One database of the given size and the export over it.
struct World : StoreFolder {
    // The export runs on real time: its repaints of the progress bar are part of what it costs.
    SystemClock realClock;
    Services realTime{prompter_, realClock, feedback_, keyTranslator()};
    Host host;
    AllTests list;
    ExportPanel panel;
    ExportStore exportStore{*store_};
    SaveFileOutputs outputs;
    ExportSelection selection{prompter_, list, exportStore};
    Exporter exporter{realTime, panel, selection, exportStore, outputs, host};
    bool ok = false;
    int runs = 0;

    World(int tests, int points) : list(tests)
    {
        prompter_.allowUnexpected();
        const QString path = folderPath(QStringLiteral("knifedata.tlv"));
        if (!fillBenchDatabase(path, tests, kSelectTests, points, kSelectPoints) || !openDatabase(path))
            return;
        panel.enableExportOptions();
        panel.setMode(ExportMode::All);
        ok = true;
    }

    // A fresh folder for each export (files of earlier runs would be replaced),
    // kept until the end: the file system's work for deleted files is not the export's.
    QString freshFolder(int run)
    {
        const QString folder = folderPath(QStringLiteral("out%1/").arg(run));
        QDir().mkpath(folder);
        return folder;
    }

    qint64 bytesIn(const QString& folder) const
    {
        qint64 total = 0;
        for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files))
            total += f.size();
        return total;
    }
};

std::unique_ptr<World> g_rawData;
std::unique_ptr<World> g_web;

void runExport(benchmark::State& state, World& w, bool data, bool web, bool infoOnly)
{
    if (!w.ok) {
        state.SkipWithError("could not build the database");
        return;
    }
    qint64 bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString folder = w.freshFolder(w.runs++);
        w.panel.setDestination(folder);
        w.panel.exportDataBox()->setChecked(data);
        w.panel.exportInfoBox()->setChecked(false);
        w.panel.webExportBox()->setChecked(web);
        w.panel.testInfoOnlyBox()->setChecked(infoOnly);
        w.prompter_.clear();
        state.ResumeTiming();
        w.exporter.cbExportClick();
        state.PauseTiming();
        bytes = w.bytesIn(folder);
        if (w.prompter_.texts() != QStringList{QStringLiteral("Export Complete")}) {
            state.SkipWithError(qPrintable(w.prompter_.texts().join(QLatin1Char('\n'))));
            break;
        }
        state.ResumeTiming();
    }
    state.counters["MB written"] = double(bytes) / (1024.0 * 1024.0);
}

void BM_RawDataFiles_1000Tests_2000Points(benchmark::State& state)
{
    if (!g_rawData)
        g_rawData = std::make_unique<World>(1000, 2000);
    runExport(state, *g_rawData, true, false, false);
}
BENCHMARK(BM_RawDataFiles_1000Tests_2000Points)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_WebFile_10000Tests_200Points(benchmark::State& state)
{
    if (!g_web)
        g_web = std::make_unique<World>(10000, 200);
    runExport(state, *g_web, false, true, state.range(0) == 1);
}
// Argument 1: "Only include Test Info".
BENCHMARK(BM_WebFile_10000Tests_200Points)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The same with 2,000 points per test (20 million raw-data lines, about
// 800 MB of file); the database takes a while to make and about 1 GB.
std::unique_ptr<World> g_webLarge;

void BM_WebFile_10000Tests_2000Points(benchmark::State& state)
{
    if (!g_webLarge)
        g_webLarge = std::make_unique<World>(10000, 2000);
    runExport(state, *g_webLarge, false, true, false);
}
BENCHMARK(BM_WebFile_10000Tests_2000Points)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return runQtBenchmarks(argc, argv, [] {
        // Each world leaves the working folder as it found it: the last made goes first.
        g_webLarge.reset();
        g_web.reset();
        g_rawData.reset();
    });
}
