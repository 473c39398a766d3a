/*
 * Carries the store's requests over to the program. A quit goes through the program's end request.
 * An immediate exit marks the program ended at once, stops main-window loading and the start-up
 * sequence, then leaves the process. Every other request acts only once the program has a main
 * window, reaching its splash window, the program parts or the test list.
 */
#include "shell/shell_store_host.h"

#include "results/results_list.h"
#include "shell/main_window.h"
#include "shell/program.h"
#include "shell/splash_window.h"
#include "shell/startup_sequence.h"

#include <cstdlib>

namespace talvo {

void ShellStoreHost::requestQuit() { program_.requestEnd(); }

void ShellStoreHost::requestImmediateExit()
{
    // Both flags are set before anything is stopped, so code that runs while loading and start-up
    // are being stopped already sees the program as ending.
    program_.endRequested_ = true;
    program_.exitedAtOnce_ = true;
    if (program_.main_)
        program_.main_->stopLoading();
    if (program_.startup_)
        program_.startup_->stop();
    // When set, the immediateExit option takes the place of the process exit; without it
    // std::_Exit(1) ends the process at once, running neither atexit handlers nor destructors.
    if (program_.options_.immediateExit)
        program_.options_.immediateExit();
    else
        std::_Exit(1);
}

void ShellStoreHost::browseDatabasePath()
{
    // When set, the browseDatabase option takes over from the program parts' own browsing.
    if (program_.options_.browseDatabase)
        program_.options_.browseDatabase();
    else
        program_.parts().browseDatabasePath();
}

// The store is used from the main window's load sequence on: before the window
// exists there is no link, splash or settings window to act on.
void ShellStoreHost::configurePorts()
{
    if (program_.mainWindow())
        program_.parts().configurePorts();
}

void ShellStoreHost::showSplash()
{
    if (MainWindow* w = program_.mainWindow())
        w->splash()->show();
}

void ShellStoreHost::updateSplashProgress(const QString& name, int step)
{
    if (MainWindow* w = program_.mainWindow())
        w->splash()->updateSplashProgress(name, step);
}

void ShellStoreHost::hideSplash()
{
    if (MainWindow* w = program_.mainWindow())
        w->splash()->hide();
}


void ShellStoreHost::updateTestList()
{
    // Without a main window the request is dropped, as the splash requests above are.
    if (program_.mainWindow())
        program_.testList().updateTestList();
}

} // namespace talvo
