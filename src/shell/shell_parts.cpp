#include "shell_parts.h"

#include "export/export.h"
#include "instrument/board/board_run.h"
#include "instrument/link/link_config.h"
#include "instrument/board/roughness_scan.h"
#include "instrument/run/run_controller.h"
#include "results/results_list.h"
#include "settings/database_browser.h"
#include "settings/settings_window.h"
#include "settings/tester_link.h"
#include "shell/about_window.h"
#include "shell/accept_reject_window.h"
#include "shell/localisation.h"
#include "shell/main_window.h"
#include "shell/new_test_screen.h"
#include "shell/shell_settings_host.h"
#include "shell/shell_globals.h"
#include "shell/tab_tasks.h"
#include "store/settings_model.h"
#include "store/store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace talvo {

ShellParts::ShellParts(const ShellPartsUses& uses)
    : uses_(uses),
      settingsHost_(std::make_unique<ShellSettingsHost>(uses.services, uses.settings, uses.globals, uses.controller,
                                                        uses.window, *this))
{
}

ShellParts::~ShellParts() = default;

void ShellParts::updateTestListHeaders() { uses_.testList.updateTestListHeaders(); }

void ShellParts::setColumnPositions() { uses_.testList.setColumnPositions(); }

QStringList ShellParts::customLegendChoices() { return uses_.testList.customLegendChoices(); }

void ShellParts::saveColumnPositions() { uses_.testList.saveColumnPositions(); }

void ShellParts::disableExportOptions() { uses_.exportTab.disableExportOptions(); }

void ShellParts::configurePorts() { uses_.controller.configurePorts(); }

void ShellParts::setTestSettingsEnablingForDevice() { emit deviceEnablingWanted(); }

// What the settings window's own switch does too.
void ShellParts::disableListEdit() { settingsHost_->setListEditLinksEnabled(false); }

void ShellParts::browseDatabasePath()
{
    if (options_) {
        options_->cbDatabasePathClick();
        return;
    }
    // Before the settings window exists: the store asks for another database
    // at the very start, when the database of the path file did not open.
    SettingsStorage storage(uses_.store);
    DatabaseBrowser(uses_.services, uses_.settings, storage, *settingsHost_).browse();
}

QWidget* ShellParts::makeOptionsWindow(QWidget* parent)
{
    if (!testerLink_) testerLink_ = std::make_unique<InstrumentTesterLink>(uses_.controller);
    SettingsWindowParts parts{uses_.store, *settingsHost_, *testerLink_, *settingsHost_, *settingsHost_, *settingsHost_,
                              QCoreApplication::applicationDirPath()};
    auto* options = new SettingsWindow(uses_.services, uses_.settings, parts, parent);
    options_ = options;
    connect(this, &ShellParts::deviceEnablingWanted, options, &SettingsWindow::setTestSettingsEnablingForDevice);
    // Captions of another length: the settings window follows them and stays on its screen.
    connect(this, &ShellParts::captionsChanged, options, &SettingsWindow::captionsChanged);
    // The port search button's caption and the port controls of the serial link or the board.
    connect(&uses_.controller, &RunController::findCommPortCaptionChanged, options,
            &SettingsWindow::setFindCommPortCaption);
    connect(&uses_.controller, &RunController::linkControlsChanged, options,
            [options](LinkControls controls) { options->showLinkControls(controls == LinkControls::Serial); });
    return options;
}

void ShellParts::applyLanguage()
{
    LanguageTargets targets{&uses_.window, options_, about_};
    uses_.localisation.applyLanguage(uses_.settings.language, targets);
    uses_.window.fitCaptions();
    // The run holds the captions the language gave its buttons, so what it announces next keeps them.
    for (RunButton b : kRunButtons) {
        const QString caption = uses_.localisation.caption(QLatin1String(runButtonName(b)));
        if (!caption.isEmpty())
            uses_.controller.takeLanguageCaption(b, caption);
    }
    emit captionsChanged();
    // The acceptability label of the settings reads in the language too.
    SettingsModel& m = uses_.settings;
    m.acceptabilityLimitHighLabel = acceptabilityLimitLabel(uses_.services.translator, m.acceptLimit);
}

void ShellParts::roughTestClicked() { uses_.controller.boardRun().roughness().mnuRoughTestClick(); }

void ShellParts::tabSpecificTasks() { uses_.tabTasks.run(); }

QWidget* ShellParts::makeAboutWindow(QWidget* parent)
{
    if (!registry_) registry_ = std::make_unique<NoRegistry>();
    if (!aboutSettingsLoad_) aboutSettingsLoad_ = std::make_unique<ImmediateSettingsLoad>(uses_.controller);
    about_ = new AboutWindow(uses_.services,
                             AboutWindowParts{uses_.store.settings(), *settingsHost_, *aboutSettingsLoad_, *registry_},
                             parent);
    return about_;
}

QWidget* ShellParts::makeAcceptDecisionWindow(QWidget* parent)
{
    return new AcceptDecisionWindow(uses_.acceptDecision, parent);
}

QWidget* ShellParts::makeChangePasswordWindow(QWidget*)
{
    return options_ ? options_->changePasswordWindow() : nullptr;
}

QWidget* ShellParts::makeEnterPasswordWindow(QWidget*)
{
    return options_ ? options_->enterPasswordWindow() : nullptr;
}

void ShellParts::newTestClicked()
{
    uses_.newTestScreen.newTestClicked();
    // A roughness tester opens ready for a roughness test.
    const ModelRow* row = findModelRow(uses_.settings.curDeviceModel);
    if (row && row->startupRoughness) {
        uses_.controller.setRunKind(TestKind::Roughness);
        uses_.controller.configurePorts();
    }
}

bool ShellParts::startProgram(const QString& program, const QStringList& args)
{
    // In the program's working folder, never through a shell or the search path.
    return QFileInfo(program).isAbsolute() && QFileInfo(program).isFile()
        && QProcess::startDetached(program, args, QDir::currentPath());
}

} // namespace talvo
