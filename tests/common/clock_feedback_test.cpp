// The fake clock's timed calls, the real clock's timed calls, and the feedback relay.

#include "common/feedback.h"
#include "fake_clock.h"
#include "recording_feedback.h"
#include "staggered_waits.h"

#include <QObject>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

using namespace talvo;

TEST(FakeClockTest, TimedCallsFireInTimeOrderWhenTheirTimeComes)
{
    FakeClock clock;
    QObject ctx;
    std::vector<std::pair<int, qint64>> fired;
    // The 2000 ms call is queued first but falls due last, so this checks that calls run in order
    // of their due time and not in the order they were added.
    clock.callAfter(2000, &ctx, [&] { fired.push_back({2, clock.monotonicMs()}); });
    // This call queues a 500 ms call from inside itself; it falls due at 1500 ms, within the same
    // advance, so advance must also run calls that are added while it is running.
    clock.callAfter(1000, &ctx, [&] {
        fired.push_back({1, clock.monotonicMs()});
        clock.callAfter(500, &ctx, [&] { fired.push_back({3, clock.monotonicMs()}); });
    });
    // advance takes seconds, so 0.999 moves time to 999 ms, one short of the first due call.
    clock.advance(0.999);
    EXPECT_TRUE(fired.empty());
    // Time moves to 1999 ms, so the calls due at 1000 and 1500 fire but the one at 2000 does not.
    // Each call reads monotonicMs as its own due time, not the time the advance ends at.
    clock.advance(1.0);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[0], (std::pair<int, qint64>{1, 1000}));
    EXPECT_EQ(fired[1], (std::pair<int, qint64>{3, 1500}));
    clock.advance(1.0);
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_EQ(fired[2], (std::pair<int, qint64>{2, 2000}));
    // The three advances add up to 0.999 + 1.0 + 1.0 s, which is 2999 ms.
    EXPECT_EQ(clock.monotonicMs(), 2999);
}

TEST(FakeClockTest, CallsOfADestroyedContextNeverFire)
{
    FakeClock clock;
    bool fired = false;
    {
        QObject ctx;
        // When the context is destroyed, its call must leave the queue, as the pending count
        // shows.
        clock.callAfter(10, &ctx, [&] { fired = true; });
        EXPECT_EQ(clock.pendingCalls(), 1);
    }
    EXPECT_EQ(clock.pendingCalls(), 0);
    clock.advance(1);
    EXPECT_FALSE(fired);
}

TEST(FakeClockTest, PauseMovesTimeAndFiresDueCalls)
{
    FakeClock clock;
    QObject ctx;
    bool fired = false;
    clock.callAfter(1000, &ctx, [&] { fired = true; });
    // A negative pause and a NaN pause are both ignored: no time passes, nothing fires and
    // totalPaused stays at zero.
    clock.pause(-1);
    clock.pause(std::nan(""));
    EXPECT_FALSE(fired);
    EXPECT_EQ(clock.totalPaused(), 0.0);
    // A valid pause moves the clock forward, so the call due at 1000 ms fires within it.
    clock.pause(1.0);
    EXPECT_TRUE(fired);
    EXPECT_EQ(clock.totalPaused(), 1.0);
    EXPECT_EQ(clock.now(), QDateTime(QDate(2026, 1, 15), QTime(10, 0, 1)));
}

// A timed call of the real clock never comes before its time (the 2 s between
// two tests of a sequence, say). The waits begin at different points of the
// second, since that is what an early timer depends on.
TEST(SystemClockTest, TimedCallsNeverComeBeforeTheirTime)
{
    using std::chrono::milliseconds;
    SystemClock clock;
    QObject context;
    const auto lengths = talvo::testing::measureStaggeredWaits(16, 71, [&](int, std::function<void()> ended) {
        clock.callAfter(2000, &context, std::move(ended));
    });
    for (const auto length : lengths) {
        ASSERT_GE(length.count(), 0) << "a timed call never came";
        EXPECT_GE(length, milliseconds(2000)) << "came " << double((milliseconds(2000) - length).count()) / 1e6
                                              << " ms early";
    }
}

TEST(FeedbackRelayTest, PassesOnAndReplaysTheLastStateToANewTarget)
{
    FeedbackRelay relay;
    relay.updateStatusBar(QStringLiteral("Searching for EDG410e..."));
    relay.showHourglass();
    relay.setProgressBar(0.25);
    // The relay keeps the status with a leading space added.
    EXPECT_EQ(relay.status(), QStringLiteral(" Searching for EDG410e..."));

    RecordingFeedback window;
    // setTarget hands the stored status, busy state and progress to the new target at once.
    relay.setTarget(&window);
    EXPECT_EQ(window.status, QStringLiteral(" Searching for EDG410e..."));
    EXPECT_TRUE(window.busy);
    EXPECT_FLOAT_EQ(window.progress, 0.25f);

    // With a target set, each call reaches it straight away.
    relay.statusBarReady();
    relay.showDefaultPointer();
    relay.resetProgressBar();
    // The ready status is stored without the leading space that updateStatusBar adds.
    EXPECT_EQ(window.status, QStringLiteral("Ready..."));
    EXPECT_FALSE(window.busy);
    EXPECT_EQ(window.progress, 0.0f);

    RecordingFeedback second;
    second.status = QStringLiteral("x");
    // The replay overwrites the second target's own status.
    relay.setTarget(&second);
    EXPECT_EQ(second.status, QStringLiteral("Ready..."));
    // After the target is cleared, later updates reach neither window.
    relay.setTarget(nullptr);
    relay.updateStatusBar(QStringLiteral("later"));
    EXPECT_EQ(second.status, QStringLiteral("Ready..."));
}
