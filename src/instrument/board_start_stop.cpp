// The board side of Start, Stop and Self Test.
#include "board_run.h"

#include "roughness_scan.h"
#include "run_controller.h"
#include "analysis/points.h"
#include "analysis/test_kind.h"
#include "common/number_text.h"
#include "common/numeric.h"
#include "common/services.h"
#include "store/settings_model.h"

#include <exception>

namespace talvo {

namespace {
// The longest timed grip test, in seconds.
constexpr double kMaxGripSeconds = 3600.0;
// A save question is asked again while it gets neither Yes nor No, a few times at most.
constexpr int kSaveQuestionTries = 10;
} // namespace

// The tick target of a timed grip test: sample rate × duration (both from the
// settings); false when either cannot be used (the operator was told).
bool BoardRun::gripTargetFromSettings()
{
    const auto typed = cLocaleNumber(settings_.gripTestDuration);
    const auto seconds = typed ? csng(*typed) : std::nullopt;
    const float target = seconds ? float(link().sampleRateHz) * *seconds : 0.0f;
    if (!seconds || *seconds <= 0.0f || double(*seconds) > kMaxGripSeconds || !(target >= 1.0f)) {
        services_.prompter.msgBox(
            QStringLiteral("The grip test duration \"%1\" cannot be used: it must be a number of seconds above 0 "
                           "and at most %2, long enough for one reading.\r\n\r\nPlease correct it in the Settings.")
                .arg(settings_.gripTestDuration)
                .arg(kMaxGripSeconds),
            PromptButtons::Ok, PromptIcon::Exclamation, QStringLiteral("Grip Test"));
        return false;
    }
    gripDurationS_ = *seconds;
    tickTarget_ = double(target);
    tickCount_ = 0;
    return true;
}

bool BoardRun::startTest()
{
    if (link().serialLinkInUse)
        return false;
    const TestKind kind = testKindFromText(settings_.curTestType.toStdString());
    const bool grip = settings_.gripTester;
    const bool scan = kind == TestKind::Roughness && !grip;
    // What the run needs is checked before anything changes.
    if (!scan && !sampleRateUsable())
        return false;
    if (grip && !gripTargetFromSettings())
        return false;
    if (kind == TestKind::Sharpness && !grip && !runPreloadCheck())
        return false;

    emit controlEnabledChanged(BoardControl::Stop, true);
    for (const BoardControl c : {BoardControl::Start, BoardControl::Cancel, BoardControl::Save, BoardControl::Preload})
        emit controlEnabledChanged(c, false);
    RunFlags& f = flags();
    f.testSaved = false;
    f.newTestData = true;
    f.captureActive = true;
    f.suppressCapture = false;
    analysis_.rawPoints.assign(1, DataPoint{});
    capturedPointCount_ = 0;
    controller_.setState(RunState::BoardRun);
    emit testStarted();

    gripRunning_ = false;
    if (scan) {
        stopAcquisition();
        f.liveForceOn = false;
        roughness_->runRoughnessTest();
        return true;
    }
    if (!startAcquisition(grip))
        return false;
    gripRunning_ = grip;
    if (grip)
        controller_.boardReader().setDaqGain();
    return true;
}

void BoardRun::cbStopClick()
{
    try {
        stopRunChecked();
    } catch (const std::exception&) {
        services_.prompter.msgBox(QStringLiteral("Error while stopping the knife"), PromptButtons::Ok,
                                  PromptIcon::Exclamation, QStringLiteral("Knife Stop Error"));
    }
}

void BoardRun::stopRunChecked()
{
    RunFlags& f = flags();
    f.captureActive = false;
    gripRunning_ = false;
    emit controlEnabledChanged(BoardControl::Retract, true);
    stopAcquisition();
    if (link().serialLinkInUse)
        controller_.sendToDevice(QStringLiteral("S"));
    else if (motorMoving_ || (selfTestStroke_ && motionDirection_ == kMotionDown))
        // A self-test stroke on its way down stops where it is: a retract
        // would run without its travel guard, the timer being off now.
        writeMotorStop();
    f.multiTestRemaining = 1;
    f.multiTestActive = false;
    emit controlEnabledChanged(BoardControl::Cancel, true);
    if (f.testEndReached && !f.testSaved) {
        emit chartRedrawWanted();
        emit controlEnabledChanged(BoardControl::Stop, false);
        emit controlEnabledChanged(BoardControl::Save, true);
        emit saveFocusWanted();
        if (f.newTestData) {
            emit testerTabWanted(5);
            offerSave();
        }
        f.newTestData = false;
        f.testEndReached = false;
    }
    if (f.retractInProgress) {
        f.retractInProgress = false;
        stopAcquisition();
    }
    selfTestStroke_ = false;
    endBoardRunState();
    services_.feedback.UpdateStatusBar(QStringLiteral("Ready..."));
}

void BoardRun::endBoardRunState()
{
    if (controller_.state() == RunState::BoardRun)
        controller_.setState(RunState::Idle);
}

// The test that reached its end is saved at once with automatic saving, else
// when the operator says Yes.
void BoardRun::offerSave()
{
    if (settings_.autoSave) {
        controller_.host().saveTestData();
        return;
    }
    for (int i = 0; i < kSaveQuestionTries; ++i) {
        const PromptAnswer a = services_.prompter.msgBox(QStringLiteral("Do you want to save this test?"),
                                                         PromptButtons::YesNo, PromptIcon::None,
                                                         QStringLiteral("Save Data"));
        if (a == PromptAnswer::Yes)
            controller_.host().saveTestData();
        if (a == PromptAnswer::Yes || a == PromptAnswer::No)
            return;
    }
}

void BoardRun::cbSelfTestClick(const QString& countText)
{
    RunFlags& f = flags();
    selfTestCountText_ = countText;
    f.selfTestRunning = true;
    f.newTestData = false;
    if (acquisition_.isActive())
        cbPreloadClick();
    const double wanted = cLocaleNumber(countText).value_or(0.0);
    if (double(f.selfTestCount) >= wanted) {
        f.selfTestRunning = false;
        f.selfTestCount = 0;
        services_.feedback.StatusBarReady();
        services_.feedback.ResetProgressBar();
        return;
    }
    if (link().serialLinkInUse)
        controller_.sendToDevice(QStringLiteral("F"));
    else
        selfTestStroke_ = true;
    ++f.selfTestCount;
    services_.feedback.UpdateStatusBar(
        QStringLiteral("Self Testing...  Test %1 of %2").arg(f.selfTestCount).arg(countText));
    services_.feedback.SetProgressBar(double(f.selfTestCount) / wanted);
}

} // namespace talvo
