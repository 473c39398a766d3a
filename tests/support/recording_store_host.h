#pragma once
// A store host for tests: counts every request of the store and keeps them in
// order, so a test can check which calls came and where.

#include "store/store_host.h"

#include <QList>
#include <QPair>
#include <QStringList>

namespace talvo {

class RecordingStoreHost final : public StoreHost {
public:
    void requestQuit() override { note(quit, QStringLiteral("requestQuit")); }
    void requestImmediateExit() override { note(exitNow, QStringLiteral("requestImmediateExit")); }
    void browseDatabasePath() override { note(browse, QStringLiteral("browseDatabasePath")); }
    void configurePorts() override { note(configurePortsCalls, QStringLiteral("configurePorts")); }
    void showSplash() override { note(splashShow, QStringLiteral("showSplash")); }
    void updateSplashProgress(const QString& name, int step) override
    {
        splashSteps.append({name, step});
        calls << QStringLiteral("updateSplashProgress(%1, %2)").arg(name).arg(step);
    }
    void hideSplash() override { note(splashHide, QStringLiteral("hideSplash")); }
    void updateTestList() override { note(testListUpdated, QStringLiteral("updateTestList")); }

    // Forgets everything recorded so far.
    void clear()
    {
        quit = exitNow = browse = configurePortsCalls = splashShow = splashHide = testListUpdated = 0;
        splashSteps.clear();
        calls.clear();
    }

    int quit = 0, exitNow = 0, browse = 0, configurePortsCalls = 0, splashShow = 0, splashHide = 0, testListUpdated = 0;
    QList<QPair<QString, int>> splashSteps;
    QStringList calls;  // every request, in order

private:
    void note(int& count, const QString& call)
    {
        ++count;
        calls << call;
    }
};

} // namespace talvo
