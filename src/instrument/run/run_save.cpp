/*
 * Saves the test just captured, as the run controller asks. saveTestData refuses a second save
 * while one is under way and needs test information in force. It then asks before storing a test
 * again, stops the board's acquisition, refuses an empty or damaged capture, and hands the test to
 * the recorder. recorded maps the recorder's failed step onto the run controller's calls and the
 * message shown. The hourglass is shown for the checks and the recording, and the default pointer
 * comes back before any message box.
 */
#include "instrument/run/run_save.h"

#include "analysis/points.h"
#include "common/prompts.h"
#include "common/services.h"
#include "instrument/board/board_run.h"
#include "instrument/run/run_controller.h"
#include "store/settings_model.h"

#include <QScopedValueRollback>

namespace talvo {

namespace {
// Title of every box that reports a failed recording.
const QString kSaveErrorTitle = QStringLiteral("Data Save Error");
// Appended to a store failure's description only when RunController::testNotStored returns true.
const QString kSequenceStopped = QStringLiteral("\r\n\r\nThe multi-test sequence has stopped.");
} // namespace

RunSave::RunSave(Services& services, const SettingsModel& settings, const AnalysisState& analysis,
                 TestRecorder& recorder, TestInfoSource& info)
    : services_(services), settings_(settings), analysis_(analysis), recorder_(recorder), info_(info)
{
}

bool RunSave::saveTestData(RunController& run)
{
    // saving_ stays true for the whole call, including while the recorder waits, so a second press
    // returns here at once and stores nothing twice.
    if (saving_)
        return false;   // Save pressed again while the save waits for the database
    // Sets saving_ and puts it back to false on every return below, early ones included.
    const QScopedValueRollback<bool> saving(saving_, true);
    const std::optional<TestInfoInForce> info = info_.testInfoInForce();
    // Without test information in force nothing is stopped or prompted; the information is checked
    // before the operator is asked to save again.
    if (!info || !confirmSaveAgain(run))
        return false;
    // Acquisition stops before the data checks, so it stays stopped even when the save is then
    // refused.
    run.boardRun().stopAcquisition();
    services_.feedback.showHourglass();
    // The recorder runs only after hasTestToSave passes, because the && stops at the first false.
    const bool stored = hasTestToSave(run) && recorded(run, recorder_.record(run.capturedKind(), *info));
    services_.feedback.showDefaultPointer();
    return stored;
}

// A test stored already is stored again only when the operator says so.
bool RunSave::confirmSaveAgain(RunController& run)
{
    // No prompt is given for a test not yet saved, or whenever multi-test is enabled.
    if (!run.flags().testSaved || settings_.enableMultitest)
        return true;
    return services_.prompter.msgBox(QStringLiteral("This test has already been saved.\r\n\n"
                                                    "Are you sure you want to save it again?"),
                                     PromptButtons::YesNo)
           == PromptAnswer::Yes;
}

bool RunSave::hasTestToSave(RunController& run)
{
    // An upperBound below 2 counts as having no test to save.
    if (upperBound(analysis_.rawPoints) < 2) {
        // Each refusal tells the run controller first, then resets the pointer and shows its box.
        run.testNotStored();
        services_.feedback.showDefaultPointer();
        services_.prompter.msgBox(QStringLiteral("There is no test data to save!"), PromptButtons::Ok,
                                  PromptIcon::Information, QStringLiteral("No Test Data"));
        return false;
    }
    if (!run.canSaveNewTest()) {
        run.testNotStored();
        services_.feedback.showDefaultPointer();
        services_.prompter.msgBox(QStringLiteral("The test data received from the device is damaged or incomplete "
                                                 "and cannot be saved.\r\n\r\nPlease run the test again."),
                                  PromptButtons::Ok, PromptIcon::Exclamation, QStringLiteral("Test Data Error"));
        return false;
    }
    return true;
}

// What the recording came to: the run goes on after a stored test; a failed
// step is told.
bool RunSave::recorded(RunController& run, const RecordResult& result)
{
    // One case for each recorder step; only RecordStep::None counts as stored.
    switch (result.failedStep) {
    case RecordStep::None:
        run.testRecorded();
        return true;
    case RecordStep::IncompleteInfo:
        run.testNotStored();
        // Incomplete information gets no box here; the run controller's testInfoIncomplete handles
        // it.
        run.testInfoIncomplete();
        return false;
    case RecordStep::Evaluating:
        run.testNotStored();
        // result.step carries the whole message for an evaluation failure.
        services_.prompter.msgBox(result.step, PromptButtons::Ok, PromptIcon::Exclamation, kSaveErrorTitle);
        return false;
    case RecordStep::Decision:
    case RecordStep::Connection:
    case RecordStep::Statement:
        // Decision, connection and statement failures share one box, built by saveError from the
        // step and the description.
        saveError(result.step, result.description + (run.testNotStored() ? kSequenceStopped : QString()));
        return false;
    }
    // Reached only for a failedStep value outside the cases above.
    return false;
}

void RunSave::saveError(const QString& step, const QString& description)
{
    services_.feedback.showDefaultPointer();
    services_.prompter.msgBox(QStringLiteral("Error Saving Data: ") + step + QStringLiteral("\r\n") + description,
                              PromptButtons::Ok, PromptIcon::Exclamation, kSaveErrorTitle);
}

} // namespace talvo
