/*
 * Writes export files through QSaveFile and commits them. ExportTextFile gathers lines in a buffer
 * and hands them to the output in blocks of about 256 KiB. On any failure it drops the output
 * uncommitted and records the path and cause. CommitQueue commits released outputs on worker
 * threads, lets only a limited number wait at a time, and reports the first failure in the order
 * files were added.
 */
#include "export/export_file.h"

#include <QDir>
#include <QSaveFile>

namespace talvo {

namespace {

constexpr qsizetype kBlockSize = 256 * 1024;

class SaveFileOutput final : public ExportOutput {
public:
    explicit SaveFileOutput(const QString& path) : file_(path) {}
    // Unbuffered: the blocks are large already, and a failed write says why at once.
    bool open() { return file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    // A short write is tried again for the rest: the file system says why
    // it stopped (a full disk) on the next one.
    bool write(const QByteArray& bytes) override
    {
        qint64 done = 0;
        while (done < bytes.size()) {
            const qint64 n = file_.write(bytes.constData() + done, bytes.size() - done);
            // A write returning 0 or -1 counts as failure; otherwise a write that makes no
            // progress would loop forever.
            if (n <= 0)
                return false;
            done += n;
        }
        return true;
    }
    bool commit() override { return file_.commit(); }
    QString errorString() const override { return file_.errorString(); }

private:
    QSaveFile file_;
};

} // namespace

std::unique_ptr<ExportOutput> SaveFileOutputs::open(const QString& path, QString* error)
{
    auto out = std::make_unique<SaveFileOutput>(path);
    if (out->open())
        return out;
    if (error)
        *error = out->errorString();
    return nullptr;
}

bool ExportTextFile::open(const QString& path)
{
    path_ = path;
    QString why;
    output_ = outputs_.open(path, &why);
    if (!output_) {
        fail(why);
        return false;
    }
    // The extra 4096 bytes give room for the line that carries the buffer past the block size.
    buffer_.reserve(kBlockSize + 4096);
    return true;
}

bool ExportTextFile::writeLine(QByteArrayView line)
{
    if (failed_ || !output_)
        return false;
    buffer_.append(line);
    // Flushes once the buffer reaches the block size: 250 KiB held plus a 10 KiB line makes 260
    // KiB, and all of it is written.
    return buffer_.size() < kBlockSize || flushBuffer();
}

bool ExportTextFile::flushBuffer()
{
    if (buffer_.isEmpty())
        return true;
    const bool ok = output_->write(buffer_);
    buffer_.resize(0);   // keeps its room for the next block
    if (!ok)
        fail(output_->errorString());
    return ok;
}

bool ExportTextFile::commit()
{
    // The rest of the buffer has to be written before the commit, or the last lines would be lost.
    if (failed_ || !output_ || !flushBuffer())
        return false;
    if (!output_->commit()) {
        fail(output_->errorString());
        return false;
    }
    output_.reset();
    return true;
}

std::unique_ptr<ExportOutput> ExportTextFile::release()
{
    // Flushes so the handed-over output holds every line; the caller then owns committing it.
    if (failed_ || !output_ || !flushBuffer())
        return nullptr;
    return std::move(output_);
}

void ExportTextFile::fail(const QString& why)
{
    failed_ = true;
    output_.reset();   // nothing of the file stays
    // Native separators, so a Windows path is shown with backslashes.
    error_ = QDir::toNativeSeparators(path_) + QStringLiteral(": ") + why;
}

// ---------------------------------------------------------------- CommitQueue

CommitQueue::CommitQueue(int workers, std::size_t maxPending) : maxPending_(maxPending)
{
    // Each worker starts at once and waits in work() until a job or the stop signal arrives.
    for (int i = 0; i < workers; ++i)
        workers_.emplace_back([this] { work(); });
}

CommitQueue::~CommitQueue()
{
    // Pending commits end before the stop flag is set; a worker leaves only when stopping and the
    // queue is empty.
    finish();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& t : workers_)
        t.join();
}

void CommitQueue::add(std::unique_ptr<ExportOutput> output, const QString& path)
{
    std::unique_lock lock(mutex_);
    // Back-pressure: with maxPending 16 and 16 commits unfinished, the caller blocks until a
    // worker ends one.
    changed_.wait(lock, [this] { return added_ - finished_ < maxPending_; });
    // The failure slot is made before added_ is increased, so failures_[job.index] always exists
    // when the worker writes it.
    failures_.emplace_back();
    queue_.push_back(Job{added_++, std::move(output), path});
    lock.unlock();
    changed_.notify_all();
}

void CommitQueue::work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty())
            return;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        // The lock is released during the commit, so other workers and add() can go on.
        lock.unlock();
        std::optional<QString> failure;
        if (!job.output->commit())
            failure = QDir::toNativeSeparators(job.path) + QStringLiteral(": ") + job.output->errorString();
        lock.lock();
        failures_[job.index] = std::move(failure);
        done_.push_back(std::move(job.output));
        ++finished_;
        changed_.notify_all();
    }
}

std::optional<QString> CommitQueue::firstFailureLocked() const
{
    for (const std::optional<QString>& f : failures_)
        if (f)
            return f;
    return std::nullopt;
}

std::optional<QString> CommitQueue::firstFailure()
{
    std::lock_guard lock(mutex_);
    return firstFailureLocked();
}

std::optional<QString> CommitQueue::finish()
{
    // Declared before the lock, so the collected outputs are destroyed after the mutex is
    // released, on the calling thread.
    std::vector<std::unique_ptr<ExportOutput>> done;
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return finished_ == added_; });
    done.swap(done_);
    return firstFailureLocked();
}

} // namespace talvo
