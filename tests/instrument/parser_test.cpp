// ProcessDeviceReply: identification, live readings, reports and the dump.
#include "instrument_fixture.h"

using namespace talvo;
using namespace talvo::test;

namespace {

class ParserTest : public InstrumentTest {
protected:
    void SetUp() override
    {
        InstrumentTest::SetUp();
        InstrumentHooks& h = instrumentHooks();
        h.StartTest = [this] { calls << "StartTest"; };
        h.LoadEDGSettings = [this] { calls << "LoadEDGSettings"; };
        h.savetestdata = [this] { calls << "savetestdata"; };
        h.MakeAcceptRejectDecision = [this] { calls << "decide"; };
        h.showAcceptRejectWindow = [this] { calls << "acceptWindow"; };
        h.PerformChartClickOperations = [this] { calls << "chart"; };
        h.showNewTestData = [this] { calls << "showNewTestData"; };
        h.showChartTab = [this](int t) { calls << QStringLiteral("chartTab%1").arg(t); };
        h.WritePeakInfoFile = [this](const QString& t) { calls << QStringLiteral("peak:") + t; };
        h.setStartCaption = [this](const QString& c) { calls << QStringLiteral("caption:") + c; };
        h.setCommPortNumText = [this](const QString& t) { calls << QStringLiteral("tb_commportnum:") + t; };
        h.translate = [](const QString& key) { return QStringLiteral("<") + key + QStringLiteral(">"); };
    }
    void reply(const char* text)
    {
        QString t = QString::fromLatin1(text);
        ProcessDeviceReply(t);
        EXPECT_TRUE(t.isEmpty());   // consumed
    }
    QStringList calls;
};

TEST_F(ParserTest, VersionReplyShowsModeAndStoresThePort)
{
    useDatabase();
    settings.commPortNum = 7;
    settings.curDeviceModel = QStringLiteral("EDG520e");
    flags.IdentAwaited = true;
    link.SerialLinkInUse = false;
    prompts.expect(PromptAnswer::Ok, QStringLiteral("Talvo EDG520e V2 manual mode\r\n\r\nEDG520e attached to Comm Port 7"));
    reply("aETalvo EDG520e V2 manual\r\n");
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
    EXPECT_FALSE(flags.IdentAwaited);
    EXPECT_EQ(GetDefaultSetting(QStringLiteral("commport")), QStringLiteral("7"));
    EXPECT_TRUE(calls.contains(QStringLiteral("tb_commportnum:7")));
    EXPECT_TRUE(link.SerialLinkInUse);   // reconfigured
    EXPECT_EQ(fb.status, QStringLiteral("Ready..."));
    EXPECT_FALSE(calls.contains(QStringLiteral("StartTest")));
}

TEST_F(ParserTest, AutoIdentificationStartsTheTestOrTheSettingsLoad)
{
    flags.StartAfterIdent = true;
    reply("Talvo EDG520e V2 auto\r\n");
    EXPECT_EQ(calls, QStringList{"StartTest"});
    EXPECT_EQ(flags.DeviceIdent, QStringLiteral("Talvo EDG520e V2 auto"));
    EXPECT_FALSE(flags.StartAfterIdent);

    calls.clear();
    flags.StartAfterIdent = true;
    flags.LoadSettingsPending = true;
    reply("Talvo EDG520e V2 auto\r\n");
    EXPECT_EQ(calls, QStringList{"LoadEDGSettings"});
    EXPECT_TRUE(prompts.clean());
}

TEST_F(ParserTest, ManualIdentificationTellsTheOperatorAndDisarmsTheStart)
{
    useDatabase();
    flags.StartAfterIdent = true;
    flags.LoadSettingsPending = true;
    prompts.expect(PromptAnswer::Ok, QStringLiteral("<Lvar_notinAutoMode1>\r\n\r\n<Lvar_notinAutoMode2>"));
    reply("Talvo EDG520e V2 manual\r\n");
    EXPECT_TRUE(prompts.clean());
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Critical);
    EXPECT_EQ(prompts.shown()[0].title, QStringLiteral("<Lvar_notinAutoMode1>"));
    EXPECT_EQ(calls, QStringList{"caption:<LVar_cb_start_sharp>"});
    EXPECT_FALSE(flags.StartAfterIdent);
    EXPECT_FALSE(flags.LoadSettingsPending);

    // The tester switched to auto later: a version request only shows it.
    calls.clear();
    prompts.expect(PromptAnswer::Ok, QStringLiteral("auto mode"));
    reply("Talvo EDG520e V2 auto\r\n");
    EXPECT_FALSE(calls.contains(QStringLiteral("StartTest")));
    EXPECT_FALSE(calls.contains(QStringLiteral("LoadEDGSettings")));
    EXPECT_TRUE(prompts.clean());
}

TEST_F(ParserTest, RepliesAreIgnoredWhileASettingsLoadRuns)
{
    flags.LoadSettingsPending = true;
    flags.StartAfterIdent = false;
    flags.AwaitingTestData = true;
    flags.IdentAwaited = true;
    reply("Talvo EDG520e V2 auto\r\n");
    reply("01234,00250\r\nZ\r\n");
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(flags.IdentAwaited);
    EXPECT_TRUE(prompts.shown().isEmpty());
}

TEST_F(ParserTest, TemvixIdentifiesWithDat)
{
    settings.curDeviceModel = QStringLiteral("Temvix");
    flags.StartAfterIdent = true;
    reply("\nDat logger auto\r\n");
    EXPECT_EQ(calls, QStringList{"StartTest"});
}

TEST_F(ParserTest, LiveReadingsAndReports)
{
    flags.LiveForceOn = true;
    reply("01234,02500\r\n");
    EXPECT_DOUBLE_EQ(*flags.SerialLivePosition, 12.34);
    EXPECT_DOUBLE_EQ(*flags.SerialLiveForce, 2.5);
    reply("-0050 -0100\r\n");
    EXPECT_DOUBLE_EQ(*flags.SerialLivePosition, -0.5);
    EXPECT_DOUBLE_EQ(*flags.SerialLiveForce, -0.1);
    reply("#$%&*+/<=>?\r\n");   // noise keeps the last reading
    EXPECT_DOUBLE_EQ(*flags.SerialLivePosition, -0.5);

    reply("\r\nr rough\r\n");
    EXPECT_EQ(settings.curTestType, QStringLiteral("Roughness"));
    reply("\r\nPeak 1 2 3\r\n");
    EXPECT_EQ(calls, QStringList{"peak:\r\nPeak 1 2 3\r\n"});
    EXPECT_TRUE(prompts.shown().isEmpty());
}

TEST_F(ParserTest, DumpFillsRawPointsFromIndexOneThenAsksToSave)
{
    flags.AwaitingTestData = true;
    analysis.RawPoints.assign(1, DataPoint{});
    analysis.RawPoints[0].Force = 99;   // index 0 is not written
    prompts.expect(PromptAnswer::Yes, QStringLiteral("Do you want to save this test?"));
    reply("F\r\n01234,00250\r\n-0050,01000\r\nZ\r\n");
    ASSERT_EQ(analysis.RawPoints.size(), 3u);
    EXPECT_FLOAT_EQ(analysis.RawPoints[0].Force, 99.0f);
    EXPECT_FLOAT_EQ(analysis.RawPoints[1].Distance, 12340.0f);
    EXPECT_FLOAT_EQ(analysis.RawPoints[1].Force, 250.0f);
    EXPECT_FLOAT_EQ(analysis.RawPoints[2].Distance, -500.0f);
    EXPECT_TRUE(flags.NewTestData);
    EXPECT_FALSE(flags.LastDumpBad);
    EXPECT_EQ(calls, (QStringList{"chart", "showNewTestData", "savetestdata"}));
    EXPECT_EQ(prompts.shown()[0].title, QStringLiteral("Save Data"));
    EXPECT_TRUE(prompts.clean());
}

TEST_F(ParserTest, RoughnessDumpForcesAreTimesFour)
{
    for (int i = 0; i < 2; ++i) {
        settings.roughnessTester = i == 0;
        settings.curTestType = i == 0 ? QStringLiteral("Sharpness") : QStringLiteral("Roughness");
        flags.AwaitingTestData = true;
        prompts.expect(PromptAnswer::No);
        reply("01234,00250\r\nZ\r\n");
        EXPECT_FLOAT_EQ(analysis.RawPoints[1].Force, 1000.0f);
    }
    EXPECT_FALSE(calls.contains(QStringLiteral("savetestdata")));
}

TEST_F(ParserTest, SaveFollowsByModeAndAnEmptyDumpStillAsks)
{
    struct Case {
        bool multi, autoSave, accept;
        QStringList expected;
    };
    const Case cases[] = {
        {true, false, false, {"chart", "showNewTestData", "savetestdata"}},
        {false, true, false, {"chart", "showNewTestData", "savetestdata"}},
        {false, false, true, {"chart", "showNewTestData", "savetestdata", "decide", "chartTab0", "acceptWindow"}},
    };
    for (const auto& c : cases) {
        calls.clear();
        settings.enableMultitest = c.multi;
        settings.autoSave = c.autoSave;
        settings.acceptRejectMode = c.accept;
        flags.AwaitingTestData = true;
        reply("00100,00200\r\nZ\r\n");
        EXPECT_EQ(calls, c.expected);
    }
    EXPECT_TRUE(prompts.shown().isEmpty());

    settings.enableMultitest = settings.autoSave = settings.acceptRejectMode = false;
    flags.AwaitingTestData = true;
    flags.NewTestData = false;
    prompts.expect(PromptAnswer::No, QStringLiteral("Do you want to save this test?"));
    reply("F\r\nZ\r\n");
    EXPECT_TRUE(flags.NewTestData);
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
            flags.AwaitingTestData = true;
            analysis.RawPoints.assign(1, DataPoint{});
            prompts.expect(PromptAnswer::Ok, QStringLiteral("damaged"));
            reply(d);
            EXPECT_TRUE(prompts.clean()) << d << prompts.unexpected().join('\n').toStdString();
            EXPECT_EQ(prompts.shown()[0].title, QStringLiteral("Test Data Error"));
            EXPECT_TRUE(prompts.shown()[0].text.contains(QStringLiteral("has not been saved")));
            EXPECT_TRUE(flags.LastDumpBad);
            EXPECT_FALSE(calls.contains(QStringLiteral("savetestdata"))) << d;
            EXPECT_FALSE(calls.contains(QStringLiteral("acceptWindow"))) << d;
            // The curve is charted as received, but Save is not offered for it.
            EXPECT_TRUE(calls.contains(QStringLiteral("chart"))) << d;
            EXPECT_FALSE(calls.contains(QStringLiteral("showNewTestData"))) << d;
            for (std::size_t i = 1; i < analysis.RawPoints.size(); ++i)
                EXPECT_NE(analysis.RawPoints[i].Force, 2100.0f);
        }
    }
}

TEST_F(ParserTest, StrayLineWhileWaitingForIdentificationIsNotATest)
{
    flags.IdentAwaited = true;
    reply("#$%&*+/<=>?\r\n");
    reply("Hello\r\n");
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_FALSE(flags.NewTestData);
    EXPECT_TRUE(flags.IdentAwaited);
    EXPECT_TRUE(prompts.shown().isEmpty());
}

} // namespace
