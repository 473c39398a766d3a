#pragma once
// What the settings window asks of the program around it. The shell
// implements these for the main window and the program's state; tests pass
// recording doubles.

#include <QString>
#include <QStringList>

namespace talvo {

// The main window and the program state the settings window reaches.
class SettingsWindowHost {
public:
    virtual ~SettingsWindowHost() = default;

    // True while the start-up sequence runs.
    virtual bool startupInProgress() const = 0;
    // DefaultChartTab, and the chart tabs switched to it.
    virtual void setDefaultChartTab(int tab) = 0;
    virtual void showDefaultChartTab() = 0;
    virtual void setMultiTestRemaining(int count) = 0;
    // The acquisition timer's interval; and the timer stopped with the live
    // force display (nothing may reopen the port while the firmware loader runs).
    virtual void setAcquisitionInterval(int ms) = 0;
    virtual void stopLiveForce() = 0;
    // The new-test screen: test-mode label, task texts, the tab just shown prepared.
    virtual void updateTestModeLabel() = 0;
    virtual void setRoughnessTaskText() = 0;
    virtual void setSharpnessTaskText() = 0;
    virtual void tabSpecificTasks() = 0;
    // The main window's "Test Sharpness" menu item.
    virtual void setNewTestMenuEnabled(bool enabled) = 0;
    // The main window's links that add and delete pick-list values.
    virtual void setListEditLinksEnabled(bool enabled) = 0;
    // Captions for the language setting; the results list's headers; the legend choices.
    virtual void applyLanguage() = 0;
    virtual void updateTestListHeaders() = 0;
    virtual QStringList customLegendChoices() = 0;
};

// The main window's links that add and delete pick-list values, in the order
// list editing switches them.
inline QStringList listEditLinkNames()
{
    QStringList names{QStringLiteral("lbl_add_person"), QStringLiteral("lbl_add_blade")};
    for (int i = 1; i <= 9; ++i) names << QStringLiteral("lbl_add_custom%1").arg(i, 2, 10, QLatin1Char('0'));
    names << QStringLiteral("lbl_person_delVal") << QStringLiteral("lbl_knife_delVal");
    for (int i = 1; i <= 9; ++i) names << QStringLiteral("lbl_%1_delVal").arg(i);
    return names;
}

// Loads the device model's settings into the tester (over the link, after the
// tester has identified itself); withSerialNumber also sends a serial number.
class TesterSettingsLoader {
public:
    virtual ~TesterSettingsLoader() = default;
    virtual void loadEdgSettings(bool withSerialNumber) = 0;
};

// Starts an outside program: an absolute path and its arguments, without a
// shell, in the program's working folder. False when it could not be started.
class ProgramLauncher {
public:
    virtual ~ProgramLauncher() = default;
    virtual bool startProgram(const QString& program, const QStringList& args) = 0;
};

// Asks the operator for a database file; empty when nothing was chosen.
class DatabaseFileChooser {
public:
    virtual ~DatabaseFileChooser() = default;
    virtual QString chooseDatabaseFile(const QString& title, const QString& filter, const QString& current) = 0;
};

} // namespace talvo
