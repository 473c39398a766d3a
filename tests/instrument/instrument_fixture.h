#pragma once
// A fresh run controller for instrument tests, with its own settings model,
// analysis state, simulated board, scripted prompter, fake clock, recording
// feedback and a host that records what the controller asked of it.

#include "fake_clock.h"
#include "recording_feedback.h"
#include "scripted_prompter.h"
#include "simulated_daq_board.h"
#include "analysis/points.h"
#include "common/services.h"
#include "instrument/instrument.h"
#include "store/database.h"
#include "store/schema.h"
#include "store/settings_model.h"
#include "store/settings_store.h"
#include "registered_test_store.h"
#include "scripted_link.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>

namespace talvo::test {

// Runs the event loop until pred() holds or ms pass; true when it held.
inline bool waitUntil(const std::function<bool()>& pred, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

// A prompter that notes every box asked for while the serial receive handler
// runs (there must be none), and passes the box on.
class GuardedPrompter final : public Prompter {
public:
    explicit GuardedPrompter(Prompter& inner) : inner_(inner) {}
    void watch(const RunController* controller) { controller_ = controller; }
    PromptReply show(const PromptRequest& request) override
    {
        if (controller_ && controller_->inReceiveHandler())
            insideHandler << request.text;
        if (onShow)
            onShow(request);
        return inner_.show(request);
    }
    QStringList insideHandler;
    // Looks at (or moves) the program while a box is open.
    std::function<void(const PromptRequest&)> onShow;

private:
    Prompter& inner_;
    const RunController* controller_ = nullptr;
};

// A host that records every request of the controller. Settings are stored in
// the database when the test has one (settingsStore).
class RecordingHost final : public RunHost, public TestSaving {
public:
    bool saveTestData(RunController&) override
    {
        calls << QStringLiteral("saveTestData");
        if (onSave)
            onSave();
        return saveStores;
    }
    bool saving() const override { return false; }
    void startTest() override
    {
        calls << QStringLiteral("startTest");
        if (onStart)
            onStart();
    }
    void writePeakInfoFile(const QString& text) override { calls << QStringLiteral("peak:") + text; }
    bool saveDefaultSetting(const QString& key) override
    {
        saved << key;
        return !settingsStore || settingsStore->saveDefaultSetting(key);
    }

    QStringList calls;
    QStringList saved;
    SettingsStore* settingsStore = nullptr;   // where settings go; none: not stored
    bool saveStores = true;            // what saveTestData answers
    std::function<void()> onSave;
    std::function<void()> onStart;
};

inline SettingsModel testSettings()
{
    SettingsModel s;
    s.curDeviceModel = QStringLiteral("EDG520e");
    s.curTestType = QStringLiteral("Sharpness");
    return s;
}

class InstrumentTest : public ::testing::Test {
protected:
    // scripted: the controller talks over a scripted line in the process
    // (line) instead of the serial port.
    explicit InstrumentTest(bool scripted = false) : line(scripted ? new ScriptedLink : nullptr) {}

    void SetUp() override
    {
        store = std::make_unique<RegisteredTestStore>(settings);
        guard.watch(&controller);
    }
    void TearDown() override
    {
        EXPECT_TRUE(guard.insideHandler.isEmpty()) << guard.insideHandler.join('\n').toStdString();
        store.reset();
    }
    // A database of the current schema, for settings the controller stores.
    void useDatabase()
    {
        ASSERT_TRUE(dbDir.isValid());
        const QString path = dbDir.filePath(QStringLiteral("knifedata.tlv"));
        QString error;
        ASSERT_TRUE(createDatabase(path, &error)) << error.toStdString();
        store->store.database().setPath(path);
        host.settingsStore = &store->store.settings();
    }

    FakeClock clock;
    ScriptedPrompter prompts;
    GuardedPrompter guard{prompts};
    RecordingFeedback fb;
    TestTranslator texts{QStringLiteral("<%1>")};   // each text its key in brackets
    Services services{guard, clock, fb, texts};
    SimulatedDaqBoard board;
    SettingsModel settings = testSettings();
    AnalysisState analysis;
    RecordingHost host;
    ScriptedLink* line;   // owned by the controller; null on the serial port
    RunController controller{board, settings, analysis, services, host, host, std::unique_ptr<LinkTransport>(line)};
    const RunFlags& flags = controller.flags();
    LinkConfig& link = controller.linkConfig();
    QTemporaryDir dbDir;
    std::unique_ptr<RegisteredTestStore> store;
};

} // namespace talvo::test
