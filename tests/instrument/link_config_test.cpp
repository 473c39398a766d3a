// Per-model link configuration: every row of the table, the roughness path,
// the failure questions and the device-model apply.
#include "instrument_fixture.h"

using namespace talvo;
using namespace talvo::test;

namespace {

// Short builders for the two kinds of expected motor code: c16 narrows an int to a 16-bit numeric
// code, as the board rows use (EDG410 expects 254, 243 and 251), and txt wraps Latin-1 text such
// as "S" or "U", as the serial rows use.
MotorCommand c16(int v) { return MotorCommand(std::int16_t(v)); }
MotorCommand txt(const char* t) { return MotorCommand(QString::fromLatin1(t)); }

// One model's expected outcome of configurePorts: the two link flags, whether exactly one new
// board port configuration is recorded, the three motor codes, rate and gain (-1 means the markers
// 77 and 55 from mark() must survive), the Preload button state (nullopt when buttonsChanged never
// fired) and which link controls were announced ("" when linkControlsChanged never fired).
struct RowCase {
    const char* model;
    bool serial, daq;
    bool configuresPort;
    MotorCommand stop, up, down;
    int rate, gain;                // -1: left as it was
    std::optional<bool> preload;
    const char* controls;          // "serial", "daq" or ""
};

// Fixture that turns three controller signals into fields, so each row can be checked against the
// state a single configurePorts call leaves behind.
class ConfigurePortsTest : public InstrumentTest {
protected:
    void SetUp() override
    {
        // The base SetUp must run first: it creates the store and points the guard prompter at the
        // controller, whose TearDown then fails the test if any box opened inside the receive
        // handler.
        InstrumentTest::SetUp();
        // Configuring the ports sets no run button but PreLoad.
        preloadConnection = QObject::connect(&controller, &RunController::buttonsChanged,
                                             [this](const RunButtons& b) { preload = b[RunButton::Preload].enabled; });
        // Any value other than LinkControls::Serial is recorded as "daq".
        QObject::connect(&controller, &RunController::linkControlsChanged, [this](LinkControls c) {
            controls = c == LinkControls::Serial ? "serial" : "daq";
        });
        QObject::connect(&controller, &RunController::preloadTimerStopWanted, [this] { preloadTimerStopped = true; });
    }
    // Values a row leaves untouched keep these markers.
    void mark()
    {
        // Puts markers in every value a row may write, and sets the link flags to serial off and
        // board on, so a row that leaves a value alone is seen as such; the recorded signals are
        // reset too, because one fixture serves all rows of a test.
        link.motorStopCmd = link.motorUpCmd = link.motorDownCmd = txt("old");
        link.sampleRateHz = 77;
        link.daqGain = 55;
        link.serialLinkInUse = false;
        link.daqInUse = true;
        preload.reset();
        controls.clear();
    }
    // Empty until buttonsChanged fires after the last mark().
    std::optional<bool> preload;
    std::string controls;
    bool preloadTimerStopped = false;
    // Kept so a test can disconnect this recorder and connect its own in its place.
    QMetaObject::Connection preloadConnection;
};

TEST_F(ConfigurePortsTest, EveryModelRowOfTheSharpnessTable)
{
    const MotorCommand old = txt("old");
    const RowCase rows[] = {
        {"EDG410", false, true, true, c16(254), c16(243), c16(251), -1, -1, true, "daq"},
        {"EDG410c", false, true, true, c16(0), c16(4), c16(12), -1, -1, true, "daq"},
        {"EDG410d", false, false, false, c16(0), c16(4), c16(12), -1, 0, true, ""},
        {"GRV-62", false, true, true, c16(0), c16(4), c16(12), 20, 1, true, "daq"},
        {"RGS-85", false, true, true, c16(0), c16(4), c16(12), 20, 1, std::nullopt, "daq"},
        {"EDG410e", true, false, false, txt("S"), txt("U"), txt("W"), -1, -1, false, "serial"},
        {"EDG520e", true, false, false, txt("S"), txt("U"), txt("W"), -1, -1, false, "serial"},
        {"EDG410eQRTV", true, false, false, txt("S"), txt("U"), txt("W"), -1, -1, false, "serial"},
        {"EDG-MRX520", true, false, false, txt("S"), txt("U"), txt("W"), -1, -1, false, "serial"},
        {"TNX-275", true, false, false, txt("S"), txt("U"), txt("W"), -1, -1, false, "serial"},
        {"Temvix", true, false, false, txt("S"), old, old, -1, -1, false, "serial"},
        {"EDG410eHz", true, false, false, old, old, old, -1, -1, std::nullopt, ""},
        {"Unknown-1", true, false, false, old, old, old, -1, -1, std::nullopt, ""},
        {"edg520e", true, false, false, old, old, old, -1, -1, std::nullopt, ""},   // names match with case
    };
    // All rows share one controller and one board, so the port count is compared as a difference
    // from before the call, not as an absolute number.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.model);
        settings.curDeviceModel = QString::fromLatin1(r.model);
        mark();
        const std::size_t configuredBefore = board.configuredPorts().size();
        controller.configurePorts();
        EXPECT_EQ(link.serialLinkInUse, r.serial);
        EXPECT_EQ(link.daqInUse, r.daq);
        // EDG410d and the serial rows configure no port; the other board rows configure exactly
        // one.
        EXPECT_EQ(board.configuredPorts().size() - configuredBefore, r.configuresPort ? 1u : 0u);
        EXPECT_TRUE(link.motorStopCmd == r.stop);
        EXPECT_TRUE(link.motorUpCmd == r.up);
        EXPECT_TRUE(link.motorDownCmd == r.down);
        EXPECT_EQ(link.sampleRateHz, r.rate < 0 ? 77 : r.rate);
        EXPECT_EQ(link.daqGain, r.gain < 0 ? 55 : r.gain);
        // EDG410eHz, Unknown-1 and lower-case edg520e reach no row: every marker stays, no button
        // is set and no controls are announced.
        EXPECT_EQ(preload, r.preload);
        EXPECT_EQ(controls, r.controls);
    }
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
    ASSERT_FALSE(board.configuredPorts().empty());
    // The first port configuration recorded, made by the EDG410 row, is the pair (10, 1).
    EXPECT_EQ(board.configuredPorts().front(), std::make_pair(10, 1));
}

TEST_F(ConfigurePortsTest, PreloadButtonIsSetAtItsPlaceInTheRow)
{
    // Right after the link flags (before the port set-up and the codes), except
    // for EDG410d, whose row sets it last.
    struct Case {
        const char* model;
        bool beforeCodes;
    };
    const Case cases[] = {{"EDG410", true},  {"EDG410c", true}, {"GRV-62", true},     {"EDG410d", false},
                          {"EDG410e", true}, {"EDG520e", true}, {"EDG410eQRTV", true}, {"EDG-MRX520", true},
                          {"TNX-275", true}, {"Temvix", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        settings.curDeviceModel = QString::fromLatin1(c.model);
        mark();
        // Captured at the moment buttonsChanged fires: whether the stop code is still the marker,
        // whether a port was already configured, and whether the link controls were already
        // announced.
        std::optional<bool> sawOldCodes, sawPortConfigured, sawControls;
        const std::size_t configuredBefore = board.configuredPorts().size();
        // The fixture's own recorder is replaced, so the preload field stays empty here and only
        // this capture runs.
        QObject::disconnect(preloadConnection);
        preloadConnection = QObject::connect(&controller, &RunController::buttonsChanged, [&](const RunButtons&) {
            sawOldCodes = link.motorStopCmd == txt("old");
            sawPortConfigured = board.configuredPorts().size() > configuredBefore;
            sawControls = !controls.empty();
        });
        controller.configurePorts();
        ASSERT_TRUE(sawOldCodes.has_value());
        EXPECT_EQ(*sawOldCodes, c.beforeCodes);
        // For every model the button comes before the port and the controls; only the codes
        // differ, coming later except for EDG410d.
        EXPECT_EQ(*sawPortConfigured, false);
        EXPECT_EQ(*sawControls, false);
        EXPECT_FALSE(link.motorStopCmd == txt("old"));
    }
}

// cbDConfigPort is scripted to return status 1, so the port set-up fails; each expected box is
// queued in order with the answer the operator gives.
TEST_F(ConfigurePortsTest, EachBoardRowAsksItsFailureQuestion)
{
    // A board that does not answer, and the operator says the number is right.
    struct Case {
        const char* model;
        bool secondQuestion;               // RGS-85 asks whether to go on anyway
        // The board rows set Preload before the port, so it stays true; RGS-85 sets none.
        std::optional<bool> preloadSet;    // what stays set of the row
    };
    const Case cases[] = {{"EDG410", false, true}, {"EDG410c", false, true}, {"GRV-62", false, true},
                          {"RGS-85", true, std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        settings.curDeviceModel = QString::fromLatin1(c.model);
        settings.boardNum = 4;
        board.scriptStatus("cbDConfigPort", 1);
        prompts.clear();
        prompts.expect(PromptAnswer::Yes, QStringLiteral("Is the Board Number correct for the PCMCIA Card?  "
                                                         "The Board Number is currently set to 4"));
        if (c.secondQuestion)
            prompts.expect(PromptAnswer::No, QStringLiteral("The ") + settings.curDeviceModel
                                                 + QStringLiteral(" does not seem to be connected.  Do you still want to continue?"));
        prompts.expect(PromptAnswer::Ok, QStringLiteral("Error configuring ports."));
        mark();
        controller.configurePorts();
        EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
        // Each shown box has an empty title and no icon.
        for (const PromptRequest& r : prompts.shown()) {
            EXPECT_EQ(r.title, QString());   // the program's title
            EXPECT_EQ(r.icon, PromptIcon::None);
        }
        // After the error the row stops: the flags, codes, rate and gain keep their markers and no
        // controls are announced.
        EXPECT_FALSE(link.serialLinkInUse);
        EXPECT_TRUE(link.daqInUse);
        EXPECT_EQ(preload, c.preloadSet);
        EXPECT_TRUE(link.motorStopCmd == txt("old"));
        EXPECT_EQ(link.sampleRateHz, 77);
        EXPECT_EQ(link.daqGain, 55);
        EXPECT_EQ(controls, "");
    }
}

// Roughness takes the board at 500 Hz with gain 0 even for a serial model like EDG520e, leaves the
// model's codes alone and sets no Preload button.
TEST_F(ConfigurePortsTest, RoughnessUsesTheBoardForEveryModel)
{
    settings.curTestType = QStringLiteral("Roughness");
    settings.curDeviceModel = QStringLiteral("EDG520e");
    mark();
    controller.configurePorts();
    EXPECT_FALSE(link.serialLinkInUse);
    EXPECT_TRUE(link.daqInUse);
    EXPECT_EQ(link.sampleRateHz, 500);
    EXPECT_EQ(link.daqGain, 0);
    EXPECT_TRUE(link.motorUpCmd == txt("old"));   // the model's codes stay
    EXPECT_EQ(controls, "daq");
    EXPECT_FALSE(preload.has_value());
}

// Cadence on Temvix sets the serial link but writes no codes and announces no controls.
TEST_F(ConfigurePortsTest, CadenceLeavesOnlyTheDefaults)
{
    settings.curTestType = QStringLiteral("Cadence");
    settings.curDeviceModel = QStringLiteral("Temvix");
    mark();
    controller.configurePorts();
    EXPECT_TRUE(link.serialLinkInUse);
    EXPECT_FALSE(link.daqInUse);
    EXPECT_TRUE(link.motorStopCmd == txt("old"));
    EXPECT_EQ(controls, "");
}

// The board number (here 3) is shown in the question; Yes means the number is kept, so only the
// error box follows.
TEST_F(ConfigurePortsTest, YesToTheBoardQuestionEndsWithTheErrorAndNoCodes)
{
    settings.curDeviceModel = QStringLiteral("GRV-62");
    settings.boardNum = 3;
    board.scriptStatus("cbDConfigPort", 1);
    prompts.expect(PromptAnswer::Yes, QStringLiteral("Is the Board Number correct for the PCMCIA Card?  The Board Number is currently set to 3"))
        .expect(PromptAnswer::Ok, QStringLiteral("Error configuring ports."));
    mark();
    controller.configurePorts();
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
    EXPECT_FALSE(link.serialLinkInUse);
    EXPECT_TRUE(link.daqInUse);
    EXPECT_EQ(preload, std::optional<bool>(true));   // set before the port
    EXPECT_TRUE(link.motorUpCmd == txt("old"));
    EXPECT_EQ(link.sampleRateHz, 77);
    EXPECT_EQ(controls, "");
}

// Boxes are expected here by a part of their text. No to the question opens an input box; the
// answer "2" is written once through boardNumTextChanged, and the row then goes on, so EDG410's up
// code 243 and the board controls appear.
TEST_F(ConfigurePortsTest, NoGivesTheBoardNumberPromptThenTheRestOfTheRow)
{
    settings.curDeviceModel = QStringLiteral("EDG410");
    board.scriptStatus("cbDConfigPort", 1);
    QStringList written;
    QObject::connect(&settings.changes(), &SettingsChanges::boardNumTextChanged,
                     [&](const QString& t) { written << t; });
    prompts.expect(PromptAnswer::No, QStringLiteral("PCMCIA"))
        .expectInput(QStringLiteral("2"), QStringLiteral("Enter the correct Board Number for the PCMCIA Card."));
    mark();
    controller.configurePorts();
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
    EXPECT_EQ(written, QStringList{"2"});
    EXPECT_EQ(settings.boardNumText, QStringLiteral("2"));
    EXPECT_TRUE(link.motorUpCmd == c16(243));
    EXPECT_EQ(controls, "daq");
}

// Yes to the second RGS-85 question goes on with the row (rate 20, down code 12); No ends with the
// error box and the markers stay.
TEST_F(ConfigurePortsTest, RgsWithoutBoardAsksTwiceAndCanGoOn)
{
    settings.curDeviceModel = QStringLiteral("RGS-85");
    for (PromptAnswer second : {PromptAnswer::Yes, PromptAnswer::No}) {
        board.scriptStatus("cbDConfigPort", 1);
        prompts.clear();
        prompts.expect(PromptAnswer::Yes, QStringLiteral("PCMCIA"))
            .expect(second, QStringLiteral("The RGS-85 does not seem to be connected.  Do you still want to continue?"));
        if (second == PromptAnswer::No)
            prompts.expect(PromptAnswer::Ok, QStringLiteral("Error configuring ports."));
        mark();
        controller.configurePorts();
        EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
        EXPECT_EQ(link.sampleRateHz, second == PromptAnswer::Yes ? 20 : 77);
        EXPECT_TRUE(link.motorDownCmd == (second == PromptAnswer::Yes ? c16(12) : txt("old")));
    }
}

// The roughness question names the USB DAQ board, and preloadTimerStopWanted fires before it; with
// Yes the error follows and the rate keeps its marker 77.
TEST_F(ConfigurePortsTest, RoughnessQuestionStopsThePreloadTimerFirst)
{
    settings.curTestType = QStringLiteral("Roughness");
    board.scriptStatus("cbDConfigPort", 1);
    prompts.expect(PromptAnswer::Yes, QStringLiteral("Is the Board Number correct for the USB DAQ Board?"))
        .expect(PromptAnswer::Ok, QStringLiteral("Error configuring ports."));
    mark();
    controller.configurePorts();
    EXPECT_TRUE(preloadTimerStopped);
    EXPECT_TRUE(prompts.clean());
    EXPECT_EQ(link.sampleRateHz, 77);

    // A cancelled prompt writes the empty text and goes on.
    board.scriptStatus("cbDConfigPort", 1);
    prompts.clear();
    prompts.expect(PromptAnswer::No, QStringLiteral("USB DAQ"));
    prompts.expect(PromptAnswer::Cancel, QStringLiteral("Enter the correct Board Number"));
    settings.boardNumText = QStringLiteral("1");
    controller.configurePorts();
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
    EXPECT_EQ(settings.boardNumText, QString());
    EXPECT_EQ(link.sampleRateHz, 500);
}

// Per model, the values set at start-up and those set when the model is applied; -1 in startStroke
// means the start-up leaves the stroke alone.
TEST(ModelTable, StartUpAndAppliedValuesPerModel)
{
    struct Case {
        const char* model;
        int rate;
        int startStroke;   // -1: unchanged
        bool startGrip;
        int startPreload;  // cb_preload and tb_preload: 1 visible, 0 hidden, -1 unchanged
        int appliedStroke;
        bool appliedGrip;
        bool listed;
    };
    const Case cases[] = {
        {"GRV-62", 20, -1, true, -1, 220, true, true},
        {"RGS-85", 500, 220, false, -1, 220, false, true},
        {"EDG410", 50, 220, false, 1, 220, false, false},
        {"EDG410c", 50, -1, false, -1, 220, false, false},
        {"EDG410d", 50, -1, false, -1, 220, false, false},
        {"EDG410e", 50, 220, false, 0, 220, false, true},
        {"EDG410eQRTV", 50, 220, false, 0, 220, false, true},
        {"EDG410eHz", 50, -1, false, -1, 220, false, true},
        {"EDG520e", 50, 300, false, 0, 300, false, true},
        {"EDG-MRX520", 50, 300, false, 0, 300, false, true},
        {"TNX-275", 50, -1, false, -1, 220, false, true},
        {"Temvix", 50, 20, true, 0, 220, true, true},
    };
    // The count check together with a lookup of each name ties the table to these twelve models.
    EXPECT_EQ(modelTable().size(), std::size(cases));
    for (const auto& c : cases) {
        const ModelRow* r = findModelRow(QString::fromLatin1(c.model));
        ASSERT_NE(r, nullptr) << c.model;
        EXPECT_EQ(r->startupSampleRate, c.rate) << c.model;
        EXPECT_EQ(r->startupStrokeLength.value_or(-1), c.startStroke) << c.model;
        EXPECT_EQ(r->startupGripTester, c.startGrip) << c.model;
        // The optional visibility is mapped to 1, 0 or -1 so it compares with startPreload.
        EXPECT_EQ(r->startupPreloadVisible ? int(*r->startupPreloadVisible) : -1, c.startPreload) << c.model;
        EXPECT_EQ(r->appliedStrokeLength, c.appliedStroke) << c.model;
        EXPECT_EQ(r->appliedGripTester, c.appliedGrip) << c.model;
        EXPECT_EQ(r->inModelList, c.listed) << c.model;
        // The model list holds just the listed models; EDG410, EDG410c and EDG410d are in the
        // table but not in the list.
        EXPECT_EQ(deviceModelList().contains(QString::fromLatin1(c.model)), c.listed) << c.model;
    }
    EXPECT_TRUE(findModelRow(QStringLiteral("RGS-85"))->startupRoughness);
    // The table carries the model traits.
    for (const ModelRow& r : modelTable()) {
        EXPECT_TRUE(r.traits.known) << r.model.toStdString();
        EXPECT_EQ(r.traits.temvixProtocol, r.model == QLatin1String("Temvix")) << r.model.toStdString();
        EXPECT_EQ(r.bipolarReads, r.model == QLatin1String("EDG410d")) << r.model.toStdString();
    }
    EXPECT_TRUE(modelTraits(QStringLiteral("EDG410eQRTV")).qrtvDistance);
    // Lookups match with case, so "temvix" gives traits that are not known.
    EXPECT_FALSE(modelTraits(QStringLiteral("temvix")).known);
    EXPECT_EQ(deviceModelList().first(), QStringLiteral("RGS-85"));
    EXPECT_EQ(deviceModelList().last(), QStringLiteral("Temvix"));
}

// Applying a default device through cbxDefltDevValidate: each case checks the grip signal and
// setting, the stroke, whether the board was initialised and that "devicemodel" reached the
// database.
TEST_F(ConfigurePortsTest, ApplyingAModelSetsGripBoxAndStroke)
{
    // Needed so saveDefaultSetting writes to a real store that getDefaultSetting can read back.
    useDatabase();
    std::optional<bool> grip;
    QObject::connect(&settings.changes(), &SettingsChanges::gripTesterChanged, [&](bool on) { grip = on; });
    struct Case {
        const char* model;
        bool grip;
        int stroke;
        bool boardInit;
    };
    const Case cases[] = {{"EDG520e", false, 300, false}, {"GRV-62", true, 220, true},
                          {"EDG410d", false, 220, false}, {"Temvix", true, 220, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        settings.defaultDevice = QString::fromLatin1(c.model);
        settings.curDeviceModel = settings.defaultDevice;   // what the store sets after saving
        const auto calls = board.callLog().size();
        controller.cbxDefltDevValidate();
        EXPECT_EQ(grip, std::optional<bool>(c.grip));
        EXPECT_EQ(settings.gripTester, c.grip);
        EXPECT_EQ(link.strokeLength, c.stroke);
        // Searches only the board calls made in this case, starting at the log size recorded
        // before it; only GRV-62 initialises the board.
        const bool errHandling = std::find(board.callLog().begin() + long(calls), board.callLog().end(),
                                           std::string("cbErrHandling")) != board.callLog().end();
        EXPECT_EQ(errHandling, c.boardInit);
        EXPECT_EQ(store->store.settings().getDefaultSetting(QStringLiteral("devicemodel")), settings.defaultDevice);
    }
    // After these applies the simulated board reports a declared revision of 5.24.
    EXPECT_FLOAT_EQ(board.declaredRevision(), 5.24f);
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();

    // A failing board initialisation leaves the box and the stroke as they were.
    settings.defaultDevice = settings.curDeviceModel = QStringLiteral("GRV-62");
    link.strokeLength = 123;
    // cbErrHandling returns status 7, so the board initialisation fails: one error box, and the
    // stroke keeps the 123 set just before.
    board.scriptStatus("cbErrHandling", 7);
    prompts.expect(PromptAnswer::Ok, QStringLiteral("Error updating and/or validating default device"));
    controller.cbxDefltDevValidate();
    EXPECT_EQ(link.strokeLength, 123);
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
}

} // namespace
