#pragma once
// The application object: owns the program's state (settings model, analysis
// state, shell values), its services (prompts, clock, feedback, translator),
// the store and the run controller with its board, recorder and hosts, hands
// them to the modules, creates the main window and runs the start-up
// sequence. main() makes one; tests make their own.

#include "common/feedback.h"
#include "common/services.h"
#include "shell/program_parts.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace talvo {

class MainWindow;
class Desktop;
class Localisation;
class MenuCommands;
class TabTaskCalls;
class TabTasks;
class TestInfoEditing;
struct SettingsModel;
struct ShellGlobals;
struct AnalysisState;
class DaqBoard;
class ShellInstrumentHost;
class ShellTestInfoHost;
class NewTestScreen;
class RunController;
class RunSave;
class TestRecorder;
class PromptAnalysisNotifier;
class StartupSequence;
class Store;
class StoreHost;
class ShellStoreHost;
class TestList;
class ChartController;
class ChartStore;
class ShellChartHost;
class ExportTab;
class ExportHost;
class PrintableCharts;
class PrintTarget;
class TickedTestSource;
struct ShellPartsUses;

class Program : public QObject {
    Q_OBJECT
public:
    struct Options {
        // The program's arguments as one text (what "-disable_min" is looked for in).
        QString commandLine;
        // The parts built beside the main window, on what they act on; empty: ShellParts.
        std::function<std::unique_ptr<ProgramParts>(const ShellPartsUses&)> makeParts;
        // The prompt layer and the clock (required: the program has no built-in ones).
        Prompter* prompter = nullptr;
        Clock* clock = nullptr;
        // End the program at once, without unloading anything (the database
        // could not be opened and the operator declined to look for another).
        // Empty: the process exits.
        std::function<void()> immediateExit;
        // The database browse action; empty: the settings window's Browse.
        std::function<void()> browseDatabase;
        // Show the main window when the load sequence is done.
        bool showMainWindow = true;
        // The program folder (language files, outside programs, user manual);
        // empty: the executable's folder.
        QString programFolder;
        // The desktop's "open" for documents and web pages; empty: the system's.
        Desktop* desktop = nullptr;
        // The data-acquisition board; empty: none (every board call fails).
        std::function<std::unique_ptr<DaqBoard>()> makeBoard;
        // Where printed charts go; empty: a printer chosen in the print dialog.
        std::function<std::unique_ptr<PrintTarget>(QWidget* window)> makePrintTarget;
    };

    // Throws std::logic_error when options names no prompter or clock.
    explicit Program(Options options);
    ~Program() override;

    // Creates the main window, runs its load sequence and shows it (unless the
    // end of the program was asked for meanwhile). Returns the main window.
    MainWindow* start();

    MainWindow* mainWindow() const { return main_.get(); }
    // The results list; made with the main window (throws before start()).
    TestList& testList();
    // The export tab's commands; made with the main window (throws before start()).
    ExportTab& exportTab();
    SettingsModel& settings() { return *settings_; }
    Services& services() { return services_; }
    // The parts built beside the main window (made with it).
    ProgramParts& parts() { return *parts_; }
    ShellGlobals& globals() { return *globals_; }
    AnalysisState& analysis() { return *analysis_; }
    RunController& controller() { return *controller_; }
    ShellInstrumentHost& instrumentHost() { return *instrumentHost_; }
    // The new-test screen at work (exists once the main window does).
    NewTestScreen* newTestScreen() const { return newTestScreen_.get(); }
    // Where the curve analysis shows its boxes and busy pointer.
    PromptAnalysisNotifier& analysisNotifier() { return *notifier_; }
    // The test database and settings store, and what it asks of the program.
    Store& store() { return *store_; }
    StoreHost& storeHost();
    // The charts of the main window, once it exists.
    ChartController* charts() const { return charts_.get(); }
    // The results list's ticked rows and best-result values as the charts
    // read them (made with the main window).
    TickedTestSource* tickedTests() const { return tickedTests_.get(); }
    // True once the program was asked to end (quit hook, last window closed).
    bool endRequested() const { return endRequested_; }
    bool ended() const { return ended_; }
    // The program ended at once, without unloading (database not opened).
    bool exitedAtOnce() const { return exitedAtOnce_; }

    // The captions and messages in the plant's language.
    Localisation& localisation() { return *localisation_; }
    // Puts another source of translated texts in the localisation's place for
    // every module (tests); it must outlive the program.
    void setTranslator(const Translator& texts) { translator_.setTarget(&texts); }
    // The editing of stored tests and pick lists (made with the main window).
    TestInfoEditing* editing() const { return editing_.get(); }

    // Joins the arguments after the program name into one command-line text.
    static QString commandLineFrom(const QStringList& arguments);

signals:
    // The main window has been unloaded: leave the event loop.
    void finished();

private:
    void wireHooks();
    void makeExportTab();
    void makeCharts();
    void makeParts();
    void unwireHooks();
    void requestEnd();
    void exitAtOnce();

    Options options_;
    FeedbackRelay feedback_;
    TranslatorRelay translator_;   // passes on to the localisation (or what a test puts in its place)
    Services services_;
    std::unique_ptr<ProgramParts> parts_;
    // The context of the connections to the parts: it goes first when the program ends.
    std::unique_ptr<QObject> partsWiring_ = std::make_unique<QObject>();
    StartupSequence* startup_ = nullptr;   // while the start-up sequence runs
    std::unique_ptr<SettingsModel> settings_;
    std::unique_ptr<ShellGlobals> globals_;
    std::unique_ptr<AnalysisState> analysis_;
    std::unique_ptr<DaqBoard> board_;
    QString programFolder_;
    std::unique_ptr<Localisation> localisation_;   // the program's one source of translated texts
    std::unique_ptr<PromptAnalysisNotifier> notifier_;
    std::unique_ptr<ShellStoreHost> storeHost_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<ShellInstrumentHost> instrumentHost_;
    std::unique_ptr<ShellTestInfoHost> testInfoHost_;
    std::unique_ptr<TestRecorder> recorder_;
    std::unique_ptr<RunSave> runSave_;
    std::unique_ptr<RunController> controller_;
    std::unique_ptr<MainWindow> main_;
    std::unique_ptr<Desktop> systemDesktop_;
    std::unique_ptr<TestInfoEditing> editing_;
    std::unique_ptr<TestList> testList_;
    std::unique_ptr<TickedTestSource> tickedTests_;
    std::unique_ptr<NewTestScreen> newTestScreen_;
    std::unique_ptr<ChartStore> chartStore_;
    std::unique_ptr<ShellChartHost> chartHost_;
    std::unique_ptr<ChartController> charts_;   // before main_ goes (it draws on its chart)
    std::unique_ptr<MenuCommands> menus_;
    std::unique_ptr<TabTaskCalls> tabCalls_;
    std::unique_ptr<TabTasks> tabTasks_;
    std::unique_ptr<ExportHost> exportHost_;
    std::unique_ptr<PrintableCharts> printableCharts_;
    std::unique_ptr<PrintTarget> printTarget_;
    std::unique_ptr<ExportTab> exportTab_;
    bool endRequested_ = false;
    bool ended_ = false;
    bool exitedAtOnce_ = false;
};

} // namespace talvo
