#pragma once
// The new-test screen at work: its buttons (Start, Stop, Save, Cancel,
// Retract, Get Test Data, Self Test, the calibration buttons) reach the run
// controller and the save; the controller's button states reach the widgets;
// a start is checked against the test information before the tester is
// started; the Test Sharpness menu command sets the screen up.

#include "shell/test_saver.h"

#include "instrument/run_buttons.h"

#include <QObject>

class QPushButton;

namespace talvo {

class MainWindow;
struct ShellGlobals;

class NewTestScreen : public QObject {
    Q_OBJECT
public:
    NewTestScreen(MainWindow& window, ShellGlobals& globals, const TestSaver::Parts& saverParts,
                  QObject* parent = nullptr);

    // mnu_new_test_Click: the new-test screen set up.
    void newTestClicked();
    // StartTest as the program does it: the information is checked first.
    void startTest();
    // savetestdata.
    bool saveTestData() { return saver_.saveTestData(); }
    // cb_savedata_Click.
    void cbSavedataClick();
    void cbCancelTestClick();

    TestSaver& saver() { return saver_; }

private:
    void connectButtons();
    void connectController();
    QPushButton* button(RunButton b) const;

    MainWindow& window_;
    ShellGlobals& globals_;
    RunController& controller_;
    Services& services_;
    NewTestPanel& panel_;
    TestSaver saver_;
};

} // namespace talvo
