// A child process for the shared-database test: one program on a working
// folder whose path file names a database that another child uses at the same
// time. It starts as the program does (path file, open, database check, the
// lists read), says "ready" and waits for "go" on its input; then
//
//   store_shared_child save <folder> <run> <count>
//       saves <count> tests the way the run's recorder does (one transaction
//       each, tried again while the other program holds the file), one
//       "saved <TestID> <KnifeID>" or "failed <why>" line each, then stores a
//       setting in a transaction that reads first ("settings ok"/"settings failed");
//   store_shared_child rescore <folder> <rounds>
//       runs Update Scores and exports every test (its fields and points),
//       <rounds> times, a "rescored ..." and an "exported ..." line each.
//
// Both then say "done" and wait for "check", after which they read the lists
// again and say "sees <tests> <tests in the test list's data source>". Every
// box shown is written as a "box: <text>" line and answered with OK.

#include "shared_points.h"

#include "recording_feedback.h"
#include "recording_notifier.h"
#include "recording_store_host.h"
#include "export/export_store.h"
#include "store/knife_test_writer.h"
#include "store/rescore.h"
#include "store/store.h"
#include "test_services.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlQuery>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

using namespace talvo;

namespace {

void say(const QString& line)
{
    const QByteArray b = line.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

[[noreturn]] void die(int code, const QString& why)
{
    say(QStringLiteral("error ") + why);
    std::_Exit(code);
}

class SayingPrompter final : public Prompter {
public:
    PromptReply show(const PromptRequest& request) override
    {
        say(QStringLiteral("box: ") + QString(request.text).replace(u'\n', u' ').replace(u'\r', u' '));
        return {request.buttons == PromptButtons::YesNo ? PromptAnswer::Yes : PromptAnswer::Ok, {}};
    }
};

void waitFor(const std::string& word)
{
    std::string line;
    while (std::getline(std::cin, line))
        if (line == word) return;
    die(1, QStringLiteral("no \"%1\" came").arg(QString::fromStdString(word)));
}

qint64 testCount(Database& db)
{
    QSqlQuery q = db.selectBound(QStringLiteral("SELECT count(*) FROM t_KnifeTests"));
    return q.next() ? q.value(0).toLongLong() : -1;
}

void startUp(Store& store)
{
    for (int i = 0; i < 2; ++i) {
        if (!store.pathFile().readConfigFile()) die(2, QStringLiteral("the path file could not be read"));
        if (!store.database().openDBaseConnection()) die(2, QStringLiteral("the database did not open"));
    }
    store.schema().updateDatabase(true);
    store.schema().removeNullValues();
    if (!store.pickLists().refreshListTables()) die(2, QStringLiteral("the lists could not be read"));
}

void saveTests(Store& store, int run, int count)
{
    Database& db = store.database();
    for (int n = 0; n < count; ++n) {
        if (!db.openDBaseConnection()) die(2, QStringLiteral("the database did not open"));
        QString error;
        std::optional<qint64> id;
        db.retryWhileBusy([&] {
            id = insertTestWithPoints(db, sharedTestRow(run, n), sharedTestPoints(run, n), 1, &error);
            return id.has_value();
        });
        say(id ? QStringLiteral("saved %1 %2").arg(*id).arg(sharedTestKnife(run, n))
               : QStringLiteral("failed ") + error);
    }
    // The settings window's grouped save: a setting read, then written.
    bool ok = false;
    {
        DbTransaction tx(db);
        store.settings().getDefaultSetting(QStringLiteral("language"));
        ok = tx.active() && store.settings().saveDefaultSetting(QStringLiteral("language")) && tx.commit();
    }
    say(ok ? QStringLiteral("settings ok") : QStringLiteral("settings failed"));
}

// Every test's fields and points, as the export reads them; the number of
// tests exported, or the first failure.
QString exportAll(Store& store)
{
    ExportStore exporter(store);
    if (!exporter.open()) return QStringLiteral("failed: not open");
    std::vector<qint64> ids;
    QString error;
    if (!exporter.testIDsBetween(QDate(1900, 1, 1), QDate(2200, 1, 1), &ids, &error))
        return QStringLiteral("failed: ") + error;
    ExportStore::TestReader tests(exporter);
    ExportStore::PointReader points(exporter, true);
    for (const qint64 id : ids) {
        StoredTest t;
        int n = 0;
        if (!tests.read(id, &t, &error)
            || !points.read(id, [&](const QVariant&, const QVariant&, const QVariant&) { return ++n > 0; }, &error))
            return QStringLiteral("failed: Test %1: %2").arg(id).arg(error);
        if (n == 0) return QStringLiteral("failed: Test %1 has no points").arg(id);
    }
    return QStringLiteral("%1").arg(ids.size());
}

void rescoreAndExport(Store& store, const Services& services, int rounds)
{
    AnalysisState state;
    AnalysisContext context;
    RecordingNotifier notifier;
    Rescorer rescorer(store.database(), services, state, context, notifier);
    for (int r = 0; r < rounds; ++r) {
        const RescoreResult result = rescorer.updateAllScores();
        say(result.completed ? QStringLiteral("rescored %1").arg(result.rescored)
                             : QStringLiteral("rescored failed ") + result.error);
        say(QStringLiteral("exported ") + exportAll(store));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) die(1, QStringLiteral("usage: store_shared_child save|rescore <folder> ..."));
    if (!QDir::setCurrent(args[2])) die(1, QStringLiteral("no folder ") + args[2]);

    SayingPrompter prompter;
    SystemClock clock;
    RecordingFeedback feedback;
    RecordingStoreHost host;
    SettingsModel model;
    const Services services{prompter, clock, feedback, keyTranslator()};
    Store store(model, services, host);
    startUp(store);
    say(QStringLiteral("ready"));
    waitFor("go");

    if (args[1] == QLatin1String("save"))
        saveTests(store, args.value(3).toInt(), args.value(4).toInt());
    else
        rescoreAndExport(store, services, args.value(3).toInt());
    say(QStringLiteral("done"));

    waitFor("check");
    if (!store.pickLists().refreshListTables()) die(2, QStringLiteral("the lists could not be read again"));
    Database& db = store.database();
    if (!db.openDBaseConnection()) die(2, QStringLiteral("the database did not open"));
    say(QStringLiteral("sees %1 %2")
            .arg(testCount(db))
            .arg(store.pickLists().dataSourceModel(DataSource::KnifeTests)->rowCount()));
    if (args[1] != QLatin1String("save")) say(QStringLiteral("exported ") + exportAll(store));
    return 0;
}
