// Start-up to a responsive main window on an existing database of 100,000
// tests (ten points each, filled pick lists): the whole load sequence, the
// window shown and its first events handled.

#include "shell/main_window.h"
#include "shell/program.h"
#include "scripted_prompter.h"
#include "store/database.h"
#include "store/schema.h"

#include <QApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// The program with the benchmark's prompter and the real clock.
talvo::Program::Options programOptions(talvo::Prompter& prompter)
{
    // One clock for every program built from these options; being static, it outlives each call,
    // so the pointer kept in the options stays valid for the whole run.
    static talvo::SystemClock clock;
    talvo::Program::Options o;
    o.prompter = &prompter;
    o.clock = &clock;
    return o;
}

} // namespace

namespace {

// 100,000 tests at ten points each make 1,000,000 point rows.
constexpr int kTests = 100000;
constexpr int kPointsPerTest = 10;

// Creates the schema, then fills it over a connection of its own inside one transaction; returns
// false as soon as any step fails.
bool fillDatabase(const QString& path)
{
    QString error;
    if (!talvo::createDatabase(path, &error)) {
        std::fprintf(stderr, "createDatabase: %s\n", qPrintable(error));
        return false;
    }
    bool ok = true;
    {
        // The inner block ends this handle and both queries before removeDatabase is called below,
        // so no handle still uses the connection when it is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_fill"));
        db.setDatabaseName(path);
        // If opening or beginning the transaction fails, ok is false and the fill loop never runs.
        ok = db.open() && db.transaction();
        QSqlQuery test(db);
        test.prepare(QStringLiteral(
            "INSERT INTO t_KnifeTests (TestRef, TestDate, TestTime, KnifeID, KnifeCond, PersonID, PlantID, "
            "DepartID, SpeciesID, TaskID, Referredby, TroubleTask, Score, GrindMethod, StoneMethod, SteelMethod, "
            "TestMemo, IgnorePeak, DeviceModelUsed, TestType, AcceptDecision, AcceptLimitHigh, ScoreType, "
            "MaxForce, AvgForce, PreLoadForce, TipScore, NonTipScore) "
            "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
        QSqlQuery point(db);
        point.prepare(QStringLiteral("INSERT INTO t_KnifeTestData (TestID, Distance, Force, SortKey) VALUES (?,?,?,?)"));
        const QDate first(2020, 1, 1);
        for (int i = 1; ok && i <= kTests; ++i) {
            // Forty distinct values per pick-list column: for i = 41, n is "1", giving "Blade 1",
            // "Person 1" and so on.
            const QString n = QString::number(i % 40);
            // The 28 values are in the order of the 28 columns. The date cycles through 2000 days,
            // and the minute is i % 60 padded to two digits (i = 5 gives "10:05:00").
            const QVariantList values = {
                QStringLiteral("Sharpness"), first.addDays(i % 2000).toString(Qt::ISODate),
                QStringLiteral("10:%1:00").arg(i % 60, 2, 10, QLatin1Char('0')),
                QStringLiteral("Blade ") + n, QStringLiteral("Used"), QStringLiteral("Person ") + n,
                QStringLiteral("Plant ") + n, QStringLiteral("Dept ") + n, QStringLiteral("Species ") + n,
                QStringLiteral("Task ") + n, QStringLiteral("Ref ") + n, QStringLiteral("Trouble ") + n,
                8.25, QStringLiteral("Grind ") + n, QStringLiteral("Stone ") + n, QStringLiteral("Steel ") + n,
                QStringLiteral("memo"), QStringLiteral("No"), QStringLiteral("EDG520e"),
                QStringLiteral("Standard Mode"), QString(), 8.0, QStringLiteral("Average"),
                3.5, 2.5, 0.5, 8.5, 8.0};
            for (const QVariant& v : values)
                test.addBindValue(v);
            ok = test.exec();
            for (int k = 1; ok && k <= kPointsPerTest; ++k) {
                // Each point names its test by the loop counter i, not by an id read back from the
                // insert.
                point.addBindValue(i);
                // For k = 3, the distance is 3000, the force is 2000 + 111 = 2111 and the sort key
                // is 3.
                point.addBindValue(k * 1000);
                point.addBindValue(2000 + (k * 37) % 500);
                point.addBindValue(k);
                ok = point.exec();
            }
        }
        // Both errors are printed because either statement may be the one that failed.
        if (!ok)
            std::fprintf(stderr, "fill: %s %s\n", qPrintable(test.lastError().text()),
                         qPrintable(point.lastError().text()));
        // After a failure the commit is skipped, so nothing is committed.
        ok = ok && db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_fill"));
    return ok;
}

void BM_StartupOnLargeDatabase(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    // The program is started in this folder, where the filled file is named knifedata.tlv.
    QDir::setCurrent(dir.path());
    if (!fillDatabase(dir.filePath(QStringLiteral("knifedata.tlv")))) {
        state.SkipWithError("could not build the database");
        return;
    }
    {
        // Bring the pick lists up to date once (an upgraded database has them).
        talvo::ScriptedPrompter prompter;
        prompter.allowUnexpected();
        // The first start updates the pick lists outside the timed loop, so each timed start works
        // on an already current database.
        talvo::Program warm(programOptions(prompter));
        warm.start();
    }
    for (auto _ : state) {
        talvo::ScriptedPrompter prompter;
        prompter.allowUnexpected();
        auto program = std::make_unique<talvo::Program>(programOptions(prompter));
        program->start();
        // Handles the events pending once the window has been shown.
        QCoreApplication::processEvents();   // the first events: the window is responsive
        benchmark::DoNotOptimize(program->mainWindow()->isVisible());
        // Tearing the program down is left out of the timing.
        state.PauseTiming();
        program.reset();
        state.ResumeTiming();
    }
    QDir::setCurrent(previous);
}
BENCHMARK(BM_StartupOnLargeDatabase)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // A caller's choice of platform is kept; otherwise the offscreen platform is used, so no
    // display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application object has to exist before any program, and so any window, is built.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
