#pragma once
// The program's one clock: "now" for dates and times, a monotonic counter for
// measuring waits, and Pause, a wait that keeps the event loop running.
// Tests install a FakeClock so waits take no real time.

#include <QDateTime>
#include <QtGlobal>

namespace talvo {

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // Milliseconds on a monotonic scale (unaffected by midnight or clock changes).
    virtual qint64 monotonicMs() const = 0;
    // Waits the given seconds while letting events (timers, serial data, clicks) run.
    virtual void pause(double seconds) = 0;
};

Clock& clock();
// Installs c (not owned); nullptr restores the real clock.
void installClock(Clock* c);

// Waits the given seconds, yielding to the event loop.
inline void Pause(double seconds) { clock().pause(seconds); }

} // namespace talvo
