#pragma once
// The program's load sequence, one method per named step. Every statement runs
// under the name of its step; one that fails is reported as "Form Load error
// while " and the step, and the next statement runs. When the end of the
// program is asked for meanwhile, the remaining statements are skipped.
// Widget work goes through the StartupView; the parts built beside the main
// window through ProgramParts.

#include "common/services.h"

#include <QString>

#include <functional>

namespace talvo {

struct SettingsModel;
struct ShellGlobals;
class ProgramParts;
class RunController;
class StartupView;
class Store;

class StartupSequence {
public:
    StartupSequence(Services& services, Store& store, RunController& controller, ShellGlobals& globals,
                    ProgramParts& parts, StartupView& view);

    // Runs every step; commandLine is the program's arguments as one text.
    void run(const QString& commandLine);
    // The program is ending: the statements not yet run are skipped.
    void stop() { stopped_ = true; }
    bool stopped() const { return stopped_; }

    // The steps, in the order run() takes them.
    void obtainDatabasePath();
    void loadSecondaryWindows();
    void applyMinimizeSwitch(const QString& commandLine);
    void performDatabaseChecks();
    void performInitialListUpdate();
    void settingDefaults();
    void settingLanguage();
    void settingListHeaderAndLegendOptions();
    void settingScoreSettings();
    void configuringPorts();
    void settingTimer();
    void enterDefaultData();
    void showOpeningTab();
    void followDeviceInSettings();
    void openingDashboardExportUtility();

private:
    using Statement = std::function<void()>;
    void step(const QString& name) { step_ = name; }
    // Runs a statement under the current step name.
    void statement(const Statement& s);
    // A statement of the default data: its own box on failure.
    void defaultDataStatement(const Statement& s);
    // Reads a setting into the settings model, as one statement.
    void load(const QString& key);

    Services& services_;
    Store& store_;
    RunController& controller_;
    SettingsModel& settings_;
    ShellGlobals& globals_;
    ProgramParts& parts_;
    StartupView& view_;
    QString step_;
    bool stopped_ = false;
};

} // namespace talvo
