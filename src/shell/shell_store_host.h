#pragma once
// What the store asks of the program, told as signals: the program ends on
// them, and once the main window and its parts exist they browse for a
// database, set up the link, show the splash window and update the results
// list. A request nothing listens to yet does nothing.

#include "store/store_host.h"

#include <QObject>
#include <QString>

namespace talvo {

class ShellStoreHost final : public QObject, public StoreHost {
    Q_OBJECT
public:
    void requestQuit() override { emit quitRequested(); }
    void requestImmediateExit() override { emit immediateExitRequested(); }
    void browseDatabasePath() override { emit databaseBrowseWanted(); }
    void configurePorts() override { emit portsConfigurationWanted(); }
    void showSplash() override { emit splashShown(); }
    void updateSplashProgress(const QString& name, int step) override { emit splashProgress(name, step); }
    void hideSplash() override { emit splashHidden(); }
    void updateTestList() override { emit testListUpdateWanted(); }

signals:
    void quitRequested();
    void immediateExitRequested();
    void databaseBrowseWanted();
    void portsConfigurationWanted();
    void splashShown();
    void splashProgress(const QString& name, int step);
    void splashHidden();
    void testListUpdateWanted();
};

} // namespace talvo
