#pragma once
// A clock for tests: time stands still until a pause or advance() moves it.
// Timed calls fire when advance() (or a pause) passes their time, in time order.
// A pause still lets pending events run once, so handlers queued during the
// wait are not starved.

#include "common/clock.h"

#include <QPointer>

#include <vector>

namespace talvo {

class FakeClock final : public Clock {
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 1, 15), QTime(10, 0, 0)));
    ~FakeClock() override;
    QDateTime now() const override;
    qint64 monotonicMs() const override { return mono_; }
    void pause(double seconds) override;
    void callAfter(int ms, QObject* context, std::function<void()> fn) override;

    // Moves time on, firing the timed calls that fall due (and those they add
    // that also fall due), each at its own time.
    void advance(double seconds);
    void setNow(const QDateTime& t) { wall_ = t; }
    double totalPaused() const { return paused_; }
    // Timed calls waiting (their contexts still alive).
    int pendingCalls() const;

private:
    struct Pending {
        qint64 due;
        quint64 order;
        QPointer<QObject> context;
        bool hadContext;
        std::function<void()> fn;
    };
    void moveTo(qint64 mono);

    QDateTime wall_;
    qint64 mono_ = 0;
    double paused_ = 0;
    quint64 nextOrder_ = 0;
    std::vector<Pending> pending_;
};

} // namespace talvo
