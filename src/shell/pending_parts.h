#pragma once
// The program's parts as they stand until each is built: what start-up needs
// of them is done in its simplest form (the first column's caption as the only
// legend choice, plain named secondary windows, outside programs started
// without a shell), and what belongs wholly to a later part changes nothing.

#include "shell/program_parts.h"

namespace talvo {

class Program;

class PendingParts : public ProgramParts {
public:
    explicit PendingParts(Program& program) : program_(program) {}

    void applyLanguage() override {}
    void updateTestListHeaders() override {}
    void setColumnPositions() override {}
    QStringList customLegendChoices() override;
    void saveColumnPositions() override {}
    void setTestSettingsEnablingForDevice() override {}
    void disableListEdit() override {}
    void configurePorts() override;
    void disableExportOptions() override {}
    void newTestClicked() override;
    bool tabSpecificTasks() override { return false; }
    void setGripTesterBox(bool ticked) override;

    QWidget* makeOptionsWindow(QWidget*) override { return nullptr; }
    QWidget* makeAboutWindow(QWidget*) override { return nullptr; }
    QWidget* makeAcceptDecisionWindow(QWidget*) override { return nullptr; }
    QWidget* makeChangePasswordWindow(QWidget*) override { return nullptr; }
    QWidget* makeEnterPasswordWindow(QWidget*) override { return nullptr; }

    bool startProgram(const QString& program, const QStringList& args) override;

protected:
    Program& program_;
};

} // namespace talvo
