#pragma once
// A repeating timer that ticks through the program's clock, so that what it
// drives runs on the fake clock in tests. Ticks keep to a fixed schedule from
// the start (a late tick does not push the later ones back), so a run that
// counts ticks lasts as long as its ticks say. Stopping it drops any tick
// already on its way; restarting begins a new schedule.

#include <QObject>

namespace talvo {

class Clock;

class ClockTimer : public QObject {
    Q_OBJECT
public:
    explicit ClockTimer(Clock& clock, QObject* parent = nullptr);

    // The interval in ms (at least 1); a running timer keeps its schedule
    // until it is started again.
    void setInterval(int ms);
    int interval() const { return interval_; }
    // Starts (or restarts) the timer; the first tick comes after one interval,
    // or at once when firstAtOnce.
    void start(bool firstAtOnce = false);
    void stop();
    bool isActive() const { return active_; }
    // Ticks delivered since the last start.
    qint64 ticks() const { return ticks_; }

signals:
    void timeout();

private:
    void scheduleNext();
    void fire(quint64 generation);

    Clock& clock_;
    int interval_ = 1000;
    bool active_ = false;
    quint64 generation_ = 0;
    qint64 nextDueMs_ = 0;
    qint64 ticks_ = 0;
};

} // namespace talvo
