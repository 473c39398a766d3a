#pragma once
// The program's one clock: "now" for dates and times, a monotonic counter for
// measuring waits, timed calls on the event loop, and pause(), a wait that keeps
// the event loop running (kept for the few places that wait for the operator).
// Tests use a fake clock so that waits and timed calls take no real time.

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QtGlobal>

#include <functional>

namespace talvo {

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // Milliseconds on a monotonic scale (unaffected by midnight or clock changes).
    virtual qint64 monotonicMs() const = 0;
    // Waits the given seconds while letting events (timers, serial data, clicks) run.
    virtual void pause(double seconds) = 0;
    // Calls fn once, on the event loop, after ms milliseconds (never sooner); never
    // when context has been destroyed meanwhile. A negative ms counts as 0.
    virtual void callAfter(int ms, QObject* context, std::function<void()> fn) = 0;
};

// The clock of the real world.
class SystemClock final : public Clock {
public:
    SystemClock();
    QDateTime now() const override;
    qint64 monotonicMs() const override;
    void pause(double seconds) override;
    void callAfter(int ms, QObject* context, std::function<void()> fn) override;

private:
    QElapsedTimer timer_;
};

// Milliseconds to wait for a pause of the given seconds: nothing for a negative
// or non-numeric value, and at most a day.
qint64 pauseMs(double seconds);

} // namespace talvo
