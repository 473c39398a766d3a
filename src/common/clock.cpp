#include "clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace talvo {
namespace {

// Milliseconds to wait: nothing for a negative or non-numeric value, and at most a
// day, so that no value can overflow the millisecond count.
qint64 waitMs(double seconds)
{
    if (!(seconds > 0.0))
        return 0;
    return qint64(std::min(seconds, 86400.0) * 1000.0);
}

class RealClock final : public Clock {
public:
    RealClock() { timer_.start(); }
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    qint64 monotonicMs() const override { return timer_.elapsed(); }
    void pause(double seconds) override
    {
        const qint64 start = monotonicMs();
        const qint64 wait = waitMs(seconds);
        while (monotonicMs() - start < wait) {
            if (QCoreApplication::instance())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            const qint64 left = wait - (monotonicMs() - start);
            if (left > 0)
                QThread::msleep(quint64(qMin<qint64>(left, 5)));
        }
    }

private:
    QElapsedTimer timer_;
};

RealClock& realClock()
{
    static RealClock c;
    return c;
}

Clock* g_clock = nullptr;

} // namespace

Clock& clock() { return g_clock ? *g_clock : realClock(); }
void installClock(Clock* c) { g_clock = c; }

} // namespace talvo
