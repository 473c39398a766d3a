#include "instrument/board/clock_timer.h"

#include "common/clock.h"

#include <algorithm>

namespace talvo {

namespace {
// A timer this many intervals behind (the event loop was held up) starts a
// new schedule instead of catching up with a burst of ticks.
constexpr qint64 kMaxBehindIntervals = 50;
} // namespace

ClockTimer::ClockTimer(Clock& clock, QObject* parent) : QObject(parent), clock_(clock) {}

void ClockTimer::setInterval(int ms) { interval_ = std::max(ms, 1); }

void ClockTimer::start(bool firstAtOnce)
{
    ++generation_;
    active_ = true;
    ticks_ = 0;
    nextDueMs_ = clock_.monotonicMs() + (firstAtOnce ? 0 : interval_);
    const quint64 generation = generation_;
    clock_.callAfter(int(nextDueMs_ - clock_.monotonicMs()), this, [this, generation] { fire(generation); });
}

void ClockTimer::stop()
{
    ++generation_;
    active_ = false;
}

void ClockTimer::scheduleNext()
{
    const qint64 now = clock_.monotonicMs();
    nextDueMs_ += interval_;
    if (now - nextDueMs_ > kMaxBehindIntervals * interval_)
        nextDueMs_ = now;
    const quint64 generation = generation_;
    clock_.callAfter(int(std::max<qint64>(nextDueMs_ - now, 0)), this, [this, generation] { fire(generation); });
}

void ClockTimer::fire(quint64 generation)
{
    if (!active_ || generation != generation_)
        return;
    ++ticks_;
    emit timeout();
    // A tick that stopped or restarted the timer left its own schedule behind.
    if (active_ && generation == generation_)
        scheduleNext();
}

} // namespace talvo
