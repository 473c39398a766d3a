#pragma once
// Steps of start-up and shutdown that modules built later provide. The
// application fills what exists; an empty hook is skipped. Tests set them to
// watch the order or to make a step fail (a hook that throws fails its step).

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace talvo {

struct StartupHooks {
    // "setting language": the language file for cbx_language (ApplyLanguage).
    std::function<void()> ApplyLanguage;
    // "setting list header and legend options": column captions and the
    // legend choices, then the stored column order.
    std::function<void()> update_testlist_headers;
    std::function<void()> SetColumnPositions;
    // The legend choices of cbx_customlegend (first entry used when the
    // stored legend is empty); empty hook: the first column's caption only.
    std::function<QStringList()> customLegendChoices;
    // Shutdown: the list's column order stored.
    std::function<void()> SaveColumnPositions;
    // Settings window: device-dependent enabling; list editing switched off.
    std::function<void()> SetTestSettingsEnablingForDevice;
    std::function<void()> disableListEdit;
    // Per-model link configuration ("configuring ports").
    std::function<void()> ConfigurePorts;
    // The export options enabled (disable_exportoptions).
    std::function<void()> disable_exportoptions;
    // The new-test screen set up (mnu_new_test_Click).
    std::function<void()> mnu_new_test_Click;
    // The tester tab just shown is prepared (TabSpecificTasks); empty hook:
    // the test-mode label is refreshed when the new-test tab is shown.
    std::function<void()> TabSpecificTasks;
    // Settings window changes that have handlers of their own: the grip-tester
    // box (with its click handling).
    std::function<void(bool ticked)> setGripTesterBox;

    // The secondary windows, when a module provides them; empty: a plain named
    // window. Each gets the main window as parent.
    std::function<QWidget*(QWidget* parent)> makeOptionsWindow;       // frmOptions
    std::function<QWidget*(QWidget* parent)> makeAboutWindow;         // frmAbout
    std::function<QWidget*(QWidget* parent)> makeAcceptDecisionWindow; // frm_AcceptDecision
    std::function<QWidget*(QWidget* parent)> makeChangePasswordWindow; // frm_changepassword
    std::function<QWidget*(QWidget* parent)> makeEnterPasswordWindow;  // frm_EnterPassword

    // Starts an outside program (absolute path, arguments); false when it could
    // not be started. Empty: QProcess::startDetached.
    std::function<bool(const QString& program, const QStringList& args)> startProgram;
};

// Calls a hook when it is set.
inline void callHook(const std::function<void()>& f)
{
    if (f)
        f();
}

} // namespace talvo
