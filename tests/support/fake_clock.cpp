/*
 * Keeps a wall time and a monotonic millisecond count that move only when a test moves them, and
 * queues timed calls to fire when they fall due. callAfter stamps each call with its due time and
 * a sequence number. moveTo repeatedly takes the earliest call, breaking ties by sequence, steps
 * both clocks up to its time, and runs it unless its context object has died. Calls added by a
 * fired call also run if they fall due before the target.
 */
#include "fake_clock.h"
#include "test_services.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace talvo {

FakeClock::FakeClock(QDateTime start) : wall_(std::move(start)) { registerTestClock(this); }
FakeClock::~FakeClock() { unregisterTestClock(this); }
QDateTime FakeClock::now() const { return wall_; }

void FakeClock::callAfter(int ms, QObject* context, std::function<void()> fn)
{
    // A negative delay counts as zero. hadContext separates a call given no context, which always
    // runs, from one whose context has since been destroyed, which is skipped.
    pending_.push_back({mono_ + std::max(ms, 0), nextOrder_++, context, context != nullptr, std::move(fn)});
}

int FakeClock::pendingCalls() const
{
    return int(std::count_if(pending_.begin(), pending_.end(),
                             [](const Pending& p) { return !p.hadContext || p.context; }));
}

void FakeClock::moveTo(qint64 target)
{
    for (;;) {
        auto next = std::min_element(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        if (next == pending_.end() || next->due > target)
            break;
        Pending p = std::move(*next);
        pending_.erase(next);
        wall_ = wall_.addMSecs(std::max<qint64>(p.due - mono_, 0));
        mono_ = std::max(mono_, p.due);
        if (!p.hadContext || p.context)
            p.fn();
    }
    wall_ = wall_.addMSecs(target - mono_);
    mono_ = target;
}

void FakeClock::advance(double seconds)
{
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e12)
        return;
    const qint64 ms = qint64(seconds * 1000.0);
    // A backward step moves both clocks back and fires nothing.
    if (ms < 0) {
        mono_ += ms;
        wall_ = wall_.addMSecs(ms);
        return;
    }
    moveTo(mono_ + ms);
}

void FakeClock::pause(double seconds)
{
    // The same bounds as the real wait: nothing for a negative or non-numeric value.
    const qint64 ms = pauseMs(seconds);
    paused_ += double(ms) / 1000.0;
    moveTo(mono_ + ms);
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

} // namespace talvo
