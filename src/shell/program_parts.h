#pragma once
// What the main window's start-up, shutdown and tabs ask of the parts of the
// program that are built beside it (the results list, the settings window,
// localisation, export, the menus' new-test screen, the secondary windows and
// outside programs). Every call has an implementation: ShellParts is the
// program's, and tests derive from it to watch calls or make a step fail (a
// call that throws fails its step).

#include "shell/startup_view.h"

#include <QString>
#include <QStringList>

namespace talvo {

class ProgramParts : public SecondaryWindowMaker {
public:
    virtual ~ProgramParts() = default;

    // "setting language": captions and texts for the language setting.
    virtual void applyLanguage() = 0;
    // "setting list header and legend options": the list's column captions,
    // then the stored column order.
    virtual void updateTestListHeaders() = 0;
    virtual void setColumnPositions() = 0;
    // The legend choices of cbx_customlegend (the first is used when the stored
    // legend is empty).
    virtual QStringList customLegendChoices() = 0;
    // Shutdown: the list's column order stored.
    virtual void saveColumnPositions() = 0;
    // Settings window: device-dependent enabling; list editing switched off.
    virtual void setTestSettingsEnablingForDevice() = 0;
    virtual void disableListEdit() = 0;
    // Per-model link configuration ("configuring ports").
    virtual void configurePorts() = 0;
    // The export options enabled.
    virtual void disableExportOptions() = 0;
    // The new-test screen set up (the Test Sharpness menu command).
    virtual void newTestClicked() = 0;
    // The roughness test set up (the Roughness Test menu command).
    virtual void roughTestClicked() = 0;
    // The tester tab just shown is prepared.
    virtual void tabSpecificTasks() = 0;
    // The settings window's "Browse": another test database chosen.
    virtual void browseDatabasePath() = 0;

    // Starts an outside program (absolute path, arguments); false when it could
    // not be started.
    virtual bool startProgram(const QString& program, const QStringList& args) = 0;
};

} // namespace talvo
