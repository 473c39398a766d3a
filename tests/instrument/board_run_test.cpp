// Board runs on the simulated board and the fake clock: the acquisition
// timer, live force, the motion list, timed grip tests, the force limit, the
// travel guards, the self test, failing reads and bad input.
#include "board_run_fixture.h"
#include "serial_link_fixture.h"

using namespace talvo;
using namespace talvo::test;

namespace {

// ---- the timer ------------------------------------------------------------------

TEST(AcquisitionInterval, IsTheRoundedPeriodOfTheSampleRate)
{
    // Each pair is a rate in Hz and its expected period in ms, which is 1000 divided by the rate
    // and rounded. For example, 3 Hz gives 333.3, so 333, and 400 Hz gives 2.5, which is expected
    // as 2.
    const std::pair<double, int> good[] = {{20, 50}, {50, 20}, {500, 2}, {3, 333}, {1000, 1}, {1, 1000}, {400, 2}};
    for (const auto& [rate, ms] : good)
        EXPECT_EQ(acquisitionIntervalFor(rate), ms) << rate;
    // Rates of zero or below, rates above 1000 Hz and NaN give no interval at all, rather than a
    // clamped one.
    for (const double rate : {0.0, -5.0, 1001.0, 32767.0, 1e12, std::nan("")})
        EXPECT_FALSE(acquisitionIntervalFor(rate).has_value()) << rate;
    // The text overload refuses anything that is not a plain positive number, including an
    // exponent form, a trailing letter and a minus sign.
    for (const char* text : {"abc", "", " ", "20x", "1e9", "-20"})
        EXPECT_FALSE(acquisitionIntervalFor(QString::fromLatin1(text)).has_value()) << text;
    // Blanks around the number are accepted: " 50 " reads as 50 Hz, so the period is 20 ms.
    EXPECT_EQ(acquisitionIntervalFor(QStringLiteral(" 50 ")), 20);
}

TEST_F(BoardRunTest, TimerTicksAtTheIntervalOfTheSampleRate)
{
    // SetUp took the interval from the GRV-62 sample rate: 50 ms, or 20 readings a second.
    EXPECT_EQ(run.acquisitionIntervalMs(), 50);   // 20 readings a second
    // Zero is refused and the 50 ms interval stays in place.
    EXPECT_FALSE(run.setAcquisitionInterval(0));
    EXPECT_TRUE(run.setAcquisitionInterval(50));
    // Switching the live force on starts the timer at the current interval.
    ASSERT_TRUE(run.cbPreloadingClick());
    clock.advance(1.0);
    // One second at 50 ms is 20 ticks, and each tick reads channel 0 and channel 1 once.
    EXPECT_EQ(board.readCount(0), 20);
    EXPECT_EQ(board.readCount(1), 20);
    // Another 49 ms stays short of the 21st tick, which falls due at 1050 ms.
    clock.advance(0.049);
    EXPECT_EQ(board.readCount(0), 20);
    // A new interval stops the timer.
    EXPECT_TRUE(run.setAcquisitionInterval(20));
    EXPECT_FALSE(run.acquisitionActive());
}

// ---- live force -------------------------------------------------------------------

TEST_F(BoardRunTest, LiveForceReadsTheBoardWithoutRecording)
{
    // The clamp stands still at 100 mm.
    motorAt(100);
    // The board gives 2.5 kg as 0.25 V, and gain 10 turns it back into 2.50 kgF.
    forceProfile([](double) { return 2.5; });
    QStringList captions;
    QObject::connect(&run, &BoardRun::liveForceCaptionChanged, [&](const QString& c) { captions << c; });
    // Before any click the caption reads Start. The changes emitted later are Stop and Measure
    // instead, as checked below.
    EXPECT_EQ(run.liveForceCaption(), QStringLiteral("Start LiveForce"));
    ASSERT_TRUE(run.cbPreloadingClick());
    EXPECT_TRUE(flags.liveForceOn);
    EXPECT_EQ(link.daqGain, kRangeUni5Volts);
    // One 50 ms tick is enough to fill both live texts.
    clock.advance(0.05);
    EXPECT_EQ(forceText, QStringLiteral("Force: 2.50 kgF"));
    EXPECT_EQ(positionText, QStringLiteral("Clamp position: 100.00 mm"));
    // The analysis keeps its two starting points: live force shows readings but appends none.
    EXPECT_EQ(analysis.rawPoints.size(), 2u);   // nothing captured

    // A second click switches the live force off and returns false, the new state.
    EXPECT_FALSE(run.cbPreloadingClick());
    EXPECT_FALSE(flags.liveForceOn);
    const long reads = board.readCount(0);
    clock.advance(1.0);
    // No tick runs after the switch-off, so the read count stays the same for a whole second.
    EXPECT_EQ(board.readCount(0), reads);
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Stop LiveForce"), QStringLiteral("Measure LiveForce")}));
    EXPECT_TRUE(prompts.clean());
}

TEST_F(BoardRunTest, LiveForceAtTheBottomAsksForARetract)
{
    // The clamp is one millimetre above the 150 mm bottom, so the live force goes on and off
    // without a box.
    motorAt(149);
    ASSERT_TRUE(run.cbPreloadingClick());
    clock.advance(0.05);
    ASSERT_FALSE(run.cbPreloadingClick());
    // The clamp now stands 0.5 mm past the bottom and does not move; 4 and 12 are the board's up
    // and down codes.
    board.setMotor(4, 12, positionVoltsFor(150.5), 0);
    // Even past the bottom this start succeeds. The box only comes on a later start, after a tick
    // has read the clamp there.
    ASSERT_TRUE(run.cbPreloadingClick());
    clock.advance(0.05);
    // Switching off never asks for a retract, whatever the position.
    ASSERT_FALSE(run.cbPreloadingClick());   // off, even at the bottom
    EXPECT_TRUE(prompts.shown().isEmpty());
    prompts.expect(PromptAnswer::Ok, QStringLiteral("Please retract the blade clamp prior to setting up the preload"));
    // A tick has now read 150.5 mm, so a start shows the retract box, returns false and leaves the
    // timer off.
    EXPECT_FALSE(run.cbPreloadingClick());
    EXPECT_FALSE(run.acquisitionActive());
    EXPECT_TRUE(prompts.clean());
}

TEST_F(SerialLinkTest, LiveForceOnTheSerialLinkAsksTheTesterForReadings)
{
    TesterSim& sim = startSim(7);
    BoardRun& run = controller.boardRun();
    // At 20 ms, each tick sends one request.
    run.setAcquisitionInterval(20);
    // A timed test on the serial tester is not ended by these ticks.
    settings.gripTester = true;
    controller.beginCapture();   // the test being captured
    ASSERT_TRUE(link.serialLinkInUse);
    ASSERT_TRUE(run.cbPreloadingClick());
    EXPECT_TRUE(flags.liveForceOn);
    clock.advance(0.02);
    ASSERT_TRUE(waitUntil([&] { return flags.serialLiveForce.has_value(); }));
    // Each tick asks the tester with a single "G" instead of reading the board, so the board's
    // read count stays at zero.
    EXPECT_EQ(sim.received(), "G");
    EXPECT_EQ(board.readCount(0), 0);
    EXPECT_EQ(run.tickCount(), 0);   // serial ticks are not counted
    clock.advance(0.1);
    // Another 0.1 s is five more 20 ms ticks, which makes six requests in all.
    ASSERT_TRUE(waitUntil([&] { return sim.received() == "GGGGGG"; }));
    EXPECT_TRUE(flags.newTestData);
    // Switching off stops the requests: a further second adds no "G".
    EXPECT_FALSE(run.cbPreloadingClick());
    clock.advance(1.0);
    QCoreApplication::processEvents();
    EXPECT_EQ(sim.received(), "GGGGGG");
    EXPECT_TRUE(prompts.clean());
}

TEST_F(SerialLinkTest, LiveForceWithoutATesterStopsAndSaysSoOnce)
{
    settings.curDeviceModel = QStringLiteral("EDG520e");
    settings.commPortNum = 5;   // nothing answers there
    BoardRun& run = controller.boardRun();
    run.setAcquisitionInterval(20);
    // Even with nothing answering on port 5, this model is driven over the serial link.
    ASSERT_TRUE(link.serialLinkInUse);
    ASSERT_TRUE(run.cbPreloadingClick());
    // The first 20 ms tick finds no tester and shows this box. It then switches the live force
    // off, both the timer and the flag.
    prompts.expect(PromptAnswer::Ok, QStringLiteral("the tester is not connected"));
    clock.advance(0.02);
    EXPECT_TRUE(prompts.clean());
    EXPECT_FALSE(run.acquisitionActive());
    EXPECT_FALSE(flags.liveForceOn);
    EXPECT_EQ(run.liveForceCaption(), BoardRun::kLiveForceOffCaption);
    // The search for the tester goes on instead of being restarted every tick.
    EXPECT_EQ(caption, QStringLiteral("Stop Search"));
    // Ten more tick periods pass without a second box and without a restarted search, since the
    // timer stays off.
    clock.advance(0.2);
    EXPECT_EQ(caption, QStringLiteral("Stop Search"));
    EXPECT_EQ(prompts.shown().size(), 1);
}

// ---- the motion list ---------------------------------------------------------------

TEST_F(BoardRunTest, MotionListSendsItsCommands)
{
    // The list shows nine entries in this order. The calls below pick entries by enum value, not
    // by list index.
    EXPECT_EQ(motionChoiceTexts(),
              (QStringList{"Blade Left/Up", "Blade Right/Down", "Clamp", "Unclamp", "Top media - UNwind",
                           "Top media - Wind", "Bottom media - UNwind", "Bottom media - Wind",
                           "Increment media (large)"}));
    // With no selection, nothing is written.
    run.cbChkMotionClick(std::nullopt);
    EXPECT_TRUE(board.portWrites().empty());
    for (const MotionEntry e : {MotionEntry::Clamp, MotionEntry::Unclamp, MotionEntry::TopUnwind, MotionEntry::TopWind,
                                MotionEntry::BottomUnwind, MotionEntry::BottomWind, MotionEntry::IncrementLarge})
        run.cbChkMotionClick(e);
    // Each non-blade entry writes one code to the port, in click order: Clamp 9, Unclamp 2, top
    // unwind 6, top wind 5, bottom unwind 7, bottom wind 8, large increment 3.
    EXPECT_EQ(portValues(), (std::vector<std::int16_t>{9, 2, 6, 5, 7, 8, 3}));
    // None of these entries starts the timer or sets a blade direction.
    EXPECT_FALSE(run.acquisitionActive());
    EXPECT_TRUE(run.motionDirection().isEmpty());

    motorAt(100);
    // A blade move writes its code, 4 for up, and starts the live ticks on the 0 to 5 V range.
    run.cbChkMotionClick(MotionEntry::BladeUp);
    EXPECT_EQ(portValues().back(), 4);
    EXPECT_EQ(run.motionDirection(), QStringLiteral("UP"));
    EXPECT_TRUE(run.acquisitionActive());
    EXPECT_EQ(link.daqGain, kRangeUni5Volts);
    // Preload stays disabled while the blade moves.
    EXPECT_FALSE(enabled(RunButton::Preload));
    // Reversing during the move writes 12 and flips the shown direction.
    run.cbChkMotionClick(MotionEntry::BladeDown);
    EXPECT_EQ(portValues().back(), 12);
    EXPECT_EQ(run.motionDirection(), QStringLiteral("DOWN"));
    EXPECT_TRUE(prompts.clean());
}

TEST_F(BoardRunTest, MotionTheBoardRefusesLeavesNothingRunning)
{
    motorAt(100);
    // The digital output call is scripted to report a bad board.
    board.scriptStatus("cbDOut", kDaqBadBoard);
    prompts.expect(PromptAnswer::Ok, QStringLiteral("Error sending data to the device."));
    run.cbChkMotionClick(MotionEntry::BladeDown);
    EXPECT_TRUE(prompts.clean());
    // The refused write shows exactly one box, starts no timer and leaves no motor moving. The
    // simulated board records no write.
    EXPECT_EQ(prompts.shown().size(), 1);
    EXPECT_FALSE(run.acquisitionActive());
    EXPECT_FALSE(run.motorMoving());
    EXPECT_TRUE(board.portWrites().empty());
    // A second with nothing running brings no further box.
    clock.advance(1.0);
    EXPECT_EQ(prompts.shown().size(), 1);
}

TEST_F(SerialLinkTest, MotionListOnTheSerialLinkSendsTexts)
{
    TesterSim& sim = startSim(8);
    controller.configurePorts();   // EDG520e: "U" / "W"
    BoardRun& run = controller.boardRun();
    // On the serial link the large increment goes out as the text "3" rather than as a port value.
    run.cbChkMotionClick(MotionEntry::IncrementLarge);
    ASSERT_TRUE(waitUntil([&] { return sim.received() == "3"; }));
    run.cbChkMotionClick(MotionEntry::BladeUp);
    // Blade up appends "U" to what the tester has already received.
    ASSERT_TRUE(waitUntil([&] { return sim.received() == "3U"; }));
    EXPECT_EQ(run.motionDirection(), QStringLiteral("UP"));
    EXPECT_FALSE(run.acquisitionActive());   // the serial tester guards itself
    // Nothing reaches the board's port while the serial link is in use.
    EXPECT_TRUE(board.portWrites().empty());
}

// ---- the stop conditions -------------------------------------------------------------

TEST(TravelGuards, LimitsAreInclusiveAndTheRestartIsFiveMillimetresBelowTheTop)
{
    // The top is minTrav and the bottom maxTrav. Both checks hold on equality and fail a hundredth
    // short of it.
    EXPECT_TRUE(atMinTravel(30.0, 30));
    EXPECT_FALSE(atMinTravel(30.01, 30));
    EXPECT_TRUE(atMaxTravel(150.0, 150));
    EXPECT_FALSE(atMaxTravel(149.99, 150));
    // pastMinTravel holds from minTrav + 5 mm onward: 35 mm for a top at 30 mm.
    EXPECT_TRUE(pastMinTravel(35.0, 30));
    EXPECT_FALSE(pastMinTravel(34.99, 30));
    // The force limit is 36 kg, and exactly 36 already meets it.
    EXPECT_TRUE(exceedForceLimit(36.0));
    EXPECT_FALSE(exceedForceLimit(35.99));
}

TEST_F(BoardRunTest, ForceOf36KgStopsTheRunBeforeItsMessage)
{
    motorAt(100);
    // Ticks fall every 50 ms. The first one at or after 480 ms is at 500 ms, and it is the first
    // to read 36.5 kg.
    forceProfile([](double ms) { return ms < 480 ? 20.0 : 36.5; });
    bool timerOffAtBox = false;
    // Records whether the timer had already stopped when the box appeared.
    guard.onShow = [&](const PromptRequest&) { timerOffAtBox = !run.acquisitionActive(); };
    prompts.expect(PromptAnswer::Ok, QStringLiteral("The knife has exceeded the maximum measurable cutting force!"));
    ASSERT_TRUE(run.cbPreloadingClick());
    // Without the limit, two seconds would give 40 ticks.
    clock.advance(2.0);
    EXPECT_TRUE(prompts.clean());
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.box(0).icon, PromptIcon::Exclamation);
    EXPECT_TRUE(prompts.box(0).title.isEmpty());   // the program's title
    EXPECT_TRUE(timerOffAtBox);
    // Ten ticks, from 50 to 500 ms, read the force; none run after the stop.
    EXPECT_EQ(board.readCount(0), 10);   // the tick at 500 ms was the last
}

TEST_F(BoardRunTest, DownGuardStopsAtTheBottomAndWritesTheStopByte)
{
    // From 100 mm at 50 mm/s, the bottom at 150 mm is one second away, about 20 ticks.
    motorAt(100, 50);
    run.cbChkMotionClick(MotionEntry::BladeDown);
    // advanceUntil steps the clock 10 ms at a time and gives up after 3 s.
    ASSERT_TRUE(advanceUntil([&] { return !run.acquisitionActive(); }, 3.0));
    // The run writes the down code 12, then the stop code 0, and nothing else.
    EXPECT_EQ(portValues(), (std::vector<std::int16_t>{12, 0}));
    EXPECT_EQ(board.motorDirection(), 0);
    EXPECT_FALSE(run.motorMoving());
    ASSERT_TRUE(run.daqPosition().has_value());
    EXPECT_GE(*run.daqPosition(), 150.0);
    // The stop comes on the first tick at or past 150 mm. The overshoot is therefore at most one
    // tick of travel, 50 mm/s × 0.05 s = 2.5 mm, plus 0.1 mm of slack.
    EXPECT_LT(*run.daqPosition(), 150.0 + 50 * 0.05 + 0.1);
    EXPECT_FALSE(flags.testEndReached);   // taken by the stop
    // The stop sets the status back to " Ready...".
    EXPECT_EQ(fb.status, QStringLiteral(" Ready..."));
    EXPECT_TRUE(prompts.clean());         // no test: no save question
}

// A bottom beyond the sensor's reach (the shipped 250 mm against 212 mm at
// 0..5 V) is taken 1 mm short of the sensor's end, where the reading stays.
TEST_F(BoardRunTest, BottomBeyondTheSensorStopsWhereTheSensorEnds)
{
    // The bottom is set to 250 mm, beyond the 212.1 mm the sensor reads at 5 V.
    settings.maxTrav = 250;
    motorAt(180, 50);
    run.cbChkMotionClick(MotionEntry::BladeDown);
    ASSERT_TRUE(advanceUntil([&] { return !run.acquisitionActive(); }, 3.0));
    EXPECT_EQ(portValues(), (std::vector<std::int16_t>{12, 0}));
    EXPECT_EQ(board.motorDirection(), 0);
    ASSERT_TRUE(run.daqPosition().has_value());
    // The stop comes at 211 mm or more.
    EXPECT_GE(*run.daqPosition(), 211.0);
    EXPECT_TRUE(prompts.clean());
    // There the live force asks for a retract first.
    prompts.expect(PromptAnswer::Ok, QStringLiteral("Please retract the blade clamp"));
    EXPECT_FALSE(run.cbPreloadingClick());
    EXPECT_TRUE(prompts.clean());
}

TEST_F(BoardRunTest, UpGuardStopsAtTheTopAndRemembersIt)
{
    // Moving up at 100 mm/s from 100 mm, the 30 mm top is 0.7 s away.
    motorAt(100, 100);
    run.cbChkMotionClick(MotionEntry::BladeUp);
    ASSERT_TRUE(advanceUntil([&] { return !run.acquisitionActive(); }, 3.0));
    // topReached stays set after the stop, and the reading is at or above the top, meaning 30 mm
    // or less.
    EXPECT_TRUE(run.topReached());
    EXPECT_LE(*run.daqPosition(), 30.0);
    EXPECT_EQ(portValues(), (std::vector<std::int16_t>{4, 0}));
    // Retract is disabled once the top has been reached.
    EXPECT_FALSE(enabled(RunButton::Retract));
    EXPECT_TRUE(prompts.clean());
}

// A board sharpness test: the preload check puts the live force on, the
// points follow the clamp down, and the bottom of the stroke ends the test.
TEST_F(BoardRunTest, SharpnessTestOnTheBoardEndsAtTheBottomAndOffersTheSave)
{
    motorAt(100, 50);
    // The force rises by 1 kg a second from 1 kg, so the points differ in force as well as in
    // distance.
    forceProfile([](double ms) { return 1.0 + ms / 1000.0; });
    int started = 0;
    QObject::connect(&controller, &RunController::testStarted, [&] { ++started; });
    // Start on the board asks the program to start the test (no identification).
    host.onStart = [&] { controller.startTest(StartRequest{}); };
    settings.curDeviceModel = QStringLiteral("EDG410c");   // Start wants a sharpness tester's name
    controller.cbStartClick();
    settings.curDeviceModel = QStringLiteral("GRV-62");
    // The click reached the host exactly once, through startTest.
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("startTest")});
    host.calls.clear();
    ASSERT_EQ(controller.state(), RunState::BoardRun);
    EXPECT_EQ(started, 1);
    // The started test has new data pending and live force already running, with Stop enabled and
    // Start disabled.
    EXPECT_TRUE(flags.newTestData);
    EXPECT_TRUE(flags.liveForceOn);
    EXPECT_TRUE(enabled(RunButton::Stop));
    EXPECT_FALSE(enabled(RunButton::Start));
    // The downward stroke runs the test, and reaching 150 mm ends it.
    run.cbChkMotionClick(MotionEntry::BladeDown);
    // At the end the run asks whether to save; the answer given is Yes.
    prompts.expect(PromptAnswer::Yes, QStringLiteral("Do you want to save this test?"));
    ASSERT_TRUE(advanceUntil([&] { return !run.acquisitionActive(); }, 3.0));
    EXPECT_TRUE(prompts.clean());
    EXPECT_EQ(prompts.box(0).title, QStringLiteral("Save Data"));
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("saveTestData")});
    // After the save the controller is idle again and Start is enabled.
    EXPECT_EQ(controller.state(), RunState::Idle);
    EXPECT_TRUE(enabled(RunButton::Start));
    const PointArray& raw = analysis.rawPoints;
    // Going from 100 to 150 mm at 50 mm/s takes one second, about 20 ticks, and each tick adds a
    // point.
    ASSERT_GT(raw.size(), 20u);
    // The raw list holds one point more than the captured count: the leading point that was there
    // before the test.
    EXPECT_EQ(int(raw.size()) - 1, run.capturedPointCount());
    // Distances never decrease from the first captured point on.
    for (std::size_t i = 2; i < raw.size(); ++i)
        EXPECT_GE(raw[i].distance, raw[i - 1].distance);
    // Distance is stored as millimetres × 1000: 100 mm + 50 mm/s × 0.05 s = 102.5 mm gives 102500.
    EXPECT_NEAR(raw[1].distance, 102500, 100);   // the first tick, 50 ms into the motion
    EXPECT_GE(raw.back().distance, 150000);
    // Both flags are cleared once the test has been saved.
    EXPECT_FALSE(flags.newTestData);
    EXPECT_FALSE(flags.captureActive);
}

TEST_F(BoardRunTest, TimedGripTestTakesRateTimesDurationPlusOnePoints)
{
    settings.gripTester = true;
    // A 2 s grip test at the 50 ms interval.
    settings.gripTestDuration = QStringLiteral("2");
    motorAt(100);
    forceProfile([](double ms) { return 5.0 + ms / 1000.0; });
    qint64 savedAt = -1;
    host.onSave = [&] { savedAt = clock.monotonicMs(); };
    prompts.expect(PromptAnswer::Yes, QStringLiteral("Do you want to save this test?"));
    const qint64 start = clock.monotonicMs();
    const QDateTime startTime = clock.now();
    ASSERT_TRUE(startBoardTest());
    // The tick target is the duration divided by the interval: 2000 / 50 = 40.
    EXPECT_EQ(run.tickTarget(), 40.0);
    // A grip test reads on the ±5 V range instead of 0 to 5 V.
    EXPECT_EQ(link.daqGain, kRangeBip5Volts);
    ASSERT_TRUE(advanceUntil([&] { return !run.acquisitionActive(); }, 5.0));
    EXPECT_EQ(savedAt - start, 2000);   // the last point at 2000 ms ends the test
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("saveTestData")});
    const PointArray& raw = analysis.rawPoints;
    // 40 ticks plus the point at 0 ms make 41 captured points; with the leading point that is 42.
    ASSERT_EQ(raw.size(), 42u);
    for (int i = 1; i <= 41; ++i) {
        // A grip test stores elapsed time in ms as the distance, so point i sits at (i − 1) × 50
        // ms.
        EXPECT_FLOAT_EQ(raw[std::size_t(i)].distance, float((i - 1) * 50)) << i;
        // Force is stored as kg × 1000. At 50 ms, 5.05 kg gives 5050, with 3 allowed for float
        // rounding.
        EXPECT_NEAR(raw[std::size_t(i)].force, 5000.0 + (i - 1) * 50.0, 3.0) << i;
    }
    // Sample times count fractional days from the QDate on this line, with the time of day as a
    // fraction of 86400000 ms, so noon adds 0.5.
    const double day0 = double(QDate(1899, 12, 30).daysTo(startTime.date()))
                        + double(startTime.time().msecsSinceStartOfDay()) / 86400000.0;
    EXPECT_NEAR(raw[1].sampleTime, day0, 1e-9);
    // The last point is two seconds later, which is 2 / 86400 of a day.
    EXPECT_NEAR(raw[41].sampleTime, day0 + 2.0 / 86400.0, 1e-9);
    EXPECT_TRUE(prompts.clean());
    EXPECT_FALSE(flags.testEndReached);
    EXPECT_EQ(controller.state(), RunState::Idle);
}

// Retract during a board test holds the capture back: the ticks go on
// reading the board, but no point joins the test.
TEST_F(BoardRunTest, NoPointIsAppendedWhileTheRetractHoldsTheCaptureBack)
{
    settings.gripTester = true;
    settings.gripTestDuration = QStringLiteral("2");
    motorAt(100);
    forceProfile([](double ms) { return 5.0 + ms / 1000.0; });
    ASSERT_TRUE(startBoardTest());
    // Wait until at least five points have been captured.
    ASSERT_TRUE(advanceUntil([&] { return run.capturedPointCount() >= 5; }, 1.0));
    prompts.expect(PromptAnswer::Ok, QStringLiteral("CLEAR OF THE BLADE"));
    // Retract during the test asks the operator to stand clear, then sets the capture hold.
    controller.cbRetractKnifeClick();
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
    ASSERT_TRUE(flags.suppressCapture);
    const std::int32_t held = run.capturedPointCount();
    const PointArray before = analysis.rawPoints;
    const qint64 ticks = run.tickCount();
    forceText.clear();
    // 0.5 s at 50 ms is ten ticks. Only nine are required, to allow for where the clock steps
    // fall.
    clock.advance(0.5);   // ten ticks
    EXPECT_TRUE(run.acquisitionActive());
    EXPECT_GE(run.tickCount(), ticks + 9);
    EXPECT_FALSE(forceText.isEmpty()) << "the ticks still read the board";
    // While the capture is held, both the count and the last raw point stay unchanged.
    EXPECT_EQ(run.capturedPointCount(), held);
    ASSERT_EQ(analysis.rawPoints.size(), before.size());
    EXPECT_EQ(analysis.rawPoints.back().force, before.back().force);
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
}

// ---- the self test ---------------------------------------------------------------------

TEST_F(BoardRunTest, SelfTestCyclesRestartFiveMillimetresBelowTheTop)
{
    motorAt(100, 100);
    // Two self-test cycles; the text field and the click both carry "2".
    run.setSelfTestCountText(QStringLiteral("2"));
    controller.cbSelfTestClick(QStringLiteral("2"));
    EXPECT_TRUE(flags.selfTestRunning);
    // The first cycle counts from the start: count 1, status "Test 1 of 2", and progress 1/2 =
    // 0.5.
    EXPECT_EQ(flags.selfTestCount, 1);
    EXPECT_EQ(fb.status, QStringLiteral(" Self Testing...  Test 1 of 2"));
    EXPECT_FLOAT_EQ(fb.progress, 0.5f);
    for (int cycle = 1; cycle <= 2; ++cycle) {
        run.cbChkMotionClick(MotionEntry::BladeUp);
        // At 100 mm/s, each upward leg to the 30 mm top takes about 0.7 s.
        ASSERT_TRUE(advanceUntil([&] { return run.topReached(); }, 3.0)) << cycle;
        run.cbChkMotionClick(MotionEntry::BladeDown);
        // On the way down, topReached clears once the clamp passes 35 mm, the restart point 5 mm
        // below the top.
        ASSERT_TRUE(advanceUntil([&] { return !run.topReached(); }, 3.0)) << cycle;
        EXPECT_GE(*run.daqPosition(), 35.0);
        // The overshoot is at most one tick at 100 mm/s, which is 5 mm, plus 0.1 mm.
        EXPECT_LT(*run.daqPosition(), 35.0 + 100 * 0.05 + 0.1);
        EXPECT_EQ(board.motorDirection(), 0);
        if (cycle == 1) {
            // Passing 35 mm on cycle 1 starts cycle 2: the count becomes 2 and the live force
            // timer is off.
            EXPECT_EQ(flags.selfTestCount, 2);
            EXPECT_EQ(fb.status, QStringLiteral(" Self Testing...  Test 2 of 2"));
            EXPECT_FALSE(run.acquisitionActive());   // the next cycle switched the live force off
        }
    }
    // After the last cycle the self test is over, and its count, progress and status are reset.
    EXPECT_FALSE(flags.selfTestRunning);
    EXPECT_EQ(flags.selfTestCount, 0);
    EXPECT_FLOAT_EQ(fb.progress, 0.0f);
    EXPECT_TRUE(fb.status.trimmed().isEmpty());
    EXPECT_TRUE(run.acquisitionActive());   // the live force that the last restart switched on
    EXPECT_TRUE(prompts.clean());
}

// Stop during a self-test stroke on its way down stops the motor and ends the stroke.
TEST_F(BoardRunTest, StopDuringASelfTestStrokeDownStopsTheMotor)
{
    motorAt(100, 100);
    run.setSelfTestCountText(QStringLiteral("3"));
    // Three cycles; a stroke is under way from the click on.
    controller.cbSelfTestClick(QStringLiteral("3"));
    EXPECT_TRUE(flags.selfTestStroke);
    run.cbChkMotionClick(MotionEntry::BladeDown);
    // Measured 0.1 s into the downward move, while the motor is running.
    clock.advance(0.1);
    ASSERT_NE(board.motorDirection(), 0);
    // Stop ends the stroke, makes 0 the last write and leaves the timer off.
    controller.cbStopClick();
    EXPECT_FALSE(flags.selfTestStroke);
    EXPECT_EQ(board.motorDirection(), 0);
    EXPECT_EQ(board.portWrites().back().value, std::int16_t(0));
    EXPECT_FALSE(run.acquisitionActive());
    EXPECT_TRUE(prompts.clean());
}

// ---- failures -----------------------------------------------------------------------------

TEST_F(BoardRunTest, FailedReadWhileMovingStopsTheMotorBeforeTellingOnce)
{
    struct Case {
        int failingCall;   // of the next tick: 1 the position read, 3 the force read
        const char* box;
    };
    for (const Case c : {Case{1, "Error obtaining position data.  Please check connections"},
                         Case{3, "Error obtaining force data.  Please check connections"}}) {
        prompts.clear();
        motorAt(100, 50);
        run.cbChkMotionClick(MotionEntry::BladeDown);
        // One tick into the downward move.
        clock.advance(0.05);
        const std::size_t writes = board.portWrites().size();
        int directionAtBox = 99;
        // While the box is open the clock moves on 0.5 s, ten ticks' worth, to show that none of
        // them runs then.
        guard.onShow = [&](const PromptRequest&) {
            directionAtBox = board.motorDirection();
            clock.advance(0.5);   // ticks that would fall due while the box is open
        };
        // Arms the failure on the given call of the next tick.
        board.failAtCall(c.failingCall);
        prompts.expect(PromptAnswer::Ok, QString::fromLatin1(c.box));
        clock.advance(2.0);
        guard.onShow = nullptr;
        EXPECT_TRUE(prompts.clean()) << c.box << prompts.unexpected().join('\n').toStdString();
        EXPECT_EQ(prompts.shown().size(), 1) << c.box;
        // The motor had already stopped before the box appeared.
        EXPECT_EQ(directionAtBox, 0) << c.box;
        // Exactly one write follows the failure: the stop code 0.
        EXPECT_EQ(board.portWrites().size(), writes + 1) << c.box;
        EXPECT_EQ(portValues().back(), 0) << c.box;
        EXPECT_FALSE(run.acquisitionActive()) << c.box;
    }
}

TEST_F(BoardRunTest, TickThatFailsReportsOnceAndDoesNotRunAgainMeanwhile)
{
    struct Case {
        const char* model;
        const char* box;
    };
    // An unknown model; a serial model whose "G" cannot go to the board.
    for (const Case c : {Case{"EDG999", "No device model has been selected. Please select one prior to running a test."},
                         Case{"EDG520e", "Error sending data to the device."}}) {
        prompts.clear();
        settings.curDeviceModel = QString::fromLatin1(c.model);
        // SetUp configured the board link, so this model's serial "G" goes to the board port as
        // text that is not a number.
        ASSERT_FALSE(link.serialLinkInUse);
        int boxesOpen = 0, deepest = 0;
        // Tracks how deeply boxes nest while each one stays open for 1 s, twenty ticks' worth.
        guard.onShow = [&](const PromptRequest&) {
            deepest = std::max(deepest, ++boxesOpen);
            clock.advance(1.0);
            --boxesOpen;
        };
        prompts.expect(PromptAnswer::Ok, QString::fromLatin1(c.box));
        ASSERT_TRUE(run.cbPreloadingClick());
        clock.advance(2.0);
        guard.onShow = nullptr;
        EXPECT_TRUE(prompts.clean()) << c.model << prompts.unexpected().join('\n').toStdString();
        // Only one box appears over the whole 2 s that follow.
        EXPECT_EQ(prompts.shown().size(), 1) << c.model;
        // No tick ran while a box was open, so no second box nested inside the first.
        EXPECT_EQ(deepest, 1) << c.model;
        EXPECT_FALSE(run.acquisitionActive()) << c.model;
    }
}

// ---- bad input ------------------------------------------------------------------------------

TEST_F(BoardRunTest, SampleRatesTheTimerCannotFollowAreRefused)
{
    // Rates at or below zero and rates above 1000 Hz, matching the refusals of
    // acquisitionIntervalFor.
    for (const std::int16_t rate : {std::int16_t(0), std::int16_t(-5), std::int16_t(1001), std::int16_t(32767)}) {
        prompts.clear();
        link.sampleRateHz = rate;
        prompts.expect(PromptAnswer::Ok, QStringLiteral("cannot be used"));
        // Live force is refused with a box titled "Sample Rate".
        EXPECT_FALSE(run.cbPreloadingClick()) << rate;
        EXPECT_FALSE(run.acquisitionActive()) << rate;
        EXPECT_EQ(prompts.box(0).title, QStringLiteral("Sample Rate"));
        // Nor can a test start on it.
        settings.gripTester = true;
        prompts.expect(PromptAnswer::Ok, QStringLiteral("cannot be used"));
        // A timed grip test at the same rate is refused in the same way: Start stays enabled and
        // no new data is flagged.
        EXPECT_FALSE(startBoardTest()) << rate;
        EXPECT_TRUE(enabled(RunButton::Start));
        settings.gripTester = false;
        EXPECT_FALSE(flags.newTestData);
        EXPECT_TRUE(prompts.clean()) << rate;
    }
}

TEST_F(BoardRunTest, GripDurationsThatCannotBeTimedAreRefused)
{
    settings.gripTester = true;
    // Text, empty, zero, negative, exponent form, a hundredth of a second and NaN are all refused.
    for (const char* text : {"abc", "", "0", "-2", "1e9", "0.01", "nan"}) {
        prompts.clear();
        settings.gripTestDuration = QString::fromLatin1(text);
        prompts.expect(PromptAnswer::Ok, QStringLiteral("grip test duration"));
        EXPECT_FALSE(startBoardTest()) << text;
        EXPECT_TRUE(prompts.clean()) << text;
        EXPECT_FALSE(flags.newTestData) << text;
        EXPECT_FALSE(run.acquisitionActive()) << text;
        // The analysis keeps only its two starting points.
        EXPECT_EQ(analysis.rawPoints.size(), 2u) << text;
    }
}

TEST_F(BoardRunTest, TravelLimitsThatLeaveNoMeasurableStrokeMoveNothing)
{
    struct Case {
        std::int16_t minTrav, maxTrav;
        MotionEntry entry;
    };
    // The sensor reads up to 212 mm at 0..5 V: no stroke is left below a top
    // at 211 mm or more, or above a bottom at the top or higher.
    for (const Case c : {Case{-5, 150, MotionEntry::BladeUp}, Case{200, 150, MotionEntry::BladeUp},
                         Case{150, 150, MotionEntry::BladeDown}, Case{211, 250, MotionEntry::BladeDown},
                         Case{215, 32767, MotionEntry::BladeUp}}) {
        prompts.clear();
        settings.minTrav = c.minTrav;
        settings.maxTrav = c.maxTrav;
        prompts.expect(PromptAnswer::Ok, QStringLiteral("The blade has not been moved."));
        // Each case refuses the move with a box, writes nothing to the port and starts no timer.
        run.cbChkMotionClick(c.entry);
        EXPECT_TRUE(prompts.clean()) << c.maxTrav;
        EXPECT_TRUE(board.portWrites().empty());
        EXPECT_FALSE(run.acquisitionActive());
    }
}

// Every library call of a timed grip test fails in turn: the operator is
// told, the run stops, and only a complete test is ever saved.
TEST_F(BoardRunTest, BoardFailingAtEachCallOfAGripTestNeverSavesABadTest)
{
    settings.gripTester = true;
    // Half a second at 50 ms is 10 ticks: 11 captured points plus the leading one make 12, the
    // last at 500.
    settings.gripTestDuration = QStringLiteral("0.5");
    // Auto save saves without asking, so a save shows up only in host.calls.
    settings.autoSave = true;
    motorAt(100);
    forceProfile([](double) { return 3.0; });
    // Error boxes with any text are accepted here.
    prompts.allowUnexpected();
    long callsOfAGoodRun = 0;
    // Run n fails the board's n-th call after the clear. The loop ends with the first run that
    // saves and shows no box, which means its failure lay past every call a good run makes.
    for (long n = 1;; ++n) {
        board.clearFailures();
        prompts.clear();
        host.calls.clear();
        ASSERT_FALSE(flags.testEndReached) << n;   // the Stop took the last one
        const long before = board.callCount();
        board.failAtCall(n);
        const bool started = startBoardTest();
        ASSERT_TRUE(advanceUntil([&] { return !run.acquisitionActive(); }, 3.0)) << n;
        // Stop is clicked after each run.
        controller.cbStopClick();   // the operator's Stop after a failure
        const bool saved = host.calls.contains(QStringLiteral("saveTestData"));
        // A saved test must be complete: 12 points ending at 500 ms.
        if (saved) {
            ASSERT_EQ(analysis.rawPoints.size(), 12u) << n;
            EXPECT_FLOAT_EQ(analysis.rawPoints.back().distance, 500.0f) << n;
        } else {
            // A run that did not save had still started, and it told the operator.
            EXPECT_TRUE(started) << n;
            EXPECT_FALSE(prompts.shown().isEmpty()) << n;
        }
        // Each run saves at most once.
        EXPECT_EQ(host.calls.count(QStringLiteral("saveTestData")), saved ? 1 : 0) << n;
        if (saved && prompts.shown().isEmpty()) {
            callsOfAGoodRun = board.callCount() - before;
            break;
        }
        // Caps the loop at 200 runs.
        ASSERT_LT(n, 200);
    }
    // A complete run makes more than 40 board calls.
    EXPECT_GT(callsOfAGoodRun, 40);
}

} // namespace
