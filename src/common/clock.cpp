#include "clock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace talvo {

qint64 pauseMs(double seconds)
{
    if (!(seconds > 0.0))
        return 0;
    return qint64(std::min(seconds, 86400.0) * 1000.0);
}

SystemClock::SystemClock() { timer_.start(); }

QDateTime SystemClock::now() const { return QDateTime::currentDateTime(); }

qint64 SystemClock::monotonicMs() const { return timer_.elapsed(); }

// The wait sleeps in the event loop until its timer fires: events run as they
// come, and nothing is polled meanwhile.
void SystemClock::pause(double seconds)
{
    const qint64 start = monotonicMs();
    const qint64 wait = pauseMs(seconds);
    if (!QCoreApplication::instance()) {
        QThread::msleep(quint64(wait));
        return;
    }
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    for (qint64 left = wait; left > 0; left = wait - (monotonicMs() - start)) {
        timer.start(int(std::min<qint64>(left, std::numeric_limits<int>::max())));
        loop.exec();
    }
}

namespace {

using Steady = std::chrono::steady_clock;

// A timed call runs when its time has come, never before: the timer is a
// precise one (Qt makes the default timer of a wait from 2 s up a coarse one,
// which may fire up to 5 % early), and a wake-up that still comes too soon
// waits again for what is left.
void callWhenDue(Steady::time_point due, QObject* context, std::function<void()> fn)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - Steady::now());
    if (left.count() > 0) {
        QTimer::singleShot(left, Qt::PreciseTimer, context,
                           [due, context, fn = std::move(fn)]() mutable { callWhenDue(due, context, std::move(fn)); });
        return;
    }
    fn();
}

} // namespace

void SystemClock::callAfter(int ms, QObject* context, std::function<void()> fn)
{
    const std::chrono::milliseconds wait(std::max(ms, 0));
    const Steady::time_point due = Steady::now() + wait;
    QTimer::singleShot(wait, Qt::PreciseTimer, context,
                       [due, context, fn = std::move(fn)]() mutable { callWhenDue(due, context, std::move(fn)); });
}

} // namespace talvo
