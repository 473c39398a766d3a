// A child process for the crash test: it starts as the program does on a
// working folder (path file, open, database check) and then saves tests, one
// after another, until it is killed. Any box the store shows, or any failed
// save, ends it with an error: the parent counts on a start that needs no help.
//
//   store_crash_child start <folder>         the start only, then "started"
//   store_crash_child save <folder> <run>    the start, "ready", then saves for
//                                            ever, "saved <TestID> <KnifeID>" after each
//
// What is saved follows from the run and the test's number alone (crash_points.h),
// so the parent can check every stored test whole.

#include "crash_points.h"
#include "fake_clock.h"
#include "recording_feedback.h"
#include "recording_store_host.h"
#include "scripted_prompter.h"
#include "store/store.h"
#include "store/knife_test_writer.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <cstdlib>

using namespace talvo;

namespace {

[[noreturn]] void die(int code, const QString& why)
{
    std::fprintf(stderr, "%s\n", qPrintable(why));
    std::fflush(stderr);
    std::_Exit(code);
}

// A prompter on which every box is a failure of the start.
class FailingPrompter final : public Prompter {
public:
    PromptReply show(const PromptRequest& request) override { die(3, QStringLiteral("box: ") + request.text); }
};

void say(const QByteArray& line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void startUp(Store& store)
{
    for (int i = 0; i < 2; ++i) {
        if (!store.pathFile().readConfigFile()) die(2, QStringLiteral("the path file could not be written"));
        if (!store.database().openDBaseConnection()) die(2, QStringLiteral("the database did not open"));
    }
    store.schema().updateDatabase(true);
    store.schema().removeNullValues();
}

[[noreturn]] void saveForEver(Store& store, int run)
{
    Database& db = store.database();
    for (int n = 0;; ++n) {
        QString error;
        const auto id = insertTestWithPoints(db, crashTestRow(run, n), crashTestPoints(run, n), 1, &error);
        if (!id) die(4, QStringLiteral("save failed: ") + error);
        say(QByteArray("saved ") + QByteArray::number(*id) + ' ' + crashTestKnife(run, n).toUtf8());
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) die(1, QStringLiteral("usage: store_crash_child start|save <folder> [run]"));
    if (!QDir::setCurrent(args[2])) die(1, QStringLiteral("no folder ") + args[2]);

    FailingPrompter prompter;
    FakeClock clock;
    RecordingFeedback feedback;
    RecordingStoreHost host;
    SettingsModel model;
    Store store(model, Services{prompter, clock, feedback, keyTranslator()}, host);
    startUp(store);
    if (args[1] == QLatin1String("start")) {
        say("started");
        return 0;
    }
    say("ready");
    saveForEver(store, args.value(3).toInt());
}
