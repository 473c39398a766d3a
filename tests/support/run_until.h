#pragma once
// Runs the run controller against a tester that keeps real time (the
// simulator on a pseudo-terminal) while our side runs on the fake clock.

#include "fake_clock.h"
#include "instrument/run/run_controller.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

namespace talvo::testing {

// Until pred() holds: the fake clock moves on only while our side waits on it
// (the gap inside a command, the second before "D", the multi-test gap, the
// settings load); otherwise the tester is given real time to answer. False
// when realMs pass first.
inline bool runControllerUntil(RunController& controller, FakeClock& clock, const std::function<bool()>& pred,
                               int realMs = 20000)
{
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > realMs)
            return false;
        const RunState st = controller.state();
        if (controller.sending() || st == RunState::WaitingBeforeDump || st == RunState::MultiTestWait
            || st == RunState::LoadingSettings)
            clock.advance(0.1);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

} // namespace talvo::testing
