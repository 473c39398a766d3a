#include "program.h"

#include "analysis/points.h"
#include "instrument/daq_board.h"
#include "instrument/run_controller.h"
#include "instrument/transitional.h"
#include "shell/analysis_bridge.h"
#include "shell/board_run_wiring.h"
#include "shell/instrument_host.h"
#include "shell/main_window.h"
#include "common/feedback.h"
#include "common/prompts.h"
#include "common/widget_prompter.h"
#include "results/test_list.h"
#include "shell/pending_parts.h"
#include "shell/startup_sequence.h"
#include "shell/shell_globals.h"
#include "shell/splash_window.h"
#include "shell/store_host.h"
#include "shell/testinfo_host.h"
#include "store/settings_model.h"
#include "store/store.h"
#include "store/transitional.h"
#include "testinfo/new_test_panel.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <cstdlib>
#include <stdexcept>

namespace talvo {

namespace {

// What the results list asks of the program: no language file gives the
// labels other captions yet, and stored tests cannot be edited yet.
class ResultsHost final : public TestListHost {
public:
    QString translatedCaption(const QString&) override { return {}; }
    bool canEditTestInfo() override { return false; }
    void editTestInfo(qint64) override {}
};

} // namespace

Program::Program() : Program(Options{}) {}

Program::Program(Options options)
    : options_(std::move(options)),
      services_{options_.prompter ? *options_.prompter : prompter(),
                options_.clock ? *options_.clock : clock(), feedback_},
      settings_(std::make_unique<SettingsModel>()),
      globals_(std::make_unique<ShellGlobals>()),
      analysis_(std::make_unique<AnalysisState>()),
      board_(options_.makeBoard ? options_.makeBoard() : std::make_unique<NoBoard>()),
      instrumentHost_(std::make_unique<InstrumentHost>(services_.prompter, *settings_)),
      controller_(std::make_unique<RunController>(*board_, *settings_, *analysis_, services_, *instrumentHost_)),
      notifier_(std::make_unique<PromptAnalysisNotifier>(services_)),
      storeHost_(std::make_unique<ShellStoreHost>(*this)),
      store_(std::make_unique<Store>(*settings_, services_, *storeHost_))
{
    registerTransitionalStore(store_.get());
    registerRunController(controller_.get());
    setDeviceModelSource([this] { return settings_->curDeviceModel; });
    installFeedback(&feedback_);
    parts_ = options_.makeParts ? options_.makeParts(*this) : std::make_unique<PendingParts>(*this);
}

Program::~Program()
{
    unwireHooks();
    feedback_.setTarget(nullptr);
    if (&feedback() == &feedback_)
        installFeedback(nullptr);
    testList_.reset();
    main_.reset();
    store_->database().releaseDBaseConnection();
    setDeviceModelSource({});
    registerRunController(nullptr);
    controller_.reset();
    unregisterTransitionalStore(store_.get());
}

StoreHost& Program::storeHost() { return *storeHost_; }

QString Program::commandLineFrom(const QStringList& arguments)
{
    return arguments.mid(1).join(QLatin1Char(' '));
}

frmMain* Program::start()
{
    main_ = std::make_unique<frmMain>(*settings_, *globals_, *parts_);
    feedback_.setTarget(main_.get());
    testListHost_ = std::make_unique<ResultsHost>();
    testList_ = std::make_unique<TestList>(services_, *settings_, *analysis_, *store_, *testListHost_,
                                           *main_->testList(), *main_->listFilters(), *main_->listSqlPanel());
    connect(main_.get(), &frmMain::programEnded, this, [this] {
        ended_ = true;
        emit finished();
    });
    wireHooks();

    StartupSequence startup(services_, *store_, *controller_, *instrumentHost_, *globals_, *analysis_, *parts_, *main_);
    startup_ = &startup;
    startup.run(options_.commandLine);
    startup_ = nullptr;

    if (exitedAtOnce_) {
        // Nothing is unloaded or saved.
        ended_ = true;
        emit finished();
    } else if (endRequested_) {
        // The program was asked to end while it was loading: unload now.
        main_->close();
    } else if (options_.showMainWindow) {
        main_->show();
        main_->ScaleMainForm();
    }
    return main_.get();
}

TestList& Program::testList()
{
    if (!testList_)
        throw std::logic_error("the results list is made with the main window");
    return *testList_;
}

void Program::requestEnd()
{
    endRequested_ = true;
    if (main_ && globals_->StartupInProgress)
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

void Program::wireHooks()
{
    frmMain* w = main_.get();

    instrumentHost_->setMainWindow(w);
    connectRunController(*controller_, *w);
    connectBoardRun(*this, *w);
    w->testInfoHost().setTextSource([this](const QString& key) { return instrumentHost_->translate(key); });
}

void Program::setGripTesterBox(bool ticked)
{
    settings_->gripTester = ticked;
    parts_->setGripTesterBox(ticked);
}

void Program::unwireHooks()
{
    if (instrumentHost_)
        instrumentHost_->setMainWindow(nullptr);
}

} // namespace talvo
