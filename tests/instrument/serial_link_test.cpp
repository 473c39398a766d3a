// The real SerialLink, framer and parser against the tester simulator over a
// pseudo-terminal.
#include "fake_clock.h"
#include "instrument_fixture.h"
#include "tester_sim.h"

#include <QDir>
#include <QFile>

using namespace talvo;
using namespace talvo::test;
using talvo::sim::Fault;
using talvo::sim::TesterSim;

namespace {

class SerialLinkTest : public InstrumentTest {
protected:
    void SetUp() override
    {
        InstrumentTest::SetUp();
        ASSERT_TRUE(portDir.isValid());
        serial = std::make_unique<SerialLink>();
        serial->setPortMap(PortMap(portDir.path()));
        serial->setDumpTimeoutMs(600);
        installSerialLink(serial.get());
        InstrumentHooks& h = instrumentHooks();
        h.StartTest = [this] { calls << "StartTest"; };
        h.savetestdata = [this] { calls << "savetestdata"; };
        h.MultiTestCheck = [this] { calls << "MultiTestCheck"; };
        h.setFindCommPortCaption = [this](const QString& c) { caption = c; };
        useDatabase();
    }
    void TearDown() override
    {
        installSerialLink(nullptr);
        serial.reset();
        sims.clear();
        InstrumentTest::TearDown();
    }
    TesterSim& startSim(int port, std::function<void(sim::Options&)> tune = {})
    {
        sim::Options o;
        o.folder = portDir.path().toStdString();
        o.port = port;
        o.curve.points = 1000;
        o.testMs = 100;
        o.retractMs = 100;
        if (tune) tune(o);
        sims.push_back(std::make_unique<TesterSim>(o));
        std::string error;
        EXPECT_TRUE(sims.back()->start(&error)) << error;
        settings.commPortNum = port;
        return *sims.back();
    }
    // A test as the run control starts one: a dump is awaited, then the start command.
    void runTest(const QString& start = QStringLiteral("T"))
    {
        flags.AwaitingTestData = true;
        analysis.RawPoints.assign(1, DataPoint{});
        serial->SendToDevice(start);
    }
    bool boxShown(const QString& part, int ms = 3000)
    {
        return waitUntil([&] { return prompts.texts().join('\n').contains(part); }, ms);
    }

    QTemporaryDir portDir;
    std::unique_ptr<SerialLink> serial;
    std::vector<std::unique_ptr<TesterSim>> sims;
    QStringList calls;
    QString caption;
};

TEST_F(SerialLinkTest, DeviceVersionShowsTheIdentification)
{
    TesterSim& s = startSim(3);
    flags.StartAfterIdent = true;          // a start left waiting earlier
    flags.LoadSettingsPending = true;
    prompts.expect(PromptAnswer::Ok, QStringLiteral("Talvo EDG520e V2.07 auto mode\r\n\r\nEDG520e attached to Comm Port 3"));
    serial->cb_get_version_Click();
    ASSERT_TRUE(boxShown(QStringLiteral("auto mode")));
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
    EXPECT_EQ(QString::fromStdString(s.received()), QStringLiteral("V"));
    EXPECT_FALSE(calls.contains(QStringLiteral("StartTest")));
    EXPECT_FALSE(flags.IdentAwaited);
    EXPECT_EQ(GetDefaultSetting(QStringLiteral("commport")), QStringLiteral("3"));
    EXPECT_TRUE(serial->isOpen());
}

TEST_F(SerialLinkTest, StartWaitsForAnAutoIdentification)
{
    TesterSim& s = startSim(2, [](sim::Options& o) { o.autoMode = false; });
    flags.StartAfterIdent = true;
    prompts.expect(PromptAnswer::Ok);
    serial->getVersion();
    ASSERT_TRUE(waitUntil([&] { return !prompts.shown().isEmpty(); }));
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Critical);
    EXPECT_FALSE(flags.StartAfterIdent);

    s.setAutoMode(true);
    flags.StartAfterIdent = true;
    serial->getVersion();
    ASSERT_TRUE(waitUntil([&] { return calls.contains(QStringLiteral("StartTest")); }));
    EXPECT_EQ(flags.DeviceIdent, QStringLiteral("Talvo EDG520e V2.07 auto"));
}

TEST_F(SerialLinkTest, PortSearchFindsTheTesterAboveMissingPorts)
{
    startSim(5);
    // COM3 leads nowhere; COM1, 2 and 4 do not exist.
    QFile::link(portDir.filePath(QStringLiteral("gone")), portDir.filePath(QStringLiteral("COM3")));
    settings.commPortNum = 9;
    prompts.expect(PromptAnswer::Ok, QStringLiteral("EDG520e attached to Comm Port 5"));
    serial->FindCommPort();
    EXPECT_EQ(caption, QStringLiteral("Stop Search"));
    EXPECT_EQ(fb.status, QStringLiteral(" Searching for EDG520e..."));
    serial->tmr_checkcommports().setInterval(250);   // room for the reply even on a busy machine
    ASSERT_TRUE(waitUntil([&] { return !serial->portSearchRunning(); }, 5000));
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
    EXPECT_EQ(settings.commPortNum, 5);
    EXPECT_EQ(caption, QStringLiteral("Find CommPort"));
    EXPECT_EQ(GetDefaultSetting(QStringLiteral("commport")), QStringLiteral("5"));
    EXPECT_EQ(settings.commPortText, QStringLiteral("5"));
    EXPECT_EQ(fb.status, QStringLiteral("Ready..."));
    EXPECT_FLOAT_EQ(fb.progress, 0.0f);
    EXPECT_FALSE(flags.IdentAwaited);
}

TEST_F(SerialLinkTest, PortSearchGivesUpAfterFortyPortsAndCanBeStopped)
{
    prompts.expect(PromptAnswer::Ok, QStringLiteral("No device can be detected on Comm Ports 1 through 40\r\n\r\n"
                                                    "Please check that the device is correctly connected and that it is switched on."));
    serial->FindCommPort();
    serial->tmr_checkcommports().setInterval(1);
    ASSERT_TRUE(waitUntil([&] { return !serial->portSearchRunning(); }, 5000));
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
    EXPECT_EQ(settings.commPortNum, 40);
    EXPECT_FALSE(flags.IdentAwaited);

    serial->FindCommPort();
    EXPECT_TRUE(serial->portSearchRunning());
    serial->FindCommPort();   // the menu item again stops it
    EXPECT_FALSE(serial->portSearchRunning());
    EXPECT_EQ(caption, QStringLiteral("Find Comm Port"));
    EXPECT_EQ(fb.status, QStringLiteral("Ready..."));
}

TEST_F(SerialLinkTest, EachSearchTickTriesTheNextPort)
{
    TesterSim& two = startSim(2, [](sim::Options& o) { o.fault = Fault::Silence; });
    TesterSim& three = startSim(3, [](sim::Options& o) { o.fault = Fault::Silence; });
    serial->FindCommPort();
    serial->tmr_checkcommports().setInterval(600000);   // the ticks below are driven by hand
    for (int n = 1; n <= 40; ++n) {
        SCOPED_TRACE(n);
        settings.curDeviceModel = n == 3 ? QStringLiteral("Temvix") : QStringLiteral("EDG520e");
        flags.IdentAwaited = false;
        serial->tmr_checkcommports_Timer();
        EXPECT_EQ(settings.commPortNum, n);
        EXPECT_EQ(serial->portSearchCount().value_or(-1), n);
        EXPECT_FLOAT_EQ(fb.progress, float(n) / 40.0f);
        EXPECT_TRUE(flags.IdentAwaited);
        EXPECT_EQ(serial->isOpen(), n == 2 || n == 3);
    }
    // Port 2 was asked with "V"; port 3 with "S", the cadence model's identification request.
    EXPECT_TRUE(waitUntil([&] { return !two.received().empty() && !three.received().empty(); }));
    EXPECT_EQ(two.received(), "V");
    EXPECT_EQ(three.received(), "S");

    prompts.expect(PromptAnswer::Ok, QStringLiteral("No device can be detected on Comm Ports 1 through 40"));
    serial->tmr_checkcommports_Timer();
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
    EXPECT_FALSE(serial->portSearchRunning());
    EXPECT_EQ(serial->portSearchCount().value_or(-1), 0);
    EXPECT_FLOAT_EQ(fb.progress, 0.0f);
    EXPECT_EQ(fb.status, QStringLiteral("Ready..."));
    EXPECT_FALSE(flags.IdentAwaited);
    EXPECT_EQ(settings.commPortNum, 40);
}

TEST_F(SerialLinkTest, PortOutsideOneToFortyIsNeverOpened)
{
    startSim(1);
    for (int port : {0, 41, -3}) {
        EXPECT_FALSE(serial->OpenCommPort(port)) << port;
        EXPECT_FALSE(serial->isOpen());
    }
    settings.commPortNum = 41;
    serial->SendToDevice(QStringLiteral("V"));   // nothing sent; the search starts
    EXPECT_TRUE(serial->portSearchRunning());
    EXPECT_EQ(fb.status, QStringLiteral(" Searching for EDG520e..."));
    serial->FindCommPort();
    spin(100);
    EXPECT_TRUE(sims[0]->received().empty());
}

TEST_F(SerialLinkTest, StartCommandsGoOutAsFirstAndLastCharacter)
{
    TesterSim& s = startSim(4);
    serial->SendToDevice(QStringLiteral("T3"));
    serial->SendToDevice(QStringLiteral("R"));
    serial->SendToDevice(QStringLiteral("U"));
    waitUntil([&] { return s.received().size() >= 5; });
    spin(50);
    EXPECT_EQ(s.received(), "T3RRU");
    const auto log = s.log();
    ASSERT_EQ(log.size(), 5u);
    // The 0.1 s gap (the simulator's read of the first character may lag a little
    // on a busy machine; without the pause both come within a few ms).
    EXPECT_GE(log[1].ms - log[0].ms, 60.0);
    EXPECT_LT(log[1].ms - log[0].ms, 400.0);
    EXPECT_EQ(s.lastTestLength(), 3);
}

TEST_F(SerialLinkTest, DumpOfAThousandRecordsBecomesRawPoints)
{
    FakeClock clock;   // the 1 s wait before "D" takes no real time
    TesterSim& s = startSim(6, [](sim::Options& o) { o.curve.startPosition = -50; });
    prompts.expect(PromptAnswer::Yes, QStringLiteral("Do you want to save this test?"));
    runTest(QStringLiteral("T2"));
    ASSERT_TRUE(waitUntil([&] { return !flags.AwaitingTestData; }, 5000));
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
    EXPECT_EQ(calls, QStringList{"savetestdata"});
    EXPECT_EQ(s.lastTestLength(), 2);
    EXPECT_EQ(s.dumpsSent(), 1);
    ASSERT_EQ(analysis.RawPoints.size(), 1001u);
    sim::Curve c;
    c.points = 1000;
    c.startPosition = -50;
    for (int i = 0; i < 1000; ++i) {
        const auto [pos, force] = sim::curveRecord(c, i);
        ASSERT_FLOAT_EQ(analysis.RawPoints[std::size_t(i + 1)].Distance, float(pos * 10)) << i;
        ASSERT_FLOAT_EQ(analysis.RawPoints[std::size_t(i + 1)].Force, float(force)) << i;
    }
    EXPECT_FLOAT_EQ(analysis.RawPoints[1].Distance, -500.0f);
    EXPECT_TRUE(flags.NewTestData);
    EXPECT_GE(clock.totalPaused(), 1.0);
}

TEST_F(SerialLinkTest, SlowSaveAfterACompleteDumpIsNoCutOff)
{
    // The save (or the operator answering the save question) takes longer than
    // the time a dump may pause: the dump is complete, so nothing was cut off.
    FakeClock clock;
    startSim(22, [](sim::Options& o) { o.curve.points = 50; });
    settings.autoSave = true;
    instrumentHooks().savetestdata = [this] {
        spin(900);   // longer than the 600 ms the link waits for a stalled dump
        calls << "savetestdata";
    };
    runTest();
    ASSERT_TRUE(waitUntil([&] { return !flags.AwaitingTestData; }, 4000));
    spin(200);
    EXPECT_EQ(calls, QStringList{"savetestdata"});
    EXPECT_TRUE(prompts.shown().isEmpty()) << prompts.texts().join('\n').toStdString();
    EXPECT_FALSE(flags.LastDumpBad);
    EXPECT_EQ(analysis.RawPoints.size(), 51u);
}

TEST_F(SerialLinkTest, LiveReadings)
{
    startSim(7);
    flags.LiveForceOn = true;
    for (int i = 1; i <= 3; ++i) {
        serial->SendToDevice(QStringLiteral("G"));
        ASSERT_TRUE(waitUntil([&] { return flags.SerialLivePosition && *flags.SerialLivePosition >= 0.25 * i - 1e-9; }));
        EXPECT_DOUBLE_EQ(*flags.SerialLivePosition, 0.25 * i);
        EXPECT_DOUBLE_EQ(*flags.SerialLiveForce, (1500 + (25 * i) % 100) / 1000.0);
    }
    EXPECT_TRUE(prompts.shown().isEmpty());
}

TEST_F(SerialLinkTest, CalibrationReplies)
{
    startSim(8);
    prompts.expect(PromptAnswer::Ok, QStringLiteral("Calibration Zero complete"));
    serial->SendToDevice(QStringLiteral("0"));
    ASSERT_TRUE(boxShown(QStringLiteral("Calibration Zero complete")));
    prompts.expect(PromptAnswer::Ok, QStringLiteral("Calibration 2 kg complete"));
    serial->SendToDevice(QStringLiteral("2"));
    ASSERT_TRUE(boxShown(QStringLiteral("Calibration 2 kg complete")));
    EXPECT_TRUE(prompts.clean());
    EXPECT_EQ(prompts.shown()[0].title, QString());   // the program's title
}

TEST_F(SerialLinkTest, SettingsLoadIsCapturedCharacterByCharacter)
{
    TesterSim& s = startSim(9);
    for (QChar c : QStringLiteral("ps11os22[s01880188"))
        serial->SendToDevice(QString(c));
    spin(150);
    EXPECT_EQ(s.settingsCaptured(), "ps11os22[s01880188");
    EXPECT_TRUE(prompts.shown().isEmpty());   // "0" and "2" inside the load are not calibrations
}

TEST_F(SerialLinkTest, SilentTesterLeavesTheIdentificationAwaited)
{
    startSim(10, [](sim::Options& o) { o.fault = Fault::Silence; });
    serial->cb_get_version_Click();
    spin(400);
    EXPECT_TRUE(flags.IdentAwaited);
    EXPECT_TRUE(prompts.shown().isEmpty());
    EXPECT_TRUE(serial->RxStr().isEmpty());
}

TEST_F(SerialLinkTest, GarbageIsNeitherAnIdentificationNorATest)
{
    startSim(11, [](sim::Options& o) { o.fault = Fault::Garbage; });
    flags.StartAfterIdent = true;
    serial->getVersion();
    spin(300);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(prompts.shown().isEmpty());
    EXPECT_TRUE(flags.IdentAwaited);   // still waiting for a real identification

    // "Get Test Data" answered with noise: the dump never ends and is given up;
    // its lines are not taken for identifications or one-record dumps.
    prompts.expect(PromptAnswer::Ok, QStringLiteral("stopped before it was complete"));
    flags.AwaitingTestData = true;
    serial->SendToDevice(QStringLiteral("D"));
    ASSERT_TRUE(waitUntil([&] { return !flags.AwaitingTestData; }, 4000));
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
    EXPECT_TRUE(flags.LastDumpBad);
    EXPECT_FALSE(flags.NewTestData);
    EXPECT_FALSE(calls.contains(QStringLiteral("savetestdata")));
}

TEST_F(SerialLinkTest, DumpLinesAreNotRepliesWhileAnIdentificationIsStillAwaited)
{
    FakeClock clock;
    startSim(21, [](sim::Options& o) { o.curve.points = 50; });
    flags.IdentAwaited = true;   // an earlier "V" that was never answered
    settings.autoSave = true;
    flags.AwaitingTestData = true;
    analysis.RawPoints.assign(1, DataPoint{});
    serial->SendToDevice(QStringLiteral("D"));
    ASSERT_TRUE(waitUntil([&] { return !flags.AwaitingTestData; }, 4000));
    EXPECT_EQ(calls, QStringList{"savetestdata"});
    EXPECT_EQ(analysis.RawPoints.size(), 51u);
    EXPECT_TRUE(prompts.shown().isEmpty());
}

TEST_F(SerialLinkTest, ReceiveBufferOverflowIsReportedAndEndsAnAwaitedDump)
{
    ReplyFramer& fr = serial->framer();
    fr.setLimit(100);
    const QString noLineEnd(150, QLatin1Char('7'));

    // Nothing awaited: the buffer is emptied and the operator told.
    prompts.expect(PromptAnswer::Ok, QStringLiteral("More data arrived from the device than the receive buffer holds"));
    fr.append(noLineEnd);
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
    EXPECT_TRUE(serial->RxStr().isEmpty());
    EXPECT_FALSE(flags.LastDumpBad);

    // A requested dump is lost with it: incomplete, never saved.
    settings.autoSave = true;
    flags.AwaitingTestData = true;
    fr.commandSent(QStringLiteral("D"));
    prompts.expect(PromptAnswer::Ok, QStringLiteral("has not been saved"));
    fr.append(noLineEnd);
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
    EXPECT_EQ(prompts.shown().last().title, QStringLiteral("Test Data Error"));
    EXPECT_FALSE(flags.AwaitingTestData);
    EXPECT_TRUE(flags.LastDumpBad);
    EXPECT_FALSE(fr.dumpRequested());
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(SerialLinkTest, CutOffDumpIsGivenUpAndNotSaved)
{
    FakeClock clock;
    startSim(12, [](sim::Options& o) {
        o.fault = Fault::CutDump;
        o.faultAt = 400;
    });
    settings.autoSave = true;
    prompts.expect(PromptAnswer::Ok, QStringLiteral("stopped before it was complete"));
    runTest();
    ASSERT_TRUE(waitUntil([&] { return !flags.AwaitingTestData; }, 4000));
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
    EXPECT_EQ(prompts.shown()[0].title, QStringLiteral("Test Data Error"));
    EXPECT_FALSE(calls.contains(QStringLiteral("savetestdata")));
    EXPECT_TRUE(serial->RxStr().isEmpty());
}

TEST_F(SerialLinkTest, MalformedRecordsMarkTheDumpBad)
{
    FakeClock clock;
    int port = 13;
    for (Fault f : {Fault::BadLength, Fault::BadCrLf, Fault::BadNumber}) {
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
        ASSERT_TRUE(waitUntil([&] { return !flags.AwaitingTestData; }, 4000));
        EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
        EXPECT_TRUE(flags.LastDumpBad);
        EXPECT_FALSE(calls.contains(QStringLiteral("savetestdata")));
        EXPECT_LT(analysis.RawPoints.size(), 1001u);
        EXPECT_GE(analysis.RawPoints.size(), 998u);
        sims.back()->stop();
    }
}

TEST_F(SerialLinkTest, RepliesSplitIntoSingleBytes)
{
    FakeClock clock;
    TesterSim& s = startSim(16, [](sim::Options& o) {
        o.fault = Fault::SplitBytes;
        o.curve.points = 60;
        o.curve.flatPoints = 10;
    });
    prompts.expect(PromptAnswer::Ok, QStringLiteral("auto mode"));
    serial->cb_get_version_Click();
    ASSERT_TRUE(boxShown(QStringLiteral("auto mode")));
    settings.autoSave = true;
    runTest();
    ASSERT_TRUE(waitUntil([&] { return !flags.AwaitingTestData; }, 5000));
    EXPECT_EQ(calls, QStringList{"savetestdata"});
    EXPECT_EQ(analysis.RawPoints.size(), 61u);
    EXPECT_EQ(s.dumpsSent(), 1);
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
}

TEST_F(SerialLinkTest, EndReportAndFinishedInOneWrite)
{
    FakeClock clock;
    TesterSim& s = startSim(17, [](sim::Options& o) {
        o.fault = Fault::Merged;
        o.endReport = "E";
        o.curve.points = 100;
    });
    settings.enableMultitest = true;
    runTest();
    ASSERT_TRUE(waitUntil([&] { return !flags.AwaitingTestData; }, 4000));
    EXPECT_TRUE(flags.DeviceEndReceived);
    EXPECT_EQ(s.dumpsSent(), 1);
    EXPECT_EQ(calls, (QStringList{"savetestdata", "MultiTestCheck"}));
    EXPECT_EQ(analysis.RawPoints.size(), 101u);
}

TEST_F(SerialLinkTest, BothFinishedReportsAskForTheDumpOnce)
{
    for (bool merged : {false, true}) {
        SCOPED_TRACE(merged);
        FakeClock clock;
        calls.clear();
        TesterSim& s = startSim(merged ? 19 : 18, [merged](sim::Options& o) {
            o.endReport = "both";
            o.fault = merged ? Fault::Merged : Fault::None;
            o.curve.points = 100;
        });
        settings.autoSave = true;
        runTest();
        ASSERT_TRUE(waitUntil([&] { return !flags.AwaitingTestData; }, 4000));
        spin(300);   // a second request would come now
        EXPECT_EQ(s.dumpsSent(), 1);
        const std::string got = s.received();
        EXPECT_EQ(std::count(got.begin(), got.end(), 'D'), 1) << got;
        EXPECT_EQ(calls, QStringList{"savetestdata"});
    }
}

TEST_F(SerialLinkTest, UnpluggedMidDumpEndsTheRun)
{
    FakeClock clock;
    serial->setDumpTimeoutMs(5000);   // the lost port is noticed without the watchdog
    startSim(20, [](sim::Options& o) {
        o.fault = Fault::Unplug;
        o.faultAt = 300;
    });
    settings.autoSave = true;
    prompts.expect(PromptAnswer::Ok);
    runTest();
    ASSERT_TRUE(waitUntil([&] { return !flags.AwaitingTestData; }, 4000));
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
    EXPECT_EQ(prompts.shown()[0].title, QStringLiteral("Test Data Error"));
    EXPECT_FALSE(calls.contains(QStringLiteral("savetestdata")));

    // The next command finds no port and starts the search instead.
    serial->SendToDevice(QStringLiteral("V"));
    EXPECT_TRUE(serial->portSearchRunning());
    serial->FindCommPort();
}

TEST(PortMapTest, FixedTableAndFolder)
{
    const PortMap fixed{QString()};
    struct Case {
        int port;
        const char* path;
    };
    const Case cases[] = {{1, "/dev/ttyS0"},   {4, "/dev/ttyS3"},   {5, "/dev/ttyUSB0"}, {20, "/dev/ttyUSB15"},
                          {21, "/dev/ttyACM0"}, {40, "/dev/ttyACM19"}, {0, ""},           {41, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(fixed.devicePath(c.port), QString::fromLatin1(c.path)) << c.port;
    for (int p = -1; p <= 42; ++p) {
        EXPECT_FALSE(fixed.devicePath(p).contains(QStringLiteral("pts")));
        EXPECT_FALSE(fixed.devicePath(p).contains(QStringLiteral("console")));
    }

    QTemporaryDir dir;
    QFile::link(QStringLiteral("/dev/null"), dir.filePath(QStringLiteral("COM7")));
    const PortMap folder(dir.path());
    EXPECT_EQ(folder.devicePath(7), dir.filePath(QStringLiteral("COM7")));
    EXPECT_EQ(folder.devicePath(1), QString());   // not mapped: no fallback to the table
    EXPECT_EQ(folder.devicePath(41), QString());

    qputenv("TALVO_EDG_PORT_DIR", dir.path().toLocal8Bit());
    EXPECT_EQ(PortMap().devicePath(7), dir.filePath(QStringLiteral("COM7")));
    qunsetenv("TALVO_EDG_PORT_DIR");
    EXPECT_EQ(PortMap().devicePath(7), QStringLiteral("/dev/ttyUSB2"));
}

} // namespace
