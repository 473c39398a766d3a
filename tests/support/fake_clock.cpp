#include "fake_clock.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace talvo {

FakeClock::FakeClock(QDateTime start) : wall_(std::move(start)) { installClock(this); }
FakeClock::~FakeClock() { installClock(nullptr); }
QDateTime FakeClock::now() const { return wall_; }

void FakeClock::advance(double seconds)
{
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e12)
        return;
    const qint64 ms = qint64(seconds * 1000.0);
    mono_ += ms;
    wall_ = wall_.addMSecs(ms);
}

void FakeClock::pause(double seconds)
{
    // The same bounds as the real wait: nothing for a negative or non-numeric value.
    if (!(seconds > 0.0))
        seconds = 0.0;
    seconds = std::min(seconds, 86400.0);
    paused_ += seconds;
    advance(seconds);
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

} // namespace talvo
