/*
 * Carries the settings window's requests to the run controller, the main window, the shell
 * globals, the settings model and the program parts. Most calls pass straight through. The default
 * chart tab is stored in the settings model and shown from there. The new-test menu item and the
 * list edit links are found by object name. Language, list headers, legend choices and program
 * starts go to the ProgramParts.
 */
#include "shell/shell_settings_host.h"

#include "instrument/board/board_run.h"
#include "instrument/run/run_controller.h"
#include "shell/main_window.h"
#include "shell/program_parts.h"
#include "shell/shell_globals.h"
#include "store/settings_model.h"
#include "testinfo/new_test_panel.h"

#include <QAction>
#include <QFileDialog>

namespace talvo {

bool ShellSettingsHost::startupInProgress() const { return globals_.startupInProgress; }

// Stored as a 16-bit value; showDefaultChartTab reads it back from the settings model.
void ShellSettingsHost::setDefaultChartTab(int tab) { settings_.defaultChartTab = std::int16_t(tab); }

// Shows the stored tab, so a new choice shows only after setDefaultChartTab has stored it.
void ShellSettingsHost::showDefaultChartTab() { window_.showChartTab(settings_.defaultChartTab); }

void ShellSettingsHost::setMultiTestRemaining(int count)
{
    controller_.setMultiTestRemaining(count);
}

void ShellSettingsHost::setAcquisitionInterval(int ms) { controller_.boardRun().setAcquisitionInterval(ms); }

void ShellSettingsHost::stopLiveForce()
{
    controller_.boardRun().switchLiveForceOff();
}

void ShellSettingsHost::updateTestModeLabel() { window_.updateTestModeLabel(); }

void ShellSettingsHost::setRoughnessTaskText() { window_.newTestPanel()->setRoughnessTaskText(); }

void ShellSettingsHost::setSharpnessTaskText() { window_.newTestPanel()->setSharpnessTaskText(); }

void ShellSettingsHost::tabSpecificTasks() { window_.tabSpecificTasks(); }

void ShellSettingsHost::setNewTestMenuEnabled(bool enabled)
{
    // When no action is named mnu_new_test, nothing happens.
    if (auto* item = window_.findChild<QAction*>(QStringLiteral("mnu_new_test"))) item->setEnabled(enabled);
}

void ShellSettingsHost::setListEditLinksEnabled(bool enabled)
{
    // The add links beside the entry combos and the delete links beside the
    // list tab's filter combos.
    for (const QString& name : listEditLinkNames())
        if (auto* link = window_.findChild<QWidget*>(name)) link->setEnabled(enabled);
}

void ShellSettingsHost::applyLanguage() { parts_.applyLanguage(); }

void ShellSettingsHost::updateTestListHeaders() { parts_.updateTestListHeaders(); }

QStringList ShellSettingsHost::customLegendChoices() { return parts_.customLegendChoices(); }

// The settings window's F9 and its popup: the tester identifies itself first;
// in automatic mode the settings (and the serial number when asked for) follow.
void ShellSettingsHost::loadEdgSettings(bool withSerialNumber)
{
    RunController& c = controller_;
    // The serial-number choice is handed to the controller before prepareForLoadSettings is
    // called.
    c.sendSerialNumberWithSettings(withSerialNumber);
    c.prepareForLoadSettings();
}

bool ShellSettingsHost::startProgram(const QString& program, const QStringList& args)
{
    return parts_.startProgram(program, args);
}

QString ShellSettingsHost::chooseDatabaseFile(const QString& title, const QString& filter, const QString& current)
{
    // Modal over the main window; a cancelled dialog gives an empty string.
    return QFileDialog::getOpenFileName(&window_, title, current, filter);
}

} // namespace talvo
