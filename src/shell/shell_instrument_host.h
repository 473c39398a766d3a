#pragma once
// The program's side of the run controller: ShellInstrumentHost answers what the
// controller asks of the program (start a test, store a setting,
// the test information in force ...), and connectRunController ties the
// controller's facts to the main window's controls. A request that comes
// before the main window and its new-test screen exist tells the operator so
// in a "Not Ready" box; none of them does nothing.

#include "instrument/run/accept_reject.h"
#include "instrument/run/recorder.h"
#include "instrument/run/run_host.h"

#include <QString>

#include <optional>

namespace talvo {

class AnalysisExporter;
class SettingsStore;

class Prompter;
class RunController;
class NewTestScreen;
class MainWindow;
class NewTestPanel;
struct SettingsModel;

// The entry fields of the new-test screen as the row takes them.
NewTestInfo newTestInfoFrom(const NewTestPanel& panel);

class ShellInstrumentHost final : public RunHost, public TestInfoSource {
public:
    // Settings the controller stores go to the given store.
    ShellInstrumentHost(Prompter& prompter, const SettingsModel& settings, SettingsStore& settingsStore);

    // What the host acts on while the main window exists: the window (the
    // accept/reject window lives there), the new-test screen that starts and
    // saves tests, and the export tab's writer of the tester's peak list.
    struct Screens {
        MainWindow& window;
        NewTestScreen& newTest;
        AnalysisExporter& peakInfo;
    };
    void attach(const Screens& screens) { screens_.emplace(screens); }
    // The window goes: what the tester still asks of it is not possible.
    void detach() { screens_.reset(); }

    void startTest() override;
    void writePeakInfoFile(const QString& text) override;
    bool saveDefaultSetting(const QString& key) override;
    // The new-test screen's entries, whether they are complete, and the score shown.
    std::optional<TestInfoInForce> testInfoInForce() override;

    // Shows the accept/reject window without blocking the main window.
    void showAcceptRejectWindow();

    // The accept/reject decision of acceptance mode; the recorder stores its
    // storedDecision() with the test.
    AcceptRejectDecision& acceptDecision() { return acceptDecision_; }

private:
    void notReady(const QString& what, const QString& consequence = {});

    Prompter& prompter_;
    AcceptRejectDecision acceptDecision_;
    SettingsStore& settingsStore_;
    std::optional<Screens> screens_;
};

// Connects the controller's signals to the main window's controls and the
// window's "Device Version" button to the controller.
void connectRunController(RunController& controller, MainWindow& window);

} // namespace talvo
