// The board side of a test's start: what it needs checked first, and how the
// capture begins once the run control has started the test.
#include "instrument/board/board_run.h"

#include "instrument/board/roughness_scan.h"
#include "instrument/run/run_controller.h"
#include "analysis/knife_test_kind.h"
#include "common/number_text.h"
#include "common/numeric.h"
#include "common/services.h"
#include "store/settings_model.h"

namespace talvo {

namespace {
// The longest timed grip test, in seconds.
constexpr double kMaxGripSeconds = 3600.0;
} // namespace

// The tick target of a timed grip test: sample rate × duration (both from the
// settings); false when either cannot be used (the operator was told).
bool BoardRun::gripTargetFromSettings()
{
    const auto typed = cLocaleNumber(settings_.gripTestDuration);
    const auto seconds = typed ? csng(*typed) : std::nullopt;
    const float target = seconds ? toSingle(link().sampleRateHz) * *seconds : 0.0f;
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
    return true;
}

bool BoardRun::readyToStart()
{
    if (roughness_->running())
        return false;
    const bool grip = settings_.gripTester;
    const bool scan = controller_.runKind() == TestKind::Roughness && !grip;
    if (!scan && !sampleRateUsable())
        return false;
    if (grip && !gripTargetFromSettings())
        return false;
    if (controller_.runKind() == TestKind::Sharpness && !grip && !runPreloadCheck())
        return false;
    return true;
}

void BoardRun::startCapture()
{
    const bool grip = settings_.gripTester;
    capturedPointCount_ = 0;
    controller_.suppressCapture(false);
    gripRunning_ = false;
    if (!grip && controller_.runKind() == TestKind::Roughness) {
        switchLiveForceOff();
        roughness_->runRoughnessTest();
        return;
    }
    tickCount_ = 0;
    if (!startAcquisition(grip))
        return;
    gripRunning_ = grip;
    if (grip)
        controller_.boardReader().setDaqGain();
}

// The run control's stop handling (cb_stop_Click): the timer off (and with
// it the motor), a test that reached its end offered for saving.
void BoardRun::stopRun() { controller_.cbStopClick(); }

} // namespace talvo
