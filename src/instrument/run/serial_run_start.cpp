// The start of a test on a serial tester: the Start button, the wait for the
// identification, StartTest with its start command, and the state of the
// new-test screen's buttons.
#include "instrument/run/run_controller.h"

#include "instrument/board/board_run.h"
#include "instrument/run/run_numbers.h"
#include "analysis/points.h"
#include "common/services.h"
#include "store/settings_model.h"

namespace talvo {

namespace {
const QString kStartTest = QStringLiteral("Start Test");
const QString kCorrectModel = QStringLiteral("\r\n\r\nPlease correct the Device Model and try again");
// The largest std::int16_t value, so that a typed multi-test count fits multiTestRemaining.
constexpr int kMaxCount = 32767;
} // namespace

// ---- buttons ------------------------------------------------------------------

// Start, Retract and PreLoad on; no caption given yet.
RunButtons RunController::initialButtons()
{
    // Every other button keeps its default state from RunButtons.
    RunButtons buttons;
    for (RunButton b : {RunButton::Start, RunButton::Retract, RunButton::Preload})
        buttons[b].enabled = true;
    return buttons;
}

void RunController::setButton(RunButton b, bool enabled)
{
    // Every change emits the whole button set, not only the button that changed.
    buttons_[b].enabled = enabled;
    emit buttonsChanged(buttons_);
}

void RunController::setCaption(RunButton b, const QString& caption)
{
    buttons_[b].caption = caption;
    emit buttonsChanged(buttons_);
}

// Start is offered again under the language's caption; nothing runs that Stop could end.
void RunController::offerStartAgain()
{
    // The caption comes from the translator, unlike finishRun, which uses the fixed kStartTest
    // text.
    setCaption(RunButton::Start, services_.translator.text(QStringLiteral("LVar_cb_start_sharp")));
    setButton(RunButton::Start, true);
    setButton(RunButton::Stop, false);
}

void RunController::takeLanguageCaption(RunButton b, const QString& caption) { setCaption(b, caption); }

void RunController::finishRun()
{
    // Only the Start button is set here; Stop and the other buttons stay as the caller left them.
    setCaption(RunButton::Start, kStartTest);
    setButton(RunButton::Start, true);
    emit buttonFocusWanted(RunButton::Start);
}

void RunController::setRunKind(TestKind kind)
{
    runKind_ = kind;
    // The settings model keeps the kind's text, so the current test type follows every change of
    // kind.
    settings_.curTestType = QString::fromUtf8(testKindText(kind));
}

// ---- Start ----------------------------------------------------------------------

// The numbers typed in the settings that this start uses; false (the operator
// told) when one is not a whole number in range.
bool RunController::typedNumbersValid()
{
    // Returns false so each check can end with return refuse(...).
    auto refuse = [this](const QString& text) {
        services_.prompter.msgBox(text, PromptButtons::Ok, PromptIcon::Exclamation,
                                  QStringLiteral("Incorrect Test Settings"));
        return false;
    };
    // The cycle count is checked only when multi-test is enabled; "0", "-3" or "1e3" are refused
    // by typedWholeNumber.
    if (settings_.enableMultitest && !typedWholeNumber(settings_.cyclesMultitest, 1, kMaxCount))
        return refuse(QStringLiteral("The number of multi-test cycles \"%1\" is not a whole number from 1 to %2.\r\n\r\n"
                                     "Please correct it in the Options screen and try again.")
                          .arg(settings_.cyclesMultitest)
                          .arg(kMaxCount));
    // The cadence tester's start command carries these two numbers, so both must pass before Start
    // goes on.
    if (temvixProtocol()
        && (!typedWholeNumber(settings_.sampleFreq, 1, kMaxCount)
            || !typedWholeNumber(settings_.gripTestDuration, 1, kMaxCount)))
        return refuse(QStringLiteral("The sample rate \"%1\" and the test duration \"%2\" must be whole numbers from 1 to %3.\r\n\r\n"
                                     "Please correct them in the Options screen and try again.")
                          .arg(settings_.sampleFreq, settings_.gripTestDuration)
                          .arg(kMaxCount));
    return true;
}

void RunController::cbStartClick()
{
    // A disabled Start or a save still running drops the click without a message.
    if (!buttons_[RunButton::Start].enabled || saveUnderWay())
        return;
    if (state_ != RunState::Idle) {
        // A run is going on: a second one may not interleave with it.
        services_.prompter.msgBox(state_ == RunState::Retracting
                                      ? QStringLiteral("The blade is being retracted. Please wait until the tester "
                                                       "reports the end of the retract, or press Stop, then start "
                                                       "the test again.")
                                      : QStringLiteral("The tester is still busy. Please wait until it has "
                                                       "finished, then start the test again."),
                                  PromptButtons::Ok, PromptIcon::Information, QStringLiteral("Tester Busy"));
        return;
    }
    // Only the first three characters of the model are compared, so "EDG410e" passes the sharpness
    // check and "Temvix" passes as "Tem".
    const QString prefix = settings_.curDeviceModel.left(3);
    if (runKind_ == TestKind::Roughness && prefix != QLatin1String("RGS")) {
        services_.prompter.showMessage(
            QStringLiteral("justmessage"),
            QStringLiteral("You have tried to start a roughness test, but do not have an RGS Roughness Tester selected "
                           "under Device Model in the Options screen")
                + kCorrectModel);
        return;
    }
    if (runKind_ == TestKind::Sharpness && prefix != QLatin1String("EDG") && prefix != QLatin1String("Tem")) {
        services_.prompter.showMessage(
            QStringLiteral("justmessage"),
            QStringLiteral("You have tried to start a sharpness test, but do not have a EDG Sharpness Tester selected "
                           "under Device Model in the Options screen")
                + kCorrectModel);
        return;
    }
    // Runs after the model checks, so a wrong model is reported before any typed number.
    if (!typedNumbersValid())
        return;
    // The board and the cadence tester need no identification first.
    if (!link_.serialLinkInUse || temvixProtocol()) {
        // The host checks the test information and then calls startTest or startRefused.
        host_.startTest();
        return;
    }
    // The old identification is cleared and startAfterIdent is set before getVersion, so the reply
    // that comes back is the one taken for this start.
    flags_.deviceIdent.clear();
    flags_.startAfterIdent = true;
    setCaption(RunButton::Start, QStringLiteral("Connecting..."));
    setButton(RunButton::Start, false);
    setButton(RunButton::Stop, true);   // a start that waits for the tester can be given up
    getVersion();
    // A tester that never answers ends in identTimedOut, which offers Start again.
    armIdentTimeout();
}

void RunController::armIdentTimeout()
{
    // Each arming gets a new generation number; an earlier timeout sees a different number and
    // does nothing.
    const quint64 generation = ++identGeneration_;
    // Replaces the previous context object, which destroys it.
    identWait_ = std::make_unique<QObject>();
    services_.clock.callAfter(kIdentTimeoutMs, identWait_.get(), [this, generation] { identTimedOut(generation); });
}

// The identification that a start or a settings load waits for never came.
void RunController::identTimedOut(quint64 generation)
{
    // A timeout counts only if it is the latest one armed, the controller is still identifying and
    // a start or load is still waiting.
    if (generation != identGeneration_ || state_ != RunState::Identifying || !flags_.startAfterIdent)
        return;
    // Read before the flags are cleared, so the message can say whether a settings load or a test
    // was given up.
    const bool load = flags_.loadSettingsPending;
    // identAwaited stays set only while a port search is running.
    flags_.identAwaited = portSearchRunning();
    flags_.startAfterIdent = false;
    flags_.loadSettingsPending = false;
    setState(RunState::Idle);
    services_.feedback.showDefaultPointer();
    services_.feedback.statusBarReady();
    offerStartAgain();
    services_.prompter.msgBox(
        QStringLiteral("The tester did not answer the request for its identification.\r\n\r\n"
                       "Please check that it is connected and switched on, then try again.\r\n")
            + (load ? QStringLiteral("No settings have been sent to the tester.")
                    : QStringLiteral("No test has been started.")),
        PromptButtons::Ok, PromptIcon::Exclamation, QStringLiteral("No Answer From The Tester"));
}

// The tester never reported the end of the test it was started for.
void RunController::runTimedOut(quint64 generation)
{
    // The same generation rule as identTimedOut: a timeout armed for an earlier run is ignored.
    if (generation != runGeneration_ || state_ != RunState::Running)
        return;
    endWaits();
    // The multi-test sequence ends, so no further test follows.
    flags_.multiTestActive = false;
    setButton(RunButton::Stop, false);
    // Cancel is enabled after a timed-out run.
    setButton(RunButton::Cancel, true);
    finishRun();
    services_.feedback.statusBarReady();
    // Integer division: a kRunTimeoutMs of 90000 would show 90 seconds.
    services_.prompter.msgBox(QStringLiteral("The tester did not report the end of the test within %1 seconds.\r\n\r\n"
                                             "Please check the tester, then start the test again. No test has been "
                                             "saved.")
                                  .arg(kRunTimeoutMs / 1000),
                              PromptButtons::Ok, PromptIcon::Exclamation, QStringLiteral("No Answer From The Tester"));
}

// ---- StartTest ------------------------------------------------------------------

QString RunController::startCommand(int testLength) const
{
    // A test length of 1, 2 or 3 gives "T1", "T2" or "T3"; any other value, 0 included, gives the
    // plain "T".
    switch (testLength) {
    case 1: return QStringLiteral("T1");
    case 2: return QStringLiteral("T2");
    case 3: return QStringLiteral("T3");
    default: return QStringLiteral("T");
    }
}

void RunController::startTest(const StartRequest& request)
{
    const bool board = !link_.serialLinkInUse;
    // A board run checks what it needs (and the preload) before anything changes;
    // a save under way still stores the test on screen.
    if (saveUnderWay() || (board && !boardRun_->readyToStart())) {
        startRefused();
        return;
    }
    // Makes any identification timeout still pending a no-op, since its generation no longer
    // matches.
    ++identGeneration_;   // whatever identification was awaited has come
    flags_.multiTestActive = true;
    // Reload happens on the first Start after a sequence ended. With 3 cycles the count is
    // reloaded to 3 and becomes 2 below; the next two starts make it 1 and then 0.
    if (flags_.multiTestReload) {
        // typedNumbersValid keeps the typed count within 1..32767 when multi-test is on, so the
        // cast keeps the value.
        flags_.multiTestRemaining = std::int16_t(multiTestCycles());
        flags_.multiTestReload = false;
    }
    // The count is lowered for the test now starting and never goes below 0.
    flags_.multiTestRemaining = std::int16_t(std::max(0, flags_.multiTestRemaining - 1));

    setButton(RunButton::Stop, true);
    emit buttonFocusWanted(RunButton::Stop);
    setButton(RunButton::Start, false);
    setButton(RunButton::Cancel, false);
    setButton(RunButton::Save, false);
    setButton(RunButton::Preload, false);
    setCaption(RunButton::Save, services_.translator.text(QStringLiteral("LVar_cb_savedata_newtest")));
    // The new test counts as not yet saved, so confirmSaveAgain asks nothing for it.
    flags_.testSaved = false;
    flags_.testEndReached = false;
    flags_.newTestData = true;
    flags_.lastDumpBad = false;
    flags_.captureActive = true;
    // The capture starts again from a single default point.
    analysis_.rawPoints.assign(1, DataPoint{});
    // The kind is fixed for this capture even if runKind_ changes before the save.
    capturedKind_ = runKind_;
    if (board) {
        // The board run takes its points from board ticks; the state is set before testStarted is
        // emitted.
        setState(RunState::BoardRun);
        emit testStarted();
        boardRun_->startCapture();
    } else {
        // On the serial link the readings come as the dump, not from the acquisition timer.
        boardRun_->switchLiveForceOff();
        emit testStarted();
        startSerialTest(request);
    }
    // After the last test of a sequence, the next Start reloads the count from the settings.
    if (flags_.multiTestRemaining == 0)
        flags_.multiTestReload = true;
}

void RunController::startSerialTest(const StartRequest& request)
{
    if (temvixProtocol()) {
        // For example, a sample rate "100" and a duration "5" give "R100M5T"; trimming removes the
        // blanks typedWholeNumber allowed.
        sendStartCommand(QStringLiteral("R") + settings_.sampleFreq.trimmed() + QStringLiteral("M")
                         + settings_.gripTestDuration.trimmed() + QStringLiteral("T"));
        // Returns before showRunningStatus, so no running status is shown for this tester.
        return;
    }
    if (settings_.gripTester) {
        // A timed grip test: the tester is started the same way.
        clearRxBuffer();
        sendStartCommand(startCommand(request.testLength));
        return;
    }
    // Live readings are recorded again for this run.
    flags_.suppressCapture = false;
    // Only a sharpness run sends a start command from this branch; the Start caption shows which
    // test runs.
    if (runKind_ == TestKind::Sharpness) {
        setCaption(RunButton::Start, settings_.wearTestMode ? QStringLiteral("Wear Testing...")
                                                            : QStringLiteral("Sharpness Testing..."));
        sendStartCommand(startCommand(request.testLength));
    }
    showRunningStatus();
}

void RunController::showRunningStatus()
{
    if (!settings_.enableMultitest) {
        services_.feedback.updateStatusBar(QStringLiteral("Running Test..."));
        return;
    }
    // With 3 cycles and 2 left, the bar reads "Running Test 1 of 3...".
    services_.feedback.updateStatusBar(QStringLiteral("Running Test %1 of %2...")
                                           .arg(multiTestCycles() - flags_.multiTestRemaining)
                                           .arg(settings_.cyclesMultitest));
}

void RunController::startRefused()
{
    // Any identification timeout still pending is ignored from here on.
    ++identGeneration_;
    // A start that was waiting for the identification returns to Idle; other states are left as
    // they are.
    if (state_ == RunState::Identifying)
        setState(RunState::Idle);
    offerStartAgain();
}

} // namespace talvo
