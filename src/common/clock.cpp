#include "clock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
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

void SystemClock::callAfter(int ms, QObject* context, std::function<void()> fn)
{
    QTimer::singleShot(std::max(ms, 0), context, std::move(fn));
}

} // namespace talvo
