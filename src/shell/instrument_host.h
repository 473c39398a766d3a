#pragma once
// The program's side of the run controller: InstrumentHost answers what the
// controller asks of the program (save, start a test, translate, store a
// setting ...), and connectRunController ties the controller's facts to the
// main window's controls. Functions that are not part of the program yet tell
// the operator so in a box; none of them does nothing.

#include "instrument/accept_reject.h"
#include "instrument/run_host.h"

#include <QString>
#include <functional>

namespace talvo {

class Prompter;
class RunController;
class frmMain;
struct SettingsModel;

class InstrumentHost final : public RunHost {
public:
    InstrumentHost(Prompter& prompter, const SettingsModel& settings);

    // The main window, once it exists (the accept/reject window lives there).
    void setMainWindow(frmMain* window) { window_ = window; }
    // Where translated texts come from; by default the built-in English captions.
    void setTranslation(std::function<QString(const QString& key)> source);

    void saveTestData() override;
    void startTest() override;
    void loadEdgSettings() override;
    void multiTestCheck() override;
    void makeAcceptRejectDecision() override;
    void showAcceptRejectWindow() override;
    void writePeakInfoFile(const QString& text) override;
    QString translate(const QString& key) override;
    bool saveDefaultSetting(const QString& key) override;

    // The accept/reject decision of acceptance mode; the save stores its
    // storedDecision() with the test.
    AcceptRejectDecision& acceptDecision() { return acceptDecision_; }

private:
    void notAvailable(const QString& what, const QString& consequence = {});

    Prompter& prompter_;
    AcceptRejectDecision acceptDecision_;
    frmMain* window_ = nullptr;
    std::function<QString(const QString&)> translation_;
};

// Connects the controller's signals to the main window's controls and the
// window's "Device Version" button to the controller.
void connectRunController(RunController& controller, frmMain& window);

} // namespace talvo
