/*
 * Carries out the run controller's requests to the program and wires the controller's signals to
 * the main window. Requests act on the attached Screens. Before attach, or after detach, each
 * request instead shows a Not Ready box naming the action and its consequence. The test
 * information for saving is read from the new-test panel at each request, together with its
 * validity check and the score text.
 */
#include "shell/shell_instrument_host.h"

#include "export/analysis_exporter.h"
#include "instrument/run/run_controller.h"
#include "shell/main_window.h"
#include "shell/new_test_screen.h"
#include "common/prompts.h"
#include "store/settings_store.h"
#include "testinfo/new_test_panel.h"
#include "testinfo/testinfo_check.h"
#include "testinfo/new_test_page.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>


namespace talvo {

NewTestInfo newTestInfoFrom(const NewTestPanel& panel)
{
    NewTestInfo info;
    info.date = panel.testDate();
    info.time = panel.testTime();
    info.person = panel.fieldText(InfoField::Person);
    info.blade = panel.fieldText(InfoField::Blade);
    info.bladeCondition = panel.fieldText(InfoField::BladeCondition);
    // The nine custom fields in order; the loop takes as many as info.custom holds, so that array
    // must hold at most nine.
    const InfoField custom[] = {InfoField::Custom1, InfoField::Custom2, InfoField::Custom3,
                                InfoField::Custom4, InfoField::Custom5, InfoField::Custom6,
                                InfoField::Custom7, InfoField::Custom8, InfoField::Custom9};
    for (std::size_t i = 0; i < info.custom.size(); ++i)
        info.custom[i] = panel.fieldText(custom[i]);
    info.ignoreTip = panel.ignoreTip();
    info.memo = panel.fieldText(InfoField::Memo);
    return info;
}

ShellInstrumentHost::ShellInstrumentHost(Prompter& prompter, const SettingsModel& settings,
                                         SettingsStore& settingsStore)
    : prompter_(prompter), acceptDecision_(settings, prompter), settingsStore_(settingsStore)
{
}

// A reply of the tester that comes while the program is still starting finds
// no main window to act on: the operator is told what did not happen.
void ShellInstrumentHost::notReady(const QString& what, const QString& consequence)
{
    QString text = what + QStringLiteral(" is not possible while the program is starting.");
    // With no consequence the box holds only the first sentence; otherwise a blank line follows
    // it, e.g. "Saving a test is not possible while the program is starting." then "The test has
    // NOT been saved."
    if (!consequence.isEmpty())
        text += QStringLiteral("\r\n\r\n") + consequence;
    prompter_.msgBox(text, PromptButtons::Ok, PromptIcon::Exclamation, QStringLiteral("Not Ready"));
}

void ShellInstrumentHost::startTest()
{
    if (screens_) {
        screens_->newTest.startTest();
        return;
    }
    notReady(QStringLiteral("Starting a test"), QStringLiteral("No test has been started."));
}

std::optional<TestInfoInForce> ShellInstrumentHost::testInfoInForce()
{
    if (!screens_) {
        notReady(QStringLiteral("Saving a test"), QStringLiteral("The test has NOT been saved."));
        return std::nullopt;
    }
    const NewTestPanel& panel = *screens_->window.newTestPanel();
    // The entries, their validity and the score are all taken from the same panel in the same
    // call.
    return TestInfoInForce{newTestInfoFrom(panel), checkTestDataValid(panel), panel.scoreBox()->text()};
}

// Shown without blocking the main window.
void ShellInstrumentHost::showAcceptRejectWindow()
{
    // The window is found by its object name; no screens or no such window both lead to the Not
    // Ready box.
    QWidget* decision = screens_ ? screens_->window.secondaryWindow(QStringLiteral("frm_AcceptDecision")) : nullptr;
    if (!decision) {
        notReady(QStringLiteral("The accept/reject window"));
        return;
    }
    // show returns at once; raise brings the window to the front if it was already open behind
    // others.
    decision->show();
    decision->raise();
}

void ShellInstrumentHost::writePeakInfoFile(const QString& text)
{
    // Reports its own failures, once the tester's reply has been handled.
    if (screens_) {
        screens_->peakInfo.writePeakInfoFile(text);
        return;
    }
    notReady(QStringLiteral("Writing the peak information file"),
                 QStringLiteral("The peak list sent by the tester has NOT been written."));
}

bool ShellInstrumentHost::saveDefaultSetting(const QString& key)
{
    // The store's result is returned unchanged.
    return settingsStore_.saveDefaultSetting(key);
}

void connectRunController(RunController& c, MainWindow& w)
{
    // The context object is the controller, so the connection ends when the controller is
    // destroyed.
    QObject::connect(w.newTestPage()->versionButton(), &QPushButton::clicked, &c, [&c] { c.cbGetVersionClick(); });
    QObject::connect(&c, &RunController::linkControlsChanged, &w, [&w](LinkControls controls) {
        // Any link kind other than Serial shows the DAQ controls.
        if (controls == LinkControls::Serial)
            w.newTestPage()->showSerialControls();
        else
            w.newTestPage()->showDaqControls();
    });
    QObject::connect(&c, &RunController::chartTabWanted, &w, [&w](int tab) { w.showChartTab(tab); });
    // The buttons of a good or dropped dump are the controller's (buttonsChanged).
    QObject::connect(&c, &RunController::newTestDataReady, &w, [&w] { w.testerTabs()->setCurrentIndex(MainWindow::GraphsTab); });
}

} // namespace talvo
