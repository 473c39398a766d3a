// The per-model link set-up: configurePorts applies the model table's row of
// the current model (or the roughness path) to the link configuration, with
// the board's failure questions; cbxDefltDevValidate applies a device model
// chosen in the settings window.
#include "instrument/run/run_controller.h"

#include "common/services.h"
#include "store/settings_model.h"

#include <exception>

namespace talvo {

namespace {

using PS = ModelRow::PortSetup;
using CT = ModelRow::Controls;

// The kind is worked out again from the settings' test-type text on every call; nothing is cached
// between the two checks in configurePorts.
TestKind currentKind(const SettingsModel& s) { return testKindFromText(s.curTestType.toStdString()); }

} // namespace

void RunController::configurationError() { services_.prompter.msgBox(QStringLiteral("Error configuring ports.")); }

// The board-number prompt; its answer goes into tb_boardnum (whose change
// handling may run configurePorts again).
void RunController::boardNumberPrompt()
{
    const auto answer = services_.prompter.inputBox(
        QStringLiteral("Enter the correct Board Number for the PCMCIA Card.\r\n\r\n"
                       "You will need to restart the program for the changes to take effect."));
    // A cancelled prompt gives no value, so an empty text is then stored as the board number text.
    const QString text = answer.value_or(QString());
    settings_.setBoardNumText(text);
}

// Configures digital port A for output; false when the configuration is to end.
bool RunController::configurePortA(BoardQuestion question)
{
    Prompter& p = services_.prompter;
    const int board = settings_.boardNum;
    // A port that configures on the first try ends here without any question; only a failure leads
    // to the board questions below.
    if (boardReader_.board().cbDConfigPort(board, kFirstPortA, kDigitalOut) == kDaqNoError)
        return true;
    // USB path: Yes (the number is right) means the board itself failed, so configuration ends; No
    // asks for a new number and lets configuration go on.
    if (question == BoardQuestion::UsbBoard) {
        emit preloadTimerStopWanted();
        if (p.msgBox(QStringLiteral("Is the Board Number correct for the USB DAQ Board?  The Board Number is currently set to %1")
                         .arg(board),
                     PromptButtons::YesNo)
            == PromptAnswer::Yes) {
            configurationError();
            return false;
        }
        boardNumberPrompt();
        return true;
    }
    // PCMCIA path: No asks for a new number and continues; Yes falls through to the go-on question
    // or to the error.
    if (p.msgBox(QStringLiteral("Is the Board Number correct for the PCMCIA Card?  The Board Number is currently set to %1")
                     .arg(board),
                 PromptButtons::YesNo)
        != PromptAnswer::Yes) {
        boardNumberPrompt();
        return true;
    }
    // Only PcmciaOrGoOn offers to continue without the card; Pcmcia goes straight to the error.
    if (question == BoardQuestion::PcmciaOrGoOn
        && p.msgBox(QStringLiteral("The %1 does not seem to be connected.  Do you still want to continue?")
                        .arg(settings_.curDeviceModel),
                    PromptButtons::YesNo)
               == PromptAnswer::Yes)
        return true;
    configurationError();
    return false;
}

void RunController::setPreloadButton(const ModelRow& row)
{
    if (row.preloadEnabled)
        setButton(RunButton::Preload, *row.preloadEnabled);
}

// Applies one row of the table; false when the configuration ended early.
bool RunController::applyModelRow(const ModelRow& r)
{
    link_.serialLinkInUse = r.serialLink;
    link_.daqInUse = r.daqInUse;
    // preloadBeforePort chooses whether Preload is set before or after the port step; when it is
    // after, an early end of the configuration leaves Preload untouched.
    if (r.preloadBeforePort)
        setPreloadButton(r);
    // Question1 rows ask the Pcmcia question and any other setup except None asks PcmciaOrGoOn; a
    // false return leaves the rest of the row unapplied.
    if (r.portSetup != PS::None && !configurePortA(r.portSetup == PS::Question1 ? BoardQuestion::Pcmcia : BoardQuestion::PcmciaOrGoOn))
        return false;
    if (r.sampleRateHz)
        link_.sampleRateHz = *r.sampleRateHz;
    // A command left as monostate keeps the link's current command; only a set alternative
    // replaces it.
    if (!std::holds_alternative<std::monostate>(r.stopCmd))
        link_.motorStopCmd = r.stopCmd;
    if (!std::holds_alternative<std::monostate>(r.upCmd))
        link_.motorUpCmd = r.upCmd;
    if (!std::holds_alternative<std::monostate>(r.downCmd))
        link_.motorDownCmd = r.downCmd;
    if (r.daqGain)
        link_.daqGain = *r.daqGain;
    if (r.controls == CT::Serial)
        emit linkControlsChanged(LinkControls::Serial);
    if (r.controls == CT::Daq)
        emit linkControlsChanged(LinkControls::Board);
    if (!r.preloadBeforePort)
        setPreloadButton(r);
    return true;
}

// Every roughness test goes through the board, whatever the model.
void RunController::applyRoughnessRow()
{
    // The board is forced even when the model's row chose the serial link.
    link_.daqInUse = true;
    link_.serialLinkInUse = false;
    // On failure the rate, gain and controls keep their old values, while daqInUse stays true.
    if (!configurePortA(BoardQuestion::UsbBoard))
        return;
    link_.sampleRateHz = 500;
    link_.daqGain = kRangeBip5Volts;
    emit linkControlsChanged(LinkControls::Board);
}

void RunController::configurePorts()
{
    try {
        // Serial is the default for every model; only a model row or the roughness path switches
        // to the board, so other kinds keep it.
        link_.daqInUse = false;
        link_.serialLinkInUse = true;
        if (currentKind(settings_) == TestKind::Sharpness) {
            const ModelRow* r = findModelRow(settings_.curDeviceModel);
            // A model with no row, or whose row does not apply, keeps the serial default; an early
            // stop also skips the roughness check.
            if (r && r->applies && !applyModelRow(*r))
                return;
        }
        if (currentKind(settings_) == TestKind::Roughness)
            applyRoughnessRow();
    } catch (const std::exception&) {
        configurationError();
    }
}

// The board library set up for a board model; false when it failed.
bool RunController::initialiseBoard()
{
    DaqBoard& board = boardReader_.board();
    float revision = 5.24f;
    board.cbDeclareRevision(revision);
    // The && stops early, so the port is configured only after error handling was set without
    // error; unlike configurePortA, no board questions are asked here.
    return board.cbErrHandling(3, 0) == kDaqNoError
           && board.cbDConfigPort(settings_.boardNum, kFirstPortA, kDigitalOut) == kDaqNoError;
}

void RunController::cbxDefltDevValidate()
{
    try {
        // If saving the device setting throws, no port configuration is attempted.
        host_.saveDefaultSetting(QStringLiteral("devicemodel"));
    } catch (const std::exception&) {
        services_.prompter.msgBox(QStringLiteral("Error updating and/or validating default device"));
        return;
    }
    configureForDefaultDevice();
}

void RunController::configureForDefaultDevice()
{
    const auto fail = [this] {
        services_.prompter.msgBox(QStringLiteral("Error updating and/or validating default device"));
    };
    try {
        configurePorts();
        // configurePorts reports its own errors; only when it left the board in use is the board
        // library set up, so serial models skip this.
        if (link_.daqInUse && !initialiseBoard())
            return fail();
        const ModelRow* current = findModelRow(settings_.curDeviceModel);
        // No row for the current model means no grip tester.
        const bool grip = current && current->appliedGripTester;
        settings_.setGripTester(grip);
        const ModelRow* listed = findModelRow(settings_.defaultDevice);
        // The stroke length follows the default device's row, which may not be the current
        // model's; with no row, 220 is used.
        link_.strokeLength = listed ? listed->appliedStrokeLength : 220;
    } catch (const std::exception&) {
        fail();
    }
}

} // namespace talvo
