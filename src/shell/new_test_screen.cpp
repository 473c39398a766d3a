/*
 * Connects the new-test panel, the new-test and manual-controls pages and the window's New Test
 * menu item to the RunController, in both directions. Clicks go to the controller, except Save and
 * Cancel, which go to the StoredTestEditor while it is editing. The controller's signals come back
 * as button states, focus, tab changes, the test-info frame's state and messages. The constructor
 * applies the controller's current button states before it connects buttonsChanged, so the widgets
 * match from the start. The recorder's score is written straight into the score box.
 */
#include "shell/new_test_screen.h"

#include "common/prompts.h"
#include "instrument/run/recorder.h"
#include "instrument/run/run_controller.h"
#include "shell/main_window.h"
#include "testinfo/new_test_panel.h"
#include "testinfo/stored_test_editor.h"
#include "testinfo/testinfo_check.h"
#include "shell/manual_controls_page.h"
#include "testinfo/new_test_page.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>

namespace talvo {

NewTestScreen::NewTestScreen(MainWindow& window, const Parts& parts, QObject* parent)
    : QObject(parent),
      window_(window),
      controller_(parts.controller),
      services_(parts.services),
      panel_(*window.newTestPanel()),
      editor_(parts.editor)
{
    connectButtons();
    connectController();
    connect(&parts.recorder, &TestRecorder::scoreShown, this,
            [this](const QString& score) { panel_.scoreBox()->setText(score); });
}

QPushButton* NewTestScreen::button(RunButton b) const
{
    // Preload lives on the new-test page; every other run button belongs to the panel.
    switch (b) {
    case RunButton::Start: return panel_.startButton();
    case RunButton::Stop: return panel_.stopButton();
    case RunButton::Save: return panel_.saveButton();
    case RunButton::Cancel: return panel_.cancelButton();
    case RunButton::Retract: return panel_.retractButton();
    case RunButton::Preload: return window_.newTestPage()->preloadButton();
    }
    // Reached only for a value outside the cases listed above.
    return nullptr;
}

void NewTestScreen::showButtons(const RunButtons& buttons)
{
    for (RunButton b : kRunButtons) {
        QPushButton* widget = button(b);
        widget->setEnabled(buttons[b].enabled);
        // Enabled state is set for every button, but text only when the state carries a caption;
        // otherwise a button keeps its last caption.
        if (buttons[b].caption)
            widget->setText(*buttons[b].caption);
    }
}

void NewTestScreen::connectButtons()
{
    RunController& c = controller_;
    // With the controller as the context object, these connections end when the controller is
    // destroyed.
    connect(panel_.startButton(), &QPushButton::clicked, &c, [&c] { c.cbStartClick(); });
    connect(panel_.stopButton(), &QPushButton::clicked, &c, [&c] { c.cbStopClick(); });
    connect(panel_.retractButton(), &QPushButton::clicked, &c, [&c] { c.cbRetractKnifeClick(); });
    connect(panel_.saveButton(), &QPushButton::clicked, this, [this] { cbSavedataClick(); });
    connect(panel_.cancelButton(), &QPushButton::clicked, this, [this] { cbCancelTestClick(); });
    connect(window_.newTestPage()->getTestDataButton(), &QPushButton::clicked, &c, [&c] { c.cbGetTestDataClick(); });
    connect(window_.manualControlsPage()->selfTestButton(), &QPushButton::clicked, &c,
            [this, &c] { c.cbSelfTestClick(window_.manualControlsPage()->selfTestCountBox()->text()); });
    connect(window_.manualControlsPage()->calibZeroButton(), &QPushButton::clicked, &c, [&c] { c.cbCalibZeroClick(); });
    connect(window_.manualControlsPage()->calib2kgButton(), &QPushButton::clicked, &c, [&c] { c.cbCalib2kgClick(); });
    // When the window has no such item, only the controller's newTestScreenWanted signal reaches
    // newTestClicked.
    if (QAction* a = window_.menuAction(QStringLiteral("mnu_new_test")))
        connect(a, &QAction::triggered, this, [this] { newTestClicked(); });

    // PreLoad (the live force of both links) is the board run's: board_run_wiring.cpp.
}

void NewTestScreen::connectController()
{
    RunController& c = controller_;
    showButtons(c.buttons());
    connect(&c, &RunController::buttonsChanged, this, &NewTestScreen::showButtons);
    // The editor does not set the buttons itself; its open or closed state goes to the controller.
    connect(&editor_, &StoredTestEditor::editButtonsWanted, &c, [&c](bool open) { c.showEditButtons(open); });
    connect(&c, &RunController::buttonFocusWanted, this, [this](RunButton b) { button(b)->setFocus(); });
    connect(&c, &RunController::testerTabWanted, this, [this](int tab) { window_.testerTabs()->setCurrentIndex(tab); });
    connect(&c, &RunController::testStarted, this, [this] {
        // A stored test's caption stays while it is edited.
        panel_.enableTestInfoEntry(editor_.editing() ? NewTestPanel::FrameTitle::Kept
                                                     : NewTestPanel::FrameTitle::NewTest);
        // The start time comes from the services' clock rather than straight from the system.
        panel_.timeEdit()->setTime(services_.clock.now().time());
        panel_.scoreBox()->setText(QStringLiteral("0"));
    });
    connect(&c, &RunController::storedTestLocked, this, [this] { panel_.disableTestInfoEntry(); });
    // A refused save is reported with the "Saving" wording of the incomplete-information message.
    connect(&c, &RunController::saveRefusedForInfo, this, [this] {
        services_.prompter.msgBox(incompleteInfoMessage(IncompleteInfoCase::Saving), PromptButtons::Ok,
                                  PromptIcon::Information, incompleteInfoTitle(IncompleteInfoCase::Saving));
    });
    connect(&c, &RunController::newTestScreenWanted, this, [this] { newTestClicked(); });
}

void NewTestScreen::newTestClicked()
{
    window_.testerTabs()->setCurrentIndex(MainWindow::NewTestTab);
    // Editing ends before the panel is set up and the controller is told, so the new-test screen
    // does not open in edit mode.
    editor_.endEditing();
    panel_.setNewTestScreen();
    panel_.retractButton()->setVisible(true);
    panel_.ignoreTipBox()->setVisible(true);
    controller_.newTestScreen();   // the roughness preload stops with it
}

void NewTestScreen::startTest()
{
    if (!checkTestDataValid(panel_)) {
        services_.feedback.showDefaultPointer();
        // The controller hears of the refusal before the modal message box blocks.
        controller_.startRefused();
        services_.prompter.msgBox(incompleteInfoMessage(IncompleteInfoCase::Testing), PromptButtons::Ok,
                                  PromptIcon::Information, incompleteInfoTitle(IncompleteInfoCase::Testing));
        window_.testerTabs()->setCurrentIndex(MainWindow::NewTestTab);
        return;
    }
    StartRequest request;
    // The test length is the list's row index, not its text.
    request.testLength = window_.newTestPage()->testLengthList()->currentIndex();
    controller_.startTest(request);
}

void NewTestScreen::cbSavedataClick()
{
    // While a stored test is edited, Save belongs to the editor; otherwise the controller saves
    // the captured data.
    if (editor_.editing()) {
        editor_.saveClicked();
        return;
    }
    controller_.saveTestData();
}

void NewTestScreen::cbCancelTestClick()
{
    // Mirrors the save handler: the controller cancels unless the editor is editing.
    if (!editor_.editing()) {
        controller_.cbCancelTestClick();
        return;
    }
    editor_.cancelClicked();
}

} // namespace talvo
