#include "program.h"

#include "analysis/points.h"
#include "instrument/daq_board.h"
#include "instrument/run_controller.h"
#include "instrument/transitional.h"
#include "results/chart_controller.h"
#include "results/chart_store.h"
#include "shell/analysis_bridge.h"
#include "shell/instrument_host.h"
#include "shell/main_window.h"
#include "common/feedback.h"
#include "common/prompts.h"
#include "common/widget_prompter.h"
#include "shell/pending_parts.h"
#include "shell/shell_chart_host.h"
#include "shell/startup_sequence.h"
#include "shell/shell_globals.h"
#include "shell/splash_window.h"
#include "shell/store_host.h"
#include "store/settings_model.h"
#include "store/store.h"
#include "store/transitional.h"
#include "testinfo/new_test_panel.h"
#include "testinfo/testinfo_hooks.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <cstdlib>

namespace talvo {

Program::Program() : Program(Options{}) {}

Program::Program(Options options)
    : options_(std::move(options)),
      services_{options_.prompter ? *options_.prompter : prompter(),
                options_.clock ? *options_.clock : clock(), feedback_},
      settings_(std::make_unique<SettingsModel>()),
      globals_(std::make_unique<ShellGlobals>()),
      analysis_(std::make_unique<AnalysisState>()),
      board_(std::make_unique<NoBoard>()),
      instrumentHost_(std::make_unique<InstrumentHost>(services_.prompter)),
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
    charts_.reset();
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
    connect(main_.get(), &frmMain::programEnded, this, [this] {
        ended_ = true;
        emit finished();
    });
    makeCharts();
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

    TestInfoHooks& t = testInfoHooks();
    t.editMode = [this] { return globals_->EditMode; };
    // One source of translated texts for every module.
    t.translatedText = [this](const QString& name) { return instrumentHost_->translate(name); };
}

void Program::makeCharts()
{
    chartStore_ = std::make_unique<ChartStore>(store_->database());
    chartHost_ = std::make_unique<ShellChartHost>(*this);
    ChartParts parts{services_, *settings_, *analysis_, *notifier_, *chartHost_, *chartStore_,
                     parts_->tickedTestSource(), *main_->bestResultOptions()};
    charts_ = std::make_unique<ChartController>(parts, *main_->chart(), *main_->chartTabs());
    connectCharts(*charts_, *controller_, *main_);
}

void Program::setGripTesterBox(bool ticked)
{
    settings_->gripTester = ticked;
    parts_->setGripTesterBox(ticked);
}

void Program::unwireHooks()
{
    testInfoHooks() = TestInfoHooks{};
    if (instrumentHost_)
        instrumentHost_->setMainWindow(nullptr);
}

} // namespace talvo
