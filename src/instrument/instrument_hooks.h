#pragma once
// Calls the instrument link makes into code that lives higher up (the run
// control, the save, the charts, the accept/reject window, the main window's
// and the settings window's controls, translated texts). The shell wires these
// at start-up; an empty hook does nothing. Tests set the ones they watch.

#include <QString>
#include <functional>

namespace talvo {

struct InstrumentHooks {
    // Run control and save.
    std::function<void()> StartTest;                 // start one test
    std::function<void()> LoadEDGSettings;           // send the model settings to the tester
    std::function<void()> MultiTestCheck;            // next test of a multi-test sequence
    std::function<void()> savetestdata;              // score and store the test just run
    std::function<void()> MakeAcceptRejectDecision;  // acceptance mode: decide
    std::function<void()> showAcceptRejectWindow;    // acceptance mode: show the window
    std::function<void(const QString& text)> WritePeakInfoFile;

    // Charts: redraw for the chart tab that is current; select a chart tab.
    std::function<void()> PerformChartClickOperations;
    std::function<void(int tab)> showChartTab;       // SSTab_chart

    // Main window.
    std::function<void(const QString& caption)> setStartCaption;  // cb_Start
    // After a dump: cb_stop disabled, cb_savedata enabled and focused, SSTab_tester tab 5.
    std::function<void()> showNewTestData;
    std::function<void()> stopAcquisitionTimer;      // tmrConvert off
    std::function<void()> stopPreloadTimer;          // tmr_preload_check off
    std::function<void(bool enabled)> setPreloadButtonEnabled;  // cb_preload
    std::function<void()> ShowSerialControls;
    std::function<void()> ShowDaqControls;

    // Settings window.
    std::function<void(const QString& caption)> setFindCommPortCaption;  // cb_findCommPort
    std::function<void(const QString& text)> setCommPortNumText;         // tb_commportnum
    // tb_boardnum: writing it runs the box's change handling (BoardNum, setting
    // "BoardNum", a nested ConfigurePorts).
    std::function<void(const QString& text)> setBoardNumText;
    // chk_griptester: setting it runs the box's click handling.
    std::function<void(bool ticked)> setGripTesterBox;

    // Translated texts (LVar_/Lvar_ keys); empty when not wired.
    std::function<QString(const QString& key)> translate;
};

InstrumentHooks& instrumentHooks();

// Helpers that call a hook when it is set.
inline void callHook(const std::function<void()>& f) { if (f) f(); }
inline QString translated(const QString& key)
{
    const auto& t = instrumentHooks().translate;
    return t ? t(key) : QString();
}

} // namespace talvo
