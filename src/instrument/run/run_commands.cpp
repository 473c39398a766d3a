// The other buttons of a run: Stop, Cancel, Retract, Self Test, Get Test
// Data; the new-test screen; what follows a stored test.
#include "instrument/run/run_controller.h"

#include "instrument/board/board_run.h"
#include "instrument/board/roughness_scan.h"
#include "instrument/run/run_numbers.h"
#include "analysis/points.h"
#include "common/prompts.h"
#include "common/services.h"
#include "store/settings_model.h"

#include <exception>

namespace talvo {

namespace {
constexpr int kMaxSelfTests = 9999;
} // namespace

// Whatever the run was waiting for is given up: identification, dump, the
// next test of a sequence, a settings load.
void RunController::endWaits()
{
    ++identGeneration_;
    ++multiGeneration_;
    flags_.awaitingTestData = false;
    flags_.startAfterIdent = false;
    if (!portSearchRunning())
        flags_.identAwaited = false;
    serial_.stopDumpWatchdog();
    serial_.framer().abandonDump();
    if (state_ == RunState::LoadingSettings)
        endSettingsLoad();
    flags_.loadSettingsPending = false;
    setState(RunState::Idle);
}

void RunController::cbStopClick()
{
    try {
        flags_.captureActive = false;
        setButton(RunButton::Retract, true);
        emit acquisitionStopWanted();
        if (link_.serialLinkInUse)
            sendToDevice(QStringLiteral("S"));
        flags_.multiTestRemaining = 1;
        flags_.multiTestActive = false;
        setButton(RunButton::Cancel, true);
        if (flags_.testEndReached && !flags_.testSaved)
            offerBoardTestAtStop();
        if (flags_.retractInProgress) {
            flags_.retractInProgress = false;
            emit acquisitionStopWanted();
        }
        if (flags_.selfTestStroke) {
            // A self-test stroke stopped on its way down: the motor is told
            // to stop. Driving the blade back up here would leave it without
            // the guard of the ticks, which are off now.
            flags_.selfTestStroke = false;
            if (boardRun_->motionDirection() == kMotionDown)
                boardRun_->stopBladeMotion();
        }
        endWaits();
        setButton(RunButton::Stop, false);
        finishRun();
        services_.feedback.updateStatusBar(QStringLiteral("Ready..."));
    } catch (const std::exception&) {
        services_.prompter.msgBox(QStringLiteral("Error while stopping the knife"), PromptButtons::Ok,
                                  PromptIcon::Exclamation, QStringLiteral("Knife Stop Error"));
    }
}

// A board run that reached its end before Stop: its test is shown and offered
// for saving (saved at once with Auto Save).
void RunController::offerBoardTestAtStop()
{
    emit chartRedrawWanted();
    setButton(RunButton::Stop, false);
    setButton(RunButton::Save, true);
    emit buttonFocusWanted(RunButton::Save);
    if (flags_.newTestData) {
        emit testerTabWanted(5);
        if (settings_.autoSave || services_.prompter.msgBox(QStringLiteral("Do you want to save this test?"),
                                                            PromptButtons::YesNo, PromptIcon::None,
                                                            QStringLiteral("Save Data"))
                                      == PromptAnswer::Yes)
            saveTestData();
        flags_.newTestData = false;
    }
    flags_.testEndReached = false;
}

void RunController::cbCancelTestClick()
{
    if (saveUnderWay())
        return;   // the test being saved stays
    finishRun();
    clearRxBuffer();
    flags_.multiTestActive = false;
    if (state_ == RunState::MultiTestWait)
        endWaits();
    setButton(RunButton::Cancel, true);
    // The test on screen is dropped: it can no longer be saved.
    flags_.newTestData = false;
    setButton(RunButton::Save, false);
    flags_.multiTestRemaining = std::int16_t(multiTestCycles());
}

void RunController::cbRetractKnifeClick()
{
    if (!settings_.enableMultitest)
        services_.prompter.msgBox(QStringLiteral("Please ensure that everyone is CLEAR OF THE BLADE and that the LOWER "
                                                 "CLAMP has been disengaged prior to clicking OK."));
    if (link_.serialLinkInUse) {
        clearRxBuffer();
        sendToDevice(QStringLiteral("R"));
    }
    setButton(RunButton::Stop, true);
    flags_.retractInProgress = true;
    flags_.suppressCapture = true;
    setState(RunState::Retracting);
}

void RunController::cbSelfTestClick(const QString& countText)
{
    const std::optional<int> count = typedWholeNumber(countText, 1, kMaxSelfTests);
    if (!count) {
        services_.prompter.msgBox(QStringLiteral("The number of self tests \"%1\" is not a whole number from 1 to %2.\r\n\r\n"
                                                 "Please correct it and try again.")
                                      .arg(countText)
                                      .arg(kMaxSelfTests),
                                  PromptButtons::Ok, PromptIcon::Exclamation, QStringLiteral("Self Test"));
        return;
    }
    flags_.selfTestRunning = true;
    flags_.newTestData = false;
    // A self-test cycle is no test: its "finished" report must not ask for a dump.
    flags_.awaitingTestData = false;
    if (flags_.liveForceOn)
        boardRun_->switchLiveForceOff();
    if (flags_.selfTestCount >= *count) {
        selfTestsDone();
        services_.feedback.statusBarReady();
        services_.feedback.resetProgressBar();
        return;
    }
    if (link_.serialLinkInUse)
        sendToDevice(QStringLiteral("F"));
    else
        flags_.selfTestStroke = true;   // the blade moves by the manual motions
    ++flags_.selfTestCount;
    services_.feedback.updateStatusBar(QStringLiteral("Self Testing...  Test %1 of %2")
                                           .arg(flags_.selfTestCount)
                                           .arg(countText));
    services_.feedback.setProgressBar(double(flags_.selfTestCount) / double(*count));
}

void RunController::selfTestsDone()
{
    flags_.selfTestCount = 0;
    flags_.selfTestRunning = false;
}

void RunController::boardTestFailed()
{
    flags_.testEndReached = false;
    flags_.newTestData = false;
    flags_.lastDumpBad = true;   // what was read so far is no test that can be saved
    flags_.captureActive = false;
    endWaits();   // the run is over: idle again
    setButton(RunButton::Stop, false);
    setButton(RunButton::Save, false);
    setButton(RunButton::Cancel, true);
    setButton(RunButton::Retract, true);
    finishRun();
}

void RunController::cbGetTestDataClick()
{
    if (saveUnderWay())
        return;   // its dump would take the place of the test being saved
    clearRxBuffer();
    beginCapture();
    analysis_.rawPoints.assign(1, DataPoint{});
    sendToDevice(QStringLiteral("D"));
}

void RunController::newTestScreen()
{
    const bool cadence = settings_.curDeviceModel == QLatin1String("Temvix");
    setRunKind(cadence ? TestKind::Cadence : TestKind::Sharpness);
    // Back from a roughness set-up the link is the tester's own again.
    configurePorts();
    emit preloadTimerStopWanted();
    setCaption(RunButton::Start, services_.translator.text(QStringLiteral("LVar_cb_start_sharp")));
    setCaption(RunButton::Stop, services_.translator.text(QStringLiteral("LVar_cb_stop")));
    setCaption(RunButton::Cancel, services_.translator.text(QStringLiteral("LVar_cb_canceltest")));
    setCaption(RunButton::Save, services_.translator.text(QStringLiteral("LVar_cb_savedata")));
    if (state_ == RunState::Idle)
        setButton(RunButton::Stop, false);   // nothing runs that could be stopped
    setButton(RunButton::Cancel, false);
    // A test on screen that is not stored yet stays savable.
    setButton(RunButton::Save, flags_.newTestData && !flags_.testSaved && canSaveNewTest());
    // A fresh installation has no model yet: Start says what is missing then.
    const QString& model = settings_.defaultDevice;
    if (!model.isEmpty() && model.left(3) != QLatin1String("EDG") && model != QLatin1String("Temvix"))
        services_.prompter.msgBox(services_.translator.text(QStringLiteral("Lvar_Incorrect_Device_for_test_msg")),
                                  PromptButtons::Ok, PromptIcon::None,
                                  services_.translator.text(QStringLiteral("Lvar_Incorrect_Device_for_test_Title")));
}

void RunController::showEditButtons(bool open)
{
    setCaption(RunButton::Cancel, services_.translator.text(QStringLiteral("Lvar_cancelupdate")));
    setButton(RunButton::Cancel, open);
    setCaption(RunButton::Save, services_.translator.text(QStringLiteral("Lvar_savedata_updatetest")));
    setButton(RunButton::Save, open);
}

bool RunController::saveTestData()
{
    const bool outermost = !saveUnderWay();
    const bool stored = saving_.saveTestData(*this);
    if (outermost)
        emit saveEnded();
    return stored;
}

void RunController::testStored()
{
    flags_.testSaved = true;
    setButton(RunButton::Save, true);
    setCaption(RunButton::Save, QStringLiteral("Test Saved"));
    setButton(RunButton::Cancel, false);
}

void RunController::testRecorded()
{
    services_.feedback.showDefaultPointer();
    testStored();
    emit storedTestLocked();
    if (settings_.enableMultitest) {
        clearRxBuffer();   // the sequence goes on from the run control
    } else if (runKind_ != TestKind::Roughness && !flags_.deviceEndReceived) {
        PromptAnswer a;
        do {
            a = services_.prompter.msgBox(QStringLiteral("Test has been saved.  Would you like to retract the blade now?"),
                                          PromptButtons::YesNo, PromptIcon::None, QStringLiteral("Retract the blade?"));
        } while (a != PromptAnswer::Yes && a != PromptAnswer::No);
        if (a == PromptAnswer::Yes) {
            clearRxBuffer();
            cbRetractKnifeClick();
        } else {
            finishRun();
        }
    } else {
        services_.prompter.popupMessage(QStringLiteral("Test has been saved."), 1.0, QStringLiteral("Save Successful"));
        finishRun();
    }
    if (settings_.acceptRejectMode)
        emit acceptRejectWindowWanted();   // the decision was made before the test was stored
}

void RunController::testInfoIncomplete()
{
    services_.feedback.showDefaultPointer();
    emit saveRefusedForInfo();
    switch (runKind_) {
    case TestKind::Sharpness:
    case TestKind::Wear:
        emit newTestScreenWanted();
        break;
    case TestKind::Roughness:
        boardRun_->roughness().mnuRoughTestClick();
        break;
    default:
        break;
    }
}

} // namespace talvo
