#include "shell/shell_settings_host.h"

#include "instrument/board/board_run.h"
#include "instrument/run/run_controller.h"
#include "instrument/run/run_flags.h"
#include "shell/main_window.h"
#include "shell/program.h"
#include "shell/shell_globals.h"
#include "store/settings_model.h"
#include "testinfo/new_test_panel.h"

#include <QAction>
#include <QFileDialog>
#include <QTabWidget>
#include <QTimer>

namespace talvo {

bool ShellSettingsHost::startupInProgress() const { return program_.globals().startupInProgress; }

void ShellSettingsHost::setDefaultChartTab(int tab) { program_.settings().defaultChartTab = std::int16_t(tab); }

void ShellSettingsHost::showDefaultChartTab()
{
    if (MainWindow* w = program_.mainWindow()) w->showChartTab(program_.settings().defaultChartTab);
}

void ShellSettingsHost::setMultiTestRemaining(int count)
{
    program_.controller().setMultiTestRemaining(count);
}

void ShellSettingsHost::setAcquisitionInterval(int ms) { program_.controller().boardRun().setAcquisitionInterval(ms); }

void ShellSettingsHost::stopLiveForce()
{
    program_.controller().boardRun().switchLiveForceOff();
}

void ShellSettingsHost::updateTestModeLabel()
{
    if (MainWindow* w = program_.mainWindow()) w->updateTestModeLabel();
}

void ShellSettingsHost::setRoughnessTaskText()
{
    if (MainWindow* w = program_.mainWindow(); w && w->newTestPanel()) w->newTestPanel()->setRoughnessTaskText();
}

void ShellSettingsHost::setSharpnessTaskText()
{
    if (MainWindow* w = program_.mainWindow(); w && w->newTestPanel()) w->newTestPanel()->setSharpnessTaskText();
}

void ShellSettingsHost::tabSpecificTasks()
{
    if (MainWindow* w = program_.mainWindow()) w->tabSpecificTasks();
}

void ShellSettingsHost::setNewTestMenuEnabled(bool enabled)
{
    if (MainWindow* w = program_.mainWindow())
        if (auto* item = w->findChild<QAction*>(QStringLiteral("mnu_new_test"))) item->setEnabled(enabled);
}

void ShellSettingsHost::setListEditLinksEnabled(bool enabled)
{
    // The add links beside the entry combos and the delete links beside the
    // list tab's filter combos.
    MainWindow* w = program_.mainWindow();
    if (!w) return;
    for (const QString& name : listEditLinkNames())
        if (auto* link = w->findChild<QWidget*>(name)) link->setEnabled(enabled);
}

void ShellSettingsHost::applyLanguage() { parts_.applyLanguage(); }

void ShellSettingsHost::updateTestListHeaders() { parts_.updateTestListHeaders(); }

QStringList ShellSettingsHost::customLegendChoices() { return parts_.customLegendChoices(); }

// The settings window's F9 and its popup: the tester identifies itself first;
// in automatic mode the settings (and the serial number when asked for) follow.
void ShellSettingsHost::loadEdgSettings(bool withSerialNumber)
{
    RunController& c = program_.controller();
    c.sendSerialNumberWithSettings(withSerialNumber);
    c.prepareForLoadSettings();
}

bool ShellSettingsHost::startProgram(const QString& program, const QStringList& args)
{
    return parts_.startProgram(program, args);
}

QString ShellSettingsHost::chooseDatabaseFile(const QString& title, const QString& filter, const QString& current)
{
    return QFileDialog::getOpenFileName(program_.mainWindow(), title, current, filter);
}

} // namespace talvo
