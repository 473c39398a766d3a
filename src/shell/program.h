#pragma once
// The application object: owns the program's state (settings model, analysis
// state, run flags, link configuration, shell values) and its services
// (prompts, clock, feedback), hands them to the modules, creates the main
// window and runs the start-up sequence. main() makes one; tests make their own.

#include "common/feedback.h"
#include "common/services.h"
#include "shell/program_parts.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace talvo {

class frmMain;
struct SettingsModel;
struct ShellGlobals;
struct AnalysisState;
struct RunFlags;
struct LinkConfig;
class SerialLink;
class PromptAnalysisNotifier;
class StartupSequence;
class TestList;
class TestListHost;

class Program : public QObject {
    Q_OBJECT
public:
    struct Options {
        // The program's arguments as one text (what "-disable_min" is looked for in).
        QString commandLine;
        // The parts built beside the main window; empty: PendingParts.
        std::function<std::unique_ptr<ProgramParts>(Program&)> makeParts;
        // The prompt layer and the clock; empty: the program's own.
        Prompter* prompter = nullptr;
        Clock* clock = nullptr;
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
    // The results list; made with the main window (throws before start()).
    TestList& testList();
    SettingsModel& settings() { return *settings_; }
    Services& services() { return services_; }
    ProgramParts& parts() { return *parts_; }
    ShellGlobals& globals() { return *globals_; }
    AnalysisState& analysis() { return *analysis_; }
    SerialLink& serial() { return *serial_; }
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
    FeedbackRelay feedback_;
    Services services_;
    std::unique_ptr<ProgramParts> parts_;
    StartupSequence* startup_ = nullptr;   // while the start-up sequence runs
    std::unique_ptr<SettingsModel> settings_;
    std::unique_ptr<ShellGlobals> globals_;
    std::unique_ptr<AnalysisState> analysis_;
    std::unique_ptr<RunFlags> runFlags_;
    std::unique_ptr<LinkConfig> linkConfig_;
    std::unique_ptr<SerialLink> serial_;
    std::unique_ptr<PromptAnalysisNotifier> notifier_;
    std::unique_ptr<frmMain> main_;
    std::unique_ptr<TestListHost> testListHost_;
    std::unique_ptr<TestList> testList_;
    bool endRequested_ = false;
    bool ended_ = false;
    bool exitedAtOnce_ = false;
};

} // namespace talvo
