#pragma once
// A fresh program state for instrument tests: run flags, link configuration,
// settings model, analysis state, hooks, a scripted prompter, a recording
// feedback sink and a simulated board, all installed for the test's lifetime.

#include "simulated_daq_board.h"
#include "recording_feedback.h"
#include "instrument/instrument.h"
#include "common/clock.h"
#include "common/feedback.h"
#include "registered_test_store.h"
#include "scripted_prompter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace talvo::test {

// Runs the event loop until pred() holds or ms pass; true when it held.
inline bool waitUntil(const std::function<bool()>& pred, int ms = 3000)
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

// Runs the event loop for ms.
inline void spin(int ms) { waitUntil([] { return false; }, ms); }

class InstrumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        installRunFlags(&flags);
        installLinkConfig(&link);
        store = std::make_unique<RegisteredTestStore>(settings);
        installAnalysisState(&analysis);
        installDaqBoard(&board);
        installFeedback(&fb);
        instrumentHooks() = InstrumentHooks{};
        settings.curDeviceModel = QStringLiteral("EDG520e");
        settings.curTestType = QStringLiteral("Sharpness");
    }
    void TearDown() override
    {
        instrumentHooks() = InstrumentHooks{};
        installRunFlags(nullptr);
        installLinkConfig(nullptr);
        store.reset();
        installAnalysisState(nullptr);
        installDaqBoard(nullptr);
        installFeedback(nullptr);
    }
    // A database of the current schema, for settings written by the link.
    void useDatabase()
    {
        ASSERT_TRUE(dbDir.isValid());
        const QString path = dbDir.filePath(QStringLiteral("knifedata.tlv"));
        QString error;
        ASSERT_TRUE(createDatabase(path, &error)) << error.toStdString();
        store->store.database().setPath(path);
    }

    RunFlags flags;
    LinkConfig link;
    SettingsModel settings;
    AnalysisState analysis;
    SimulatedDaqBoard board;
    RecordingFeedback fb;
    ScriptedPrompter prompts;
    QTemporaryDir dbDir;
    std::unique_ptr<RegisteredTestStore> store;
};

} // namespace talvo::test
