// ProcessDeviceReply: identification, live readings, reports and the dump.
#include "instrument_fixture.h"
#include "run_button_changes.h"

using namespace talvo;
using namespace talvo::test;

namespace {

class ParserTest : public InstrumentTest {
protected:
    // Commands go out over a scripted line that answers nothing: the replies
    // are handed to the parser by the test.
    ParserTest() : InstrumentTest(true) {}
    void SetUp() override
    {
        InstrumentTest::SetUp();
        // The controller's signals go into the host's record, so the order of both shows.
        QObject::connect(&controller, &RunController::chartRedrawWanted, [this] { calls << "chart"; });
        QObject::connect(&controller, &RunController::newTestDataReady, [this] { calls << "showNewTestData"; });
        QObject::connect(&controller, &RunController::newTestDataDropped, [this] { calls << "dropped"; });
        QObject::connect(&controller, &RunController::chartTabWanted,
                         [this](int t) { calls << QStringLiteral("chartTab%1").arg(t); });
        onRunButtonChanges(controller, [this](RunButton b, const RunButtonState& before, const RunButtonState& after) {
            if (b == RunButton::Start && after.caption != before.caption)
                calls << QStringLiteral("caption:") + after.caption.value_or(QString());
        });
        // The port found is told through the settings.
        QObject::connect(&settings.changes(), &SettingsChanges::commPortTextChanged,
                         [this](const QString& t) { calls << QStringLiteral("tb_commportnum:") + t; });
    }
    void reply(const char* text, ReplyKind kind = ReplyKind::Line)
    {
        QString t = QString::fromLatin1(text);
        controller.processDeviceReply(t, kind);
        EXPECT_TRUE(t.isEmpty());   // consumed
    }
    void dump(const char* text) { reply(text, ReplyKind::Dump); }
    // What the controller asked of the host and announced, in order.
    QStringList& calls = host.calls;
};

TEST_F(ParserTest, VersionReplyShowsModeAndStoresThePort)
{
    useDatabase();
    settings.commPortNum = 7;
    settings.curDeviceModel = QStringLiteral("EDG520e");
    controller.getVersion();
    ASSERT_TRUE(flags.identAwaited);
    link.serialLinkInUse = false;
    prompts.expect(PromptAnswer::Ok, QStringLiteral("Talvo EDG520e V2 manual mode\r\n\r\nEDG520e attached to Comm Port 7"));
    reply("aETalvo EDG520e V2 manual\r\n");
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
    EXPECT_FALSE(flags.identAwaited);
    EXPECT_EQ(store->store.settings().getDefaultSetting(QStringLiteral("commport")), QStringLiteral("7"));
    EXPECT_TRUE(calls.contains(QStringLiteral("tb_commportnum:7")));
    EXPECT_TRUE(link.serialLinkInUse);   // reconfigured
    EXPECT_EQ(fb.status, QStringLiteral("Ready..."));
    EXPECT_FALSE(calls.contains(QStringLiteral("startTest")));
}

TEST_F(ParserTest, AutoIdentificationStartsTheTestOrTheSettingsLoad)
{
    controller.cbStartClick();
    ASSERT_TRUE(flags.startAfterIdent);
    calls.clear();
    reply("Talvo EDG520e V2 auto\r\n");
    EXPECT_EQ(calls, QStringList{"startTest"});
    EXPECT_EQ(flags.deviceIdent, QStringLiteral("Talvo EDG520e V2 auto"));
    EXPECT_FALSE(flags.startAfterIdent);

    controller.prepareForLoadSettings();
    ASSERT_TRUE(flags.startAfterIdent && flags.loadSettingsPending);
    calls.clear();
    reply("Talvo EDG520e V2 auto\r\n");
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(controller.state(), RunState::LoadingSettings);   // the load runs instead of a test
    EXPECT_FALSE(controller.buttonEnabled(RunButton::Start));
    EXPECT_TRUE(prompts.clean());
}

TEST_F(ParserTest, ManualIdentificationTellsTheOperatorAndDisarmsTheStart)
{
    useDatabase();
    controller.prepareForLoadSettings();
    ASSERT_TRUE(flags.startAfterIdent && flags.loadSettingsPending);
    calls.clear();
    prompts.expect(PromptAnswer::Ok, QStringLiteral("<Lvar_notinAutoMode1>\r\n\r\n<Lvar_notinAutoMode2>"));
    reply("Talvo EDG520e V2 manual\r\n");
    EXPECT_TRUE(prompts.clean());
    EXPECT_EQ(prompts.box(0).icon, PromptIcon::Critical);
    EXPECT_EQ(prompts.box(0).title, QStringLiteral("<Lvar_notinAutoMode1>"));
    EXPECT_EQ(calls, QStringList{"caption:<LVar_cb_start_sharp>"});
    EXPECT_FALSE(flags.startAfterIdent);
    EXPECT_FALSE(flags.loadSettingsPending);

    // The tester switched to auto later: a version request only shows it.
    calls.clear();
    prompts.expect(PromptAnswer::Ok, QStringLiteral("auto mode"));
    reply("Talvo EDG520e V2 auto\r\n");
    EXPECT_FALSE(calls.contains(QStringLiteral("startTest")));
    EXPECT_FALSE(calls.contains(QStringLiteral("loadEdgSettings")));
    EXPECT_TRUE(prompts.clean());
}

TEST_F(ParserTest, RepliesAreIgnoredWhileASettingsLoadRuns)
{
    controller.prepareForLoadSettings();
    reply("Talvo EDG520e V2 auto\r\n");   // the load begins
    ASSERT_EQ(controller.state(), RunState::LoadingSettings);
    ASSERT_TRUE(flags.loadSettingsPending && !flags.startAfterIdent);
    calls.clear();
    reply("Talvo EDG520e V2 auto\r\n");
    dump("01234,00250\r\nZ\r\n");
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(controller.state(), RunState::LoadingSettings);
    EXPECT_TRUE(flags.loadSettingsPending);
    EXPECT_TRUE(prompts.shown().isEmpty());
}

TEST_F(ParserTest, TemvixIdentifiesWithDat)
{
    // A start waits for the identification; the model is the cadence tester's
    // by the time it comes.
    controller.cbStartClick();
    ASSERT_TRUE(flags.startAfterIdent);
    settings.curDeviceModel = QStringLiteral("Temvix");
    calls.clear();
    reply("\nDat logger auto\r\n");
    EXPECT_EQ(calls, QStringList{"startTest"});
}

TEST_F(ParserTest, LiveReadingsAndReports)
{
    ASSERT_TRUE(controller.boardRun().cbPreloadingClick());   // the live force on
    ASSERT_TRUE(flags.liveForceOn);
    reply("01234,02500\r\n");
    EXPECT_DOUBLE_EQ(*flags.serialLivePosition, 12.34);
    EXPECT_DOUBLE_EQ(*flags.serialLiveForce, 2.5);
    reply("-0050 -0100\r\n");
    EXPECT_DOUBLE_EQ(*flags.serialLivePosition, -0.5);
    EXPECT_DOUBLE_EQ(*flags.serialLiveForce, -0.1);
    reply("#$%&*+/<=>?\r\n");   // noise keeps the last reading
    EXPECT_DOUBLE_EQ(*flags.serialLivePosition, -0.5);

    reply("\r\nr rough\r\n");
    EXPECT_EQ(settings.curTestType, QStringLiteral("Roughness"));
    reply("\r\nPeak 1 2 3\r\n");
    EXPECT_EQ(calls, QStringList{"peak:\r\nPeak 1 2 3\r\n"});
    EXPECT_TRUE(prompts.shown().isEmpty());
}

TEST_F(ParserTest, DumpFillsRawPointsFromIndexOneThenAsksToSave)
{
    analysis.rawPoints.assign(1, DataPoint{});
    analysis.rawPoints[0].force = 99;   // index 0 is not written
    prompts.expect(PromptAnswer::Yes, QStringLiteral("Do you want to save this test?"));
    dump("F\r\n01234,00250\r\n-0050,01000\r\nZ\r\n");
    ASSERT_EQ(analysis.rawPoints.size(), 3u);
    EXPECT_FLOAT_EQ(analysis.rawPoints[0].force, 99.0f);
    EXPECT_FLOAT_EQ(analysis.rawPoints[1].distance, 12340.0f);
    EXPECT_FLOAT_EQ(analysis.rawPoints[1].force, 250.0f);
    EXPECT_FLOAT_EQ(analysis.rawPoints[2].distance, -500.0f);
    EXPECT_TRUE(flags.newTestData);
    EXPECT_FALSE(flags.lastDumpBad);
    EXPECT_TRUE(controller.canSaveNewTest());
    // The run is over after the save: Start is offered again.
    EXPECT_EQ(calls, (QStringList{"chart", "showNewTestData", "saveTestData", "caption:Start Test"}));
    EXPECT_EQ(prompts.box(0).title, QStringLiteral("Save Data"));
    EXPECT_TRUE(prompts.clean());
}

TEST_F(ParserTest, RoughnessDumpForcesAreTimesFour)
{
    for (int i = 0; i < 2; ++i) {
        settings.roughnessTester = i == 0;
        controller.setRunKind(i == 0 ? TestKind::Sharpness : TestKind::Roughness);
        prompts.expect(PromptAnswer::No);
        dump("01234,00250\r\nZ\r\n");
        EXPECT_FLOAT_EQ(analysis.rawPoints[1].force, 1000.0f);
    }
    EXPECT_FALSE(calls.contains(QStringLiteral("saveTestData")));
}

TEST_F(ParserTest, SaveFollowsByModeAndAnEmptyDumpStillAsks)
{
    struct Case {
        bool multi, autoSave, accept;
        QStringList expected;
    };
    // In acceptance mode the decision and its window follow inside the save,
    // once the test is stored; here the chart tab shows the stored test.
    const Case cases[] = {
        {true, false, false, {"chart", "showNewTestData", "saveTestData", "caption:Start Test"}},
        {false, true, false, {"chart", "showNewTestData", "saveTestData", "caption:Start Test"}},
        {false, false, true, {"chart", "showNewTestData", "saveTestData", "chartTab0", "caption:Start Test"}},
    };
    for (const auto& c : cases) {
        // Start shows another caption first, so the run's captioning it again shows.
        controller.takeLanguageCaption(RunButton::Start, QStringLiteral("Start"));
        calls.clear();
        settings.enableMultitest = c.multi;
        settings.autoSave = c.autoSave;
        settings.acceptRejectMode = c.accept;
        dump("00100,00200\r\nZ\r\n");
        EXPECT_EQ(calls, c.expected);
    }
    EXPECT_TRUE(prompts.shown().isEmpty());

    settings.enableMultitest = settings.autoSave = settings.acceptRejectMode = false;
    controller.cbCancelTestClick();   // the test on screen is dropped
    ASSERT_FALSE(flags.newTestData);
    prompts.expect(PromptAnswer::No, QStringLiteral("Do you want to save this test?"));
    dump("F\r\nZ\r\n");
    EXPECT_TRUE(flags.newTestData);
    EXPECT_TRUE(prompts.clean());
}

TEST_F(ParserTest, DamagedDumpIsMarkedToldAndNeverSaved)
{
    const char* dumps[] = {
        "01000,02000\r\n0110,02100\r\n01200,02200\r\nZ\r\n",   // wrong length
        "01000,02000\r\n01100,0210001200,02200\r\nZ\r\n",      // missing CR LF
        "01000,02000\r\n01100,02x00\r\n01200,02200\r\nZ\r\n",  // not a number
    };
    for (bool autoSave : {false, true}) {
        for (const char* d : dumps) {
            calls.clear();
            prompts.clear();
            settings.autoSave = autoSave;
            settings.acceptRejectMode = autoSave;
            analysis.rawPoints.assign(1, DataPoint{});
            prompts.expect(PromptAnswer::Ok, QStringLiteral("damaged"));
            dump(d);
            EXPECT_TRUE(prompts.clean()) << d << prompts.unexpected().join('\n').toStdString();
            EXPECT_EQ(prompts.box(0).title, QStringLiteral("Test Data Error"));
            EXPECT_TRUE(prompts.box(0).text.contains(QStringLiteral("has not been saved")));
            EXPECT_TRUE(flags.lastDumpBad);
            EXPECT_FALSE(calls.contains(QStringLiteral("saveTestData"))) << d;
            EXPECT_FALSE(calls.contains(QStringLiteral("acceptWindow"))) << d;
            // The curve is charted as received, but the test is dropped:
            // Save is not offered, and nothing may save it later.
            EXPECT_TRUE(calls.contains(QStringLiteral("chart"))) << d;
            EXPECT_FALSE(calls.contains(QStringLiteral("showNewTestData"))) << d;
            EXPECT_TRUE(calls.contains(QStringLiteral("dropped"))) << d;
            EXPECT_FALSE(flags.newTestData) << d;
            EXPECT_FALSE(controller.canSaveNewTest()) << d;
            for (std::size_t i = 1; i < analysis.rawPoints.size(); ++i)
                EXPECT_NE(analysis.rawPoints[i].force, 2100.0f);
        }
    }
}

TEST_F(ParserTest, OnlyACaptureWithoutADamagedDumpCanBeSaved)
{
    EXPECT_TRUE(controller.canSaveNewTest());    // nothing damaged (the save refuses a test without points)
    controller.beginCapture();
    EXPECT_TRUE(controller.canSaveNewTest());    // a board capture has no dump
    EXPECT_TRUE(flags.awaitingTestData);
    // A test no longer held as new (the operator cancelled it) can still be
    // saved later.
    controller.cbCancelTestClick();
    ASSERT_FALSE(flags.newTestData);
    EXPECT_TRUE(controller.canSaveNewTest());

    prompts.expect(PromptAnswer::Ok, QStringLiteral("damaged"));
    dump("01000,02000\r\n01100,02x00\r\nZ\r\n");
    EXPECT_FALSE(controller.canSaveNewTest());
    // Nothing done to the test on screen without a new capture (a Cancel)
    // makes the damaged dump savable.
    controller.cbCancelTestClick();
    EXPECT_FALSE(controller.canSaveNewTest());
    // A new capture starts clean.
    controller.beginCapture();
    EXPECT_TRUE(controller.canSaveNewTest());
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
}

TEST_F(ParserTest, StrayLineWhileWaitingForIdentificationIsNotATest)
{
    controller.getVersion();
    ASSERT_TRUE(flags.identAwaited);
    reply("#$%&*+/<=>?\r\n");
    reply("Hello\r\n");
    reply("00100,00200\r\nZ\r\n");   // a line is never the dump, whatever it ends with
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_FALSE(flags.newTestData);
    EXPECT_TRUE(flags.identAwaited);
    EXPECT_TRUE(prompts.shown().isEmpty());
}

} // namespace
