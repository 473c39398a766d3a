// Testers with other habits than ours, over the real link: a bare end report
// "E" and "E" glued to the next reply, the cadence model's dump with values out
// of range, an endless identification, many replies in one chunk, a tester
// that goes away while it cuts, and a damaged dump after a good one.
#include "serial_link_fixture.h"

#include <cmath>

using namespace talvo;
using namespace talvo::test;

namespace {

class TesterHabitsTest : public SerialLinkTest {
protected:
    // What Get Test Data does: the new test is the dump about to come.
    void getTestData()
    {
        controller.beginCapture();
        analysis.rawPoints.assign(1, DataPoint{});
        controller.sendToDevice(QStringLiteral("D"));
        ASSERT_TRUE(dumpDone());
    }
    // Retract Blade, its safety box answered: the retract command is out.
    void retract()
    {
        prompts.expect(PromptAnswer::Ok, QStringLiteral("CLEAR OF THE BLADE"));
        controller.cbRetractKnifeClick();
        sendingDone();
        ASSERT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
        ASSERT_TRUE(flags.retractInProgress);
        prompts.clear();
    }
    int dropped = 0;
    void SetUp() override
    {
        SerialLinkTest::SetUp();
        QObject::connect(&controller, &RunController::newTestDataDropped, [this] { ++dropped; });
    }
};

// ---- the end report "E" -------------------------------------------------------

TEST_F(TesterHabitsTest, EndReportWithoutLineEndBeforeTheFinishedReport)
{
    // "E" alone, the gap, then "F" CR LF; and "E" glued in front of "F" CR LF.
    int port = 2;
    for (const char* end : {"bare-E", "glued-E"}) {
        SCOPED_TRACE(end);
        calls.clear();
        TesterSim& s = startSim(port++, [end](sim::Options& o) {
            o.endReport = end;
            o.gapMs = 50;
            o.curve.points = 30;
        });
        settings.enableMultitest = true;
        runTest();
        EXPECT_TRUE(flags.deviceEndReceived);
        EXPECT_EQ(s.dumpsSent(), 1);
        EXPECT_EQ(analysis.rawPoints.size(), 31u);
        EXPECT_EQ(calls, QStringList{"saveTestData"});
        EXPECT_TRUE(controller.rxStr().isEmpty());
        sims.back()->stop();
    }
}

TEST_F(TesterHabitsTest, BareEndReportIsTakenAtOnce)
{
    // The tester reports the end of the retract by a bare "E" alone.
    TesterSim& s = startSim(4, [](sim::Options& o) {
        o.fault = Fault::Silence;
        o.faultOnCommand = 'R';
    });
    ASSERT_TRUE(controller.openCommPort(4));
    retract();
    ASSERT_TRUE(waitUntil([&] { return s.commandsTaken() == 1; }));
    s.setFault(Fault::None);
    s.say("E");
    ASSERT_TRUE(waitUntil([&] { return flags.deviceEndReceived; }));
    EXPECT_FALSE(flags.retractInProgress);
    EXPECT_TRUE(controller.rxStr().isEmpty());
    // What follows on its own is a reply of its own.
    controller.beginCapture();
    s.say("F\r\n");
    ASSERT_TRUE(waitUntil([&] { return controller.state() == RunState::WaitingBeforeDump; }));
    EXPECT_TRUE(controller.rxStr().isEmpty());
    EXPECT_TRUE(prompts.shown().isEmpty());
}

TEST_F(TesterHabitsTest, EndReportGluedToTheIdentification)
{
    TesterSim& s = startSim(5, [](sim::Options& o) {
        o.fault = Fault::Silence;
        o.faultOnCommand = 'R';
    });
    retract();
    s.glueToNextReply("E");
    prompts.expect(PromptAnswer::Ok, QStringLiteral("Talvo EDG520e V2.07 auto mode"));
    controller.cbGetVersionClick();
    ASSERT_TRUE(boxShown(QStringLiteral("auto mode")));
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
    EXPECT_FALSE(flags.retractInProgress);
    EXPECT_FALSE(flags.identAwaited);
    EXPECT_TRUE(controller.rxStr().isEmpty());

    // Glued in front of the identification that starts a test.
    s.glueToNextReply("E");
    controller.cbStartClick();
    ASSERT_TRUE(waitUntil([&] { return calls.contains(QStringLiteral("startTest")); }));
    EXPECT_EQ(flags.deviceIdent, QStringLiteral("Talvo EDG520e V2.07 auto"));
}

// ---- the cadence model's dump -----------------------------------------------------

TEST_F(TesterHabitsTest, CadenceDumpOverTheLink)
{
    // Distances as decimal millimetres (held times 1000, the sign kept), forces
    // as received.
    settings.curDeviceModel = QStringLiteral("Temvix");
    settings.autoSave = true;
    int port = 6;
    for (int start : {0, -250}) {
        SCOPED_TRACE(start);
        calls.clear();
        sim::Curve c;
        c.points = 40;
        c.flatPoints = 10;
        c.startPosition = start;
        TesterSim& s = startSim(port++, [&c](sim::Options& o) {
            o.temvix = true;
            o.curve = c;
        });
        runTest(QStringLiteral("R100M20T"));
        EXPECT_EQ(s.testsStarted(), 1);
        EXPECT_EQ(s.lastTemvixStart(), "R100M20T");
        EXPECT_EQ(s.received(), "R100M20TD");
        EXPECT_EQ(calls, QStringList{"saveTestData"});
        EXPECT_FALSE(flags.lastDumpBad);
        ASSERT_EQ(analysis.rawPoints.size(), 41u);
        for (int i = 0; i < 40; ++i) {
            const auto [pos, force] = sim::curveRecord(c, i);
            EXPECT_FLOAT_EQ(analysis.rawPoints[std::size_t(i + 1)].distance, float(pos / 100.0 * 1000.0)) << i;
            EXPECT_FLOAT_EQ(analysis.rawPoints[std::size_t(i + 1)].force, float(force / 1000.0)) << i;
        }
        sims.back()->stop();
    }
}

TEST_F(TesterHabitsTest, CadenceValueBeyondASingleMakesTheDumpBad)
{
    settings.curDeviceModel = QStringLiteral("Temvix");
    startSim(7, [](sim::Options& o) {
        o.temvix = true;
        o.curve.points = 40;
        o.fault = Fault::HugeNumber;   // a force of 39 digits
        o.faultAt = 12;
    });
    settings.autoSave = true;
    prompts.expect(PromptAnswer::Ok, QStringLiteral("damaged"));
    runTest(QStringLiteral("R100M20T"));
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
    EXPECT_TRUE(flags.lastDumpBad);
    EXPECT_FALSE(calls.contains(QStringLiteral("saveTestData")));
    EXPECT_FALSE(controller.canSaveNewTest());
    for (std::size_t i = 1; i < analysis.rawPoints.size(); ++i) {
        EXPECT_TRUE(std::isfinite(analysis.rawPoints[i].distance)) << i;
        EXPECT_TRUE(std::isfinite(analysis.rawPoints[i].force)) << i;
    }
}

// ---- an endless identification -------------------------------------------------

TEST_F(TesterHabitsTest, HugeIdentificationIsShownShortened)
{
    const std::string tail(3'000'000, 'x');
    startSim(8, [&tail](sim::Options& o) {
        o.ident = "Talvo EDG520e V2.07 " + tail;
        o.paceUsPerByte = 0;
    });
    prompts.expect(PromptAnswer::Ok, QStringLiteral("auto mode"));
    controller.cbGetVersionClick();
    ASSERT_TRUE(waitUntil([&] { return !prompts.shown().isEmpty(); }, 30000));
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').left(300).toStdString();
    const QString text = prompts.box(0).text;
    const QString shown = text.left(text.indexOf(QStringLiteral(" mode\r\n")));
    EXPECT_LE(shown.size(), RunController::kShownIdentChars);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Talvo EDG520e V2.07 xxx")));
    EXPECT_TRUE(shown.endsWith(QStringLiteral("xxx auto"))) << shown.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral(" mode\r\n\r\nEDG520e attached to Comm Port 8")));
    EXPECT_FALSE(flags.identAwaited);
}

// ---- many replies in one chunk ------------------------------------------------------

TEST_F(TesterHabitsTest, ManyRepliesInOneChunkCostLinearWork)
{
    constexpr int kReadings = 5000;
    startSim(9, [](sim::Options& o) {
        o.readingsPerRequest = kReadings;
        o.paceUsPerByte = 0;
    });
    ASSERT_TRUE(controller.boardRun().cbPreloadingClick());   // the live force on
    controller.sendToDevice(QStringLiteral("G"));
    ASSERT_TRUE(waitUntil([&] { return framed == kReadings; }, 30000));
    // The last reading is the last one taken up.
    const double last = (25 * kReadings % 30000) / 100.0;
    ASSERT_TRUE(waitUntil([&] { return flags.serialLivePosition == last; }));
    // Every character is searched a bounded number of times, however many
    // replies share its chunk.
    const quint64 received = quint64(kReadings) * 13;
    EXPECT_LE(controller.serialLink().framer().charsExamined(), 16 * received);
    EXPECT_TRUE(controller.rxStr().isEmpty());
}

// ---- the tester goes away while it cuts -------------------------------------------------

TEST_F(TesterHabitsTest, UnpluggedWhileTheTestRunsEndsTheRun)
{
    controller.serialLink().setDumpTimeoutMs(600000);   // nothing but the lost port can end it
    TesterSim& s = startSim(10, [](sim::Options& o) {
        o.fault = Fault::UnplugRunning;
        o.testMs = 200;
    });
    settings.autoSave = true;
    controller.beginCapture();   // as StartTest leaves it
    prompts.expect(PromptAnswer::Ok, QStringLiteral("The connection to the device was lost."));
    analysis.rawPoints.assign(1, DataPoint{});
    controller.sendStartCommand(QStringLiteral("T"));
    clock.advance(0.1);
    ASSERT_TRUE(waitUntil([&] { return s.testsStarted() == 1; }));
    ASSERT_TRUE(boxShown(QStringLiteral("connection to the device was lost")));
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
    EXPECT_EQ(prompts.box(0).title, QStringLiteral("Test Data Error"));
    EXPECT_TRUE(prompts.box(0).text.contains(QStringLiteral("has not been saved")));
    EXPECT_EQ(controller.state(), RunState::Idle);
    EXPECT_FALSE(flags.awaitingTestData);
    EXPECT_FALSE(controller.canSaveNewTest());
    EXPECT_EQ(dropped, 1);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(clock.pendingCalls(), 0);
}

// ---- a damaged dump after a good one -------------------------------------------------------

TEST_F(TesterHabitsTest, DamagedDumpAfterAGoodOneCannotBeSaved)
{
    TesterSim& s = startSim(11, [](sim::Options& o) {
        o.curve.points = 40;
        o.faultAt = 9;
    });
    QObject::connect(&controller, &RunController::newTestDataReady, [this] { calls << "newTestDataReady"; });
    prompts.expect(PromptAnswer::No, QStringLiteral("Do you want to save this test?"));
    controller.beginCapture();
    runTest();
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
    EXPECT_EQ(calls, QStringList{"newTestDataReady"});
    // Answered No: Save and Stop may still save it.
    EXPECT_TRUE(controller.canSaveNewTest());

    // Get Test Data twice: a damaged dump, then one cut off. Neither may be
    // saved by Save, by Stop's save question or by the dump itself.
    for (Fault f : {Fault::BadNumber, Fault::CutDump}) {
        SCOPED_TRACE(int(f));
        calls.clear();
        dropped = 0;
        s.setFault(f);
        prompts.expect(PromptAnswer::Ok, QStringLiteral("has not been saved"));
        getTestData();
        EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
        EXPECT_TRUE(flags.lastDumpBad);
        EXPECT_FALSE(flags.newTestData);
        EXPECT_FALSE(controller.canSaveNewTest());
        EXPECT_EQ(dropped, 1);
        EXPECT_TRUE(calls.isEmpty());
    }

    // A good dump makes the new test savable again.
    s.setFault(Fault::None);
    prompts.expect(PromptAnswer::No, QStringLiteral("Do you want to save this test?"));
    getTestData();
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
    EXPECT_FALSE(flags.lastDumpBad);
    EXPECT_TRUE(controller.canSaveNewTest());
    EXPECT_EQ(calls, QStringList{"newTestDataReady"});
}

} // namespace
