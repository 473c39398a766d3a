/*
 * Declares the host through which the settings window reaches the program. One object serves four
 * roles: the settings window's host, the tester settings loader, the program launcher and the
 * database file chooser. It holds only references, so the services, settings, globals, controller,
 * main window and program parts must outlive it.
 */
#pragma once
// What the settings window asks of the program, answered by the program's
// state and its main window: the settings window's host, its program launcher
// and file chooser, and the settings load into a tester.

#include "common/services.h"
#include "settings/settings_host.h"

namespace talvo {

struct SettingsModel;
struct ShellGlobals;
class MainWindow;
class ProgramParts;
class RunController;

// The same object can be passed wherever any of the four roles is asked for, as ShellParts does
// with one settingsHost_.
class ShellSettingsHost final : public SettingsWindowHost,
                                public TesterSettingsLoader,
                                public ProgramLauncher,
                                public DatabaseFileChooser {
public:
    ShellSettingsHost(Services& services, SettingsModel& settings, ShellGlobals& globals, RunController& controller,
                      MainWindow& window, ProgramParts& parts)
        : services_(services), settings_(settings), globals_(globals), controller_(controller), window_(window),
          parts_(parts)
    {
    }

    bool startupInProgress() const override;
    void setDefaultChartTab(int tab) override;
    void showDefaultChartTab() override;
    void setMultiTestRemaining(int count) override;
    void setAcquisitionInterval(int ms) override;
    void stopLiveForce() override;
    void updateTestModeLabel() override;
    void setRoughnessTaskText() override;
    void setSharpnessTaskText() override;
    void tabSpecificTasks() override;
    void setNewTestMenuEnabled(bool enabled) override;
    void setListEditLinksEnabled(bool enabled) override;
    void applyLanguage() override;
    void updateTestListHeaders() override;
    QStringList customLegendChoices() override;

    void loadEdgSettings(bool withSerialNumber) override;

    // Forwarded to the program parts, which start a program only by an absolute path to an
    // existing file, in the working folder.
    bool startProgram(const QString& program, const QStringList& args) override;

    QString chooseDatabaseFile(const QString& title, const QString& filter, const QString& current) override;

private:
    Services& services_;
    SettingsModel& settings_;
    ShellGlobals& globals_;
    RunController& controller_;
    MainWindow& window_;
    // The program parts answer the language, header, legend-choice and program-start calls.
    ProgramParts& parts_;
};

} // namespace talvo
