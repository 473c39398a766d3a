#pragma once
// A clock for tests.

#include "common/clock.h"

namespace talvo {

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
