#pragma once
// Calls the store makes into parts of the program that sit above it (the main
// window, the splash window, the settings window, the instrument link). The
// shell fills these in at start-up; each one left empty does nothing, which is
// what the store's own tests rely on.

#include <QString>
#include <functional>

namespace talvo {

struct StoreHooks {
    // Ask the program to end once the running event is over (the main window's
    // unload). Used after "Database updated.  Please restart..." and after the
    // database browse action. Never quits inside the store.
    std::function<void()> requestQuit;
    // End the program at once, without unloading windows or saving anything
    // (answer No to "Do you want to find an alternative file now?").
    std::function<void()> requestImmediateExit;
    // The settings window's database browse action (cb_DatabasePath_Click):
    // choose a file, set DBasePath, show it and write the path file.
    std::function<void()> browseDatabasePath;
    // Per-model link configuration, run after "devicemodel" has been saved.
    std::function<void()> configurePorts;
    // The splash window during a schema upgrade: shown modeless, one step per
    // list table (name, step 0..11), hidden at the end.
    std::function<void()> splashShow;
    std::function<void(const QString& name, int step)> splashProgress;
    std::function<void()> splashHide;
    // Tick the settings window's chk_griptester (with its click handling);
    // called when a setting read back equals "GRV-62".
    std::function<void()> tickGripTester;
    // Rebuild the results list (update_testlist("")) after all tests were deleted.
    std::function<void()> updateTestList;
};

// The hooks in use (one per process).
StoreHooks& storeHooks();

} // namespace talvo
