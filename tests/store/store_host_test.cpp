// Where the store turns to the program: every request of the StoreHost comes
// at its place among the boxes the operator sees, and nowhere else.

#include "store_fixture.h"

#include "analysis/analysis.h"
#include "sample_curves.h"
#include "store/rescore.h"

#include <functional>

using namespace talvo;
using namespace talvo::test;

namespace {

// One list of what happened, in order: boxes (by the start of their text) and
// requests of the store.
using EventLog = QStringList;

// A box as the log shows it: the start of its text.
QString box(const QString& text) { return QStringLiteral("box: ") + text.left(40); }

// Puts each box into the shared log as "box: " plus the first 40 characters of its text, then
// hands the request to the scripted prompter. The answers queued with expect() are therefore used
// in the same order in which the boxes appear in the log.
class LoggingPrompter final : public Prompter {
public:
    LoggingPrompter(Prompter& answers, EventLog& log) : answers_(answers), log_(log) {}
    PromptReply show(const PromptRequest& request) override
    {
        // Logged before the answer is asked for, so a box shows up in the log even when the
        // scripted prompter has no answer queued for it.
        log_ << box(request.text);
        return answers_.show(request);
    }

private:
    Prompter& answers_;
    EventLog& log_;
};

// Turns each StoreHost request into one log line named after the request. Boxes and requests share
// the one log, so a case checks where each request falls among the boxes.
class LoggingHost final : public StoreHost {
public:
    explicit LoggingHost(EventLog& log) : log_(log) {}
    void requestQuit() override { log_ << QStringLiteral("requestQuit"); }
    void requestImmediateExit() override { log_ << QStringLiteral("requestImmediateExit"); }
    void browseDatabasePath() override { log_ << QStringLiteral("browseDatabasePath"); }
    void configurePorts() override { log_ << QStringLiteral("configurePorts"); }
    void showSplash() override { log_ << QStringLiteral("showSplash"); }
    void updateSplashProgress(const QString& name, int step) override
    {
        // Splash progress carries the table or step name and the step number, e.g. "progress
        // fields 11", so upgradeEvents() can spell out every step.
        log_ << QStringLiteral("progress %1 %2").arg(name).arg(step);
    }
    void hideSplash() override { log_ << QStringLiteral("hideSplash"); }
    void updateTestList() override { log_ << QStringLiteral("updateTestList"); }

private:
    EventLog& log_;
};

class StoreHostTest : public StoreTest {
public:
    // What the store sets in the settings for the windows to show goes into the log too.
    StoreHostTest()
    {
        // A gripTesterChanged signal from the settings lands in the same log as "grip ticked" or
        // "grip unticked". That shows at which point, among the boxes and requests, the store sets
        // the tick.
        QObject::connect(&model_.changes(), &SettingsChanges::gripTesterChanged, [this](bool on) {
            log << (on ? QStringLiteral("grip ticked") : QStringLiteral("grip unticked"));
        });
    }
    // A store whose boxes and requests go into the log.
    void renew(int index)
    {
        // Each case gets its own file names: useDatabase() prefixes them with this number, e.g.
        // case 3 opens "3current.tlv".
        index_ = index;
        // The previous logged store is destroyed before the log is cleared, so nothing it does on
        // the way out counts against the next case.
        logged_.reset();
        log.clear();
        model_ = SettingsModel();
        prompter_.clear();
        // A box with no scripted answer does not fail here; the comparison of the whole log at the
        // end of the case reports it instead.
        prompter_.allowUnexpected();
        // The base fixture's store_ still exists but is never used by these cases. Its boxes go
        // straight to prompter_, bypass the logging prompter and never reach the log.
        logged_ = std::make_unique<Store>(model_, loggedServices(), loggingHost_);
    }
    Store& store() { return *logged_; }
    Services loggedServices() { return {loggingPrompter_, clock_, feedback_, keyTranslator()}; }
    SettingsModel& model() { return model_; }
    ScriptedPrompter& answers() { return prompter_; }
    QString file(const QString& name) const { return path(name); }

    // A current (or old) database of its own, in use.
    QString useDatabase(const QString& name, bool current = true)
    {
        const QString p = path(QString::number(index_) + name);
        EXPECT_TRUE(current ? createDatabase(p) : createBaseDatabase(p));
        store().database().setPath(p);
        return p;
    }

    EventLog log;

protected:
    void TearDown() override
    {
        // The logged store is destroyed first, while the settings, prompter, clock and host it was
        // built on still exist. The base teardown then restores the working folder.
        logged_.reset();
        StoreTest::TearDown();
    }

private:
    LoggingPrompter loggingPrompter_{prompter_, log};
    LoggingHost loggingHost_{log};
    std::unique_ptr<Store> logged_;
    int index_ = 0;
};

// The log an upgrade is expected to write: the splash, then one progress line per pick-list table
// numbered from 0 in pickListTables() order (three tables give steps 0, 1, 2). After these come
// the fields step, the restart box, requestQuit and hideSplash.
QStringList upgradeEvents()
{
    QStringList e{QStringLiteral("showSplash")};
    int step = 0;
    for (const PickListTable& t : pickListTables())
        e << QStringLiteral("progress %1 %2").arg(QLatin1String(t.table)).arg(step++);
    e << QStringLiteral("progress fields 11")
      << box(QStringLiteral("Database updated.  Please restart program to apply changes."))
      << QStringLiteral("requestQuit") << QStringLiteral("hideSplash");
    return e;
}

// act drives the store. The answers are queued on the scripted prompter before act runs and are
// used in order. events is the whole expected log, nothing more.
struct HostCase {
    const char* name;
    std::function<void(StoreHostTest&)> act;
    QList<PromptAnswer> answers;
    QStringList events;
};

TEST_F(StoreHostTest, EveryRequestComesAtItsPlace)
{
    const QString openError = box(QStringLiteral("Error opening database.  Please ensure that the correct"));
    const QString findOther = box(QStringLiteral("Do you want to find an alternative file now?"));
    const HostCase cases[] = {
        {"open fails, the operator looks for another file",
         [](StoreHostTest& t) {
             t.store().database().setPath(t.file(QStringLiteral("gone.tlv")));
             t.store().database().openDBaseConnection();
         },
         {PromptAnswer::Ok, PromptAnswer::Yes},
         {openError, findOther, "browseDatabasePath", "requestQuit"}},
        {"open fails, the operator declines",
         [](StoreHostTest& t) {
             t.store().database().setPath(t.file(QStringLiteral("gone.tlv")));
             t.store().database().openDBaseConnection();
         },
         {PromptAnswer::Ok, PromptAnswer::No},
         {openError, findOther, "requestImmediateExit"}},
        {"an older file is upgraded",
         [](StoreHostTest& t) {
             t.useDatabase(QStringLiteral("old.tlv"), false);
             t.store().schema().updateDatabase(true);
         },
         {},
         upgradeEvents()},
        {"a current file is left alone",
         [](StoreHostTest& t) {
             t.useDatabase(QStringLiteral("current.tlv"));
             t.store().schema().updateDatabase(true);
         },
         {},
         {}},
        {"a failed settings read checks the database, then asks to end",
         [](StoreHostTest& t) {
             t.useDatabase(QStringLiteral("current.tlv"));
             // Read twice. Going by the expected log, the first failure checks the database and
             // asks to quit, and the second only shows the restart box.
             t.store().settings().getDefaultSetting(QStringLiteral("DeviceModel"));
             t.store().settings().getDefaultSetting(QStringLiteral("DeviceModel"));
         },
         {},
         {box(QStringLiteral("Error refreshing tables.  Checking Database...")),
          box(QStringLiteral("Database has been updated and checked.  Please restart")), "requestQuit",
          box(QStringLiteral("Error refreshing tables.  Restart the software"))}},
        {"a failed list refresh on an older file upgrades it, without the read's end",
         [](StoreHostTest& t) {
             t.useDatabase(QStringLiteral("old.tlv"), false);
             t.store().pickLists().refreshListTables();
         },
         {},
         QStringList{box(QStringLiteral("Error refreshing tables.  Checking Database..."))} + upgradeEvents()},
        {"the device model saved reconfigures the link, also when the write fails",
         [](StoreHostTest& t) {
             t.useDatabase(QStringLiteral("current.tlv"));
             t.model().defaultDevice = QStringLiteral("EDG520e");
             t.store().settings().saveDefaultSetting(QStringLiteral("devicemodel"));
             t.store().settings().saveDefaultSetting(QStringLiteral("CompanyName"));
             // With the column gone, the third save fails and shows its box. configurePorts is
             // still logged after it, while the CompanyName save between them logs nothing.
             t.store().database().execBound(QStringLiteral("ALTER TABLE t_default_settings DROP COLUMN DeviceModel"));
             t.store().settings().saveDefaultSetting(QStringLiteral("devicemodel"));
         },
         {},
         {"configurePorts", box(QStringLiteral("field: DeviceModel; sql: UPDATE t_default_settings")),
          "configurePorts"}},
        {"the grip tester read back ticks its box",
         [](StoreHostTest& t) {
             t.useDatabase(QStringLiteral("current.tlv"));
             t.model().defaultDevice = QStringLiteral("GRV-62");
             t.store().settings().saveDefaultSetting(QStringLiteral("devicemodel"));
             t.store().settings().getDefaultSetting(QStringLiteral("devicemodel"));
             t.store().settings().getDefaultSetting(QStringLiteral("CompanyName"));
         },
         {},
         {"configurePorts", "grip ticked"}},
        {"deleting all tests rebuilds the list after the confirmation, never after Cancel",
         [](StoreHostTest& t) {
             t.useDatabase(QStringLiteral("current.tlv"));
             // The first call's confirmation is answered Cancel, so no updateTestList follows it.
             // The second call's is answered Ok, then the deletion box is answered Ok, and only
             // then is the list rebuilt.
             t.store().pickLists().deleteAllTests();
             t.store().pickLists().deleteAllTests();
         },
         {PromptAnswer::Cancel, PromptAnswer::Ok, PromptAnswer::Ok},
         {box(QStringLiteral("Are you sure you want to Delete ALL Tests?")),
          box(QStringLiteral("Are you sure you want to Delete ALL Tests?")), box(QStringLiteral("ALL tests deleted!")),
          "updateTestList"}},
        {"the path file, the lists and the null repair ask nothing",
         [](StoreHostTest& t) {
             t.store().pathFile().readConfigFile();
             t.store().pickLists().refreshListTables();
             t.store().schema().removeNullValues();
         },
         {},
         {}},
        {"re-scoring asks nothing",
         [](StoreHostTest& t) {
             t.useDatabase(QStringLiteral("current.tlv"));
             AnalysisState st;
             AnalysisContext ctx;
             SilentNotifier note;
             // A Rescorer built on the logged services, so its boxes reach the log the same way
             // the store's do.
             Rescorer(t.store().database(), t.loggedServices(), st, ctx, note).updateAllScores();
         },
         {},
         {box(QStringLiteral("All test scores have been updated"))}},
    };
    int index = 0;
    for (const HostCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Numbering starts at 1, and each case's store, settings, prompter and log are renewed
        // before its answers are queued.
        renew(++index);
        for (PromptAnswer a : c.answers) answers().expect(a);
        c.act(*this);
        // The logs are compared as single joined strings, one event per line, so a mismatch prints
        // both sequences whole and in order.
        EXPECT_EQ(log.join(QLatin1Char('\n')).toStdString(), c.events.join(QLatin1Char('\n')).toStdString());
    }
}

} // namespace
