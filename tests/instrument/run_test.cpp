// The run of a test through the real run controller, serial link and framer
// against the tester simulator: Start with its identification and start
// command, the dump request, Stop, Cancel, Retract, Self Test, Get Test Data,
// the multi-test sequence with its gap, the settings load and the
// calibration commands. Our side runs on the fake clock; the simulator keeps
// real time, so the tests wait for conditions, never for a fixed time. The
// host stands in for the program: its start goes straight on to
// RunController::startTest and its save reports the test stored.
#include "run_button_changes.h"
#include "run_until.h"
#include "serial_link_fixture.h"
#include "instrument/run/run_numbers.h"


using namespace talvo;
using namespace talvo::test;

namespace {

// Fixture for the run tests. SetUp shortens the simulated curve and timings so runs end quickly,
// and wires the host's start and save hooks into the controller. It also records every command the
// controller sends, with the fake-clock time at which it went out.
class RunTest : public SerialLinkTest {
protected:
    void SetUp() override
    {
        // The base SetUp must run first: it creates the simulator defaults, settings, host and
        // controller that the lines below change.
        SerialLinkTest::SetUp();
        // A 200-point curve with 40 flat points; a dump of it reaches the analysis as 201 raw
        // points, which several tests assert.
        simDefaults.curve.points = 200;
        simDefaults.curve.flatPoints = 40;
        // Test and retract times of 50 ms on the simulator's real clock, so runUntil usually
        // finishes well inside its real-time budget.
        simDefaults.testMs = 50;
        simDefaults.retractMs = 50;
        // The default device starts out equal to the current model; tests that need a different
        // pairing set both fields themselves.
        settings.defaultDevice = settings.curDeviceModel;
        // Stands in for the program's start: either refuse it, which leaves the controller to
        // reset its buttons, or pass the fixture's request straight on. Tests set
        // request.testLength before pressing Start.
        host.onStart = [this] {
            if (refuseStart) {
                controller.startRefused();
                return;
            }
            controller.startTest(request);
        };
        // A save reports the test stored only when the host is set to store; otherwise the
        // controller keeps waiting for the store.
        host.onSave = [this] {
            if (host.saveStores)
                controller.testStored();
        };
        // Each command the controller sends is logged with the fake-clock time at which it was
        // sent. For a start command, one beginning with 'T', the status shown at that moment is
        // kept too, so the multi-test run can check "Test k of n".
        QObject::connect(&controller, &RunController::commandSent, [this](const QString& cmd) {
            sent << cmd;
            sentAtMs << clock.monotonicMs();
            if (cmd.startsWith(QLatin1Char('T')))
                runningStatus << fb.status;
        });
    }
    // Drives the controller's fake clock until pred holds or realMs of real time has passed, so
    // that the simulator, which keeps real time, can answer in between.
    bool runUntil(const std::function<bool()>& pred, int realMs = 20000)
    {
        return talvo::testing::runControllerUntil(controller, clock, pred, realMs);
    }
    // The state alone is not enough: a run can be back in Idle while a dump is still awaited. Both
    // must be settled before a run counts as over.
    bool idle() { return controller.state() == RunState::Idle && !flags.awaitingTestData; }
    // Start pressed, through to the dump taken up.
    void startAndFetch()
    {
        // Ends on either a saveTestData call or any prompt, so a save question or an error box
        // also ends the first wait. A failing ASSERT here returns only from this helper, not from
        // the calling test.
        controller.cbStartClick();
        ASSERT_TRUE(runUntil([&] { return calls.contains(QStringLiteral("saveTestData")) || !prompts.shown().isEmpty(); }));
        ASSERT_TRUE(runUntil([&] { return idle(); }));
    }
    // Counts occurrences of one command letter in the bytes the simulator received, for example
    // the number of 'D' dump requests.
    int count(const std::string& s, char c) { return int(std::count(s.begin(), s.end(), c)); }

    // Handed to startTest by the host's start hook; testLength chooses the start command.
    StartRequest request;
    // When true, the host refuses the start instead of passing it on.
    bool refuseStart = false;
    QStringList sent;
    QList<qint64> sentAtMs;
    QStringList runningStatus;
};

TEST_F(RunTest, StartIdentifiesThenSendsTheStartCommandForTheTestLength)
{
    // Each case pairs a requested test length with the exact bytes the tester should get and the
    // length it should record.
    struct Case {
        int length;
        const char* received;   // what the tester gets: "V", the start command, "D"
        int testerLength;
    };
    // Lengths 1 to 3 give "T1" to "T3". Length 0 and the out-of-range values 5 and -1 all give
    // "TT", and the tester records length 0.
    const Case cases[] = {{0, "VTTD", 0}, {1, "VT1D", 1}, {2, "VT2D", 2}, {3, "VT3D", 3}, {5, "VTTD", 0}, {-1, "VTTD", 0}};
    // Each case opens a simulator on a new port number, and that simulator is stopped at the end
    // of the case.
    int port = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        calls.clear();
        sent.clear();
        sentAtMs.clear();
        TesterSim& s = startSim(port++);
        // With autoSave on there is no save question, so the run goes straight through to
        // saveTestData.
        settings.autoSave = true;
        request.testLength = c.length;
        QStringList startEnabled;
        // Records only changes of Start's enabled state, as "on" or "off", for the whole run; the
        // connection is removed before the checks.
        auto watch = onRunButtonChanges(controller, [&](RunButton b, const RunButtonState& before,
                                                        const RunButtonState& after) {
            if (b == RunButton::Start && after.enabled != before.enabled)
                startEnabled << (after.enabled ? QStringLiteral("on") : QStringLiteral("off"));
        });
        controller.cbStartClick();
        // Start turns into a disabled "Connecting..." button at once, before any reply arrives.
        EXPECT_EQ(controller.buttonCaption(RunButton::Start), QStringLiteral("Connecting..."));
        EXPECT_FALSE(controller.buttonEnabled(RunButton::Start));
        // Because the button is disabled, this click must add nothing: the received bytes below
        // still hold a single "V".
        controller.cbStartClick();   // a second Start cannot interleave
        // WaitingBeforeDump means the start command has gone out and the controller is holding
        // back the dump request.
        ASSERT_TRUE(runUntil([&] { return controller.state() == RunState::WaitingBeforeDump; }));
        EXPECT_EQ(controller.buttonCaption(RunButton::Start), QStringLiteral("Sharpness Testing..."));
        EXPECT_EQ(fb.status, QStringLiteral(" Running Test..."));
        EXPECT_TRUE(controller.buttonEnabled(RunButton::Stop));
        // Waits for both idle and the save. Idle alone could be reached by a failed run.
        ASSERT_TRUE(runUntil([&] { return idle() && calls.contains(QStringLiteral("saveTestData")); }));
        QObject::disconnect(watch);
        EXPECT_EQ(s.received(), std::string(c.received));
        EXPECT_EQ(s.lastTestLength(), c.testerLength);
        EXPECT_EQ(s.testsStarted(), 1);
        EXPECT_EQ(s.dumpsSent(), 1);
        // "D" went out once, at least a second after the start command was complete.
        ASSERT_EQ(sent.size(), 3);
        EXPECT_EQ(sent[2], QStringLiteral("D"));
        EXPECT_GE(sentAtMs[2] - sentAtMs[1], 1000);
        // Start stayed off from "Connecting..." until the run ended.
        EXPECT_EQ(startEnabled.first(), QStringLiteral("off"));
        EXPECT_EQ(startEnabled.count(QStringLiteral("on")), 1);
        EXPECT_EQ(startEnabled.last(), QStringLiteral("on"));
        EXPECT_EQ(calls, (QStringList{"startTest", "saveTestData"}));
        // 200 curve points give 201 raw points.
        EXPECT_EQ(analysis.rawPoints.size(), 201u);
        EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
        // Stops the simulator so the next case's simulator on a new port is the only one
        // answering.
        sims.back()->stop();
    }
}

TEST_F(RunTest, ModelAndKindMustMatch)
{
    // A model paired with a test kind it cannot run; message is the start of the expected box
    // text.
    struct Case {
        const char* model;
        TestKind kind;
        const char* message;   // nullptr: the start goes on
    };
    // EDG520e cannot run roughness and TNX-275 cannot run sharpness. An unknown model such as
    // XQ-9000 is refused too, and its case only checks the common beginning of the box text.
    const Case cases[] = {
        {"EDG520e", TestKind::Roughness, "You have tried to start a roughness test, but do not have an RGS Roughness Tester"},
        {"TNX-275", TestKind::Sharpness, "You have tried to start a sharpness test, but do not have a EDG Sharpness Tester"},
        {"XQ-9000", TestKind::Sharpness, "You have tried to start a sharpness test"},
    };
    // One simulator serves all cases, because none of them may send anything to it.
    TesterSim& s = startSim(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        prompts.clear();
        settings.curDeviceModel = QString::fromLatin1(c.model);
        // Sets the kind directly, since the model check happens on Start itself.
        controller.setRunKind(c.kind);
        prompts.expect(PromptAnswer::Ok, QString::fromLatin1(c.message));
        controller.cbStartClick();
        EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
        // Every refusal box ends with the same correction request, whatever the model.
        EXPECT_TRUE(prompts.box(0).text.endsWith(QStringLiteral("\r\n\r\nPlease correct the Device Model and try again")));
        EXPECT_EQ(controller.state(), RunState::Idle);
        EXPECT_TRUE(controller.buttonEnabled(RunButton::Start));
    }
    // Lets any queued sends run before checking that nothing reached the tester or left the
    // controller.
    QCoreApplication::processEvents();
    EXPECT_TRUE(s.received().empty());
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(RunTest, ResultsFilterKindNeverReachesTheStart)
{
    TesterSim& s = startSim(3);
    settings.autoSave = true;
    for (const char* filter : {"Wear", "Grip", "Roughness"}) {
        SCOPED_TRACE(filter);
        calls.clear();
        settings.curTestType = QString::fromLatin1(filter);   // the results list's kind filter
        startAndFetch();
        EXPECT_EQ(calls, (QStringList{"startTest", "saveTestData"}));
        EXPECT_EQ(controller.runKind(), TestKind::Sharpness);
    }
    EXPECT_EQ(s.testsStarted(), 3);
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
}

TEST_F(RunTest, IdentificationThatNeverComesTimesOut)
{
    // A tester that never answers, so the identification request is left waiting.
    TesterSim& s = startSim(4, [](sim::Options& o) { o.fault = Fault::Silence; });
    ASSERT_FALSE(flags.awaitingTestData);
    controller.cbStartClick();
    // The timeout is measured from the moment "V" went out; the test waits on real time for that
    // first.
    ASSERT_TRUE(waitUntil([&] { return s.received() == "V"; }));
    // Advances the fake clock, which takes seconds, to 0.01 s short of the identification timeout.
    // At that point no box may show yet.
    clock.advance(RunController::kIdentTimeoutMs / 1000.0 - 0.01);
    EXPECT_TRUE(prompts.shown().isEmpty());
    prompts.expect(PromptAnswer::Ok, QStringLiteral("The tester did not answer the request for its identification."));
    // The last 0.01 s reaches the timeout exactly, and the box must appear then and not earlier.
    clock.advance(0.01);
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
    EXPECT_EQ(controller.state(), RunState::Idle);
    // The timeout also clears the start that was waiting for the identification; otherwise a late
    // answer would start a test.
    EXPECT_FALSE(flags.startAfterIdent);
    EXPECT_FALSE(flags.identAwaited);
    EXPECT_TRUE(controller.buttonEnabled(RunButton::Start));
    // The caption reverts from "Connecting..." to the Start caption.
    EXPECT_EQ(controller.buttonCaption(RunButton::Start), QStringLiteral("<LVar_cb_start_sharp>"));
    EXPECT_TRUE(calls.isEmpty());

    // A later identification does not start anything.
    s.setFault(Fault::None);
    // With the fault removed, the version request gets an answer box ("auto mode"), but it must
    // not resume the dropped start.
    prompts.expect(PromptAnswer::Ok, QStringLiteral("auto mode"));
    controller.cbGetVersionClick();
    ASSERT_TRUE(waitUntil([&] { return prompts.remaining() == 0; }));
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(RunTest, TestWhoseEndNeverComesTimesOut)
{
    TesterSim& s = startSim(5, [](sim::Options& o) {
        o.fault = Fault::Silence;
        // With faultOnCommand set to 'T', the fault applies only from the start command on, so
        // identification still works.
        o.faultOnCommand = 'T';   // it identifies itself, then never reports the test
    });
    controller.cbStartClick();
    // Waits until the tester has started the test and the controller is Running; the run timeout
    // counts from there.
    ASSERT_TRUE(runUntil([&] { return controller.state() == RunState::Running && s.testsStarted() == 1; }));
    prompts.expect(PromptAnswer::Ok, QStringLiteral("did not report the end of the test"));
    // One jump of the full run timeout on the fake clock raises the box.
    clock.advance(RunController::kRunTimeoutMs / 1000.0);
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
    EXPECT_EQ(controller.state(), RunState::Idle);
    EXPECT_FALSE(flags.awaitingTestData);
    EXPECT_TRUE(controller.buttonEnabled(RunButton::Start));
    // The start reached the host, but no dump and no save followed.
    EXPECT_EQ(calls, QStringList{"startTest"});
}

TEST_F(RunTest, IncompleteInformationRefusesTheStart)
{
    TesterSim& s = startSim(6);
    // Makes the host refuse the start, as when the program's test information is incomplete.
    refuseStart = true;
    // A multi-test count is set so the test can check that a refused start leaves it alone.
    controller.setMultiTestRemaining(4);
    controller.cbStartClick();
    // The host's start hook runs only after the identification, so the test waits until it has
    // been called.
    ASSERT_TRUE(waitUntil([&] { return calls.contains(QStringLiteral("startTest")); }));
    EXPECT_EQ(controller.state(), RunState::Idle);
    EXPECT_TRUE(controller.buttonEnabled(RunButton::Start));
    EXPECT_EQ(controller.buttonCaption(RunButton::Start), QStringLiteral("<LVar_cb_start_sharp>"));
    EXPECT_EQ(flags.multiTestRemaining, 4);   // the count is not touched
    // Five seconds more on the fake clock: a start command sent late would show up in
    // testsStarted.
    clock.advance(5);
    QCoreApplication::processEvents();
    EXPECT_EQ(s.testsStarted(), 0);
    // Only the identification was sent.
    EXPECT_EQ(s.received(), "V");
}

TEST_F(RunTest, TemvixStartsAtOnceWithRateAndDuration)
{
    // Simulator in Temvix mode, which takes a rate-and-duration start instead of an identification
    // and start command.
    TesterSim& s = startSim(7, [](sim::Options& o) { o.temvix = true; });
    settings.curDeviceModel = QStringLiteral("Temvix");
    settings.defaultDevice = QStringLiteral("Temvix");
    // The prompt expected here is a blank Ok that is never used; the size check below shows that
    // no box appears for Temvix.
    prompts.expect(PromptAnswer::Ok);   // the new-test screen: Temvix is fine, no box
    controller.newTestScreen();
    EXPECT_EQ(prompts.shown().size(), 0);
    prompts.clear();
    // The new-test screen picks the cadence kind for a Temvix model.
    EXPECT_EQ(controller.runKind(), TestKind::Cadence);
    settings.sampleFreq = QStringLiteral("100");
    settings.gripTestDuration = QStringLiteral("20");
    settings.autoSave = true;
    controller.cbStartClick();
    // Right after the click, with no event processing, the host has already been asked to start:
    // Temvix skips identification.
    EXPECT_TRUE(calls.contains(QStringLiteral("startTest")));   // no identification first
    ASSERT_TRUE(runUntil([&] { return idle() && calls.contains(QStringLiteral("saveTestData")); }));
    // The rate "100" and duration "20" are placed into one start command, "R100M20T", followed by
    // a single "D".
    EXPECT_EQ(s.lastTemvixStart(), "R100M20T");
    EXPECT_EQ(s.received(), "R100M20TD");
    ASSERT_EQ(analysis.rawPoints.size(), 201u);
    // Rebuilds the same curve that the simulator uses, to compute the expected values of a single
    // record.
    sim::Curve c;
    c.points = 200;
    c.flatPoints = 40;
    const auto [p5, f5] = sim::curveRecord(c, 5);
    // Raw point 6 carries curve record 5, with its distance times 10.
    EXPECT_FLOAT_EQ(analysis.rawPoints[6].distance, float(p5 * 10));
    // Force is the record's value divided by 1000.
    EXPECT_FLOAT_EQ(analysis.rawPoints[6].force, float(f5 / 1000.0));   // as received: kg, not times 1000
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
}

TEST_F(RunTest, TypedNumbersAreCheckedBeforeAnythingIsSent)
{
    // Temvix mode, although no case may reach the tester.
    TesterSim& s = startSim(8, [](sim::Options& o) { o.temvix = true; });
    struct Case {
        const char* model;
        bool multi;
        const char* cycles;
        const char* rate;
        const char* duration;
        // Part of the expected box text; the first four cases check the multi-test cycle count,
        // the rest the Temvix rate and duration.
        const char* message;
    };
    // Cycle counts that are not numbers, are zero, have a fraction or are too large are refused.
    // So are a rate in exponent form, an empty duration and a negative rate.
    const Case cases[] = {
        {"EDG520e", true, "abc", "100", "20", "multi-test cycles \"abc\""},
        {"EDG520e", true, "0", "100", "20", "multi-test cycles \"0\""},
        {"EDG520e", true, "2.5", "100", "20", "multi-test cycles"},
        {"EDG520e", true, "99999", "100", "20", "multi-test cycles"},
        {"Temvix", false, "3", "1e3", "20", "sample rate \"1e3\""},
        {"Temvix", false, "3", "100", "", "test duration \"\""},
        {"Temvix", false, "3", "-5", "20", "must be whole numbers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        prompts.clear();
        settings.curDeviceModel = QString::fromLatin1(c.model);
        // A model starting with 'T' (only Temvix among these cases) gets the cadence kind, so its
        // rate and duration are checked; the EDG cases use sharpness.
        controller.setRunKind(c.model[0] == 'T' ? TestKind::Cadence : TestKind::Sharpness);
        settings.enableMultitest = c.multi;
        settings.cyclesMultitest = QString::fromLatin1(c.cycles);
        settings.sampleFreq = QString::fromLatin1(c.rate);
        settings.gripTestDuration = QString::fromLatin1(c.duration);
        prompts.expect(PromptAnswer::Ok, QString::fromLatin1(c.message));
        controller.cbStartClick();
        EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
        // All these refusals share one title.
        EXPECT_EQ(prompts.box(0).title, QStringLiteral("Incorrect Test Settings"));
        EXPECT_TRUE(controller.buttonEnabled(RunButton::Start));
    }
    // Lets queued work run, then checks that no start reached the host, the controller or the
    // tester.
    QCoreApplication::processEvents();
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_TRUE(s.received().empty());
}

TEST_F(RunTest, ThreeCycleMultiTestRunsWithItsGapAndEnds)
{
    TesterSim& s = startSim(9, [](sim::Options& o) {
        // Makes the simulator send the "E" end report. peakStepPerTest 200 makes each test's curve
        // end on a different force, so the three dumps can be told apart.
        o.endReport = "E";
        o.peakStepPerTest = 200;
    });
    settings.enableMultitest = true;
    settings.cyclesMultitest = QStringLiteral("3");
    // Tells the controller the settings changed, so the three-cycle count is loaded before Start.
    controller.multiTestSettingsChanged();   // the settings window ticked the box
    std::vector<PointArray> dumps;
    // Replaces the fixture's save hook: it keeps a copy of each dump and always reports it stored,
    // so the sequence never stops to wait for a store.
    host.onSave = [&] {
        dumps.push_back(analysis.rawPoints);
        controller.testStored();
    };
    QList<qint64> savedAt;
    // Records the fake-clock time of each entry into the gap between tests.
    QObject::connect(&controller, &RunController::stateChanged, [&](RunState st) {
        if (st == RunState::MultiTestWait)
            savedAt << clock.monotonicMs();
    });
    // The only box expected in the whole sequence is the final completion notice.
    prompts.expect(PromptAnswer::Ok, QStringLiteral("Multi-Testing Complete"));
    controller.cbStartClick();
    // Checks the two gaps, after tests 1 and 2; after test 3 the sequence ends with no gap.
    for (int k = 1; k <= 2; ++k) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(runUntil([&] { return controller.state() == RunState::MultiTestWait; }));
        EXPECT_TRUE(controller.buttonEnabled(RunButton::Stop));
        EXPECT_FALSE(controller.buttonEnabled(RunButton::Start));
        // The next test starts 2 s after the dump, not before.
        clock.advance(RunController::kMultiTestGapMs / 1000.0 - 0.01);
        EXPECT_EQ(controller.state(), RunState::MultiTestWait);
        EXPECT_EQ(s.testsStarted(), k);
        // The rest of the gap ends the wait.
        clock.advance(0.01);
        EXPECT_NE(controller.state(), RunState::MultiTestWait);
    }
    ASSERT_TRUE(runUntil([&] { return prompts.remaining() == 0; }));
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
    EXPECT_EQ(prompts.shown().size(), 1);   // no save question, no retract question
    // The status recorded at each start command numbers the tests out of the total, from 1 to 3.
    EXPECT_EQ(runningStatus, (QStringList{" Running Test 1 of 3...", " Running Test 2 of 3...", " Running Test 3 of 3..."}));
    EXPECT_EQ(s.testsStarted(), 3);
    // Only the first test identifies the tester; the next two go straight to their start commands.
    EXPECT_EQ(count(s.received(), 'V'), 1);   // one identification for the sequence
    EXPECT_EQ(count(s.received(), 'D'), 3);
    ASSERT_EQ(dumps.size(), 3u);
    // Comparing the last force of dumps 0 and 1 shows that the second dump came from a new test,
    // not a repeat of the first.
    EXPECT_NE(dumps[0].back().force, dumps[1].back().force);   // three different tests
    EXPECT_EQ(calls.count(QStringLiteral("saveTestData")), 3);
    EXPECT_EQ(controller.state(), RunState::Idle);
    EXPECT_TRUE(controller.buttonEnabled(RunButton::Start));
    EXPECT_FALSE(controller.buttonEnabled(RunButton::Stop));
    EXPECT_EQ(fb.status, QStringLiteral("Ready..."));
    // After a finished sequence, the next one reloads its cycle count from the settings.
    EXPECT_TRUE(flags.multiTestReload);   // the next sequence reloads the count
}

TEST_F(RunTest, StopOrCancelDuringTheGapDropsThePendingStart)
{
    for (bool stop : {true, false}) {
        SCOPED_TRACE(stop);
        calls.clear();
        // A new port for each pass, so the Cancel pass does not hear the Stop pass's tester.
        TesterSim& s = startSim(stop ? 10 : 11, [](sim::Options& o) { o.endReport = "E"; });
        settings.enableMultitest = true;
        settings.cyclesMultitest = QStringLiteral("3");
        controller.multiTestSettingsChanged();
        // Right after the settings change, the count has been loaded, so no reload is pending.
        ASSERT_FALSE(flags.multiTestReload);
        controller.cbStartClick();
        ASSERT_TRUE(runUntil([&] { return controller.state() == RunState::MultiTestWait; }));
        if (stop)
            controller.cbStopClick();
        else
            controller.cbCancelTestClick();
        // Either button ends the run at once, during the gap before the second test.
        EXPECT_EQ(controller.state(), RunState::Idle);
        // Ten seconds on the fake clock, well past the gap: the second start must not fire late.
        clock.advance(10);
        QCoreApplication::processEvents();
        EXPECT_EQ(s.testsStarted(), 1);
        EXPECT_EQ(calls.count(QStringLiteral("startTest")), 1);
        EXPECT_TRUE(controller.buttonEnabled(RunButton::Start));
        EXPECT_FALSE(flags.multiTestActive);
        // Stop leaves 1 test remaining; Cancel restores the full count of 3.
        EXPECT_EQ(flags.multiTestRemaining, stop ? 1 : 3);
        if (stop) {
            // Only Stop sends the tester its stop command 'S'.
            ASSERT_TRUE(waitUntil([&] { return !s.received().empty() && s.received().back() == 'S'; }));
        }
        sims.back()->stop();
    }
}

TEST_F(RunTest, StopClearsWhatEarlierCommandsLeftWaiting)
{
    // A 1.5 s test, long enough on the real clock for Stop to catch the tester still running.
    TesterSim& s = startSim(12, [](sim::Options& o) { o.testMs = 1500; });
    // A settings load that waits for an identification the tester does not give.
    s.setFault(Fault::Silence);
    controller.prepareForLoadSettings();
    ASSERT_TRUE(waitUntil([&] { return s.received() == "V"; }));
    // Both the settings load and the start that follows the identification are left pending.
    ASSERT_TRUE(flags.loadSettingsPending && flags.startAfterIdent);
    // Stop must clear both waits, not just the run state.
    controller.cbStopClick();
    EXPECT_FALSE(flags.startAfterIdent);
    EXPECT_FALSE(flags.loadSettingsPending);
    EXPECT_EQ(controller.state(), RunState::Idle);
    s.setFault(Fault::None);

    controller.cbStartClick();
    // Waits until the start command has been fully sent, so the next Stop finds a test in
    // progress.
    ASSERT_TRUE(runUntil([&] { return controller.state() == RunState::Running && !controller.sending(); }));
    // Marks the end as reached and the test stored, as an earlier board run would, before Stop.
    controller.boardTestEndReached(true);   // as an earlier board run leaves it
    controller.testStored();
    controller.cbStopClick();
    EXPECT_FALSE(flags.awaitingTestData);
    EXPECT_FALSE(flags.startAfterIdent);
    EXPECT_FALSE(flags.loadSettingsPending);
    EXPECT_EQ(controller.state(), RunState::Idle);
    EXPECT_TRUE(controller.buttonEnabled(RunButton::Start));
    // After Stop, Cancel and Retract stay enabled alongside Start.
    EXPECT_TRUE(controller.buttonEnabled(RunButton::Cancel));
    EXPECT_TRUE(controller.buttonEnabled(RunButton::Retract));
    // This Stop leaves " Ready..." with a leading space in the status.
    EXPECT_EQ(fb.status, QStringLiteral(" Ready..."));
    ASSERT_TRUE(waitUntil([&] { return !s.received().empty() && s.received().back() == 'S'; }));
    // The tester's late report asks for no dump.
    clock.advance(10);
    QCoreApplication::processEvents();
    EXPECT_EQ(count(s.received(), 'D'), 0);
    // Start resets what a board run left.
    controller.cbStartClick();
    ASSERT_TRUE(runUntil([&] { return controller.state() == RunState::Running && !controller.sending(); }));
    EXPECT_FALSE(flags.testEndReached);
    EXPECT_FALSE(flags.testSaved);
    controller.cbStopClick();
}

TEST_F(RunTest, RetractAsksForSafetyThenEndsTheRunOnTheTestersReport)
{
    TesterSim& s = startSim(13);
    // Retract first asks for safety, then sends its command.
    prompts.expect(PromptAnswer::Ok, QStringLiteral("Please ensure that everyone is CLEAR OF THE BLADE and that the LOWER "
                                                    "CLAMP has been disengaged prior to clicking OK."));
    controller.cbRetractKnifeClick();
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
    // An empty title, as the test notes, means the program's own title.
    EXPECT_EQ(prompts.box(0).title, QString());   // the program's title
    EXPECT_EQ(controller.state(), RunState::Retracting);
    EXPECT_TRUE(controller.buttonEnabled(RunButton::Stop));
    EXPECT_TRUE(flags.retractInProgress);
    // Capture is suppressed during a retract, so the tester's report is not taken as a test.
    EXPECT_TRUE(flags.suppressCapture);
    ASSERT_TRUE(runUntil([&] { return controller.state() == RunState::Idle; }));
    // The simulator receives "RR", and its report returns the controller to Idle with Stop
    // disabled.
    EXPECT_EQ(s.received(), "RR");
    EXPECT_FALSE(flags.retractInProgress);
    EXPECT_TRUE(controller.buttonEnabled(RunButton::Start));
    EXPECT_FALSE(controller.buttonEnabled(RunButton::Stop));

    // In a multi-test sequence there is no safety box.
    settings.enableMultitest = true;
    // With multi-test enabled, Retract asks nothing: the prompt count stays at the one box from
    // before. The Stop that follows ends the retract.
    controller.cbRetractKnifeClick();
    EXPECT_EQ(prompts.shown().size(), 1);
    controller.cbStopClick();
}

TEST_F(RunTest, SelfTestCyclesAskForNoDumpAndNoSave)
{
    TesterSim& s = startSim(14);
    // Leaves a capture pending, so the test can check that Self Test clears it.
    controller.beginCapture();   // as an earlier Get Test Data leaves it
    ASSERT_TRUE(flags.awaitingTestData);
    const QString n = QStringLiteral("2");
    // Each click runs one self test of n and shows progress k/n: 1 of 2 gives 0.5, 2 of 2 gives
    // 1.0.
    controller.cbSelfTestClick(n);
    EXPECT_EQ(fb.status, QStringLiteral(" Self Testing...  Test 1 of 2"));
    EXPECT_FLOAT_EQ(fb.progress, 0.5f);
    EXPECT_FALSE(flags.awaitingTestData);
    EXPECT_TRUE(flags.selfTestRunning);
    ASSERT_TRUE(waitUntil([&] { return s.received() == "F"; }));
    controller.cbSelfTestClick(n);
    EXPECT_EQ(fb.status, QStringLiteral(" Self Testing...  Test 2 of 2"));
    EXPECT_FLOAT_EQ(fb.progress, 1.0f);
    // A click after the last test ends the cycle: status back to Ready, progress 0, count reset.
    controller.cbSelfTestClick(n);
    EXPECT_EQ(fb.status, QStringLiteral("Ready..."));
    EXPECT_FLOAT_EQ(fb.progress, 0.0f);
    EXPECT_FALSE(flags.selfTestRunning);
    EXPECT_EQ(flags.selfTestCount, 0);
    // Five seconds on the fake clock for the tester's reports; they must not lead to a dump.
    clock.advance(5);
    ASSERT_TRUE(waitUntil([&] { return s.received() == "FF"; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(s.received(), "FF");   // the tester's reports asked for no dump
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(prompts.shown().isEmpty());

    // Empty, non-numeric, zero, negative, fractional and oversized counts are refused, and nothing
    // more is sent.
    for (const char* bad : {"", "x", "0", "-1", "1.5", "10000"}) {
        SCOPED_TRACE(bad);
        prompts.clear();
        prompts.expect(PromptAnswer::Ok, QStringLiteral("The number of self tests"));
        controller.cbSelfTestClick(QString::fromLatin1(bad));
        EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
    }
    EXPECT_EQ(s.received(), "FF");
}

TEST_F(RunTest, GetTestDataFetchesTheStoredTest)
{
    TesterSim& s = startSim(15);
    // Puts five dummy points on screen; the dump must replace them.
    analysis.rawPoints.assign(5, DataPoint{});
    // Marks the on-screen test as stored, so fetching does not first ask about it. The one
    // question that follows is about the fetched test.
    controller.testStored();   // the test on screen was stored
    // Without autoSave the fetched test brings the save question. Yes leads to saveTestData.
    prompts.expect(PromptAnswer::Yes, QStringLiteral("Do you want to save this test?"));
    controller.cbGetTestDataClick();
    ASSERT_TRUE(runUntil([&] { return idle() && calls.contains(QStringLiteral("saveTestData")); }));
    // Get Test Data sends only "D", with no identification and no start.
    EXPECT_EQ(s.received(), "D");
    EXPECT_EQ(analysis.rawPoints.size(), 201u);
    EXPECT_TRUE(flags.newTestData);
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
}

TEST_F(RunTest, NoToTheSaveQuestionEndsTheRunWithTheTestStillSavable)
{
    startSim(16);
    // Without autoSave, answering No skips saveTestData.
    prompts.expect(PromptAnswer::No, QStringLiteral("Do you want to save this test?"));
    startAndFetch();
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
    EXPECT_EQ(calls, QStringList{"startTest"});
    EXPECT_TRUE(controller.buttonEnabled(RunButton::Start));
    // The unsaved test can still be saved: Save and Cancel are enabled, Stop is not.
    EXPECT_TRUE(controller.buttonEnabled(RunButton::Save));
    EXPECT_TRUE(controller.buttonEnabled(RunButton::Cancel));
    EXPECT_FALSE(controller.buttonEnabled(RunButton::Stop));
    // Cancel drops it.
    controller.cbCancelTestClick();
    EXPECT_FALSE(controller.buttonEnabled(RunButton::Save));
    EXPECT_FALSE(flags.newTestData);
}

TEST_F(RunTest, EveryFaultDuringARunIsToldAndNothingIsSaved)
{
    // onCommand limits the fault to one command letter; a zero leaves it unlimited, and the fault
    // starts 77 units in (faultAt). message is part of the expected box.
    struct Case {
        const char* name;
        Fault fault;
        char onCommand;
        const char* message;
    };
    // Each case is a fault in the dump, a record, the port, the test end or the identification;
    // each must be reported and must save nothing.
    const Case cases[] = {
        {"silent dump", Fault::Silence, 'D', "stopped before it was complete"},
        {"garbage dump", Fault::Garbage, 'D', "stopped before it was complete"},
        {"cut dump", Fault::CutDump, 0, "stopped before it was complete"},
        {"bad record", Fault::BadNumber, 0, "damaged"},
        {"short record", Fault::BadLength, 0, "damaged"},
        {"unplugged", Fault::Unplug, 0, "has not been saved"},
        {"silent test", Fault::Silence, 'T', "did not report the end of the test"},
        {"silent tester", Fault::Silence, 'V', "did not answer the request for its identification"},
    };
    // Ports 17 to 24, one per case.
    int port = 17;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        prompts.clear();
        settings.autoSave = true;
        // Captures the case by reference; the lambda is used within this iteration.
        TesterSim& s = startSim(port++, [&](sim::Options& o) {
            o.fault = c.fault;
            o.faultOnCommand = c.onCommand;
            o.faultAt = 77;
        });
        prompts.expect(PromptAnswer::Ok, QString::fromLatin1(c.message));
        controller.cbStartClick();
        // A tester that stays silent is given up on the clock.
        if (c.onCommand == 'V') {
            ASSERT_TRUE(waitUntil([&] { return s.received() == "V"; }));
            clock.advance(RunController::kIdentTimeoutMs / 1000.0);
        } else if (c.onCommand == 'T') {
            ASSERT_TRUE(runUntil([&] { return s.testsStarted() == 1 && controller.state() == RunState::Running; }));
            clock.advance(RunController::kRunTimeoutMs / 1000.0);
        }
        ASSERT_TRUE(runUntil([&] { return prompts.remaining() == 0; }));
        ASSERT_TRUE(runUntil([&] { return idle(); }));
        EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
        EXPECT_FALSE(calls.contains(QStringLiteral("saveTestData")));
        // Ready for the next Start.
        EXPECT_TRUE(controller.buttonEnabled(RunButton::Start));
        // For the cut dump, the two damaged-record faults and the unplug, the failed test must not
        // be left savable.
        EXPECT_FALSE(controller.canSaveNewTest() && c.fault != Fault::Silence && c.fault != Fault::Garbage
                     && c.onCommand == 0);
        // After an unplug the link closes and a port search begins, so this case tries no second
        // run.
        if (c.fault == Fault::Unplug) {
            // The next command finds no port: the search starts instead.
            ASSERT_TRUE(waitUntil([&] { return !controller.serialLink().isOpen(); }));
            sims.back()->stop();
            continue;
        }
        // Removes the fault and runs again on the same simulator; the controller must be fully
        // reset for a clean start, save and no box.
        s.setFault(Fault::None);
        calls.clear();
        prompts.clear();
        startAndFetch();
        EXPECT_EQ(calls, (QStringList{"startTest", "saveTestData"}));
        EXPECT_TRUE(prompts.shown().isEmpty()) << prompts.texts().join('\n').toStdString();
        sims.back()->stop();
    }
}

TEST_F(RunTest, SplitAndMergedRepliesRunTheSameTest)
{
    int port = 26;
    // Replies split into single bytes, and replies merged together, must be framed into the same
    // run.
    for (Fault f : {Fault::SplitBytes, Fault::Merged}) {
        SCOPED_TRACE(int(f));
        calls.clear();
        TesterSim& s = startSim(port++, [f](sim::Options& o) {
            o.fault = f;
            // "both" end reports and a 60-point curve, which dumps as 61 raw points.
            o.endReport = "both";
            o.curve.points = 60;
        });
        settings.autoSave = true;
        startAndFetch();
        EXPECT_EQ(calls, (QStringList{"startTest", "saveTestData"}));
        EXPECT_EQ(s.dumpsSent(), 1);
        EXPECT_EQ(analysis.rawPoints.size(), 61u);
        EXPECT_TRUE(prompts.shown().isEmpty()) << prompts.texts().join('\n').toStdString();
        sims.back()->stop();
    }
}

TEST_F(RunTest, PrefixedIdentificationStartsTheTest)
{
    // Extra bytes before the identification must not keep it from being recognised, nor keep the
    // test from starting.
    TesterSim& s = startSim(28, [](sim::Options& o) { o.identPrefix = "Q12345678901Q23456789012cbE"; });
    settings.autoSave = true;
    startAndFetch();
    EXPECT_EQ(calls, (QStringList{"startTest", "saveTestData"}));
    EXPECT_EQ(flags.deviceIdent, QStringLiteral("Talvo EDG520e V2.07 auto"));
    EXPECT_EQ(s.testsStarted(), 1);
}

// ---- settings load ----------------------------------------------------------------

TEST_F(RunTest, SettingsLoadSendsTheGroupsWithTheirGaps)
{
    TesterSim& s = startSim(29);
    settings.defaultDevice = QStringLiteral("EDG410e");
    // Asks for the serial number to go with the settings, which adds the "ns" group to the load.
    controller.sendSerialNumberWithSettings(true);
    // The first entry "12a4" is refused with an error box and the question is asked again; "1234"
    // is then accepted.
    prompts.expectInput(QStringLiteral("12a4"), QStringLiteral("Please enter the serial number"));
    prompts.expect(PromptAnswer::Ok, QStringLiteral("is not valid"));
    prompts.expectInput(QStringLiteral("1234"), QStringLiteral("Please enter the serial number"));
    controller.prepareForLoadSettings();
    EXPECT_FALSE(controller.buttonEnabled(RunButton::Start));
    // The load starts only after the serial number prompts have been answered.
    ASSERT_TRUE(waitUntil([&] { return controller.settingsLoadRunning(); }));
    EXPECT_EQ(prompts.box(0).title, QStringLiteral("Serial Number"));
    // The input box offers eight zeros as its default.
    EXPECT_EQ(prompts.box(0).defaultText, QStringLiteral("00000000"));
    EXPECT_EQ(fb.status, QStringLiteral(" Loading settings for EDG410e"));
    // Starts the timing and progress records only now, so they hold this load alone.
    const qint64 t0 = clock.monotonicMs();
    sent.clear();
    sentAtMs.clear();
    fb.progressSteps.clear();
    // The progress bar stands at the share of the characters sent when each one has gone out.
    QList<float> progressAtSend;
    // Records the progress shown at the moment each character is sent.
    QObject::connect(&controller, &RunController::commandSent, [&] { progressAtSend << fb.progress; });

    // A second load, and a test, wait for this one.
    prompts.expect(PromptAnswer::Ok, QStringLiteral("cannot be loaded into the tester while"));
    controller.prepareForLoadSettings();
    controller.cbStartClick();

    ASSERT_TRUE(runUntil([&] { return !controller.settingsLoadRunning(); }));
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
    // The EDG410e groups "ps11", "os22" and "[s01880188", with "ns" plus the serial "1234" written
    // twice, sent one character at a time.
    const QString expected = QStringLiteral("ps11os22ns12341234[s01880188");
    EXPECT_EQ(sent.join(QString()), expected);
    ASSERT_TRUE(waitUntil([&] { return s.settingsLoadsCompleted() == 1; }));
    EXPECT_EQ(s.settingsCaptured(), expected.toStdString());
    EXPECT_EQ(s.received(), "V" + expected.toStdString());
    // 0.3 s after each character, 5 s more after each group, 0.2 s after the serial number's first.
    QList<qint64> gaps;
    for (int i = 1; i < sentAtMs.size(); ++i)
        gaps << sentAtMs[i] - sentAtMs[i - 1];
    // Worked from the groups: "ps11" gives three gaps of 300 ms, then 5300 ms to "os22", whose
    // three gaps are followed by 5300 ms to "ns12341234". That group has a gap of 200 ms and then
    // eight of 300 ms before 5300 ms to "[s01880188", whose nine gaps are all 300 ms. That makes
    // 27 gaps for 28 characters.
    const QList<qint64> want = {300, 300,  300, 5300, 300, 300, 300, 5300, 200, 300, 300, 300, 300, 300,
                                300, 300,  300, 5300, 300, 300, 300, 300,  300, 300, 300, 300, 300};
    EXPECT_EQ(gaps, want);
    EXPECT_GE(sentAtMs.first() - t0, 0);
    QList<float> shares;
    // Character k of 28 raises the bar to k/28.
    for (int k = 1; k <= expected.size(); ++k)
        shares << float(double(k) / double(expected.size()));
    EXPECT_EQ(fb.progressSteps, shares);
    ASSERT_EQ(progressAtSend.size(), expected.size());
    // When character k+1 goes out, the bar still shows k/28, the share of the characters already
    // sent; the first character is not checked.
    for (int k = 1; k < progressAtSend.size(); ++k)
        EXPECT_FLOAT_EQ(progressAtSend[k], shares[k - 1]) << "before character " << k + 1;
    EXPECT_FALSE(flags.loadSettingsPending);
    EXPECT_FALSE(flags.loadSerialNumber);
    EXPECT_EQ(fb.status, QStringLiteral("Ready..."));
    EXPECT_FLOAT_EQ(fb.progress, 0.0f);
    EXPECT_TRUE(controller.buttonEnabled(RunButton::Start));
    // The Start clicked during the load does not reach the tester.
    EXPECT_EQ(s.testsStarted(), 0);
}

TEST_F(RunTest, SettingsLoadGroupsByModelAndSerialNumber)
{
    struct Case {
        const char* model;
        std::optional<QString> serial;
        QStringList groups;
    };
    // Each model with an optional serial number and the groups it gets. The serial appears twice
    // after "ns".
    const Case cases[] = {
        {"EDG410e", std::nullopt, {"ps11", "os22", "[s01880188"}},
        {"EDG410eQRTV", std::nullopt, {"ps11", "os22", "[s01880188"}},
        {"EDG520e", QStringLiteral("7"), {"ps11", "os11", "ns77", "[s01880188"}},
        {"EDG-MRX520", std::nullopt, {"ps11", "os11", "[s01880188"}},
        {"EDG410eHz", std::nullopt, {"ps00", "os00", "[s01880188"}},
        {"TNX-275", QStringLiteral("12345678"), {"ps", "os", "ns1234567812345678", "[s01880188"}},
    };
    for (const Case& c : cases) {
        const std::vector<QString> got = deviceSettingsGroups(QString::fromLatin1(c.model), c.serial);
        EXPECT_EQ(QStringList(got.begin(), got.end()), c.groups) << c.model;
    }
    // Refused serials: empty, nine digits, an embedded space, a letter, a sign and a decimal
    // point; eight zeros are valid.
    for (const char* bad : {"", "123456789", "12 4", "R1", "-1", "1.0"})
        EXPECT_FALSE(validSerialNumber(QString::fromLatin1(bad))) << bad;
    EXPECT_TRUE(validSerialNumber(QStringLiteral("00000000")));
}

TEST_F(RunTest, CancelledSerialNumberSendsItsGroupAlone)
{
    TesterSim& s = startSim(30);
    settings.defaultDevice = QStringLiteral("EDG520e");
    controller.sendSerialNumberWithSettings(true);
    // Cancelling the serial number still sends the bare "ns" group between the others.
    prompts.expect(PromptAnswer::Cancel, QStringLiteral("Please enter the serial number"));
    controller.loadEdgSettings();
    ASSERT_TRUE(runUntil([&] { return !controller.settingsLoadRunning(); }));
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
    EXPECT_EQ(sent.join(QString()), QStringLiteral("ps11os11ns[s01880188"));
    ASSERT_TRUE(waitUntil([&] { return s.settingsLoadsCompleted() == 1; }));
    EXPECT_EQ(s.settingsCaptured(), "ps11os11ns[s01880188");
}

TEST_F(RunTest, SettingsLoadEndsAtTheFirstCharacterThatCannotBeSent)
{
    TesterSim& s = startSim(31);
    settings.defaultDevice = QStringLiteral("EDG520e");
    controller.loadEdgSettings();
    // Waits until three characters have been sent before pulling the port.
    ASSERT_TRUE(runUntil([&] { return sent.size() == 3; }));
    s.unplug();
    // Waits until the simulator's port entry is gone from the port directory.
    ASSERT_TRUE(waitUntil([&] { return QDir(portDir.path()).entryList(QDir::System).isEmpty(); }));
    // The send error asks a question, answered No, and then the load reports that the settings
    // could not be sent.
    prompts.expect(PromptAnswer::No, QStringLiteral("Error sending data to the device."));
    prompts.expect(PromptAnswer::Ok, QStringLiteral("The settings could not be sent to the tester"));
    // A port that cannot be written or opened: the load stops at the next character.
    controller.serialLink().closePort();
    ASSERT_TRUE(runUntil([&] { return !controller.settingsLoadRunning(); }));
    QCoreApplication::processEvents();
    // No fourth character went out; the load ended at the first one it could not send.
    EXPECT_EQ(sent.size(), 3);
    EXPECT_TRUE(prompts.shown().size() >= 1);
    EXPECT_TRUE(prompts.texts().join('\n').contains(QStringLiteral("The settings could not be sent to the tester")));
    EXPECT_FALSE(flags.loadSettingsPending);
    EXPECT_TRUE(controller.buttonEnabled(RunButton::Start));
    EXPECT_EQ(fb.status, QStringLiteral("Ready..."));
    // A port search left running by the failure is handed to findCommPort before the test ends.
    if (controller.portSearchRunning())
        controller.findCommPort();
}

TEST_F(RunTest, CalibrationButtonsSendZeroAndTwo)
{
    TesterSim& s = startSim(32);
    prompts.expect(PromptAnswer::Ok, QStringLiteral("Calibration Zero complete"));
    // Each calibration button sends one character, "0" then "2", and waits for the tester's answer
    // to show its box.
    controller.cbCalibZeroClick();
    ASSERT_TRUE(waitUntil([&] { return prompts.remaining() == 0; }));
    prompts.expect(PromptAnswer::Ok, QStringLiteral("Calibration 2 kg complete"));
    controller.cbCalib2kgClick();
    ASSERT_TRUE(waitUntil([&] { return prompts.remaining() == 0; }));
    EXPECT_EQ(s.received(), "02");
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
}

TEST_F(RunTest, NewTestScreenReconfiguresTheLinkAfterARoughnessSetUp)
{
    startSim(33);
    controller.setRunKind(TestKind::Roughness);
    // Configuring ports for roughness leaves the serial link unused.
    controller.configurePorts();
    EXPECT_FALSE(link.serialLinkInUse);   // roughness is read through the board
    // The new-test screen returns to sharpness and puts the serial link back in use; a full run
    // then proves the link works.
    controller.newTestScreen();
    EXPECT_EQ(controller.runKind(), TestKind::Sharpness);
    EXPECT_EQ(settings.curTestType, QStringLiteral("Sharpness"));
    EXPECT_TRUE(link.serialLinkInUse);
    settings.autoSave = true;
    startAndFetch();
    EXPECT_EQ(calls, (QStringList{"startTest", "saveTestData"}));
}

TEST_F(RunTest, NewTestScreenWarnsAboutAModelThatIsNoSharpnessTester)
{
    struct Case {
        const char* model;
        bool warned;
    };
    // Warned: the roughness model RGS-85 and TNX-275. Not warned: EDG410e, Temvix and an empty
    // model.
    for (const Case c : {Case{"RGS-85", true}, Case{"TNX-275", true}, Case{"EDG410e", false}, Case{"Temvix", false},
                         Case{"", false}}) {
        SCOPED_TRACE(c.model);
        prompts.clear();
        settings.defaultDevice = QString::fromLatin1(c.model);
        // Both the default and current model are set to the case's model before the screen check.
        settings.curDeviceModel = settings.defaultDevice;
        controller.newTestScreen();
        ASSERT_EQ(prompts.shown().size(), c.warned ? 1 : 0);
        if (c.warned) {
            EXPECT_EQ(prompts.box(0).text, QStringLiteral("<Lvar_Incorrect_Device_for_test_msg>"));
            EXPECT_EQ(prompts.box(0).title, QStringLiteral("<Lvar_Incorrect_Device_for_test_Title>"));
        }
    }
    // Clears the prompt record once the last case has been checked.
    prompts.clear();
}

} // namespace
