// The multi-test sequence: after a retract ended (or a dump followed the
// tester's end report) the next test starts 2 s later, until none remain.
// The gap is a timed call: Stop or Cancel during it drop the pending start.
#include "instrument/run/run_controller.h"

#include "instrument/run/run_numbers.h"
#include "common/services.h"
#include "store/settings_model.h"

namespace talvo {

// The tests of a sequence as the settings give them: 0 when the count typed
// is not a whole number from 0 to 32767.
int RunController::multiTestCycles() const
{
    return typedWholeNumber(settings_.cyclesMultitest, 0, 32767).value_or(0);
}

void RunController::multiTestSettingsChanged() { flags_.multiTestRemaining = std::int16_t(multiTestCycles()); }

// The test stays on screen for Save; the tester's end of retract (or the end
// of the dump) then ends the run instead of starting the next test, and the
// next Start begins a whole sequence again.
bool RunController::testNotStored()
{
    if (!(settings_.enableMultitest && flags_.multiTestActive))
        return false;
    flags_.multiTestActive = false;
    flags_.multiTestReload = true;
    return true;
}

// Whether a multi-test check is to follow the dump being handled: the framer
// hands one over after a dump when the tester sent its end report.
bool RunController::multiTestCheckDue() const
{
    return flags_.deviceEndReceived;
}

// A tester that reports the end of a test without its end report has not
// retracted the blade: the sequence goes on from the end of a retract, which
// the operator is asked for. The last test of a sequence ends it at once.
void RunController::multiTestAwaitsRetract()
{
    if (flags_.multiTestRemaining < 1) {
        multiTestCheck();
        return;
    }
    const int done = multiTestCycles() - flags_.multiTestRemaining;
    const QString total = settings_.cyclesMultitest.trimmed();
    setButton(RunButton::Stop, true);   // Stop ends the sequence here
    services_.feedback.updateStatusBar(
        QStringLiteral("Test %1 of %2 done: retract the blade to go on...").arg(done).arg(total));
    services_.prompter.msgBox(
        QStringLiteral("The tester ended test %1 of %2 without retracting the blade, so the next test cannot start "
                       "by itself.\r\n\r\nPlease retract the blade (Retract Blade): test %3 of %2 starts when the "
                       "retract has ended. Stop ends the multi-test sequence.")
            .arg(done)
            .arg(total)
            .arg(done + 1),
        PromptButtons::Ok, PromptIcon::Information, QStringLiteral("Multi-Test"));
}

// The end of the gap: the next test starts, once a save that waits for the
// database (Save pressed again in the gap) has ended.
void RunController::startNextOfSequence(quint64 generation)
{
    if (generation != multiGeneration_ || state_ != RunState::MultiTestWait)
        return;   // stopped or cancelled meanwhile
    if (saveUnderWay()) {
        connect(
            this, &RunController::saveEnded, this, [this, generation] { startNextOfSequence(generation); },
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
        return;
    }
    setState(RunState::Idle);
    host_.startTest();
}

void RunController::multiTestCheck()
{
    flags_.retractInProgress = false;
    if (settings_.enableMultitest && flags_.multiTestActive) {
        flags_.multiTestActive = false;
        if (flags_.multiTestRemaining < 1) {
            services_.feedback.updateStatusBar(QStringLiteral("Multi-tests complete. Ready..."));
            finishRun();
            setButton(RunButton::Stop, false);
            services_.feedback.statusBarReady();
            clearRxBuffer();
            setState(RunState::Idle);
            services_.prompter.showMessage(QStringLiteral("justmessage"), QStringLiteral("Multi-Testing Complete"));
            return;
        }
        clearRxBuffer();
        setState(RunState::MultiTestWait);
        setButton(RunButton::Stop, true);   // the operator may end the sequence during the gap
        const quint64 generation = ++multiGeneration_;
        services_.clock.callAfter(kMultiTestGapMs, this, [this, generation] { startNextOfSequence(generation); });
        return;
    }
    finishRun();
    setButton(RunButton::Stop, false);
    services_.feedback.statusBarReady();
    clearRxBuffer();
    setState(RunState::Idle);
}

} // namespace talvo
