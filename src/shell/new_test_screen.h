#pragma once
// The new-test screen at work: its buttons (Start, Stop, Save, Cancel,
// Retract, Get Test Data, Self Test, the calibration buttons) reach the run
// controller and the save; the controller's button states (all of them at
// once) and the recorder's score reach the widgets; a start is checked against
// the test information before the tester is started; the Test Sharpness menu
// command sets the screen up. While a stored test is edited, Save and Cancel
// are the editor's: it tells the controller which captions and states they take.

#include "common/services.h"
#include "instrument/run/run_buttons.h"

#include <QObject>

class QPushButton;

namespace talvo {

class MainWindow;
class NewTestPanel;
class RunController;
class StoredTestEditor;
class TestRecorder;

class NewTestScreen : public QObject {
    Q_OBJECT
public:
    // editor: where the save and cancel buttons go while a stored test's
    // information is being edited.
    struct Parts {
        Services& services;
        RunController& controller;
        TestRecorder& recorder;
        StoredTestEditor& editor;
    };
    NewTestScreen(MainWindow& window, const Parts& parts, QObject* parent = nullptr);

    // mnu_new_test_Click: the new-test screen set up.
    void newTestClicked();
    // StartTest as the program does it: the information is checked first.
    void startTest();
    // cb_savedata_Click.
    void cbSavedataClick();
    void cbCancelTestClick();

private:
    void connectButtons();
    void connectController();
    QPushButton* button(RunButton b) const;
    // Sets every run button as the controller holds it.
    void showButtons(const RunButtons& buttons);

    MainWindow& window_;
    RunController& controller_;
    Services& services_;
    NewTestPanel& panel_;
    StoredTestEditor& editor_;
};

} // namespace talvo
