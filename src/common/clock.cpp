#include "clock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>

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

void SystemClock::pause(double seconds)
{
    const qint64 start = monotonicMs();
    const qint64 wait = pauseMs(seconds);
    while (monotonicMs() - start < wait) {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        const qint64 left = wait - (monotonicMs() - start);
        if (left > 0)
            QThread::msleep(quint64(qMin<qint64>(left, 5)));
    }
}

void SystemClock::callAfter(int ms, QObject* context, std::function<void()> fn)
{
    QTimer::singleShot(std::max(ms, 0), context, std::move(fn));
}

} // namespace talvo
