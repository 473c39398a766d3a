/*
 * Saves the test just run. saveTestData asks before a repeat save, stops acquisition, checks that
 * there is usable data, and scores the test so that its score appears in the panel's score box. It
 * then checks the entered information and calls storeTest. storeTest builds its own CurveAnalysis
 * over the same AnalysisState, reads the accept/reject decision from the score box text, builds
 * the row from the panel fields, the settings and the decision, and inserts the row with its
 * points. Because of that, scoreTest must run before storeTest. afterStore then locks the entry
 * and moves the run on according to the mode.
 */
#include "shell/test_saver.h"

#include "analysis/analysis.h"
#include "common/numeric.h"
#include "instrument/accept_reject.h"
#include "instrument/board_run.h"
#include "instrument/roughness_scan.h"
#include "instrument/run_controller.h"
#include "shell/analysis_bridge.h"
#include "store/database.h"
#include "store/settings_model.h"
#include "store/test_writer.h"
#include "testinfo/new_test_panel.h"
#include "testinfo/test_info_check.h"

#include <QLineEdit>
#include <QTimer>

#include <cmath>
#include <exception>

namespace talvo {

namespace {
// Title of both the exception message in saveTestData and every saveError box.
const QString kSaveErrorTitle = QStringLiteral("Data Save Error");

// Formats with 'g' and 7 significant digits, so for example 3.14159274f is shown as "3.141593".
QString floatText(float v) { return QString::number(double(v), 'g', 7); }
} // namespace

// The custom fields are taken by position: Custom1 goes to info.custom[0] and Custom9 to
// info.custom[8].
NewTestInfo newTestInfoFrom(const NewTestPanel& panel)
{
    NewTestInfo info;
    info.date = panel.testDate();
    info.time = panel.testTime();
    info.person = panel.fieldText(InfoField::Person);
    info.blade = panel.fieldText(InfoField::Blade);
    info.bladeCondition = panel.fieldText(InfoField::BladeCondition);
    const InfoField custom[] = {InfoField::Custom1, InfoField::Custom2, InfoField::Custom3,
                                InfoField::Custom4, InfoField::Custom5, InfoField::Custom6,
                                InfoField::Custom7, InfoField::Custom8, InfoField::Custom9};
    for (std::size_t i = 0; i < info.custom.size(); ++i)
        info.custom[i] = panel.fieldText(custom[i]);
    info.ignoreTip = panel.ignoreTip();
    info.memo = panel.fieldText(InfoField::Memo);
    return info;
}

TestSaver::TestSaver(const Parts& parts) : p_(parts) {}

bool TestSaver::saveTestData()
{
    // A declined repeat save returns before acquisition is stopped, so nothing changes.
    if (!confirmSaveAgain())
        return false;
    p_.boardRun.stopAcquisition();
    p_.services.feedback.showHourglass();
    // stored stays false on every path except a true result from storeTest. An exception thrown
    // while scoring, checking or storing shows the error box and returns false.
    bool stored = false;
    try {
        if (hasTestToSave()) {
            scoreTest();
            // The information is checked after scoring, so a refused save still leaves the new
            // score shown. The screen is set up again and the test stays on screen to be saved
            // later.
            if (checkTestDataValid(p_.panel)) {
                stored = storeTest();
            } else {
                p_.services.feedback.showDefaultPointer();
                p_.services.prompter.msgBox(incompleteInfoMessage(IncompleteInfoCase::Saving), PromptButtons::Ok,
                                            PromptIcon::Information, incompleteInfoTitle(IncompleteInfoCase::Saving));
                setUpScreenAgain();
            }
        }
    } catch (const std::exception&) {
        p_.services.prompter.msgBox(QStringLiteral("Error evaluating validity of test data"), PromptButtons::Ok,
                                    PromptIcon::Exclamation, kSaveErrorTitle);
    }
    // Restores the pointer on every exit once the hourglass was shown. The earlier resets happen
    // before each message box so that no box appears under the hourglass.
    p_.services.feedback.showDefaultPointer();
    return stored;
}

// A test stored already is stored again only when the operator says so.
bool TestSaver::confirmSaveAgain()
{
    // A first save, or any save in multitest mode, goes ahead without asking. Otherwise only an
    // explicit Yes allows the test to be saved again.
    if (!p_.controller.flags().testSaved || p_.settings.enableMultitest)
        return true;
    return p_.services.prompter.msgBox(QStringLiteral("This test has already been saved.\r\n\n"
                                                      "Are you sure you want to save it again?"),
                                       PromptButtons::YesNo)
           == PromptAnswer::Yes;
}

bool TestSaver::hasTestToSave()
{
    // An upper bound under 2 on the raw points counts as no data at all.
    if (upperBound(p_.analysis.rawPoints) < 2) {
        p_.services.feedback.showDefaultPointer();
        p_.services.prompter.msgBox(QStringLiteral("There is no test data to save!"), PromptButtons::Ok,
                                    PromptIcon::Information, QStringLiteral("No Test Data"));
        return false;
    }
    // The controller can refuse data that it received damaged or incomplete, even when there are
    // enough points.
    if (!p_.controller.canSaveNewTest()) {
        p_.services.feedback.showDefaultPointer();
        p_.services.prompter.msgBox(QStringLiteral("The test data received from the device is damaged or incomplete "
                                                   "and cannot be saved.\r\n\r\nPlease run the test again."),
                                    PromptButtons::Ok, PromptIcon::Exclamation, QStringLiteral("Test Data Error"));
        return false;
    }
    return true;
}

AnalysisContext TestSaver::analysisContext() const
{
    RunHost& host = p_.host;
    // The context comes from the settings, the run flags, the host's translation callback and the
    // panel's ignore-tip setting.
    AnalysisContext c = analysisContextFor(
        p_.settings, p_.controller.flags(), [&host](const QString& key) { return host.translate(key); },
        p_.panel.ignoreTip());
    // The kind of the test just run, whatever the results list filters by.
    c.curTestType = p_.controller.runKind();
    // What is saved is always the test just run, also when a board run's
    // stop has stopped holding it as the new test (its save was declined).
    c.newTestData = true;
    return c;
}

// The score of the test, shown in the score box.
void TestSaver::scoreTest()
{
    const AnalysisContext context = analysisContext();
    CurveAnalysis a(p_.analysis, context, p_.notifier);
    // Roughness and grip tests show the plain average score. Sharpness and wear tests show the
    // knife score for the current score type. Cadence and other kinds are not scored.
    switch (p_.controller.runKind()) {
    case TestKind::Roughness:
    case TestKind::Grip:
        a.detectPeaks();
        a.generateScores(context.curTestType);
        p_.panel.scoreBox()->setText(QString::number(a.averageScore()));
        break;
    case TestKind::Sharpness:
    case TestKind::Wear: {
        a.detectPeaks();
        a.generateScores(context.curTestType);
        // calculateKnifeScore gets a pointer to this local copy, so whatever it writes there never
        // reaches the panel.
        bool ignoreTip = p_.panel.ignoreTip();
        const float shown = a.calculateKnifeScore(&ignoreTip, p_.settings.curScoreType.toStdString());
        p_.panel.scoreBox()->setText(floatText(shown));
        break;
    }
    default:
        break;   // not scored: the score box keeps its text
    }
}

// After a save refused for its information, the screen of the kind in hand
// is set up again; the test stays on screen to be saved once it is complete.
void TestSaver::setUpScreenAgain()
{
    // Cadence and other kinds get no set-up. Sharpness and wear tests get one only when
    // setNewTestScreen was given a callback.
    switch (p_.controller.runKind()) {
    case TestKind::Sharpness:
    case TestKind::Wear:
        if (newTestScreen_)
            newTestScreen_();
        break;
    case TestKind::Roughness:
        p_.boardRun.roughness().mnuRoughTestClick();
        break;
    default:
        break;
    }
}

void TestSaver::saveError(const QString& step, const QString& description)
{
    p_.services.feedback.showDefaultPointer();
    p_.services.prompter.msgBox(QStringLiteral("Error Saving Data: ") + step + QStringLiteral("\r\n") + description,
                                PromptButtons::Ok, PromptIcon::Exclamation, kSaveErrorTitle);
}

bool TestSaver::storeTest()
{
    // This is a new analysis over the same state, not the one scoreTest used, so the stored scores
    // are computed again from the points.
    const AnalysisContext context = analysisContext();
    CurveAnalysis a(p_.analysis, context, p_.notifier);
    const TestKind kind = p_.controller.runKind();
    NewTestScores scores;
    // A roughness test keeps the mean score it showed, as re-scoring gives it.
    if (kind == TestKind::Roughness)
        scores.score = toSingle(a.averageScore());
    else if (kind != TestKind::Cadence && kind != TestKind::Other)
        scores.score = a.calculateKnifeScore(nullptr, std::string("Average"));
    scores.preload = a.calculatePreload(1);

    // The decision on the score just shown goes into the stored test.
    const QString shown = p_.panel.scoreBox()->text();
    // The decision is parsed from the score box text. A text that is not a number stops the save
    // before the database is touched.
    if (!p_.decision.makeAcceptRejectDecision(shown)) {
        saveError(QStringLiteral("Error setting variables"),
                  QStringLiteral("The result \"%1\" is not a number.").arg(shown));
        return false;
    }

    NewTestContext c;
    c.runKind = kind;
    c.roughnessTester = p_.settings.roughnessTester;
    c.gripTester = p_.settings.gripTester;
    c.wearMode = p_.settings.wearTestMode;
    c.deviceModel = p_.settings.defaultDevice;
    c.acceptanceMode = p_.settings.acceptRejectMode;
    c.acceptLimit = p_.settings.acceptLimit;
    // Read after makeAcceptRejectDecision, so the decision stored is the one just made.
    c.acceptDecision = p_.decision.storedDecision();
    c.scoreType = p_.settings.curScoreType;
    const NewTestRow row = newTestRow(newTestInfoFrom(p_.panel), c, p_.analysis, scores);

    // The connection is opened for this save only and is closed right after the insert, whether
    // the insert worked or not.
    if (!p_.database.openDBaseConnection()) {
        saveError(QStringLiteral("Error establishing database connection"),
                  QStringLiteral("The test database could not be opened."));
        return false;
    }
    QString error;
    const std::optional<qint64> id = insertTestWithPoints(p_.database, row, p_.analysis.rawPoints, 1, &error);
    p_.database.closeDBaseConnection();
    if (!id) {
        saveError(QStringLiteral("Error executing SQL statement when saving test info"),
                  error + QStringLiteral("\r\n\r\nThe test has not been stored; it is still on screen and can be saved "
                                         "again."));
        return false;
    }
    // Reached only after a successful insert, so the entry is never locked for a test that was not
    // stored.
    afterStore();
    return true;
}

// The stored test is locked; the run goes on as the mode says.
void TestSaver::afterStore()
{
    RunController& c = p_.controller;
    p_.services.feedback.showDefaultPointer();
    // The test is marked stored before any branch, so a later save of it asks again unless
    // multitest is on.
    c.testStored();
    p_.panel.disableTestInfoEntry();
    if (p_.settings.enableMultitest) {
        c.clearRxBuffer();   // the sequence goes on from the run control
    } else if (c.runKind() != TestKind::Roughness && !c.flags().deviceEndReceived) {
        PromptAnswer a;
        // Any answer other than Yes or No, such as a closed box, asks the question again.
        do {
            a = p_.services.prompter.msgBox(QStringLiteral("Test has been saved.  Would you like to retract the blade now?"),
                                            PromptButtons::YesNo, PromptIcon::None,
                                            QStringLiteral("Retract the blade?"));
        } while (a != PromptAnswer::Yes && a != PromptAnswer::No);
        if (a == PromptAnswer::Yes) {
            // Yes clears the receive buffer before retracting. No finishes the run with the blade
            // where it is.
            c.clearRxBuffer();
            c.cbRetractKnifeClick();
        } else {
            c.finishRun();
        }
    } else {
        // Roughness tests, and runs whose device end has already arrived, get a short confirmation
        // and then finish.
        p_.services.prompter.popupMessage(QStringLiteral("Test has been saved."), 1.0,
                                          QStringLiteral("Save Successful"));
        c.finishRun();
    }
    // In acceptance mode the window follows every successful store, whichever branch ran.
    if (p_.settings.acceptRejectMode)
        p_.host.showAcceptRejectWindow();   // the decision was made before the test was stored
}

} // namespace talvo
