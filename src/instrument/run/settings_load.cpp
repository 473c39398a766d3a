// Loading the model settings (and a serial number) into a tester, one
// character per command with fixed gaps, and the calibration commands. The
// gaps are timed calls; the load ends at the first character that cannot be
// sent, and cannot run twice or beside a test.
#include "instrument/run/run_controller.h"

#include "instrument/run/run_numbers.h"
#include "instrument/run/settings_upload.h"
#include "common/services.h"
#include "store/settings_model.h"

namespace talvo {

namespace {
// Title of every box about a settings load.
const QString kLoadTitle = QStringLiteral("Load Device Settings");
} // namespace

void RunController::prepareForLoadSettings()
{
    // A load is refused outside Idle, so it never runs beside a test or another load.
    if (state_ != RunState::Idle) {
        services_.prompter.msgBox(QStringLiteral("The settings cannot be loaded into the tester while a test or "
                                                 "another settings load is running."),
                                  PromptButtons::Ok, PromptIcon::Exclamation, kLoadTitle);
        return;
    }
    // Both flags are set before getVersion, so the identification reply leads to the load rather
    // than to a test.
    flags_.startAfterIdent = true;
    flags_.loadSettingsPending = true;
    // Only Start is disabled here; Stop is not offered as it is for a test start.
    setButton(RunButton::Start, false);
    getVersion();
    armIdentTimeout();
}

// The serial number typed by the operator; std::nullopt when the box was cancelled.
std::optional<QString> RunController::askSerialNumber()
{
    // Asks again after each invalid entry until a valid number is typed or the box is cancelled.
    for (;;) {
        const std::optional<QString> typed = services_.prompter.inputBox(
            QStringLiteral("Please enter the serial number"), QStringLiteral("Serial Number"),
            QStringLiteral("00000000"));
        if (!typed)
            return std::nullopt;
        if (validSerialNumber(*typed))
            return *typed;
        services_.prompter.msgBox(QStringLiteral("The serial number \"%1\" is not valid: it holds one to eight digits "
                                                 "and nothing else.")
                                      .arg(*typed),
                                  PromptButtons::Ok, PromptIcon::Exclamation, QStringLiteral("Serial Number"));
    }
}

void RunController::loadEdgSettings()
{
    // Invalidates the identification timeout that prepareForLoadSettings armed.
    ++identGeneration_;
    // Identifying is allowed, because the load normally follows the identification it waited for.
    if (state_ != RunState::Idle && state_ != RunState::Identifying) {
        services_.prompter.msgBox(QStringLiteral("The settings cannot be loaded into the tester while a test or "
                                                 "another settings load is running."),
                                  PromptButtons::Ok, PromptIcon::Exclamation, kLoadTitle);
        return;
    }
    // The groups are built for the default device, which may differ from the current device model.
    loadModel_ = settings_.defaultDevice;
    std::optional<QString> serial;
    if (flags_.loadSerialNumber)
        serial = askSerialNumber().value_or(QString());   // Cancel: the group "ns" goes out alone
    const std::vector<QString> groups = deviceSettingsGroups(loadModel_, serial);

    loadSteps_.clear();
    for (std::size_t g = 0; g < groups.size(); ++g) {
        // For "EDG520e" with no serial the groups are "ps11", "os11" and "[s01880188", each
        // character a step of its own.
        const bool serialGroup = groups[g].startsWith(QLatin1String("ns"));
        for (qsizetype i = 0; i < groups[g].size(); ++i) {
            // The first character of the serial group waits kSerialFirstGapMs after it; every
            // other character waits kSettingsCharGapMs.
            LoadStep step{groups[g][i], i == 0 && serialGroup ? kSerialFirstGapMs : kSettingsCharGapMs};
            // The last character of each group except the final one also waits kSettingsGroupGapMs
            // before the next group.
            if (i == groups[g].size() - 1 && g + 1 < groups.size())
                step.delayAfterMs += kSettingsGroupGapMs;
            loadSteps_.push_back(step);
        }
    }
    loadNext_ = 0;
    setState(RunState::LoadingSettings);
    setButton(RunButton::Start, false);
    services_.feedback.updateStatusBar(QStringLiteral("Loading settings for ") + loadModel_);
    services_.feedback.setProgressBar(0.0);
    const quint64 generation = ++loadGeneration_;
    // Even the first character goes out on a timed call, so this function returns before anything
    // is sent.
    services_.clock.callAfter(0, this, [this, generation] { loadNextCharacter(generation); });
}

void RunController::loadNextCharacter(quint64 generation)
{
    // A load stopped or restarted meanwhile has a new generation or another state, and its pending
    // call does nothing.
    if (generation != loadGeneration_ || state_ != RunState::LoadingSettings)
        return;   // stopped meanwhile
    if (loadNext_ >= loadSteps_.size()) {
        endSettingsLoad();
        return;
    }
    const LoadStep step = loadSteps_[loadNext_++];
    // sendToDevice reports no result, so a failure is seen as a change in sendFailures_.
    const int failuresBefore = sendFailures_;
    clearRxBuffer();
    sendToDevice(QString(step.c));
    if (sendFailures_ != failuresBefore) {
        // loadNext_ was already advanced, so it is the 1-based position of the character that
        // failed, as in "character 3 of 10".
        endSettingsLoad(QStringLiteral("The settings could not be sent to the tester: character %1 of %2 did not go "
                                       "out.\r\n\r\nThe tester has not received all of its settings; please load them "
                                       "again once it is connected.")
                            .arg(loadNext_)
                            .arg(loadSteps_.size()));
        return;
    }
    // After 5 of 20 characters the bar stands at 0.25.
    services_.feedback.setProgressBar(double(loadNext_) / double(loadSteps_.size()));
    services_.clock.callAfter(step.delayAfterMs, this, [this, generation] { loadNextCharacter(generation); });
}

void RunController::endSettingsLoad(const QString& failure)
{
    // The new generation makes any character call still queued return at once.
    ++loadGeneration_;
    loadSteps_.clear();
    loadNext_ = 0;
    flags_.loadSettingsPending = false;
    flags_.loadSerialNumber = false;
    // Only a running load returns to Idle; any other state is kept.
    if (state_ == RunState::LoadingSettings)
        setState(RunState::Idle);
    setButton(RunButton::Start, true);
    services_.feedback.resetProgressBar();
    services_.feedback.statusBarReady();
    // An empty failure text means the load ended normally, so no box is shown.
    if (!failure.isEmpty())
        services_.prompter.msgBox(failure, PromptButtons::Ok, PromptIcon::Exclamation, kLoadTitle);
}

// The calibration commands are single characters sent straight to the tester.
void RunController::cbCalibZeroClick() { sendToDevice(QStringLiteral("0")); }

void RunController::cbCalib2kgClick() { sendToDevice(QStringLiteral("2")); }

} // namespace talvo
