#pragma once
// The program's parts as the main window's start-up, shutdown and tabs reach
// them: the settings window with its password windows and tester link, the
// About and decision windows, the results list's calls (to the program's test
// list), the export options (to its export tab), the language, the new-test
// and roughness menu items, the tester tabs' tasks, and outside programs
// (started by absolute path, never through a shell).

#include "results/ticked_tests.h"
#include "shell/program_parts.h"

#include <QPointer>

#include <memory>

namespace talvo {

class Program;
class SettingsWindow;
class ShellSettingsHost;
class TesterLink;
class AboutWindow;
class ImmediateSettingsLoad;
class NoRegistry;

// The charts read the ticked rows and the best-result value from the
// results list through this object too.
class ShellParts : public ProgramParts, public TickedTestSource {
public:
    explicit ShellParts(Program& program);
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
    bool tabSpecificTasks() override;
    void setFindCommPortCaption(const QString& caption) override;
    void showSettingsLinkControls(bool serial) override;
    void browseDatabasePath() override;

    QWidget* makeOptionsWindow(QWidget* parent) override;
    QWidget* makeAboutWindow(QWidget* parent) override;
    QWidget* makeAcceptDecisionWindow(QWidget* parent) override;
    QWidget* makeChangePasswordWindow(QWidget* parent) override;
    QWidget* makeEnterPasswordWindow(QWidget* parent) override;

    bool startProgram(const QString& program, const QStringList& args) override;

    TickedTestSource& tickedTestSource() override { return *this; }
    QList<TickedRow> tickedRows(const QString& legendColumn) const override;
    QString bestResultValue(BestCurveMode mode) const override;

    // The settings window once made (it lives as long as the main window).
    SettingsWindow* settingsWindow() const;

protected:
    Program& program_;

private:
    std::unique_ptr<ShellSettingsHost> settingsHost_;
    std::unique_ptr<TesterLink> testerLink_;
    QPointer<SettingsWindow> options_;
    QPointer<AboutWindow> about_;
    std::unique_ptr<NoRegistry> registry_;
    std::unique_ptr<ImmediateSettingsLoad> aboutSettingsLoad_;
};

} // namespace talvo
