#pragma once
// What the store asks of the program, answered by the program and its main
// window: ending the program, the database browse action, the link set-up, the
// splash window and the results list.

#include "store/store_host.h"

namespace talvo {

class Program;

class ShellStoreHost final : public StoreHost {
public:
    explicit ShellStoreHost(Program& program) : program_(program) {}

    void requestQuit() override;
    void requestImmediateExit() override;
    void browseDatabasePath() override;
    void configurePorts() override;
    void showSplash() override;
    void updateSplashProgress(const QString& name, int step) override;
    void hideSplash() override;
    void updateTestList() override;

private:
    Program& program_;
};

} // namespace talvo
