#include "program.h"

#include "analysis/points.h"
#include "instrument/instrument_hooks.h"
#include "instrument/link_config.h"
#include "instrument/run_flags.h"
#include "instrument/serial_link.h"
#include "shell/analysis_bridge.h"
#include "shell/builtin_texts.h"
#include "shell/main_window.h"
#include "common/feedback.h"
#include "common/prompts.h"
#include "common/widget_prompter.h"
#include "results/test_list.h"
#include "shell/pending_parts.h"
#include "shell/startup_sequence.h"
#include "shell/shell_globals.h"
#include "shell/splash_window.h"
#include "store/database.h"
#include "store/path_file.h"
#include "store/settings_model.h"
#include "store/settings_store.h"
#include "store/store_hooks.h"
#include "testinfo/new_test_panel.h"
#include "testinfo/testinfo_hooks.h"

#include <QDir>
#include <QFileDialog>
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
      runFlags_(std::make_unique<RunFlags>()),
      linkConfig_(std::make_unique<LinkConfig>()),
      serial_(std::make_unique<SerialLink>()),
      notifier_(std::make_unique<PromptAnalysisNotifier>(services_))
{
    installSettingsModel(settings_.get());
    installRunFlags(runFlags_.get());
    installLinkConfig(linkConfig_.get());
    installAnalysisState(analysis_.get());
    installSerialLink(serial_.get());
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
    releaseDBaseConnection();
    setDeviceModelSource({});
    installSerialLink(nullptr);
    installAnalysisState(nullptr);
    installLinkConfig(nullptr);
    installRunFlags(nullptr);
    installSettingsModel(nullptr);
}

QString Program::commandLineFrom(const QStringList& arguments)
{
    return arguments.mid(1).join(QLatin1Char(' '));
}

frmMain* Program::start()
{
    main_ = std::make_unique<frmMain>(*settings_, *globals_, *parts_);
    feedback_.setTarget(main_.get());
    testListHost_ = std::make_unique<ResultsHost>();
    testList_ = std::make_unique<TestList>(services_, *settings_, *analysis_, *testListHost_, *main_->testList(),
                                           *main_->listFilters(), *main_->listSqlPanel());
    connect(main_.get(), &frmMain::programEnded, this, [this] {
        ended_ = true;
        emit finished();
    });
    wireHooks();

    StartupSequence startup(services_, *settings_, *globals_, *analysis_, *parts_, *main_);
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

void Program::browseDatabaseDefault()
{
    const QString chosen = QFileDialog::getOpenFileName(
        main_.get(), QStringLiteral("Select the test database"), QDir::currentPath(),
        QStringLiteral("Test databases (*.tlv);;All files (*)"));
    if (chosen.isEmpty())
        return;
    setDBasePath(chosen);
    settings_->databasePathText = chosen;
    WriteConfigFile();
}

void Program::wireHooks()
{
    frmMain* w = main_.get();

    StoreHooks& s = storeHooks();
    s.requestQuit = [this] { requestEnd(); };
    s.requestImmediateExit = [this] {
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
    };
    s.browseDatabasePath = [this] {
        if (options_.browseDatabase)
            options_.browseDatabase();
        else
            browseDatabaseDefault();
    };
    s.configurePorts = [this] { parts_->configurePorts(); };
    s.updateTestList = [this] { testList_->updateTestList(); };
    s.splashShow = [w] { w->splash()->show(); };
    s.splashProgress = [w](const QString& name, int step) { w->splash()->UpdateSplashProgress(name, step); };
    s.splashHide = [w] { w->splash()->hide(); };
    // chk_griptester with its click handling; the store ticks it, the link sets it.
    const auto setGripTesterBox = [this](bool ticked) {
        settings_->gripTester = ticked;
        parts_->setGripTesterBox(ticked);
    };
    s.tickGripTester = [setGripTesterBox] { setGripTesterBox(true); };

    InstrumentHooks& i = instrumentHooks();
    i.stopAcquisitionTimer = [w] { w->acquisitionTimer()->stop(); };
    i.stopPreloadTimer = [w] { w->preloadTimer()->stop(); };
    i.ShowSerialControls = [w] { w->showSerialControls(); };
    i.ShowDaqControls = [w] { w->showDaqControls(); };
    i.setPreloadButtonEnabled = [w](bool enabled) {
        if (auto* b = w->findChild<QPushButton*>(QStringLiteral("cb_preload")))
            b->setEnabled(enabled);
    };
    i.showChartTab = [w](int tab) { w->chartTabs()->setCurrentIndex(tab); };
    i.setStartCaption = [w](const QString& caption) {
        if (w->newTestPanel())
            w->newTestPanel()->startButton()->setText(caption);
    };
    i.showNewTestData = [w] {
        if (NewTestPanel* p = w->newTestPanel()) {
            p->stopButton()->setEnabled(false);
            p->saveButton()->setEnabled(true);
            p->saveButton()->setFocus();
        }
        w->testerTabs()->setCurrentIndex(5);
    };
    i.setGripTesterBox = setGripTesterBox;
    i.setCommPortNumText = [this](const QString& text) { settings_->commPortText = text; };
    // Until a language file is loaded, captions the windows rewrite keep their English text.
    i.translate = [](const QString& key) { return builtInEnglishText(key); };

    if (auto* version = w->findChild<QPushButton*>(QStringLiteral("cb_get_version")))
        connect(version, &QPushButton::clicked, serial_.get(), [this] { serial_->cb_get_version_Click(); });

    TestInfoHooks& t = testInfoHooks();
    t.editMode = [this] { return globals_->EditMode; };
    // One source of translated texts for every module.
    t.translatedText = [](const QString& name) { return translated(name); };
}

void Program::unwireHooks()
{
    storeHooks() = StoreHooks{};
    instrumentHooks() = InstrumentHooks{};
    testInfoHooks() = TestInfoHooks{};
}

} // namespace talvo
