#pragma once
// Waits of the program on the real clock, measured. Qt may end a wait on a
// coarse timer early by up to 5 %, by how much depends on where in the second
// the wait began: so several waits begin a little apart, spread over more
// than a second, and each is measured from its beginning to its end on the
// monotonic clock. Tests check only that no wait was shorter than asked,
// which a loaded machine cannot break (it can only make waits longer).

#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <vector>

namespace talvo::testing {

// begin(i, ended) begins wait i; the wait calls ended() when it is over (the
// first call counts). The result holds each wait's length, or -1 ns for a
// wait that had not ended when giveUpMs had passed since the first began.
inline std::vector<std::chrono::nanoseconds>
measureStaggeredWaits(int count, int apartMs, const std::function<void(int i, std::function<void()> ended)>& begin,
                      int giveUpMs = 60000)
{
    using Steady = std::chrono::steady_clock;
    std::vector<std::chrono::nanoseconds> lengths(std::size_t(count), std::chrono::nanoseconds(-1));
    int open = count;
    QEventLoop loop;
    QObject scope;
    for (int i = 0; i < count; ++i) {
        QTimer::singleShot(i * apartMs, Qt::PreciseTimer, &scope, [&, i] {
            const Steady::time_point began = Steady::now();
            begin(i, [&, i, began] {
                auto& length = lengths[std::size_t(i)];
                if (length.count() >= 0)
                    return;
                length = Steady::now() - began;
                if (--open == 0)
                    loop.quit();
            });
        });
    }
    QTimer::singleShot(giveUpMs, Qt::PreciseTimer, &scope, [&loop] { loop.quit(); });
    loop.exec();
    return lengths;
}

} // namespace talvo::testing
