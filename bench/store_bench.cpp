// Speed of the test database: storing one test, opening with the start-up
// version check, and re-scoring every stored test on a large database.
//
// The large database (10,000 tests x 2,000 points) is built once per run in a
// temporary folder; set TALVO_STORE_BENCH_DB to a file path to keep it and
// reuse it in later runs.

#include "fake_clock.h"
#include "sample_curves.h"
#include "store/database.h"
#include "store/rescore.h"
#include "store/schema.h"
#include "store/test_writer.h"
#include "common/clock.h"
#include "common/feedback.h"
#include "scripted_prompter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace talvo;

namespace {

constexpr int kTests = 10000;
constexpr int kPointsPerTest = 2000;

QTemporaryDir& tempDir()
{
    static QTemporaryDir dir;
    return dir;
}

NewTestRow sampleRow(int i)
{
    NewTestRow r;
    r.TestRef = QStringLiteral("Sharpness");
    r.TestDate = QDate(2026, 1, 1).addDays(i % 300);
    r.TestTime = QTime(8, 0).addSecs(i % 30000);
    r.KnifeID = QStringLiteral("K%1").arg(i % 40);
    r.PersonID = QStringLiteral("Person %1").arg(i % 12);
    r.IgnorePeak = QStringLiteral("No");
    r.DeviceModelUsed = QStringLiteral("EDG520e");
    r.ScoreType = QStringLiteral("Average");
    r.TestType = QStringLiteral("Standard Mode");
    r.Score = 8.5;
    return r;
}

// The large database: built once, then opened as the database in use.
QString largeDatabase()
{
    static QString path;
    if (!path.isEmpty()) return path;
    const QByteArray keep = qgetenv("TALVO_STORE_BENCH_DB");
    path = keep.isEmpty() ? tempDir().filePath(QStringLiteral("large.tlv")) : QString::fromLocal8Bit(keep);
    setDBasePath(path);
    if (QFile::exists(path)) {
        if (openDatabaseFile(path)) {
            QSqlQuery q = selectBound(QStringLiteral("SELECT count(*) FROM t_KnifeTests"));
            if (q.next() && q.value(0).toInt() == kTests) return path;
        }
        releaseDBaseConnection();
        QFile::remove(path);
    }
    QElapsedTimer t;
    t.start();
    QString error;
    if (!createDatabase(path, &error) || !openDatabaseFile(path, &error)) {
        std::fprintf(stderr, "cannot create %s: %s\n", qPrintable(path), qPrintable(error));
        std::abort();
    }
    std::vector<std::vector<DataPoint>> curves;
    for (std::uint32_t s = 1; s <= 16; ++s) {
        std::vector<DataPoint> c = makeSharpnessCurve(kPointsPerTest, s);
        c.insert(c.begin(), DataPoint{});
        curves.push_back(std::move(c));
    }
    for (int i = 0; i < kTests;) {
        DbTransaction tx;
        for (int k = 0; k < 200 && i < kTests; ++k, ++i)
            if (!insertTestWithPoints(sampleRow(i), curves[size_t(i) % curves.size()], 1, &error)) {
                std::fprintf(stderr, "insert failed: %s\n", qPrintable(error));
                std::abort();
            }
        tx.commit();
    }
    std::fprintf(stderr, "built %d tests x %d points in %.1f s\n", kTests, kPointsPerTest, t.elapsed() / 1000.0);
    return path;
}

void BM_StoreOneTest5000Points(benchmark::State& state)
{
    const QString path = tempDir().filePath(QStringLiteral("store_one.tlv"));
    if (!QFile::exists(path) && !createDatabase(path)) state.SkipWithError("cannot create the database");
    setDBasePath(path);
    if (!openDatabaseFile(path)) state.SkipWithError("cannot open the database");
    std::vector<DataPoint> pts = makeSharpnessCurve(5000, 2);
    pts.insert(pts.begin(), DataPoint{});
    int i = 0;
    for (auto _ : state) {
        if (!insertTestWithPoints(sampleRow(i++), pts, 1)) state.SkipWithError("insert failed");
    }
    state.counters["points"] = 5000;
}
BENCHMARK(BM_StoreOneTest5000Points)->Unit(benchmark::kMillisecond);

void BM_OpenAndVersionCheck(benchmark::State& state)
{
    const QString path = largeDatabase();
    for (auto _ : state) {
        releaseDBaseConnection();
        setDBasePath(path);
        // The start-up steps: open, then the database check that ends at the
        // version gate on a current file.
        if (!OpenDBaseConnection()) state.SkipWithError("open failed");
        UpdateDatabase(true);
        CloseDBaseConnection();
    }
}
BENCHMARK(BM_OpenAndVersionCheck)->Unit(benchmark::kMillisecond);

void BM_NullRepairOfTheTestTable(benchmark::State& state)
{
    setDBasePath(largeDatabase());
    for (auto _ : state) RemoveNullValues(QStringLiteral("t_KnifeTests"));
}
BENCHMARK(BM_NullRepairOfTheTestTable)->Unit(benchmark::kMillisecond);

void BM_RescoreAllTests(benchmark::State& state)
{
    setDBasePath(largeDatabase());
    AnalysisState st;
    AnalysisContext ctx;
    SilentNotifier note;
    RescoreContext rc{st, ctx, note};
    rc.testsPerTransaction = int(state.range(0));
    std::int64_t points = 0;
    for (auto _ : state) {
        const RescoreResult r = UpdateAllScores(rc);
        if (!r.completed) state.SkipWithError("re-scoring did not complete");
        points += std::int64_t(r.rescored) * kPointsPerTest;
    }
    state.counters["points_per_s"] = benchmark::Counter(double(points), benchmark::Counter::kIsRate);
    state.counters["tests"] = kTests;
}
BENCHMARK(BM_RescoreAllTests)->Arg(200)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ScriptedPrompter prompter;  // no box may block; re-scoring ends with one
    prompter.allowUnexpected();
    FakeClock clock;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    releaseDBaseConnection();
    return 0;
}
