#pragma once
// The program's parts as the main window's start-up, shutdown and tabs reach
// them: the settings window with its password windows and tester link, the
// About and decision windows, the results list's calls (to the program's test
// list), the export options (to its export tab), the language, the new-test
// and roughness menu items, the tester tabs' tasks, and outside programs
// (started by absolute path, never through a shell). The program makes them
// once the main window and the modules on its tabs exist.

#include "common/services.h"
#include "shell/program_parts.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace talvo {

struct SettingsModel;
struct ShellGlobals;
class AcceptRejectDecision;
class ExportTab;
class Localisation;
class MainWindow;
class NewTestScreen;
class RunController;
class Store;
class TabTasks;
class TestList;
class SettingsWindow;
class ShellSettingsHost;
class TesterLink;
class AboutWindow;
class ImmediateSettingsLoad;
class NoRegistry;

// What the parts act on.
struct ShellPartsUses {
    Services& services;
    SettingsModel& settings;
    ShellGlobals& globals;
    Store& store;
    RunController& controller;
    Localisation& localisation;
    AcceptRejectDecision& acceptDecision;
    MainWindow& window;
    TestList& testList;
    ExportTab& exportTab;
    TabTasks& tabTasks;
    NewTestScreen& newTestScreen;
};

// The settings window, while it exists, listens to the parts' signals and to
// the run controller's link signals.
class ShellParts : public QObject, public ProgramParts {
    Q_OBJECT
public:
    explicit ShellParts(const ShellPartsUses& uses);
    ~ShellParts() override;

    void applyLanguage() override;
    void updateTestListHeaders() override;
    void setColumnPositions() override;
    QStringList customLegendChoices() override;
    void saveColumnPositions() override;
    void setTestSettingsEnablingForDevice() override;
    void disableListEdit() override;
    void configurePorts() override;
    void disableExportOptions() override;
    void newTestClicked() override;
    void roughTestClicked() override;
    void tabSpecificTasks() override;
    void browseDatabasePath() override;

    QWidget* makeOptionsWindow(QWidget* parent) override;
    QWidget* makeAboutWindow(QWidget* parent) override;
    QWidget* makeAcceptDecisionWindow(QWidget* parent) override;
    QWidget* makeChangePasswordWindow(QWidget* parent) override;
    QWidget* makeEnterPasswordWindow(QWidget* parent) override;

    bool startProgram(const QString& program, const QStringList& args) override;

signals:
    // The settings window follows the device model's enabling.
    void deviceEnablingWanted();
    // A language was applied: the settings window follows the captions' lengths.
    void captionsChanged();

private:
    ShellPartsUses uses_;
    std::unique_ptr<ShellSettingsHost> settingsHost_;
    std::unique_ptr<TesterLink> testerLink_;
    QPointer<SettingsWindow> options_;
    QPointer<AboutWindow> about_;
    std::unique_ptr<NoRegistry> registry_;
    std::unique_ptr<ImmediateSettingsLoad> aboutSettingsLoad_;
};

} // namespace talvo
