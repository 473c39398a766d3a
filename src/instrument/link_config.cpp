/*
 * Holds the per-model link table and applies it to linkConfig(). buildTable fills the rows once,
 * with boardRow and serialRow giving the shared defaults of board and serial models.
 * ConfigurePorts resets the link to serial, applies the current model's row for sharpness tests
 * and sets the fixed board setup for roughness tests. configurePortA asks the board-number
 * questions when digital port A cannot be set for output; its false result ends the configuration
 * early. cbx_deflt_dev_validate stores the model, reconfigures, then initialises the board,
 * grip-test box and stroke length.
 */
#include "link_config.h"

#include "daq_board.h"
#include "instrument_hooks.h"
#include "common/prompts.h"
#include "store/settings_store.h"

#include <exception>

namespace talvo {

namespace {

using PS = ModelRow::PortSetup;
using CT = ModelRow::Controls;

MotorCommand code(int v) { return MotorCommand(std::int16_t(v)); }
MotorCommand text(const char* t) { return MotorCommand(QString::fromLatin1(t)); }

ModelRow boardRow(const char* name, bool daq, PS setup, int stop, int up, int down)
{
    ModelRow r;
    r.model = QString::fromLatin1(name);
    r.serialLink = false;
    r.daqInUse = daq;
    r.portSetup = setup;
    r.stopCmd = code(stop);
    r.upCmd = code(up);
    r.downCmd = code(down);
    return r;
}

// Serial rows send command texts; without motion only the stop command is set, so applyRow leaves
// the up and down commands as linkConfig() already holds them.
ModelRow serialRow(const char* name, bool motion)
{
    ModelRow r;
    r.model = QString::fromLatin1(name);
    r.stopCmd = text("S");
    if (motion) {
        r.upCmd = text("U");
        r.downCmd = text("W");
    }
    r.preloadEnabled = false;
    r.preloadBeforePort = true;   // right after the link flags
    r.controls = CT::Serial;
    return r;
}

std::vector<ModelRow> buildTable()
{
    std::vector<ModelRow> t;
    {
        ModelRow r = boardRow("EDG410", true, PS::Question1, 254, 243, 251);
        r.preloadEnabled = true; r.preloadBeforePort = true; r.controls = CT::Daq;
        r.startupStrokeLength = 220; r.startupPreloadVisible = true;
        t.push_back(r);
    }
    {
        ModelRow r = boardRow("EDG410c", true, PS::Question1, 0, 4, 12);
        r.preloadEnabled = true; r.preloadBeforePort = true; r.controls = CT::Daq;
        t.push_back(r);
    }
    {
        ModelRow r = boardRow("EDG410d", false, PS::None, 0, 4, 12);
        r.daqGain = kRangeBip5Volts; r.preloadEnabled = true;
        t.push_back(r);
    }
    {
        ModelRow r = boardRow("GRV-62", true, PS::Question1, 0, 4, 12);
        r.sampleRateHz = 20; r.daqGain = kRangeBip10Volts;
        r.preloadEnabled = true; r.preloadBeforePort = true; r.controls = CT::Daq;
        r.startupSampleRate = 20; r.startupGripTester = true;
        r.appliedGripTester = true; r.inModelList = true;
        t.push_back(r);
    }
    {
        ModelRow r = boardRow("RGS-85", true, PS::Question2, 0, 4, 12);
        r.sampleRateHz = 20; r.daqGain = kRangeBip10Volts; r.controls = CT::Daq;
        r.startupSampleRate = 500; r.startupRoughness = true; r.startupStrokeLength = 220;
        r.inModelList = true;
        t.push_back(r);
    }
    for (const char* m : {"EDG410e", "EDG520e", "EDG410eQRTV", "EDG-MRX520"}) {
        ModelRow r = serialRow(m, true);
        // EDG520e and EDG-MRX520 get a stroke length of 300, the other two 220, both at start-up
        // and when applied.
        const bool long300 = QLatin1String(m) == QLatin1String("EDG520e") || QLatin1String(m) == QLatin1String("EDG-MRX520");
        r.startupStrokeLength = long300 ? 300 : 220;
        r.startupPreloadVisible = false;
        r.appliedStrokeLength = long300 ? 300 : 220;
        r.inModelList = true;
        t.push_back(r);
    }
    {
        ModelRow r = serialRow("TNX-275", true);
        r.inModelList = true;
        t.push_back(r);
    }
    {
        ModelRow r = serialRow("Temvix", false);
        r.startupStrokeLength = 20; r.startupGripTester = true; r.startupPreloadVisible = false;
        r.appliedGripTester = true; r.inModelList = true;
        t.push_back(r);
    }
    {
        // Known to the settings window, but configured as any other name.
        ModelRow r;
        // applies is false: ConfigurePorts finds the row but leaves the serial defaults it has
        // just set, and the applied stroke length and grip tester stay at their defaults of 220
        // and false.
        r.model = QStringLiteral("EDG410eHz");
        r.applies = false;
        r.inModelList = true;
        t.push_back(r);
    }
    return t;
}

void configurationError() { msgBox(QStringLiteral("Error configuring ports.")); }

// The board-number prompt; its answer goes into tb_boardnum (whose change
// handling may run ConfigurePorts again).
void boardNumberPrompt()
{
    const auto answer = inputBox(QStringLiteral("Enter the correct Board Number for the PCMCIA Card.\r\n\r\n"
                                                "You will need to restart the program for the changes to take effect."));
    // With no answer the board number text becomes an empty string, and the hook is still told.
    const QString text = answer.value_or(QString());
    settingsModel().boardNumText = text;
    if (instrumentHooks().setBoardNumText)
        instrumentHooks().setBoardNumText(text);
}

// Q1 and Q2 come from a row's PortSetup; Q3 is the roughness setup, which asks about the USB DAQ
// board.
enum class Question { Q1, Q2, Q3 };

// Configures digital port A for output; false when the configuration is to end.
bool configurePortA(Question q)
{
    const int board = settingsModel().boardNum;
    if (daqBoard().cbDConfigPort(board, kFirstPortA, kDigitalOut) == kDaqNoError)
        return true;
    // For Q3 a Yes (the number is correct) ends with the error box, while a No asks for a new
    // number and lets the configuration go on.
    if (q == Question::Q3) {
        callHook(instrumentHooks().stopPreloadTimer);
        if (msgBox(QStringLiteral("Is the Board Number correct for the USB DAQ Board?  The Board Number is currently set to %1")
                       .arg(board), PromptButtons::YesNo) == PromptAnswer::Yes) {
            configurationError();
            return false;
        }
        boardNumberPrompt();
        return true;
    }
    // For Q1 and Q2 a No asks for a new number and goes on; a Yes ends the configuration for Q1,
    // while Q2 first asks whether to continue without the device.
    const PromptAnswer a = msgBox(QStringLiteral("Is the Board Number correct for the PCMCIA Card?  The Board Number is currently set to %1")
                                      .arg(board), PromptButtons::YesNo);
    if (a != PromptAnswer::Yes) {
        boardNumberPrompt();
        return true;
    }
    if (q == Question::Q1) {
        configurationError();
        return false;
    }
    if (msgBox(QStringLiteral("The %1 does not seem to be connected.  Do you still want to continue?")
                   .arg(settingsModel().curDeviceModel), PromptButtons::YesNo) == PromptAnswer::Yes)
        return true;
    configurationError();
    return false;
}

// The button is touched only when the row sets a state and the hook is installed.
void setPreload(const ModelRow& r)
{
    if (r.preloadEnabled && instrumentHooks().setPreloadButtonEnabled)
        instrumentHooks().setPreloadButtonEnabled(*r.preloadEnabled);
}

// Applies one row of the table; false when the configuration ended early.
bool applyRow(const ModelRow& r)
{
    LinkConfig& lc = linkConfig();
    lc.SerialLinkInUse = r.serialLink;
    lc.DaqInUse = r.daqInUse;
    // The preload button is set either here, before the port setup can end the row, or last after
    // the controls are shown; when it is last, a port setup that ends the row leaves the button
    // untouched.
    if (r.preloadBeforePort)
        setPreload(r);
    // A false answer stops here with the link flags already set but sample rate, commands, gain
    // and controls not applied.
    if (r.portSetup != PS::None && !configurePortA(r.portSetup == PS::Question1 ? Question::Q1 : Question::Q2))
        return false;
    if (r.sampleRateHz)
        lc.SampleRateHz = *r.sampleRateHz;
    // A command the row leaves unset keeps the value already in linkConfig().
    if (!std::holds_alternative<std::monostate>(r.stopCmd)) lc.MotorStopCmd = r.stopCmd;
    if (!std::holds_alternative<std::monostate>(r.upCmd)) lc.MotorUpCmd = r.upCmd;
    if (!std::holds_alternative<std::monostate>(r.downCmd)) lc.MotorDownCmd = r.downCmd;
    if (r.daqGain)
        lc.DAQGain = *r.daqGain;
    if (r.controls == CT::Serial && instrumentHooks().ShowSerialControls)
        instrumentHooks().ShowSerialControls();
    if (r.controls == CT::Daq && instrumentHooks().ShowDaqControls)
        instrumentHooks().ShowDaqControls();
    if (!r.preloadBeforePort)
        setPreload(r);
    return true;
}

} // namespace

const std::vector<ModelRow>& modelTable()
{
    // Built on the first call and kept for the program's life, so pointers returned by
    // findModelRow stay valid.
    static const std::vector<ModelRow> table = buildTable();
    return table;
}

const ModelRow* findModelRow(const QString& model)
{
    for (const ModelRow& r : modelTable())
        if (r.model == model)
            return &r;
    return nullptr;
}

// A fixed list, not built from the rows' inModelList flags, and in an order different from the
// table's.
QStringList deviceModelList()
{
    // The settings window's order.
    return {QStringLiteral("RGS-85"), QStringLiteral("GRV-62"), QStringLiteral("EDG410e"),
            QStringLiteral("EDG410eHz"), QStringLiteral("EDG410eQRTV"), QStringLiteral("EDG520e"),
            QStringLiteral("EDG-MRX520"), QStringLiteral("TNX-275"), QStringLiteral("Temvix")};
}

void ConfigurePorts()
{
    try {
        LinkConfig& lc = linkConfig();
        const SettingsModel& s = settingsModel();
        // Starting from the serial default, an unknown model, a row with applies false, or a test
        // kind other than sharpness and roughness leaves a serial link.
        lc.DaqInUse = false;
        lc.SerialLinkInUse = true;
        if (s.curTestType == QLatin1String("Sharpness")) {
            const ModelRow* r = findModelRow(s.curDeviceModel);
            // An early end in applyRow returns from the whole configuration.
            if (r && r->applies && !applyRow(*r))
                return;
        }
        // For roughness the board is used whatever the model row did, always at 500 Hz and the
        // bipolar 5 V range.
        if (settingsModel().curTestType == QLatin1String("Roughness")) {
            lc.DaqInUse = true;
            lc.SerialLinkInUse = false;
            if (!configurePortA(Question::Q3))
                return;
            lc.SampleRateHz = 500;
            lc.DAQGain = kRangeBip5Volts;
            callHook(instrumentHooks().ShowDaqControls);
        }
    } catch (const std::exception&) {
        configurationError();
    }
}

void cbx_deflt_dev_validate()
{
    const auto fail = [] { msgBox(QStringLiteral("Error updating and/or validating default device")); };
    try {
        SaveDefaultSetting(QStringLiteral("devicemodel"));
        ConfigurePorts();
        LinkConfig& lc = linkConfig();
        SettingsModel& s = settingsModel();
        if (lc.DaqInUse) {
            // The board calls run only when the new configuration uses the board; a failure shows
            // the error box and skips the grip-test and stroke-length steps.
            float revision = 5.24f;
            daqBoard().cbDeclareRevision(revision);
            if (daqBoard().cbErrHandling(3, 0) != kDaqNoError)
                return fail();
            if (daqBoard().cbDConfigPort(s.boardNum, kFirstPortA, kDigitalOut) != kDaqNoError)
                return fail();
        }
        // An unknown current model clears the grip tester.
        const ModelRow* current = findModelRow(s.curDeviceModel);
        const bool grip = current && current->appliedGripTester;
        s.gripTester = grip;
        if (instrumentHooks().setGripTesterBox)
            instrumentHooks().setGripTesterBox(grip);
        // The stroke length follows the default device's row, not the current model's; an unknown
        // name gives 220.
        const ModelRow* listed = findModelRow(s.defaultDevice);
        lc.StrokeLength = listed ? listed->appliedStrokeLength : 220;
    } catch (const std::exception&) {
        fail();
    }
}

} // namespace talvo
