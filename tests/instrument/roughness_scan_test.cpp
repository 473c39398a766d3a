// The roughness test on the simulated board and the fake clock: the set-up,
// the preload sampling and its gauge band, the 10-second scan into points
// 0..4999, and what a failing board call leaves behind.
#include "board_run_fixture.h"

using namespace talvo;
using namespace talvo::test;

namespace {

class RoughnessTest : public BoardRunTest {
protected:
    void SetUp() override
    {
        BoardRunTest::SetUp();
        // The model set here is one the set-up accepts without a question; the tests that want the
        // question and the warning switch `defaultDevice` to EDG520e instead.
        useModel(QStringLiteral("RGS-85"));
        controller.setRunKind(TestKind::Roughness);
        // With gain 2 and offset 0 a reading is simple to predict: in the preload a volt reads as
        // 2 kg, and in the scan a point's force is 1000 × 2 × volts, so 1 V gives 2000.
        settings.loadCellGainValue = 2.0f;
        settings.loadCellOffsetValue = 0.0f;
        // Every signal of the scan is recorded in the members below, so the tests check what was
        // announced and in which order rather than any window state.
        QObject::connect(&scan, &RoughnessScan::preloadMeasured, [this](double kg) { preloads.push_back(kg); });
        QObject::connect(&scan, &RoughnessScan::testControlsEnabledChanged,
                         [this](bool on) { controlsOn.push_back(on); });
        QObject::connect(&scan, &RoughnessScan::roughnessScreenWanted,
                         [this](const RoughnessScreen& s) { screens.push_back(s); });
        // Kept as an optional so a test can tell that the gauge band was never announced at all.
        QObject::connect(&scan, &RoughnessScan::preloadGaugeShown,
                         [this](double low, double high) { gauge = {low, high}; });
        QObject::connect(&scan, &RoughnessScan::testerTabWanted, [this](int tab) { tabs.push_back(tab); });
    }
    // Steps the fake clock in tenths of a second for up to 12 s, a little more than the 10 s scan,
    // and returns false if the scan is still running after that.
    bool scanDone() { return advanceUntil([&] { return !scan.running(); }, 12.0, 0.1); }

    // Bound when the fixture object is built, before `SetUp` runs; the scan belongs to the
    // fixture's run.
    RoughnessScan& scan = run.roughness();
    std::vector<double> preloads;
    std::vector<bool> controlsOn;
    std::vector<RoughnessScreen> screens;
    std::optional<std::pair<double, double>> gauge;
    std::vector<int> tabs;
};

// ---- the set-up ---------------------------------------------------------------------

TEST_F(RoughnessTest, SetUpForARoughnessTesterAsksNothing)
{
    // Starting from a sharpness run with the serial link in use shows everything the set-up
    // changes: the run kind, the current test type and the link, which is released.
    controller.setRunKind(TestKind::Sharpness);
    link.serialLinkInUse = true;
    scan.mnuRoughTestClick();
    EXPECT_TRUE(prompts.shown().isEmpty());
    EXPECT_EQ(controller.runKind(), TestKind::Roughness);
    EXPECT_EQ(settings.curTestType, QStringLiteral("Roughness"));
    EXPECT_FALSE(link.serialLinkInUse);
    // The new-test tab is asked for once, before the roughness screen is announced.
    EXPECT_EQ(tabs, std::vector<int>{0});
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0].frameCaption,
              QStringLiteral("Test Information: New Roughness Test (click Enable Info Boxes button to activate)"));
    EXPECT_EQ(screens[0].startCaption, QStringLiteral("Start ROUGH &Test"));
    EXPECT_EQ(screens[0].newTestCaption, QStringLiteral("Enable Info Boxes"));
    EXPECT_EQ(gauge, std::make_pair(6.8, 7.2));
    EXPECT_TRUE(scan.preloadTimerActive());
    // One tick of the fake clock gives one preload, which shows the sampling was started by the
    // set-up itself.
    clock.advance(0.1);
    EXPECT_EQ(preloads.size(), 1u);
}

// For a device other than the roughness tester the set-up asks a yes/no question and, after Yes,
// shows an OK warning. The roughness set-up still goes ahead.
TEST_F(RoughnessTest, SetUpForAnotherModelAsksAndWarns)
{
    settings.defaultDevice = QStringLiteral("EDG520e");
    controller.setRunKind(TestKind::Sharpness);
    prompts.expect(PromptAnswer::Yes,
                   QStringLiteral("<Lvar_Roughness_Test_Check_msgA>\r\n\r\n<Lvar_Roughness_Test_Check_msgB>"));
    prompts.expect(PromptAnswer::Ok, QStringLiteral("<Lvar_Incorrect_Device_for_test_msg>"));
    // The sampling starts once the warning has been read, so no box of a
    // failing sample can come on top of it.
    bool samplingAtWarning = true;
    // The hook runs as each box comes up, so it sees whether the preload timer was already running
    // when the warning appeared.
    guard.onShow = [&](const PromptRequest& r) {
        if (r.text.contains(QStringLiteral("Incorrect_Device")))
            samplingAtWarning = scan.preloadTimerActive();
    };
    scan.mnuRoughTestClick();
    EXPECT_FALSE(samplingAtWarning);
    EXPECT_TRUE(prompts.clean());
    EXPECT_EQ(prompts.box(0).title, QStringLiteral("<Lvar_Roughness_Test_Check_Title>"));
    EXPECT_EQ(prompts.box(0).buttons, PromptButtons::YesNo);
    EXPECT_EQ(prompts.box(1).title, QStringLiteral("<Lvar_Incorrect_Device_for_test_Title>"));
    EXPECT_EQ(settings.curTestType, QStringLiteral("Roughness"));
    EXPECT_TRUE(scan.preloadTimerActive());
    EXPECT_EQ(screens.size(), 1u);
}

// No leaves the test type, the serial link, the screen, the gauge and the timer as they were; only
// the tab is shown.
TEST_F(RoughnessTest, NoToTheQuestionOnlyShowsTheNewTestTab)
{
    settings.defaultDevice = QStringLiteral("EDG520e");
    controller.setRunKind(TestKind::Sharpness);
    link.serialLinkInUse = true;
    prompts.expect(PromptAnswer::No, QStringLiteral("<Lvar_Roughness_Test_Check_msgA>"));
    scan.mnuRoughTestClick();
    EXPECT_TRUE(prompts.clean());
    EXPECT_EQ(tabs, std::vector<int>{0});
    EXPECT_EQ(settings.curTestType, QStringLiteral("Sharpness"));
    EXPECT_TRUE(link.serialLinkInUse);
    EXPECT_TRUE(screens.empty());
    EXPECT_FALSE(gauge.has_value());
    EXPECT_FALSE(scan.preloadTimerActive());
}

// ---- the preload ---------------------------------------------------------------------

TEST_F(RoughnessTest, PreloadIsTheMeanOfTenSamplesEveryTenthOfASecond)
{
    // Forces 1, 2, ... 10 kg (gain 2 kg/V).
    board.setLoadCellCurve([](long n) { return double(n % 10 + 1) / 2.0; });
    // Each 0.1 s tick scans ten samples at 1000 Hz. Here the samples are 0.5 to 5 V, read as 1 to
    // 10 kg, so their mean is 5.5 kg.
    scan.startPreloadTimer();
    clock.advance(0.1);
    ASSERT_EQ(preloads.size(), 1u);
    EXPECT_NEAR(preloads[0], 5.5, 1e-3);
    EXPECT_EQ(board.lastScan().count, 10);
    EXPECT_EQ(board.lastScan().rate, 1000);
    EXPECT_EQ(board.lastScan().range, kRangeBip5Volts);
    EXPECT_EQ(board.lastScan().options, kScanConvertData);
    // The buffer of a tick is given back within that tick.
    EXPECT_EQ(board.buffersHeld(), 0u);
    // Ten equal forces give that force.
    board.setLoadCellCurve([](long) { return 3.5; });
    // Nine more ticks make ten in all. Each of them reads 3.5 V × 2 = 7.0 kg.
    clock.advance(0.9);
    EXPECT_EQ(preloads.size(), 10u);
    EXPECT_NEAR(preloads.back(), 7.0, 1e-3);
    EXPECT_EQ(scan.lastPreloadKg(), preloads.back());
    EXPECT_TRUE(prompts.clean());
}

TEST_F(RoughnessTest, PreloadTickThatFailsStopsItsTimerAndTellsOnce)
{
    // The calls of one tick: port set-up, buffer, scan, copy, ten conversions, free.
    prompts.allowUnexpected();
    // n numbers the calls of one tick: 1 is the port set-up, 2 the buffer, 3 the scan, 4 the copy,
    // 5 to 14 the ten conversions and 15 the free. Each round fails exactly one of them.
    for (long n = 1; n <= 15; ++n) {
        board.clearFailures();
        prompts.clear();
        preloads.clear();
        board.failAtCall(n);
        scan.startPreloadTimer();
        // One second allows up to ten ticks, so a timer that kept running after a failure would
        // show more than one error box.
        clock.advance(1.0);
        const int errors = boxesContaining(QStringLiteral("Error getting preload. "));
        if (n == 1) {
            // The board set-up asks its question first; the timer stops for it.
            EXPECT_EQ(boxesContaining(QStringLiteral("USB DAQ Board")), 1);
            EXPECT_EQ(errors, 0);
        } else if (n < 15) {
            EXPECT_EQ(errors, 1) << n;
            EXPECT_EQ(prompts.box(0).title, QStringLiteral("Roughness Test Error")) << n;
            EXPECT_EQ(prompts.box(0).icon, PromptIcon::Critical) << n;
            EXPECT_TRUE(preloads.empty()) << n;
        }
        // Every failure up to the conversions stops the timer and still leaves no buffer held.
        if (n < 15) {
            EXPECT_FALSE(scan.preloadTimerActive()) << n;
            EXPECT_EQ(board.buffersHeld(), 0u) << n;
        } else {
            // A buffer the board would not take back loses no reading.
            EXPECT_EQ(errors, 0);
            // When only the free fails, all ten preloads still arrive. The timer is stopped by
            // hand so the next round starts from nothing.
            EXPECT_EQ(preloads.size(), 10u);
            scan.stopPreloadTimer();
        }
    }
}

// ---- the scan -----------------------------------------------------------------------------

TEST_F(RoughnessTest, ScanTakesTenSecondsOnTheClockAndFillsPointsZeroTo4999)
{
    // The voltage rises linearly from 0 V at the start to 1 V at 10 s.
    board.setForceProfile([](double ms) { return ms / 10000.0; });   // 0..1 V
    scan.startPreloadTimer();
    clock.advance(0.1);
    // Scans already started by the preload are counted here, so that only the test's own scan is
    // counted afterwards.
    const int preloadScans = board.scansStarted();
    ASSERT_TRUE(startBoardTest());
    EXPECT_TRUE(scan.running());
    EXPECT_EQ(controlsOn, std::vector<bool>{false});
    for (const RunButton b : {RunButton::Start, RunButton::Stop, RunButton::Save, RunButton::Cancel, RunButton::Retract})
        EXPECT_FALSE(enabled(b)) << int(b);
    EXPECT_EQ(controller.state(), RunState::BoardRun);
    EXPECT_TRUE(fb.busy);
    EXPECT_EQ(fb.status, QStringLiteral(" Testing... Please wait approximately 10 seconds"));
    EXPECT_FALSE(run.acquisitionActive());
    clock.advance(5.0);
    EXPECT_TRUE(scan.running());
    EXPECT_GT(fb.progress, 0.4f);
    EXPECT_LT(fb.progress, 0.6f);
    // Halfway through, `rawPoints` still holds a single point. All 5000 points are filled in when
    // the scan ends.
    EXPECT_EQ(analysis.rawPoints.size(), 1u);
    // Without auto-save the end of the scan asks whether to save. Yes leads to exactly one
    // `saveTestData` call on the host.
    prompts.expect(PromptAnswer::Yes, QStringLiteral("Do you want to save this test?"));
    ASSERT_TRUE(scanDone());
    EXPECT_GE(clock.monotonicMs(), 10000);
    EXPECT_TRUE(prompts.clean());
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("saveTestData")});
    // Exactly one scan more than the preload made: the preload sampling did not start another scan
    // during the test.
    EXPECT_EQ(board.scansStarted(), preloadScans + 1);   // the preload left the board to the test
    EXPECT_EQ(board.lastScan().count, 5000);
    // 5000 samples at 500 Hz take the 10 seconds, one sample every 2 ms.
    EXPECT_EQ(board.lastScan().rate, 500);
    EXPECT_EQ(board.lastScan().range, kRangeBip5Volts);
    EXPECT_EQ(board.lastScan().options, kScanBackground | kScanConvertData);
    EXPECT_EQ(board.buffersHeld(), 0u);
    const PointArray& raw = analysis.rawPoints;
    ASSERT_EQ(raw.size(), 5000u);
    EXPECT_EQ(raw.capacity(), 5000u);   // sized once
    // Every 499th point is checked. Point i lies at 2i ms and reads 2i/10000 V, so its force is
    // 1000 × 2 × 2i/10000. For example, i = 4990 gives distance 9980 and force about 1996.
    for (std::size_t i = 0; i < raw.size(); i += 499) {
        EXPECT_FLOAT_EQ(raw[i].distance, float(i * 2)) << i;
        EXPECT_NEAR(raw[i].force, 1000.0 * 2.0 * (double(i) * 2.0 / 10000.0), 0.5) << i;
        EXPECT_EQ(raw[i].sampleTime, 0.0);
    }
    // The last point, 4999, lies at 4999 × 2 = 9998.
    EXPECT_FLOAT_EQ(raw.back().distance, 9998.0f);
    EXPECT_EQ(controlsOn, (std::vector<bool>{false, true}));
    EXPECT_FALSE(enabled(RunButton::Stop));
    EXPECT_TRUE(enabled(RunButton::Save));
    EXPECT_TRUE(enabled(RunButton::Start));
    EXPECT_EQ(controller.state(), RunState::Idle);
    EXPECT_EQ(fb.status, QStringLiteral("Ready..."));
    EXPECT_FALSE(fb.busy);
    EXPECT_FLOAT_EQ(fb.progress, 0.0f);
    EXPECT_FALSE(flags.newTestData);
    EXPECT_FALSE(flags.testEndReached);
}

TEST_F(RoughnessTest, AllZeroCountsGiveTheOffsetForceTimesFourForARoughnessTester)
{
    settings.roughnessTester = true;
    settings.loadCellOffsetValue = 0.25f;
    board.setForceProfile([](double) { return -5.0; });   // count 0 at ±5 V
    // With auto-save the finished test is saved without a question, so no prompt is expected.
    settings.autoSave = true;
    ASSERT_TRUE(startBoardTest());
    ASSERT_TRUE(scanDone());
    ASSERT_EQ(analysis.rawPoints.size(), 5000u);
    // For a roughness tester the force is 1000 × 4 × (offset + volts × gain). Here that is 1000 ×
    // 4 × (0.25 − 10) = −39000 for every point.
    const float expected = 1000.0f * 4.0f * (0.25f + -5.0f * 2.0f);
    EXPECT_FLOAT_EQ(analysis.rawPoints.front().force, expected);
    EXPECT_FLOAT_EQ(analysis.rawPoints.back().force, expected);
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("saveTestData")});
}

TEST_F(RoughnessTest, FailedBoardCallEndsTheTestWithNothingToSave)
{
    struct Case {
        const char* call;
        int okBefore;        // calls of that kind that succeed first
        std::size_t points;  // points left in rawPoints
    };
    // `okBefore` lets a call succeed that many times before it fails. For example, `cbToEngUnits`
    // fails on its 101st conversion, which leaves 101 points, the last one still at force 0.
    const Case cases[] = {
        {"cbWinBufAlloc", 0, 1}, {"cbAInScan", 0, 1}, {"cbGetStatus", 20, 1},
        {"cbWinBufToArray", 0, 1}, {"cbToEngUnits", 100, 101},
    };
    for (const Case& c : cases) {
        board.clearFailures();
        prompts.clear();
        host.calls.clear();
        // The allocation is failed by call count after the start. Call 2 comes right after the
        // port set-up.
        if (std::string(c.call) == "cbWinBufAlloc") {
            ASSERT_TRUE(startBoardTest());
            board.failAtCall(2);   // after the port set-up
        } else {
            for (int i = 0; i < c.okBefore; ++i)
                board.scriptStatus(c.call, kDaqNoError);
            board.scriptStatus(c.call, kDaqBadBoard);
            ASSERT_TRUE(startBoardTest());
        }
        prompts.expect(PromptAnswer::Ok, QStringLiteral("Error running roughness test. "));
        ASSERT_TRUE(scanDone()) << c.call;
        EXPECT_TRUE(prompts.clean()) << c.call << prompts.texts().join('\n').toStdString();
        EXPECT_EQ(prompts.box(0).title, QStringLiteral("Roughness Test Error"));
        EXPECT_EQ(prompts.box(0).icon, PromptIcon::Critical);
        EXPECT_EQ(analysis.rawPoints.size(), c.points) << c.call;
        if (c.points > 1) {
            // The point whose conversion failed is left at force 0.
            EXPECT_EQ(analysis.rawPoints.back().force, 0.0f);
        }
        EXPECT_EQ(board.buffersHeld(), 0u) << c.call;
        EXPECT_FALSE(flags.testEndReached) << c.call;
        EXPECT_FALSE(flags.newTestData) << c.call;
        EXPECT_TRUE(enabled(RunButton::Start)) << c.call;
        EXPECT_FALSE(enabled(RunButton::Save)) << c.call;
        // Stop finds nothing to save.
        controller.cbStopClick();
        EXPECT_TRUE(host.calls.isEmpty()) << c.call;
        EXPECT_FALSE(fb.busy);
    }
}

// Every library call of a roughness test fails in turn.
TEST_F(RoughnessTest, BoardFailingAtEachCallNeverSavesABadTest)
{
    // With auto-save, a run that completes is saved without any box. That is how the loop below
    // recognises the first call number at which nothing failed.
    settings.autoSave = true;
    board.keepCallLog(false);
    // The voltage is 0.5 V plus a rise of 0.5 V over 20 s. At the last point, 9998 ms, it reads
    // 0.9999 V, so the force is about 1999.8.
    board.setForceProfile([](double ms) { return 0.5 + ms / 20000.0; });
    prompts.allowUnexpected();
    long n = 1;
    for (;; ++n) {
        board.clearFailures();
        prompts.clear();
        host.calls.clear();
        ASSERT_TRUE(startBoardTest()) << n;
        board.failAtCall(n);
        ASSERT_TRUE(scanDone()) << n;
        const bool saved = host.calls.contains(QStringLiteral("saveTestData"));
        if (saved && prompts.shown().isEmpty())
            break;   // nothing failed that the operator had to hear of (at most the buffer's release)
        ASSERT_EQ(board.buffersHeld(), 0u) << n;
        // A test that is saved despite a failure must still be whole: all 5000 points, with the
        // last force as expected.
        if (saved) {
            ASSERT_EQ(analysis.rawPoints.size(), 5000u) << n;
            ASSERT_NEAR(analysis.rawPoints[4999].force, 1000.0 * 2.0 * (0.5 + 9998.0 / 20000.0), 0.5) << n;
        } else {
            ASSERT_FALSE(prompts.shown().isEmpty()) << n;
            ASSERT_FALSE(flags.testEndReached) << n;
        }
        // This bound stops the loop if no call number ever lets a whole test through silently.
        ASSERT_LT(n, 6000);
    }
    // More than 5000 calls in a run, at least one conversion per point, means every call of a
    // whole test was failed once.
    EXPECT_GT(n, 5000);   // every call of a whole test was made to fail once
}

} // namespace
