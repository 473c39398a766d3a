// Files committed in the background: every file is committed, the first
// failure in the order the files were added is the one reported, and the
// files are let go on the thread that added them.

#include "export/export_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace talvo;

namespace {

struct Counts {
    std::atomic<int> committed{0};
    std::atomic<int> destroyedElsewhere{0};
};

class CountingOutput final : public ExportOutput {
public:
    // The adding thread is recorded so the destructor can tell whether the output was released on
    // another thread.
    CountingOutput(Counts& counts, bool fails, std::thread::id owner) : counts_(counts), fails_(fails), owner_(owner) {}
    ~CountingOutput() override
    {
        // Only destructions on a thread other than the one that added the output are counted.
        if (std::this_thread::get_id() != owner_)
            ++counts_.destroyedElsewhere;
    }
    bool write(const QByteArray&) override { return true; }
    bool commit() override
    {
        ++counts_.committed;
        return !fails_;
    }
    QString errorString() const override { return QStringLiteral("disk full"); }

private:
    Counts& counts_;
    bool fails_;
    std::thread::id owner_;
};

TEST(CommitQueueTest, EveryFileIsCommittedAndTheEarliestFailureIsReported)
{
    Counts counts;
    {
        CommitQueue queue(4, 3);
        for (int i = 0; i < 200; ++i) {
            // Outputs 57 and 120 fail. Commits run in the background, so 120 may fail first, yet
            // 57 must be the one reported because it was added earlier.
            const bool fails = i == 57 || i == 120;
            queue.add(std::make_unique<CountingOutput>(counts, fails, std::this_thread::get_id()),
                      QStringLiteral("/out/TestData %1.txt").arg(i));
        }
        // A failure is reported as the path, then a colon, then the output's errorString.
        EXPECT_EQ(queue.finish(), QStringLiteral("/out/TestData 57.txt: disk full"));
        EXPECT_EQ(counts.committed, 200);
        // The first failure is still there after finish has returned.
        EXPECT_EQ(queue.firstFailure(), QStringLiteral("/out/TestData 57.txt: disk full"));
    }
    // This is checked after the queue's scope has ended, so every output has been released by
    // then.
    EXPECT_EQ(counts.destroyedElsewhere, 0);
}

TEST(CommitQueueTest, NothingFailedIsNoFailure)
{
    Counts counts;
    CommitQueue queue;
    // finish on a queue with nothing added gives no failure. The same queue then takes ten more
    // files and is finished again.
    EXPECT_EQ(queue.finish(), std::nullopt);
    for (int i = 0; i < 10; ++i)
        queue.add(std::make_unique<CountingOutput>(counts, false, std::this_thread::get_id()), QStringLiteral("f"));
    EXPECT_EQ(queue.finish(), std::nullopt);
    EXPECT_EQ(counts.committed, 10);
}

} // namespace
