/*
 * Builds and owns the whole program, and puts its lifecycle in order. The constructor makes the
 * model, the store, the hosts, the recorder and the run controller, in the member order declared
 * in the header. start() then makes the main window and each module that acts on it, in a fixed
 * dependency order, and runs the start-up sequence. requestEnd and exitAtOnce can cut that
 * sequence short. finished is emitted once the program has ended, or at once on an immediate exit.
 * The destructor takes the modules down in an explicit order before the remaining members go.
 */
#include "program.h"

#include "analysis/points.h"
#include "instrument/board/daq_board.h"
#include "instrument/board/board_run.h"
#include "instrument/board/roughness_scan.h"
#include "instrument/run/recorder.h"
#include "instrument/run/run_controller.h"
#include "instrument/run/run_save.h"
#include "results/chart_controller.h"
#include "results/chart_store.h"
#include "results/chart_view_page.h"
#include "shell/analysis_bridge.h"
#include "shell/board_run_wiring.h"
#include "shell/shell_export_host.h"
#include "shell/shell_instrument_host.h"
#include "shell/main_window.h"
#include "shell/new_test_screen.h"
#include "common/feedback.h"
#include "common/prompts.h"
#include "common/widget_prompter.h"
#include "export/export.h"
#include "results/results_list.h"
#include "shell/desktop.h"
#include "shell/localisation.h"
#include "shell/menu_commands.h"
#include "shell/motion_panel.h"
#include "shell/tab_tasks.h"
#include "shell/testinfo_editing.h"
#include "shell/shell_parts.h"
#include "shell/shell_chart_host.h"
#include "shell/startup_sequence.h"
#include "shell/shell_globals.h"
#include "shell/splash_window.h"
#include "shell/shell_store_host.h"
#include "shell/shell_testinfo_host.h"
#include "store/settings_model.h"
#include "store/store.h"
#include "testinfo/new_test_panel.h"
#include "export/export_page.h"
#include "results/list_pages.h"
#include "shell/manual_controls_page.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <cstdlib>
#include <stdexcept>

namespace talvo {

namespace {

// Turns a missing prompter or clock into a logic_error thrown from the constructor's initialiser
// list, before any other module is made.
template <class T>
T& required(T* p)
{
    if (!p)
        throw std::logic_error("the program needs its prompter and clock");
    return *p;
}

// The tab tasks' calls into the chart and the board run.
class ProgramTabCalls final : public TabTaskCalls {
public:
    // Routes the tab tasks' two requests: showing graphs goes to the chart controller, and preload
    // sampling starts or stops the roughness scan's preload timer.
    ProgramTabCalls(ChartController& charts, BoardRun& run) : charts_(charts), run_(run) {}

    void graphsShown() override { charts_.viewGraphsShown(); }
    void preloadSampling(bool on) override
    {
        if (on)
            run_.roughness().startPreloadTimer();
        else
            run_.roughness().stopPreloadTimer();
    }

private:
    ChartController& charts_;
    BoardRun& run_;
};

} // namespace

// Members are built in their declaration order, not in the order listed here. Each one may only
// use members declared before it, for example store_ takes storeHost_, and controller_ takes
// board_ and runSave_.
Program::Program(Options options)
    : options_(std::move(options)),
      services_{required(options_.prompter), required(options_.clock), feedback_, translator_},
      settings_(std::make_unique<SettingsModel>()),
      globals_(std::make_unique<ShellGlobals>()),
      analysis_(std::make_unique<AnalysisState>()),
      board_(options_.makeBoard ? options_.makeBoard() : std::make_unique<NoBoard>()),
      programFolder_(options_.programFolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                                      : options_.programFolder),
      localisation_([this] {
          // From here on every module's translated texts come from this localisation, until
          // setTranslator puts another source in its place.
          auto l = std::make_unique<Localisation>(services_.prompter, programFolder_);
          translator_.setTarget(l.get());
          return l;
      }()),
      notifier_(std::make_unique<PromptAnalysisNotifier>(services_)),
      storeHost_(std::make_unique<ShellStoreHost>()),
      store_(std::make_unique<Store>(*settings_, services_, *storeHost_)),
      instrumentHost_(std::make_unique<ShellInstrumentHost>(services_.prompter, *settings_, store_->settings())),
      testInfoHost_(std::make_unique<ShellTestInfoHost>(*store_)),
      recorder_(std::make_unique<TestRecorder>(TestRecorder::Parts{*settings_, *analysis_, *notifier_,
                                                                   store_->database(),
                                                                   instrumentHost_->acceptDecision(),
                                                                   services_.translator})),
      runSave_(std::make_unique<RunSave>(services_, *settings_, *analysis_, *recorder_, *instrumentHost_)),
      controller_(std::make_unique<RunController>(*board_, *settings_, *analysis_, services_, *instrumentHost_,
                                                  *runSave_))
{
    connect(storeHost_.get(), &ShellStoreHost::quitRequested, this, &Program::requestEnd);
    connect(storeHost_.get(), &ShellStoreHost::immediateExitRequested, this, &Program::exitAtOnce);
    // When a browse action is supplied, it is connected here. makeParts then skips connecting the
    // parts' own browse, so the signal has exactly one handler.
    if (options_.browseDatabase)
        connect(storeHost_.get(), &ShellStoreHost::databaseBrowseWanted, this, options_.browseDatabase);
}

Program::~Program()
{
    // Dropping partsWiring_ first disconnects every part connection, so signals sent while the
    // window and the store close reach no part. The main window goes after the charts that draw on
    // it. The database connection is released before the run controller goes.
    unwireHooks();
    newTestScreen_.reset();
    feedback_.setTarget(nullptr);
    tabTasks_.reset();
    tabCalls_.reset();
    menus_.reset();
    exportTab_.reset();
    charts_.reset();
    testList_.reset();
    editing_.reset();
    main_.reset();
    store_->database().releaseDBaseConnection();
    controller_.reset();
}

StoreHost& Program::storeHost() { return *storeHost_; }

QString Program::commandLineFrom(const QStringList& arguments)
{
    // Drops the program name. For example, {"talvo", "-disable_min", "x"} gives "-disable_min x",
    // and a list holding only the program name gives an empty text.
    return arguments.mid(1).join(QLatin1Char(' '));
}

MainWindow* Program::start()
{
    // The order matters here. tickedTests_ must exist before makeCharts. charts_ and testList_
    // must exist before makeExportTab. exportTab_ must exist before wireHooks attaches its
    // exporter. makeParts needs tabTasks_ and newTestScreen_ from wireHooks.
    main_ = std::make_unique<MainWindow>(services_, *settings_, *testInfoHost_);
    feedback_.setTarget(main_.get());
    editing_ = std::make_unique<TestInfoEditing>(services_, *store_, *controller_, *main_);
    testList_ = std::make_unique<TestList>(services_, *settings_, *store_, *editing_, *main_->testList(),
                                           *main_->selectionPage()->filters(), *main_->sqlPage()->panel());
    TestList& list = *testList_;
    connect(editing_.get(), &TestInfoEditing::testListUpdateWanted, &list, [&list] { list.updateTestList(); });
    // Each test the run stores shows in the list (where its filters take it).
    connect(controller_.get(), &RunController::storedTestLocked, &list, &TestList::testStored);
    tickedTests_ = std::make_unique<ListTickedTests>(*testList_, *main_->selectionPage()->filters());
    connect(main_.get(), &MainWindow::programEnded, this, [this] {
        // A save waiting for the database is finished first: once the program
        // ends, no wait and no box would run any more, and the test would be
        // lost without a word.
        const auto end = [this] {
            ended_ = true;
            emit finished();
        };
        // SingleShotConnection drops the connection after saveEnded is emitted once, so the
        // program ends exactly once, when that save is over.
        if (controller_->saveUnderWay())
            connect(controller_.get(), &RunController::saveEnded, this, end, Qt::SingleShotConnection);
        else
            end();
    });
    makeCharts();
    makeExportTab();
    wireHooks();
    makeParts();

    StartupSequence startup(services_, *store_, *controller_, *globals_, *parts_, *main_);
    // startup_ points at this stack object only while run() executes, so requestEnd and exitAtOnce
    // can stop it. It is cleared before the object goes out of scope.
    startup_ = &startup;
    startup.run(options_.commandLine);
    startup_ = nullptr;

    // An immediate exit ends with no unloading. An end asked for during loading closes the window
    // instead of showing it. Otherwise the window is shown only if the options ask for it.
    if (exitedAtOnce_) {
        // Nothing is unloaded or saved.
        ended_ = true;
        emit finished();
    } else if (endRequested_) {
        // The program was asked to end while it was loading: unload now.
        main_->close();
    } else if (options_.showMainWindow) {
        main_->show();
        main_->scaleMainForm();
    }
    return main_.get();
}

TestList& Program::testList()
{
    if (!testList_)
        throw std::logic_error("the results list is made with the main window");
    return *testList_;
}

ExportTab& Program::exportTab()
{
    if (!exportTab_)
        throw std::logic_error("the export tab is made with the main window");
    return *exportTab_;
}

void Program::makeExportTab()
{
    // Dereferences charts_, so makeCharts must have run first. Without a print-target factory, the
    // dialog-based target is used.
    exportHost_ = std::make_unique<ShellExportHost>(services_, *settings_, *controller_, *notifier_, *main_, *charts_);
    printableCharts_ = std::make_unique<ShellCharts>(*main_);
    printTarget_ = options_.makePrintTarget ? options_.makePrintTarget(main_.get())
                                            : std::make_unique<DialogPrintTarget>(main_.get());
    exportTab_ = std::make_unique<ExportTab>(
        services_, charts_->chartState(), *store_,
        ExportTabParts{*main_->exportPage()->panel(), *testList_, *exportHost_, *printableCharts_, *printTarget_});
    connect(main_->manualControlsPage()->exportPeaksButton(), &QPushButton::clicked, &exportTab_->analysisExporter(),
            &AnalysisExporter::cbExportPeaksClick);
    // The score chart shown takes the zones box at once.
    connect(main_->exportPage()->panel(), &ExportPanel::suppressScoreZonesChanged, charts_.get(), [this] {
        // Only a score chart on screen is redrawn. Other tabs pick up the changed zones box the
        // next time they draw.
        if (charts_->tabShown() == ChartTab::Score)
            charts_->redrawChartOverlays();
    });
}

void Program::requestEnd()
{
    // Stops the window's loading only while start-up is in progress. A visible window is closed
    // from a zero-delay timer, after the current event finishes. The main window is the timer's
    // context, so the call is dropped if the window is destroyed first. A window not yet shown is
    // closed by start() when it sees endRequested_.
    endRequested_ = true;
    if (main_ && globals_->startupInProgress)
        main_->stopLoading();
    if (startup_)
        startup_->stop();
    // Ends once the running event is over.
    if (main_ && main_->isVisible())
        QTimer::singleShot(0, main_.get(), [this] {
            if (main_)
                main_->close();
        });
}

// Asked by the store: ends at once, without unloading anything.
void Program::exitAtOnce()
{
    // Both flags are set so that, if the immediateExit hook returns, start() emits finished
    // without closing or unloading anything. std::_Exit ends the process without running
    // destructors or atexit handlers.
    endRequested_ = true;
    exitedAtOnce_ = true;
    if (main_)
        main_->stopLoading();
    if (startup_)
        startup_->stop();
    if (options_.immediateExit)
        options_.immediateExit();
    else
        std::_Exit(1);
}

void Program::wireHooks()
{
    MainWindow* w = main_.get();

    connectRunController(*controller_, *w);
    connectBoardRun(controller_->boardRun(), *w);
    newTestScreen_ = std::make_unique<NewTestScreen>(
        *w, NewTestScreen::Parts{services_, *controller_, *recorder_, editing_->editor()});
    // Needs exportTab_, so makeExportTab must already have run. unwireHooks detaches it again
    // before the modules are destroyed.
    instrumentHost_->attach({*w, *newTestScreen_, exportTab_->analysisExporter()});
    connect(controller_.get(), &RunController::acceptRejectWindowWanted, w,
            [this] { instrumentHost_->showAcceptRejectWindow(); });

    const ManualControlsPage& manual = *w->manualControlsPage();
    // Gathers the manual-controls widgets and the selection page's best-result options that the
    // tab tasks act on.
    const OtherTabWidgets others{*manual.selfTestCountBox(), *manual.calib2kgButton(),
                                 *manual.calibZeroButton(),  *manual.calibrationLabel(),
                                 *manual.calibrationFrame(), *w->selectionPage()->bestResultOptions()};
    tabCalls_ = std::make_unique<ProgramTabCalls>(*charts_, controller_->boardRun());
    tabTasks_ = std::make_unique<TabTasks>(*w, editing_->editor(), *controller_, *settings_, store_->pickLists(),
                                           *tabCalls_, others);
}

// The parts and the menus come last: they act on the main window and on
// everything made with it.
void Program::makeParts()
{
    MainWindow& w = *main_;
    const ShellPartsUses uses{services_, *settings_, *globals_, *store_, *controller_, *localisation_,
                              instrumentHost_->acceptDecision(), w, *testList_, *exportTab_, *tabTasks_,
                              *newTestScreen_};
    parts_ = options_.makeParts ? options_.makeParts(uses) : std::make_unique<ShellParts>(uses);
    ProgramParts& parts = *parts_;
    // Every connection to the parts uses partsWiring_ as its context, so resetting it in
    // unwireHooks disconnects them all at once.
    QObject* to = partsWiring_.get();
    connect(&w, &MainWindow::tabTasksWanted, to, [&parts] { parts.tabSpecificTasks(); });
    // The close is never cancelled: a failure on the way out is skipped.
    connect(&w, &MainWindow::columnOrderToBeSaved, to, [&parts] {
        // Any exception from saving the column order is swallowed, so the window close still goes
        // on.
        try {
            parts.saveColumnPositions();
        } catch (...) {
        }
    });

    ShellStoreHost& store = *storeHost_;
    if (!options_.browseDatabase)
        connect(&store, &ShellStoreHost::databaseBrowseWanted, to, [&parts] { parts.browseDatabasePath(); });
    connect(&store, &ShellStoreHost::portsConfigurationWanted, to, [&parts] { parts.configurePorts(); });
    connect(&store, &ShellStoreHost::splashShown, &w, [&w] { w.splash()->show(); });
    connect(&store, &ShellStoreHost::splashProgress, &w,
            [&w](const QString& name, int step) { w.splash()->updateSplashProgress(name, step); });
    connect(&store, &ShellStoreHost::splashHidden, &w, [&w] { w.splash()->hide(); });
    TestList& list = *testList_;
    connect(&store, &ShellStoreHost::testListUpdateWanted, &list, [&list] { list.updateTestList(); });

    // The system desktop is made only when no desktop is supplied, and only once.
    if (!options_.desktop && !systemDesktop_)
        systemDesktop_ = std::make_unique<SystemDesktop>();
    const MenuCommands::Uses menuUses{programFolder_, services_, *settings_, *store_, *controller_,
                                      *notifier_, *testList_, parts};
    menus_ = std::make_unique<MenuCommands>(menuUses, w, options_.desktop ? *options_.desktop : *systemDesktop_);
}

void Program::makeCharts()
{
    chartStore_ = std::make_unique<ChartStore>(store_->database());
    chartHost_ = std::make_unique<ShellChartHost>(services_, *settings_, *controller_, *main_);
    // Hands the charts tickedTests_, which start() must have made before this call, along with the
    // database-backed chart store.
    ChartParts parts{services_, *settings_, *analysis_, *notifier_, *chartHost_, *chartStore_,
                     *tickedTests_, *main_->selectionPage()->bestResultOptions()};
    charts_ = std::make_unique<ChartController>(parts, *main_->chartPage()->chart(), *main_->chartPage()->chartTabs());
    connectCharts(*charts_, *controller_, *main_);
}

void Program::unwireHooks()
{
    // Runs before any module is reset in the destructor, so the instrument host no longer refers
    // to the window, the new-test screen or the exporter.
    instrumentHost_->detach();
    // What the window and the store still tell while they go reaches no part.
    partsWiring_.reset();
}

} // namespace talvo
