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

// A clock for tests: time stands still until a pause or advance() moves it.
// A pause still lets pending events run once, so handlers queued during the
// wait are not starved.
class FakeClock final : public Clock {
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 1, 15), QTime(10, 0, 0)));
    ~FakeClock() override;
    QDateTime now() const override;
    qint64 monotonicMs() const override { return mono_; }
    void pause(double seconds) override;
    void advance(double seconds);
    void setNow(const QDateTime& t) { wall_ = t; }
    double totalPaused() const { return paused_; }

private:
    QDateTime wall_;
    qint64 mono_ = 0;
    double paused_ = 0;
};

} // namespace talvo
