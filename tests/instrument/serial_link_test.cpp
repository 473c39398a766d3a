// The real run controller, serial link, framer and parser against the tester
// simulator over a pseudo-terminal. Our side runs on the fake clock (the 1 s
// before "D", the 0.1 s inside "T3"); the simulator keeps real time, so the
// tests wait for conditions, never for a fixed time.
#include "serial_link_fixture.h"

using namespace talvo;
using namespace talvo::test;

namespace {

// Checks that the Device Version button shows its reply as an identification box and does not
// start a test, even though an unanswered settings load left startAfterIdent set beforehand.
TEST_F(SerialLinkTest, DeviceVersionShowsTheIdentification)
{
    TesterSim& s = startSim(3);
    // A settings load left waiting earlier: the tester did not answer then.
    s.setFault(Fault::Silence);
    controller.prepareForLoadSettings();
    // Waiting until the simulator holds exactly "V" makes sure the load's request has gone out
    // while the tester is still silent, so no reply to it can arrive after the fault is lifted.
    ASSERT_TRUE(waitUntil([&] { return s.received() == "V"; }));
    // The load leaves both flags set; the rest of the test shows that a manual version request
    // does not carry out the pending start.
    ASSERT_TRUE(flags.startAfterIdent && flags.loadSettingsPending);
    s.setFault(Fault::None);
    prompts.expect(PromptAnswer::Ok, QStringLiteral("Talvo EDG520e V2.07 auto mode\r\n\r\nEDG520e attached to Comm Port 3"));
    controller.cbGetVersionClick();
    // The state is already Identifying right after the click, before any reply is read, because
    // replies come only through the event loop inside waitUntil.
    EXPECT_EQ(controller.state(), RunState::Identifying);
    ASSERT_TRUE(boxShown(QStringLiteral("auto mode")));
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
    EXPECT_EQ(QString::fromStdString(s.received()), QStringLiteral("VV"));   // the load's, then this one
    // startAfterIdent was true, yet no startTest reaches the host: the box request wins.
    EXPECT_FALSE(calls.contains(QStringLiteral("startTest")));
    EXPECT_FALSE(flags.identAwaited);
    EXPECT_EQ(controller.state(), RunState::Idle);
    // Answering on port 3 also writes the port to the stored default "commport" setting.
    EXPECT_EQ(store->store.settings().getDefaultSetting(QStringLiteral("commport")), QStringLiteral("3"));
    EXPECT_TRUE(controller.serialLink().isOpen());
}

// Checks that Start first asks for the identification: a manual-mode reply gives a critical box
// and no test, and once the simulator is in auto mode a second Start reaches startTest.
TEST_F(SerialLinkTest, StartWaitsForAnAutoIdentification)
{
    TesterSim& s = startSim(2, [](sim::Options& o) { o.autoMode = false; });
    // This expected box has no text filter, so only its icon is checked below.
    prompts.expect(PromptAnswer::Ok);
    controller.cbStartClick();
    EXPECT_TRUE(flags.startAfterIdent);
    ASSERT_TRUE(waitUntil([&] { return !prompts.shown().isEmpty(); }));
    EXPECT_EQ(prompts.box(0).icon, PromptIcon::Critical);
    // The refusal clears the pending start, so a later identification on its own would not begin a
    // test.
    EXPECT_FALSE(flags.startAfterIdent);

    s.setAutoMode(true);
    controller.cbStartClick();
    ASSERT_TRUE(waitUntil([&] { return calls.contains(QStringLiteral("startTest")); }));
    EXPECT_EQ(flags.deviceIdent, QStringLiteral("Talvo EDG520e V2.07 auto"));
}

// Checks that the search climbs from port 1 and stops at port 5, where the simulator answers,
// passing over the dangling COM3 link and the absent ports without any box.
TEST_F(SerialLinkTest, PortSearchFindsTheTesterAboveMissingPorts)
{
    startSim(5);
    // COM3 leads nowhere; COM1, 2 and 4 do not exist.
    QFile::link(portDir.filePath(QStringLiteral("gone")), portDir.filePath(QStringLiteral("COM3")));
    // Port 9 is overwritten: the search starts at port 1 whatever commPortNum held, and it leaves
    // the found port there.
    settings.commPortNum = 9;
    std::optional<int> found;
    QObject::connect(&controller, &RunController::portFound, [&](int port) { found = port; });
    prompts.expect(PromptAnswer::Ok, QStringLiteral("EDG520e attached to Comm Port 5"));
    // The caption and status change at once when the search starts, before any tick has run.
    controller.findCommPort();
    EXPECT_EQ(caption, QStringLiteral("Stop Search"));
    EXPECT_EQ(fb.status, QStringLiteral(" Searching for EDG520e..."));
    controller.portSearchTimer().setInterval(250);   // room for the reply even on a busy machine
    // The search ends by itself once port 5 answers; portSearchRunning() going false is the
    // signal.
    ASSERT_TRUE(waitUntil([&] { return !controller.portSearchRunning(); }));
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
    EXPECT_EQ(found, std::optional<int>(5));
    EXPECT_EQ(settings.commPortNum, 5);
    EXPECT_EQ(caption, QStringLiteral("Find CommPort"));
    // The found port is written to the stored settings and to the text field as well as to
    // commPortNum.
    EXPECT_EQ(store->store.settings().getDefaultSetting(QStringLiteral("commport")), QStringLiteral("5"));
    EXPECT_EQ(settings.commPortText, QStringLiteral("5"));
    EXPECT_EQ(fb.status, QStringLiteral("Ready..."));
    // When the search ends, progress returns to 0 and the status to "Ready...".
    EXPECT_FLOAT_EQ(fb.progress, 0.0f);
    EXPECT_FALSE(flags.identAwaited);
}

// Checks that with the Temvix model selected the search asks with "S" and finds the tester in both
// modes.
TEST_F(SerialLinkTest, PortSearchFindsTheCadenceTesterByItsAnswerToS)
{
    // The cadence tester answers "S" with a line feed, any prefix blocks, then
    // its identification; both modes are found.
    struct Case {
        int port;
        bool autoMode;
        const char* prefix;
        const char* ident;
    };
    // Auto mode with a prefix block and manual mode with none: both are found, so for the search
    // the mode does not matter, unlike for Start.
    const Case cases[] = {
        {1, true, "Q12345678901cbE", "Dat logger V1.3 auto"},
        {2, false, "", "Dat logger V1.3 manual"},
    };
    // The model is set once for both cases; it is what makes the search ask with "S" instead of
    // "V".
    settings.curDeviceModel = QStringLiteral("Temvix");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ident);
        TesterSim& s = startSim(c.port, [&c](sim::Options& o) {
            o.temvix = true;
            o.autoMode = c.autoMode;
            o.identPrefix = c.prefix;
        });
        // Reset in each case so the search is seen to reach c.port instead of keeping the previous
        // case's port.
        settings.commPortNum = 9;
        std::optional<int> found;
        QString ident;
        // Both connections are kept as handles and dropped after each case, because the lambdas
        // capture found and ident, which are locals of that iteration.
        const auto foundConn = QObject::connect(&controller, &RunController::portFound, [&](int port) { found = port; });
        const auto identConn = QObject::connect(&controller, &RunController::identificationReceived,
                                                [&](const QString& text) { ident = text; });
        prompts.expect(PromptAnswer::Ok, QStringLiteral("Temvix attached to Comm Port %1").arg(c.port));
        controller.findCommPort();
        controller.portSearchTimer().setInterval(250);
        ASSERT_TRUE(waitUntil([&] { return !controller.portSearchRunning(); }));
        QObject::disconnect(foundConn);
        QObject::disconnect(identConn);
        EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
        EXPECT_EQ(found, std::optional<int>(c.port));
        EXPECT_EQ(ident, QString::fromLatin1(c.ident));
        // Only "S" reached the tester, so the prefix did not cause a second request.
        EXPECT_EQ(s.received(), "S");
        // The prefix and the identification leave nothing behind in the receive buffer.
        EXPECT_TRUE(controller.rxStr().isEmpty());
        // Clearing the prompts and stopping the simulator means the next case starts with no box
        // left over and no second tester answering.
        prompts.clear();
        sims.back()->stop();
    }
}

// With no simulator at all, the search tries ports 1 to 40 and reports that no device was found;
// calling findCommPort again while a search runs stops it.
TEST_F(SerialLinkTest, PortSearchGivesUpAfterFortyPortsAndCanBeStopped)
{
    prompts.expect(PromptAnswer::Ok, QStringLiteral("No device can be detected on Comm Ports 1 through 40\r\n\r\n"
                                                    "Please check that the device is correctly connected and that it is switched on."));
    controller.findCommPort();
    // A 1 ms interval lets all 40 ports be tried quickly in real time.
    controller.portSearchTimer().setInterval(1);
    ASSERT_TRUE(waitUntil([&] { return !controller.portSearchRunning(); }));
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
    // After a failed search, commPortNum is left at the last port tried, 40.
    EXPECT_EQ(settings.commPortNum, 40);
    EXPECT_FALSE(flags.identAwaited);

    controller.findCommPort();
    EXPECT_TRUE(controller.portSearchRunning());
    controller.findCommPort();   // the menu item again stops it
    EXPECT_FALSE(controller.portSearchRunning());
    EXPECT_EQ(caption, QStringLiteral("Find Comm Port"));
    EXPECT_EQ(fb.status, QStringLiteral("Ready..."));
}

// Drives the search one tick at a time to show that each tick tries exactly one port, in order.
TEST_F(SerialLinkTest, EachSearchTickTriesTheNextPort)
{
    // Silent simulators on ports 2 and 3 open but never answer, so the search moves on past them.
    TesterSim& two = startSim(2, [](sim::Options& o) { o.fault = Fault::Silence; });
    TesterSim& three = startSim(3, [](sim::Options& o) { o.fault = Fault::Silence; });
    controller.findCommPort();
    // An interval this long keeps the timer from firing on its own; each tmrCheckCommPortsTimer
    // call below counts as one tick.
    controller.portSearchTimer().setInterval(600000);   // the ticks below are driven by hand
    for (int n = 1; n <= 40; ++n) {
        SCOPED_TRACE(n);
        // The model is read when each port is tried, which is why port 3 alone is asked with "S".
        settings.curDeviceModel = n == 3 ? QStringLiteral("Temvix") : QStringLiteral("EDG520e");
        controller.tmrCheckCommPortsTimer();
        EXPECT_EQ(settings.commPortNum, n);
        EXPECT_EQ(controller.portSearchCount().value_or(-1), n);
        // Progress is n/40; for example, port 10 gives 0.25 and port 40 gives 1.0.
        EXPECT_FLOAT_EQ(fb.progress, float(n) / 40.0f);
        EXPECT_TRUE(flags.identAwaited);
        // Only ports with a simulator open, and at the following tick the port is shut again, so
        // at most the current port is open.
        EXPECT_EQ(controller.serialLink().isOpen(), n == 2 || n == 3);
    }
    // Port 2 was asked with "V"; port 3 with "S", the cadence model's identification request.
    EXPECT_TRUE(waitUntil([&] { return !two.received().empty() && !three.received().empty(); }));
    EXPECT_EQ(two.received(), "V");
    EXPECT_EQ(three.received(), "S");

    prompts.expect(PromptAnswer::Ok, QStringLiteral("No device can be detected on Comm Ports 1 through 40"));
    // The 41st tick ends the search with the no-device box and resets the count and progress to 0,
    // while commPortNum stays at 40.
    controller.tmrCheckCommPortsTimer();
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
    EXPECT_FALSE(controller.portSearchRunning());
    EXPECT_EQ(controller.portSearchCount().value_or(-1), 0);
    EXPECT_FLOAT_EQ(fb.progress, 0.0f);
    EXPECT_EQ(fb.status, QStringLiteral("Ready..."));
    EXPECT_FALSE(flags.identAwaited);
    EXPECT_EQ(settings.commPortNum, 40);
}

// Checks that openCommPort refuses ports 0, 41 and -3 without opening anything, and that a command
// sent with an out-of-range port starts the search instead of being sent.
TEST_F(SerialLinkTest, PortOutsideOneToFortyIsNeverOpened)
{
    TesterSim& s = startSim(1);
    for (int port : {0, 41, -3}) {
        EXPECT_FALSE(controller.openCommPort(port)) << port;
        EXPECT_FALSE(controller.serialLink().isOpen());
    }
    settings.commPortNum = 41;
    controller.sendToDevice(QStringLiteral("V"));   // nothing sent; the search starts
    EXPECT_TRUE(controller.portSearchRunning());
    EXPECT_EQ(fb.status, QStringLiteral(" Searching for EDG520e..."));
    // A second findCommPort stops the search that the send began, so the next send opens port 1
    // directly.
    controller.findCommPort();
    // A command on port 1 is the first thing the tester ever receives.
    settings.commPortNum = 1;
    controller.sendToDevice(QStringLiteral("S"));
    ASSERT_TRUE(waitUntil([&] { return !s.received().empty(); }));
    // Exactly "S": the earlier "V" on port 41 never reached this tester.
    EXPECT_EQ(s.received(), "S");
}

// Checks that "T3" goes out as "T" and then "3" 0.1 s later on the fake clock, and that a command
// given in the meantime waits behind it.
TEST_F(SerialLinkTest, TwoCharacterCommandsTakeTheirGapOnTheClock)
{
    TesterSim& s = startSim(4);
    controller.sendToDevice(QStringLiteral("T3"));
    controller.sendToDevice(QStringLiteral("U"));   // waits for the "3"
    EXPECT_TRUE(controller.sending());
    // "T" arrives without any clock step; only the second character waits for its gap.
    ASSERT_TRUE(waitUntil([&] { return s.received() == "T"; }));
    // 0.099 s plus the 0.001 s below makes exactly the 0.1 s gap, so one step short still leaves
    // sending() true.
    clock.advance(0.099);
    EXPECT_TRUE(controller.sending());              // the "3" is not due yet
    clock.advance(0.001);
    EXPECT_FALSE(controller.sending());
    ASSERT_TRUE(waitUntil([&] { return s.received().size() >= 3; }));
    EXPECT_EQ(s.received(), "T3U");
    EXPECT_EQ(s.lastTestLength(), 3);

    // send() steps the clock in 0.1 s increments until sending() is false.
    send(QStringLiteral("R"));   // a retract goes out twice
    ASSERT_TRUE(waitUntil([&] { return s.received().size() >= 5; }));
    EXPECT_EQ(s.received(), "T3URR");
    EXPECT_EQ(clock.totalPaused(), 0.0);   // no nested waits
}

// Checks that "D" goes out exactly 1 s of fake time after the finished report, through one pending
// clock call that is set up after the receive handler has returned.
TEST_F(SerialLinkTest, DumpIsAskedForOneSecondAfterTheFinishedReport)
{
    TesterSim& s = startSim(23, [](sim::Options& o) { o.curve.points = 50; });
    settings.autoSave = true;
    // When the wait begins, the receive handler has already returned.
    std::optional<bool> waitBeganInsideHandler;
    // Records whether the controller was still inside its receive handler when the state changed
    // to WaitingBeforeDump.
    QObject::connect(&controller, &RunController::stateChanged, [&](RunState st) {
        if (st == RunState::WaitingBeforeDump)
            waitBeganInsideHandler = controller.inReceiveHandler();
    });
    analysis.rawPoints.assign(1, DataPoint{});
    controller.sendStartCommand(QStringLiteral("T"));
    // After one 0.1 s step the start command is out and the run is in the Running state.
    clock.advance(0.1);
    EXPECT_EQ(controller.state(), RunState::Running);
    ASSERT_TRUE(waitUntil([&] { return controller.state() == RunState::WaitingBeforeDump; }));
    EXPECT_EQ(waitBeganInsideHandler, std::optional<bool>(false));
    // The whole 1 s wait is a single pending call on the fake clock.
    EXPECT_EQ(clock.pendingCalls(), 1);
    clock.advance(0.999);
    EXPECT_EQ(controller.state(), RunState::WaitingBeforeDump);   // "D" not sent yet
    // Before "D", the simulator holds only the start's "TT".
    EXPECT_EQ(s.received(), "TT");
    // The last 0.001 s completes the second; "D" is sent and the state becomes ReceivingDump at
    // once.
    clock.advance(0.001);
    EXPECT_EQ(controller.state(), RunState::ReceivingDump);
    ASSERT_TRUE(dumpDone());
    EXPECT_EQ(s.received(), "TTD");
    // With autoSave on, the save runs without a question box.
    EXPECT_EQ(calls, QStringList{"saveTestData"});
    EXPECT_EQ(clock.totalPaused(), 0.0);
}

// Checks that a 1000-record dump whose positions start at -50 becomes rawPoints behind the single
// placeholder point.
TEST_F(SerialLinkTest, DumpOfAThousandRecordsBecomesRawPoints)
{
    TesterSim& s = startSim(6, [](sim::Options& o) { o.curve.startPosition = -50; });
    prompts.expect(PromptAnswer::Yes, QStringLiteral("Do you want to save this test?"));
    // runTest puts one default DataPoint in first and the records follow it, so 1000 records give
    // 1001 points.
    runTest(QStringLiteral("T2"));
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
    EXPECT_EQ(calls, QStringList{"saveTestData"});
    EXPECT_EQ(s.lastTestLength(), 2);
    EXPECT_EQ(s.dumpsSent(), 1);
    ASSERT_EQ(analysis.rawPoints.size(), 1001u);
    // The curve is built with the simulator's point count and start, so curveRecord gives back the
    // values it sent.
    sim::Curve c;
    c.points = 1000;
    c.startPosition = -50;
    for (int i = 0; i < 1000; ++i) {
        const auto [pos, force] = sim::curveRecord(c, i);
        // Index i + 1 skips the placeholder; each distance is the record's position times 10.
        ASSERT_FLOAT_EQ(analysis.rawPoints[std::size_t(i + 1)].distance, float(pos * 10)) << i;
        ASSERT_FLOAT_EQ(analysis.rawPoints[std::size_t(i + 1)].force, float(force)) << i;
    }
    // The first record, at position -50, becomes -500, so the sign survives parsing.
    EXPECT_FLOAT_EQ(analysis.rawPoints[1].distance, -500.0f);
    EXPECT_TRUE(flags.newTestData);
}

// Checks which settings lead to a save, and whether the save question is asked, across five cases.
TEST_F(SerialLinkTest, SaveFollowsTheAnswerOrTheMode)
{
    struct Case {
        const char* name;
        bool multi, autoSave, accept;
        std::optional<PromptAnswer> answer;   // the save question, when it is asked
        QStringList expected;
    };
    // Only the cases with neither automatic save nor multi-test nor acceptance mode ask the
    // question; acceptance mode also asks for chart tab 0 after the save.
    const Case cases[] = {
        {"Yes saves", false, false, false, PromptAnswer::Yes, {"newTestDataReady", "saveTestData"}},
        {"No does not", false, false, false, PromptAnswer::No, {"newTestDataReady"}},
        {"automatic save", false, true, false, std::nullopt, {"newTestDataReady", "saveTestData"}},
        {"multi-test", true, false, false, std::nullopt, {"newTestDataReady", "saveTestData"}},
        {"acceptance mode", false, false, true, std::nullopt, {"newTestDataReady", "saveTestData", "chartTab0"}},
    };
    // These signals are added to the host's calls so that their order relative to saveTestData is
    // checked; newTestDataReady always comes first.
    QObject::connect(&controller, &RunController::newTestDataReady, [this] { calls << "newTestDataReady"; });
    QObject::connect(&controller, &RunController::chartTabWanted,
                     [this](int t) { calls << QStringLiteral("chartTab%1").arg(t); });
    // Each case gets its own port, and its simulator is stopped at the end of that case.
    int port = 24;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startSim(port++, [](sim::Options& o) { o.curve.points = 20; });
        calls.clear();
        prompts.clear();
        settings.enableMultitest = c.multi;
        settings.autoSave = c.autoSave;
        settings.acceptRejectMode = c.accept;
        if (c.answer)
            prompts.expect(*c.answer, QStringLiteral("Do you want to save this test?"));
        runTest();
        EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
        // A box appears only in the cases that script an answer.
        EXPECT_EQ(prompts.shown().size(), c.answer ? 1 : 0);
        EXPECT_EQ(calls, c.expected);
        // 20 records plus the placeholder point.
        EXPECT_EQ(analysis.rawPoints.size(), 21u);
        sims.back()->stop();
    }
}

// Runs every kind of box through one session so the guard can show that none of them was opened
// inside the receive handler.
TEST_F(SerialLinkTest, NoBoxOpensInsideTheReceiveHandler)
{
    // Every box of this test passes the guard of the fixture, which notes any
    // box asked for while the receive handler runs: a damaged dump, a good dump
    // with its save question, an identification, a calibration reply and a
    // buffer overflow.
    TesterSim& s = startSim(30, [](sim::Options& o) {
        o.curve.points = 40;
        o.fault = Fault::BadNumber;
        // faultAt 7 is used first by BadNumber in the first dump and later by CutDump.
        o.faultAt = 7;
    });
    prompts.expect(PromptAnswer::Ok, QStringLiteral("damaged"));
    runTest();
    // The second dump is good, so it gets the save question, which is answered No.
    s.setFault(Fault::None);
    prompts.expect(PromptAnswer::No, QStringLiteral("Do you want to save this test?"));
    runTest();
    prompts.expect(PromptAnswer::Ok, QStringLiteral("auto mode"));
    controller.cbGetVersionClick();
    ASSERT_TRUE(boxShown(QStringLiteral("auto mode")));
    prompts.expect(PromptAnswer::Ok, QStringLiteral("Calibration Zero complete"));
    // "0" is the zero-calibration request; its reply brings the Calibration Zero box.
    send(QStringLiteral("0"));
    ASSERT_TRUE(boxShown(QStringLiteral("Calibration Zero complete")));
    // A dump cut off after 7 records (91 characters) goes over a limit of 60 once.
    s.setFault(Fault::CutDump);
    controller.serialLink().framer().setLimit(60);
    prompts.expect(PromptAnswer::Ok, QStringLiteral("has not been saved"));
    // beginCapture marks the following "D" as a requested dump, so the overflow also reports that
    // the test has not been saved.
    controller.beginCapture();
    send(QStringLiteral("D"));
    ASSERT_TRUE(boxShown(QStringLiteral("More data arrived from the device")));
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
    // Five boxes: damaged dump, save question, identification, calibration, and one overflow box
    // carrying both the overflow and not-saved texts.
    EXPECT_EQ(prompts.shown().size(), 5);
    // The guard lists each box asked for inside the handler; an empty list means every box was put
    // off until after it.
    EXPECT_TRUE(guard.insideHandler.isEmpty()) << guard.insideHandler.join('\n').toStdString();
}

// Checks that once the whole dump has arrived, the watchdog and the dump-arriving flag are cleared
// before the save runs.
TEST_F(SerialLinkTest, CompleteDumpStopsTheWatchdogBeforeTheSave)
{
    // The save (or the operator answering the save question) may take longer
    // than a dump may pause: the dump is complete, so nothing can be cut off.
    startSim(22, [](sim::Options& o) { o.curve.points = 50; });
    settings.autoSave = true;
    std::optional<bool> watchdogDuringSave, dumpArrivingDuringSave;
    // onSave runs during the save, so what it samples is the state the save sees.
    host.onSave = [this, &watchdogDuringSave, &dumpArrivingDuringSave] {
        watchdogDuringSave = controller.serialLink().dumpWatchdogActive();
        dumpArrivingDuringSave = controller.serialLink().framer().dumpArriving();
    };
    runTest();
    EXPECT_EQ(calls, QStringList{"saveTestData"});
    EXPECT_EQ(watchdogDuringSave, std::optional<bool>(false));
    EXPECT_EQ(dumpArrivingDuringSave, std::optional<bool>(false));
    EXPECT_TRUE(prompts.shown().isEmpty()) << prompts.texts().join('\n').toStdString();
    // The watchdog did not mark the complete dump as bad.
    EXPECT_FALSE(flags.lastDumpBad);
    EXPECT_EQ(analysis.rawPoints.size(), 51u);
}

// Checks that each "G" reply updates the live position and force while the live force is on.
TEST_F(SerialLinkTest, LiveReadings)
{
    startSim(7);
    // Asserted so that the readings below are taken only with the live force switched on.
    ASSERT_TRUE(controller.boardRun().cbPreloadingClick());   // the live force on
    for (int i = 1; i <= 3; ++i) {
        controller.sendToDevice(QStringLiteral("G"));
        // Waits for the i-th position, 0.25, 0.5 and then 0.75; the 1e-9 tolerance guards the
        // comparison against rounding.
        ASSERT_TRUE(waitUntil([&] { return flags.serialLivePosition && *flags.serialLivePosition >= 0.25 * i - 1e-9; }));
        EXPECT_DOUBLE_EQ(*flags.serialLivePosition, 0.25 * i);
        // (25 * i) % 100 is 25, 50 and 75, so the forces are 1.525, 1.55 and 1.575.
        EXPECT_DOUBLE_EQ(*flags.serialLiveForce, (1500 + (25 * i) % 100) / 1000.0);
    }
    EXPECT_TRUE(prompts.shown().isEmpty());
}

// Checks that the zero and 2 kg calibration replies each give their own box and a
// calibrationCompleted signal.
TEST_F(SerialLinkTest, CalibrationReplies)
{
    startSim(8);
    QList<bool> completed;
    QObject::connect(&controller, &RunController::calibrationCompleted, [&](bool zero) { completed << zero; });
    prompts.expect(PromptAnswer::Ok, QStringLiteral("Calibration Zero complete"));
    controller.sendToDevice(QStringLiteral("0"));
    ASSERT_TRUE(boxShown(QStringLiteral("Calibration Zero complete")));
    prompts.expect(PromptAnswer::Ok, QStringLiteral("Calibration 2 kg complete"));
    controller.sendToDevice(QStringLiteral("2"));
    ASSERT_TRUE(boxShown(QStringLiteral("Calibration 2 kg complete")));
    EXPECT_TRUE(prompts.clean());
    EXPECT_EQ(prompts.box(0).title, QString());   // the program's title
    // The zero calibration reports true and the 2 kg one false, in the order they were sent.
    EXPECT_EQ(completed, (QList<bool>{true, false}));
}

// Checks that a settings string sent one character at a time reaches the tester intact, and that
// the digits in it are not taken as calibration commands.
TEST_F(SerialLinkTest, SettingsLoadIsCapturedCharacterByCharacter)
{
    TesterSim& s = startSim(9);
    // Each character is a separate sendToDevice call.
    for (QChar c : QStringLiteral("ps11os22[s01880188"))
        controller.sendToDevice(QString(c));
    ASSERT_TRUE(waitUntil([&] { return s.settingsCaptured() == "ps11os22[s01880188"; }));
    // settle() sends an identification as a marker; once its box is shown, every earlier reply has
    // been handled, so counting the boxes afterwards means something.
    settle(s);
    // "0" and "2" inside the load are not calibrations.
    EXPECT_EQ(prompts.shown().size(), 1);
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
}

// Checks that a silent tester leaves the identification awaited, the state Identifying, and
// nothing framed or buffered.
TEST_F(SerialLinkTest, SilentTesterLeavesTheIdentificationAwaited)
{
    TesterSim& s = startSim(10, [](sim::Options& o) { o.fault = Fault::Silence; });
    controller.cbGetVersionClick();
    ASSERT_TRUE(waitUntil([&] { return s.received() == "V"; }));
    // One more processEvents lets anything still queued run before the checks.
    QCoreApplication::processEvents();
    EXPECT_TRUE(flags.identAwaited);
    EXPECT_EQ(controller.state(), RunState::Identifying);
    EXPECT_TRUE(prompts.shown().isEmpty());
    EXPECT_TRUE(controller.rxStr().isEmpty());
    // No line was framed at all, because nothing came back.
    EXPECT_EQ(framed, 0);
}

// Checks that noise is never taken as an identification or as a test, either while an
// identification is awaited or as the answer to a dump request.
TEST_F(SerialLinkTest, GarbageIsNeitherAnIdentificationNorATest)
{
    startSim(11, [](sim::Options& o) { o.fault = Fault::Garbage; });
    controller.cbStartClick();
    // The noise is one line, framed while an identification is awaited.
    ASSERT_TRUE(waitUntil([&] { return framed == 1; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(prompts.shown().isEmpty());
    EXPECT_TRUE(flags.identAwaited);   // still waiting for a real identification

    // "Get Test Data" answered with noise: the dump never ends and is given up;
    // its lines are not taken for identifications or one-record dumps.
    prompts.expect(PromptAnswer::Ok, QStringLiteral("stopped before it was complete"));
    controller.beginCapture();
    controller.sendToDevice(QStringLiteral("D"));
    EXPECT_EQ(controller.state(), RunState::ReceivingDump);
    // dumpDone returns once the 600 ms dump timeout from SetUp has given the dump up.
    ASSERT_TRUE(dumpDone());
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
    EXPECT_TRUE(flags.lastDumpBad);
    EXPECT_FALSE(flags.newTestData);
    EXPECT_FALSE(calls.contains(QStringLiteral("saveTestData")));
}

// Checks that a dump requested while an identification is still awaited is read as records and not
// as replies.
TEST_F(SerialLinkTest, DumpLinesAreNotRepliesWhileAnIdentificationIsStillAwaited)
{
    TesterSim& s = startSim(21, [](sim::Options& o) { o.curve.points = 50; });
    // An earlier "V" that was never answered.
    s.setFault(Fault::Silence);
    // getVersion is called directly instead of through the button, leaving identAwaited set with
    // no box.
    controller.getVersion();
    ASSERT_TRUE(waitUntil([&] { return s.received() == "V"; }));
    ASSERT_TRUE(flags.identAwaited);
    s.setFault(Fault::None);
    settings.autoSave = true;
    controller.beginCapture();
    analysis.rawPoints.assign(1, DataPoint{});
    controller.sendToDevice(QStringLiteral("D"));
    // Even with identAwaited set, the 50 lines become records: 51 points and one automatic save.
    ASSERT_TRUE(dumpDone());
    EXPECT_EQ(calls, QStringList{"saveTestData"});
    EXPECT_EQ(analysis.rawPoints.size(), 51u);
    EXPECT_TRUE(prompts.shown().isEmpty());
}

// Checks the receive-buffer limit twice: with nothing awaited the buffer is emptied and reported,
// and during a requested dump the dump is also given up unsaved.
TEST_F(SerialLinkTest, ReceiveBufferOverflowIsReportedAndEndsAnAwaitedDump)
{
    // The dump is cut off after 20 records (260 characters): it never ends.
    TesterSim& s = startSim(31, [](sim::Options& o) {
        o.fault = Fault::CutDump;
        o.faultAt = 20;
    });
    controller.serialLink().framer().setLimit(20);

    // Nothing awaited: the identification line stays in the buffer and goes
    // over the limit; the buffer is emptied and the operator told.
    prompts.expect(PromptAnswer::Ok, QStringLiteral("More data arrived from the device than the receive buffer holds"));
    // Sent without cbGetVersionClick, so no identification is awaited when the reply arrives.
    controller.sendToDevice(QStringLiteral("V"));
    ASSERT_TRUE(boxShown(QStringLiteral("More data arrived")));
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
    EXPECT_TRUE(controller.rxStr().isEmpty());
    // This was no dump, so lastDumpBad stays false and the box does not say the data was not
    // saved.
    EXPECT_FALSE(flags.lastDumpBad);
    EXPECT_FALSE(prompts.lastBox().text.contains(QStringLiteral("has not been saved")));

    // A requested dump is lost with it: incomplete, never saved (the rest of
    // it stays below the limit).
    controller.serialLink().framer().setLimit(200);
    settings.autoSave = true;
    controller.beginCapture();
    prompts.expect(PromptAnswer::Ok, QStringLiteral("has not been saved"));
    controller.sendToDevice(QStringLiteral("D"));
    ASSERT_TRUE(dumpDone());
    // Waits until the simulator's one dump is finished and every expected box has been shown, so
    // the checks below see the final state.
    ASSERT_TRUE(waitUntil([&] { return s.dumpsSent() == 1 && prompts.remaining() == 0; }));
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
    EXPECT_EQ(prompts.lastBox().title, QStringLiteral("Test Data Error"));
    EXPECT_TRUE(flags.lastDumpBad);
    // After the loss, the dump request, the watchdog and the new test data are all cleared, and
    // the test cannot be saved.
    EXPECT_FALSE(controller.serialLink().framer().dumpRequested());
    EXPECT_FALSE(controller.serialLink().dumpWatchdogActive());
    EXPECT_FALSE(flags.newTestData);
    EXPECT_FALSE(controller.canSaveNewTest());
    EXPECT_TRUE(calls.isEmpty());
}

// Checks that a dump cut off at record 400 is given up after the timeout, is never saved, and
// leaves the receive buffer empty.
TEST_F(SerialLinkTest, CutOffDumpIsGivenUpAndNotSaved)
{
    startSim(12, [](sim::Options& o) {
        o.fault = Fault::CutDump;
        o.faultAt = 400;
    });
    settings.autoSave = true;
    prompts.expect(PromptAnswer::Ok, QStringLiteral("stopped before it was complete"));
    runTest();
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
    EXPECT_EQ(prompts.box(0).title, QStringLiteral("Test Data Error"));
    EXPECT_FALSE(calls.contains(QStringLiteral("saveTestData")));
    EXPECT_TRUE(controller.rxStr().isEmpty());
}

// Checks that a bad length, a bad line ending or a bad number at record 123 each mark the dump as
// damaged and prevent the automatic save.
TEST_F(SerialLinkTest, MalformedRecordsMarkTheDumpBad)
{
    int port = 13;
    for (Fault f : {Fault::BadLength, Fault::BadCrLf, Fault::BadNumber}) {
        // The trace shows the fault as its integer value.
        SCOPED_TRACE(int(f));
        prompts.clear();
        calls.clear();
        startSim(port++, [f](sim::Options& o) {
            o.fault = f;
            o.faultAt = 123;
        });
        settings.autoSave = true;
        prompts.expect(PromptAnswer::Ok, QStringLiteral("damaged"));
        runTest();
        EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
        EXPECT_TRUE(flags.lastDumpBad);
        EXPECT_FALSE(calls.contains(QStringLiteral("saveTestData")));
        // Between 997 and 999 records are kept next to the placeholder, so at least the faulty
        // record is left out.
        EXPECT_LT(analysis.rawPoints.size(), 1001u);
        EXPECT_GE(analysis.rawPoints.size(), 998u);
        sims.back()->stop();
    }
}

// Checks that replies arriving one byte at a time still form one identification box and one
// complete dump.
TEST_F(SerialLinkTest, RepliesSplitIntoSingleBytes)
{
    TesterSim& s = startSim(16, [](sim::Options& o) {
        o.fault = Fault::SplitBytes;
        o.curve.points = 60;
        o.curve.flatPoints = 10;
    });
    prompts.expect(PromptAnswer::Ok, QStringLiteral("auto mode"));
    controller.cbGetVersionClick();
    ASSERT_TRUE(boxShown(QStringLiteral("auto mode")));
    settings.autoSave = true;
    runTest();
    EXPECT_EQ(calls, QStringList{"saveTestData"});
    EXPECT_EQ(analysis.rawPoints.size(), 61u);
    // One dump only: the split bytes did not lead to a second "D".
    EXPECT_EQ(s.dumpsSent(), 1);
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
}

// Checks that an end report merged with the finished report in one write still gets the dump, and
// that the multi-test completion box comes only after the save.
TEST_F(SerialLinkTest, EndReportAndFinishedInOneWrite)
{
    TesterSim& s = startSim(17, [](sim::Options& o) {
        o.fault = Fault::Merged;
        o.endReport = "E";
        o.curve.points = 100;
    });
    settings.enableMultitest = true;
    // With multi-test on and one cycle, this test is the last of its sequence, as the two asserts
    // after startTest confirm.
    settings.cyclesMultitest = QStringLiteral("1");
    controller.multiTestSettingsChanged();
    std::optional<bool> completeDuringSave;
    // onSave records whether the completion box had already been shown when the save ran.
    host.onSave = [&] { completeDuringSave = prompts.texts().contains(QStringLiteral("Multi-Testing Complete")); };
    prompts.expect(PromptAnswer::Ok, QStringLiteral("Multi-Testing Complete"));
    // The last (and only) test of a sequence.
    controller.startTest(StartRequest{});
    ASSERT_TRUE(flags.multiTestActive);
    ASSERT_EQ(flags.multiTestRemaining, 0);
    sendingDone();
    fetchDump();
    EXPECT_TRUE(flags.deviceEndReceived);
    EXPECT_EQ(s.dumpsSent(), 1);
    // The multi-test check comes after the save, not while it runs.
    EXPECT_EQ(calls, QStringList{"saveTestData"});
    EXPECT_EQ(completeDuringSave, std::optional<bool>(false));
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
    EXPECT_EQ(analysis.rawPoints.size(), 101u);
}

// Checks that when the tester sends both finished reports, separately or merged, "D" is sent only
// once.
TEST_F(SerialLinkTest, BothFinishedReportsAskForTheDumpOnce)
{
    for (bool merged : {false, true}) {
        SCOPED_TRACE(merged);
        calls.clear();
        TesterSim& s = startSim(merged ? 19 : 18, [merged](sim::Options& o) {
            o.endReport = "both";
            o.fault = merged ? Fault::Merged : Fault::None;
            o.curve.points = 100;
        });
        settings.autoSave = true;
        runTest();
        // Both reports came before the dump; a second request would be waiting now.
        EXPECT_EQ(clock.pendingCalls(), 0);
        EXPECT_EQ(s.dumpsSent(), 1);
        const std::string got = s.received();
        // Counts every 'D' the simulator received; exactly one.
        EXPECT_EQ(std::count(got.begin(), got.end(), 'D'), 1) << got;
        EXPECT_EQ(calls, QStringList{"saveTestData"});
    }
}

// Checks that losing the port during a dump ends the run with a Test Data Error and no save, and
// that the next command starts the port search.
TEST_F(SerialLinkTest, UnpluggedMidDumpEndsTheRun)
{
    controller.serialLink().setDumpTimeoutMs(5000);   // the lost port is noticed without the watchdog
    startSim(20, [](sim::Options& o) {
        o.fault = Fault::Unplug;
        o.faultAt = 300;
    });
    settings.autoSave = true;
    // This box has no text filter; only its title is checked.
    prompts.expect(PromptAnswer::Ok);
    runTest();
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
    EXPECT_EQ(prompts.box(0).title, QStringLiteral("Test Data Error"));
    EXPECT_FALSE(calls.contains(QStringLiteral("saveTestData")));

    // The next command finds no port and starts the search instead.
    ASSERT_TRUE(waitUntil([&] { return !controller.serialLink().isOpen(); }));
    controller.sendToDevice(QStringLiteral("V"));
    EXPECT_TRUE(controller.portSearchRunning());
    // Stops the search that the send started.
    controller.findCommPort();
}

// Checks the fixed port table, a folder of COMn links, and the folder given by the environment
// variable.
TEST(PortMapTest, FixedTableAndFolder)
{
    // An empty folder selects the fixed table: 1 to 4 map to ttyS0 to ttyS3, 5 to 20 to ttyUSB0 to
    // ttyUSB15, 21 to 40 to ttyACM0 to ttyACM19, and any other port to an empty path.
    const PortMap fixed{QString()};
    struct Case {
        int port;
        const char* path;
    };
    const Case cases[] = {{1, "/dev/ttyS0"},   {4, "/dev/ttyS3"},   {5, "/dev/ttyUSB0"}, {20, "/dev/ttyUSB15"},
                          {21, "/dev/ttyACM0"}, {40, "/dev/ttyACM19"}, {0, ""},           {41, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(fixed.devicePath(c.port), QString::fromLatin1(c.path)) << c.port;
    // The sweep from -1 to 42 shows that no port maps to a pseudo-terminal or a console device.
    for (int p = -1; p <= 42; ++p) {
        EXPECT_FALSE(fixed.devicePath(p).contains(QStringLiteral("pts")));
        EXPECT_FALSE(fixed.devicePath(p).contains(QStringLiteral("console")));
    }

    QTemporaryDir dir;
    // In folder mode only the links that exist count; COM7 is the only one here.
    QFile::link(QStringLiteral("/dev/null"), dir.filePath(QStringLiteral("COM7")));
    const PortMap folder(dir.path());
    EXPECT_EQ(folder.devicePath(7), dir.filePath(QStringLiteral("COM7")));
    EXPECT_EQ(folder.devicePath(1), QString());   // not mapped: no fallback to the table
    EXPECT_EQ(folder.devicePath(41), QString());

    // The variable supplies the folder for a default-built PortMap; once it is unset the fixed
    // table applies again, so port 7 is ttyUSB2 (7 − 5 = 2).
    qputenv("TALVO_EDG_PORT_DIR", dir.path().toLocal8Bit());
    EXPECT_EQ(PortMap().devicePath(7), dir.filePath(QStringLiteral("COM7")));
    qunsetenv("TALVO_EDG_PORT_DIR");
    EXPECT_EQ(PortMap().devicePath(7), QStringLiteral("/dev/ttyUSB2"));
}

} // namespace
