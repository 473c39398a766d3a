#pragma once
// The application object: owns the process-wide state (settings model, analysis
// state, shell values) and the run controller with its board and host, installs
// the state for the modules, wires the lower modules to the windows, creates the
// main window and runs its load sequence. main() makes one; tests make their own.

#include "shell/startup_hooks.h"
#include "common/feedback.h"
#include "common/services.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace talvo {

class frmMain;
struct SettingsModel;
struct ShellGlobals;
struct AnalysisState;
class DaqBoard;
class InstrumentHost;
class RunController;
class PromptAnalysisNotifier;

class Program : public QObject {
    Q_OBJECT
public:
    struct Options {
        // The program's arguments as one text (what "-disable_min" is looked for in).
        QString commandLine;
        // Steps of later modules and window factories.
        StartupHooks hooks;
        // End the program at once, without unloading anything (the database
        // could not be opened and the operator declined to look for another).
        // Empty: the process exits.
        std::function<void()> immediateExit;
        // The database browse action; empty: a file dialog.
        std::function<void()> browseDatabase;
        // Show the main window when the load sequence is done.
        bool showMainWindow = true;
    };

    Program();
    explicit Program(Options options);
    ~Program() override;

    // Creates the main window, runs its load sequence and shows it (unless the
    // end of the program was asked for meanwhile). Returns the main window.
    frmMain* start();

    frmMain* mainWindow() const { return main_.get(); }
    SettingsModel& settings() { return *settings_; }
    ShellGlobals& globals() { return *globals_; }
    AnalysisState& analysis() { return *analysis_; }
    RunController& controller() { return *controller_; }
    InstrumentHost& instrumentHost() { return *instrumentHost_; }
    // Where the curve analysis shows its boxes and busy pointer.
    PromptAnalysisNotifier& analysisNotifier() { return *notifier_; }
    // True once the program was asked to end (quit hook, last window closed).
    bool endRequested() const { return endRequested_; }
    bool ended() const { return ended_; }
    // The program ended at once, without unloading (database not opened).
    bool exitedAtOnce() const { return exitedAtOnce_; }

    // Joins the arguments after the program name into one command-line text.
    static QString commandLineFrom(const QStringList& arguments);

signals:
    // The main window has been unloaded: leave the event loop.
    void finished();

private:
    void wireHooks();
    void unwireHooks();
    void requestEnd();
    void browseDatabaseDefault();

    Options options_;
    std::unique_ptr<SettingsModel> settings_;
    std::unique_ptr<ShellGlobals> globals_;
    std::unique_ptr<AnalysisState> analysis_;
    FeedbackRelay feedback_;
    Services services_;
    std::unique_ptr<DaqBoard> board_;
    std::unique_ptr<InstrumentHost> instrumentHost_;
    std::unique_ptr<RunController> controller_;
    std::unique_ptr<PromptAnalysisNotifier> notifier_;
    std::unique_ptr<frmMain> main_;
    bool endRequested_ = false;
    bool ended_ = false;
    bool exitedAtOnce_ = false;
};

} // namespace talvo
