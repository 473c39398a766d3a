#pragma once
// The program's parts as they stand until each is built: what start-up needs
// of them is done in its simplest form (plain named secondary windows, outside
// programs started without a shell), and what belongs wholly to a later part
// changes nothing or, where the operator asked for it, says so in a box. The
// settings window and its password windows are built: made here and reached
// through the calls below; the results list's calls go to the program's test
// list, the export options to its export tab; the language, the About window,
// the new-test screen and the tester tabs' tasks are the shell's own.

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

// Until the results list is built, the ticked rows are read from the main
// window's list lbx_tests (its columns in the list's field order) and the
// best-result filters hold no value.
class PendingParts : public ProgramParts, public TickedTestSource {
public:
    explicit PendingParts(Program& program);
    ~PendingParts() override;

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
    void setGripTesterBox(bool ticked) override;
    void setFindCommPortCaption(const QString& caption) override;
    void setCommPortNumText(const QString& text) override;
    void setBoardNumText(const QString& text) override;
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
