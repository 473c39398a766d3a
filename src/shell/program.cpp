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
#include "shell/shell_globals.h"
#include "shell/splash_window.h"
#include "shell/store_host.h"
#include "store/settings_model.h"
#include "store/store.h"
#include "store/transitional.h"
#include "testinfo/new_test_panel.h"
#include "testinfo/testinfo_hooks.h"

#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <cstdlib>

namespace talvo {

Program::Program() : Program(Options{}) {}

Program::Program(Options options)
    : options_(std::move(options)),
      settings_(std::make_unique<SettingsModel>()),
      globals_(std::make_unique<ShellGlobals>()),
      analysis_(std::make_unique<AnalysisState>()),
      runFlags_(std::make_unique<RunFlags>()),
      linkConfig_(std::make_unique<LinkConfig>()),
      serial_(std::make_unique<SerialLink>()),
      notifier_(std::make_unique<PromptAnalysisNotifier>()),
      services_(std::make_unique<TransitionalServices>()),
      storeHost_(std::make_unique<ShellStoreHost>(*this)),
      store_(std::make_unique<Store>(*settings_, services_->services(), *storeHost_))
{
    registerTransitionalStore(store_.get());
    installShellGlobals(globals_.get());
    installRunFlags(runFlags_.get());
    installLinkConfig(linkConfig_.get());
    installAnalysisState(analysis_.get());
    installSerialLink(serial_.get());
    setDeviceModelSource([this] { return settings_->curDeviceModel; });
}

Program::~Program()
{
    unwireHooks();
    if (main_ && &feedback() == static_cast<Feedback*>(main_.get()))
        installFeedback(nullptr);
    main_.reset();
    store_->database().releaseDBaseConnection();
    setDeviceModelSource({});
    installSerialLink(nullptr);
    installAnalysisState(nullptr);
    installLinkConfig(nullptr);
    installRunFlags(nullptr);
    installShellGlobals(nullptr);
    unregisterTransitionalStore(store_.get());
}

StoreHost& Program::storeHost() { return *storeHost_; }

QString Program::commandLineFrom(const QStringList& arguments)
{
    return arguments.mid(1).join(QLatin1Char(' '));
}

frmMain* Program::start()
{
    StartupHooks hooks = options_.hooks;
    if (!hooks.ConfigurePorts)
        hooks.ConfigurePorts = [] { ConfigurePorts(); };
    main_ = std::make_unique<frmMain>(*settings_, *globals_, std::move(hooks));
    main_->setAnalysisState(analysis_.get());
    installFeedback(main_.get());
    connect(main_.get(), &frmMain::programEnded, this, [this] {
        ended_ = true;
        emit finished();
    });
    wireHooks();

    main_->Form_Load(options_.commandLine);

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
    store_->database().setPath(chosen);
    settings_->databasePathText = chosen;
    store_->pathFile().writeConfigFile();
}

void Program::wireHooks()
{
    frmMain* w = main_.get();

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
    i.setGripTesterBox = [this](bool ticked) { setGripTesterBox(ticked); };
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

void Program::setGripTesterBox(bool ticked)
{
    settings_->gripTester = ticked;
    if (main_ && main_->hooks().setGripTesterBox)
        main_->hooks().setGripTesterBox(ticked);
}

void Program::unwireHooks()
{
    instrumentHooks() = InstrumentHooks{};
    testInfoHooks() = TestInfoHooks{};
}

} // namespace talvo
