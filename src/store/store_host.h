#pragma once
// What the store asks of the parts of the program above it: ending the
// program, the database browse action, the link set-up after the device model
// was saved, the splash window during an upgrade and the results list. The
// program implements it and hands it to the store at construction, so none of
// these can go unanswered. Settings the store sets (the grip-tester mode of the
// model read back) are told through the settings model.

#include <QString>

namespace talvo {

class StoreHost {
public:
    virtual ~StoreHost() = default;

    // End the program once the running event is over (the main window's unload).
    // Asked after "Database updated.  Please restart..." and after the database
    // browse action; the store never quits by itself.
    virtual void requestQuit() = 0;
    // End the program at once, without unloading windows or saving anything
    // (No to "Do you want to find an alternative file now?").
    virtual void requestImmediateExit() = 0;
    // The settings window's database browse action: choose a file, put it in use,
    // show it and write the path file.
    virtual void browseDatabasePath() = 0;
    // The per-model link configuration, after "devicemodel" was saved.
    virtual void configurePorts() = 0;
    // The splash window during an upgrade: shown modeless, one step per list
    // table (name, step 0..11), hidden at the end.
    virtual void showSplash() = 0;
    virtual void updateSplashProgress(const QString& name, int step) = 0;
    virtual void hideSplash() = 0;
    // Rebuild the results list after every test was deleted.
    virtual void updateTestList() = 0;
};

} // namespace talvo
