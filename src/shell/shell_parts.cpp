#include "shell_parts.h"

#include "common/numeric.h"
#include "export/export.h"
#include "instrument/board/board_run.h"
#include "instrument/link/link_config.h"
#include "instrument/board/roughness_scan.h"
#include "instrument/run/run_controller.h"
#include "results/best_result_options.h"
#include "results/chart_controller.h"
#include "results/filter_panel.h"
#include "results/results_list.h"
#include "results/results_list_model.h"
#include "settings/database_browser.h"
#include "settings/settings_window.h"
#include "settings/tester_link.h"
#include "shell/about_window.h"
#include "shell/accept_reject_window.h"
#include "shell/shell_instrument_host.h"
#include "shell/localisation.h"
#include "shell/main_window.h"
#include "shell/new_test_screen.h"
#include "shell/program.h"
#include "shell/shell_settings_host.h"
#include "shell/shell_globals.h"
#include "shell/tab_tasks.h"
#include "store/settings_model.h"
#include "store/store.h"
#include "testinfo/new_test_panel.h"
#include "results/list_pages.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTabWidget>

namespace talvo {

ShellParts::ShellParts(Program& program)
    : program_(program), settingsHost_(std::make_unique<ShellSettingsHost>(program, *this))
{
}

ShellParts::~ShellParts() = default;

SettingsWindow* ShellParts::settingsWindow() const { return options_; }

void ShellParts::updateTestListHeaders() { program_.testList().updateTestListHeaders(); }

void ShellParts::setColumnPositions() { program_.testList().setColumnPositions(); }

QStringList ShellParts::customLegendChoices() { return program_.testList().customLegendChoices(); }

void ShellParts::saveColumnPositions() { program_.testList().saveColumnPositions(); }

void ShellParts::disableExportOptions() { program_.exportTab().disableExportOptions(); }

void ShellParts::configurePorts() { program_.controller().configurePorts(); }

void ShellParts::setTestSettingsEnablingForDevice()
{
    if (options_) options_->setTestSettingsEnablingForDevice();
}

void ShellParts::disableListEdit()
{
    if (options_)
        options_->disableListEdit();
    else
        settingsHost_->setListEditLinksEnabled(false);
}

void ShellParts::setFindCommPortCaption(const QString& caption)
{
    if (options_) options_->setFindCommPortCaption(caption);
}

void ShellParts::showSettingsLinkControls(bool serial)
{
    if (options_) options_->showLinkControls(serial);
}

void ShellParts::browseDatabasePath()
{
    if (options_) {
        options_->cbDatabasePathClick();
        return;
    }
    // Before the settings window exists (the database of the path file did not open).
    SettingsStorage storage(program_.store());
    DatabaseBrowser(program_.services(), program_.settings(), storage, *settingsHost_).browse();
}

QWidget* ShellParts::makeOptionsWindow(QWidget* parent)
{
    if (!testerLink_) testerLink_ = std::make_unique<InstrumentTesterLink>(program_.controller());
    SettingsWindowParts parts{program_.store(), *settingsHost_, *testerLink_, *settingsHost_, *settingsHost_, *settingsHost_,
                              QCoreApplication::applicationDirPath()};
    options_ = new SettingsWindow(program_.services(), program_.settings(), parts, parent);
    return options_;
}

void ShellParts::applyLanguage()
{
    MainWindow* main = program_.mainWindow();
    LanguageTargets targets{main, options_, about_};
    program_.localisation().applyLanguage(program_.settings().language, targets);
    if (main)
        main->fitCaptions();
    // The run holds the captions the language gave its buttons, so what it announces next keeps them.
    for (RunButton b : kRunButtons) {
        const QString caption = program_.localisation().caption(QLatin1String(runButtonName(b)));
        if (main && !caption.isEmpty())
            program_.controller().takeLanguageCaption(b, caption);
    }
    // Captions of another length: the settings window follows them and stays on its screen.
    if (options_)
        options_->captionsChanged();
    // The acceptability label of the settings reads in the language too.
    SettingsModel& m = program_.settings();
    m.acceptabilityLimitHighLabel = program_.services().translator.text(QStringLiteral("Lvar_acceptlimit_high_label"))
                                  + QStringLiteral(" = ") + QString::fromStdString(formatFixed(m.acceptLimit, 2))
                                  + QStringLiteral("kg.");
}

void ShellParts::roughTestClicked() { program_.controller().boardRun().roughness().mnuRoughTestClick(); }

bool ShellParts::tabSpecificTasks()
{
    TabTasks* tasks = program_.tabTasks();
    if (!tasks)
        return false;
    tasks->run();
    return true;
}

QWidget* ShellParts::makeAboutWindow(QWidget* parent)
{
    if (!registry_) registry_ = std::make_unique<NoRegistry>();
    if (!aboutSettingsLoad_) aboutSettingsLoad_ = std::make_unique<ImmediateSettingsLoad>(program_.controller());
    about_ = new AboutWindow(program_.services(),
                             AboutWindowParts{program_.store().settings(), *settingsHost_, *aboutSettingsLoad_,
                                              *registry_},
                             parent);
    return about_;
}

QWidget* ShellParts::makeAcceptDecisionWindow(QWidget* parent)
{
    return new AcceptDecisionWindow(program_.instrumentHost().acceptDecision(), parent);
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
    NewTestScreen* screen = program_.newTestScreen();
    if (!screen)
        return;
    screen->newTestClicked();
    // A roughness tester opens ready for a roughness test.
    const ModelRow* row = findModelRow(program_.settings().curDeviceModel);
    if (row && row->startupRoughness) {
        program_.controller().setRunKind(TestKind::Roughness);
        program_.controller().configurePorts();
    }
}


// The ticked rows of the results list, in the order shown.
QList<TickedRow> ShellParts::tickedRows(const QString& legendColumn) const
{
    const TestList* list = program_.testListIfMade();
    return list ? list->tickedRows(legendColumn) : QList<TickedRow>{};
}

// The text of the list's filter that the best-result mode compares.
QString ShellParts::bestResultValue(BestCurveMode mode) const
{
    const MainWindow* w = program_.mainWindow();
    const std::optional<ListFilter> filter = bestCurveSource(mode);
    if (!w || !filter)
        return {};
    return w->selectionPage()->filters()->values()[*filter].trimmed();
}

bool ShellParts::startProgram(const QString& program, const QStringList& args)
{
    // In the program's working folder, never through a shell or the search path.
    return QFileInfo(program).isAbsolute() && QFileInfo(program).isFile()
        && QProcess::startDetached(program, args, QDir::currentPath());
}

} // namespace talvo
