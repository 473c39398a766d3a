// Speed of the test database: storing one test (also side by side with the
// same points inserted through SQLite directly, the yardstick for the save),
// opening with the start-up version check, and re-scoring every stored test on
// a large database.
//
// The large database (10,000 tests x 2,000 points) is built once per run in a
// temporary folder; set TALVO_STORE_BENCH_DB to a file path to keep it and
// reuse it in later runs. The files go into the temporary folder (TMPDIR);
// on a tmpfs the flushes to disk drop out of the figures.

#include "fake_clock.h"
#include "recording_feedback.h"
#include "recording_store_host.h"
#include "sample_curves.h"
#include "scripted_prompter.h"
#include "store/rescore.h"
#include "store/store.h"
#include "store/knife_test_writer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <ctime>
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
QString largeDatabase(Database& db)
{
    static QString path;
    if (!path.isEmpty()) return path;
    const QByteArray keep = qgetenv("TALVO_STORE_BENCH_DB");
    path = keep.isEmpty() ? tempDir().filePath(QStringLiteral("large.tlv")) : QString::fromLocal8Bit(keep);
    db.setPath(path);
    if (QFile::exists(path)) {
        if (db.openFile(path)) {
            QSqlQuery q = db.selectBound(QStringLiteral("SELECT count(*) FROM t_KnifeTests"));
            if (q.next() && q.value(0).toInt() == kTests) return path;
        }
        db.releaseDBaseConnection();
        QFile::remove(path);
    }
    QElapsedTimer t;
    t.start();
    QString error;
    if (!createDatabase(path, &error) || !db.openFile(path, &error)) {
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
        DbTransaction tx(db);
        for (int k = 0; k < 200 && i < kTests; ++k, ++i)
            if (!insertTestWithPoints(db, sampleRow(i), curves[size_t(i) % curves.size()], 1, &error)) {
                std::fprintf(stderr, "insert failed: %s\n", qPrintable(error));
                std::abort();
            }
        tx.commit();
    }
    std::fprintf(stderr, "built %d tests x %d points in %.1f s\n", kTests, kPointsPerTest, t.elapsed() / 1000.0);
    return path;
}

// The store a run of the benchmarks works on, with its services.
struct BenchStore {
    SettingsModel model;
    ScriptedPrompter prompter;  // no box may block; re-scoring ends with one
    FakeClock clock;
    RecordingFeedback feedback;
    RecordingStoreHost host;
    Services services{prompter, clock, feedback, keyTranslator()};
    Store store{model, services, host};
    Database& db() { return store.database(); }
};

void storeOneTest5000Points(benchmark::State& state, BenchStore& b)
{
    const QString path = tempDir().filePath(QStringLiteral("store_one.tlv"));
    if (!QFile::exists(path) && !createDatabase(path)) state.SkipWithError("cannot create the database");
    b.db().setPath(path);
    if (!b.db().openFile(path)) state.SkipWithError("cannot open the database");
    std::vector<DataPoint> pts = makeSharpnessCurve(5000, 2);
    pts.insert(pts.begin(), DataPoint{});
    int i = 0;
    for (auto _ : state) {
        if (!insertTestWithPoints(b.db(), sampleRow(i++), pts, 1)) state.SkipWithError("insert failed");
    }
    state.counters["points"] = 5000;
}

// The yardstick: the same points inserted through SQLite's plain C interface,
// one prepared single-row INSERT stepped per point in one transaction, on a
// connection of its own to a file of the same schema, with the store's journal
// settings (WAL, synchronous=FULL).
class RawInsert {
public:
    explicit RawInsert(const QString& path)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            return;
        sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
        ok_ = sqlite3_prepare_v2(db_, "INSERT INTO t_KnifeTestData (TestID, Distance, Force, SortKey) VALUES (?,?,?,?)",
                                 -1, &ins_, nullptr) == SQLITE_OK;
    }
    ~RawInsert()
    {
        sqlite3_finalize(ins_);
        sqlite3_close(db_);
    }
    bool ok() const { return ok_; }

    bool insert(const std::vector<DataPoint>& pts, std::int64_t testID)
    {
        if (sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
        for (std::size_t i = 1; i < pts.size(); ++i) {
            sqlite3_bind_int64(ins_, 1, testID);
            sqlite3_bind_int(ins_, 2, int(std::nearbyint(pts[i].distance)));
            sqlite3_bind_int(ins_, 3, int(std::nearbyint(pts[i].force)));
            sqlite3_bind_int64(ins_, 4, std::int64_t(i));
            if (sqlite3_step(ins_) != SQLITE_DONE) return false;
            sqlite3_reset(ins_);
        }
        return sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* ins_ = nullptr;
    bool ok_ = false;
};

QString freshFile(const QString& name)
{
    const QString path = tempDir().filePath(name);
    if (!QFile::exists(path) && !createDatabase(path)) return {};
    return path;
}

std::vector<DataPoint> points5000()
{
    std::vector<DataPoint> pts = makeSharpnessCurve(5000, 2);
    pts.insert(pts.begin(), DataPoint{});
    return pts;
}

void rawInsert5000Points(benchmark::State& state, BenchStore&)
{
    RawInsert raw(freshFile(QStringLiteral("raw_one.tlv")));
    if (!raw.ok()) state.SkipWithError("cannot open the raw database");
    const std::vector<DataPoint> pts = points5000();
    std::int64_t id = 0;
    for (auto _ : state)
        if (!raw.insert(pts, ++id)) state.SkipWithError("raw insert failed");
    state.counters["points"] = 5000;
}

// Time spent by this thread on the processor: waits for the disk left out.
std::chrono::nanoseconds threadCpuTime()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

// The store's save and the raw insert, taken in turns within each iteration
// (which goes first alternates) so that both see the same disk and the same
// load; the counters give each one's mean, in wall time and in processor
// time, and the ratios.
void storeSaveAgainstRawInsert(benchmark::State& state, BenchStore& b)
{
    const QString path = freshFile(QStringLiteral("store_side.tlv"));
    b.db().setPath(path);
    if (path.isEmpty() || !b.db().openFile(path)) state.SkipWithError("cannot open the database");
    RawInsert raw(freshFile(QStringLiteral("raw_side.tlv")));
    if (!raw.ok()) state.SkipWithError("cannot open the raw database");
    const std::vector<DataPoint> pts = points5000();
    using Clock = std::chrono::steady_clock;
    struct Spent {
        Clock::duration wall{};
        std::chrono::nanoseconds cpu{};
    } store, rawSide;
    auto timed = [](Spent& spent, auto&& work) {
        const auto w0 = Clock::now();
        const auto c0 = threadCpuTime();
        const bool ok = work();
        spent.cpu += threadCpuTime() - c0;
        spent.wall += Clock::now() - w0;
        return ok;
    };
    std::int64_t n = 0;
    for (auto _ : state) {
        auto storeSave = [&] { return bool(insertTestWithPoints(b.db(), sampleRow(int(n)), pts, 1)); };
        auto rawInsert = [&] { return raw.insert(pts, n + 1); };
        bool ok = true;
        if (n % 2 == 0)
            ok = timed(store, storeSave) && timed(rawSide, rawInsert);
        else
            ok = timed(rawSide, rawInsert) && timed(store, storeSave);
        if (!ok) state.SkipWithError("insert failed");
        ++n;
    }
    if (n == 0) return;
    auto ms = [n](auto d) { return std::chrono::duration<double, std::milli>(d).count() / double(n); };
    state.counters["store_ms"] = ms(store.wall);
    state.counters["raw_ms"] = ms(rawSide.wall);
    state.counters["ratio"] = ms(store.wall) / ms(rawSide.wall);
    state.counters["store_cpu_ms"] = ms(store.cpu);
    state.counters["raw_cpu_ms"] = ms(rawSide.cpu);
    state.counters["cpu_ratio"] = ms(store.cpu) / ms(rawSide.cpu);
}

void openAndVersionCheck(benchmark::State& state, BenchStore& b)
{
    const QString path = largeDatabase(b.db());
    for (auto _ : state) {
        b.db().releaseDBaseConnection();
        b.db().setPath(path);
        // The start-up steps: open, then the database check that ends at the
        // version gate on a current file.
        if (!b.db().openDBaseConnection()) state.SkipWithError("open failed");
        b.store.schema().updateDatabase(true);
        b.db().closeDBaseConnection();
    }
}

void nullRepairOfTheTestTable(benchmark::State& state, BenchStore& b)
{
    b.db().setPath(largeDatabase(b.db()));
    for (auto _ : state) b.store.schema().removeNullValues(QStringLiteral("t_KnifeTests"));
}

void rescoreAllTests(benchmark::State& state, BenchStore& b)
{
    b.db().setPath(largeDatabase(b.db()));
    AnalysisState st;
    AnalysisContext ctx;
    SilentNotifier note;
    Rescorer rescorer(b.db(), b.services, st, ctx, note);
    RescoreOptions options;
    options.testsPerTransaction = int(state.range(0));
    std::int64_t points = 0;
    for (auto _ : state) {
        const RescoreResult r = rescorer.updateAllScores(options);
        if (!r.completed) state.SkipWithError("re-scoring did not complete");
        points += std::int64_t(r.rescored) * kPointsPerTest;
    }
    state.counters["points_per_s"] = benchmark::Counter(double(points), benchmark::Counter::kIsRate);
    state.counters["tests"] = kTests;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchStore b;
    b.prompter.allowUnexpected();
    auto with = [&b](void (*fn)(benchmark::State&, BenchStore&)) {
        return [&b, fn](benchmark::State& state) { fn(state, b); };
    };
    benchmark::RegisterBenchmark("BM_StoreOneTest5000Points", with(storeOneTest5000Points))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_RawSqliteInsert5000Points", with(rawInsert5000Points))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_StoreSaveAgainstRawInsert", with(storeSaveAgainstRawInsert))
        ->Unit(benchmark::kMillisecond)
        ->MinTime(3.0);
    benchmark::RegisterBenchmark("BM_OpenAndVersionCheck", with(openAndVersionCheck))->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_NullRepairOfTheTestTable", with(nullRepairOfTheTestTable))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_RescoreAllTests", with(rescoreAllTests))
        ->Arg(200)
        ->Unit(benchmark::kSecond)
        ->Iterations(1)
        ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    b.db().releaseDBaseConnection();
    return 0;
}
