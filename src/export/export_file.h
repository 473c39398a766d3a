#pragma once
// Where the export files go. An export file appears whole or not at all: it is
// written under a temporary name and put in place by commit() (QSaveFile), so
// a failure part way (a full disk, a folder that cannot be written) leaves no
// partial file and keeps an earlier file of that name. Tests pass outputs of
// their own that fail where the test wants.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace talvo {

// One file being written.
class ExportOutput {
public:
    virtual ~ExportOutput() = default;
    // False once writing failed (errorString() says why).
    virtual bool write(const QByteArray& bytes) = 0;
    // Puts the file in place; false (nothing in place) when that failed.
    virtual bool commit() = 0;
    virtual QString errorString() const = 0;
};

// Commit() may be called on another thread than the one that wrote the file
// (CommitQueue); an output is never used by two threads at once.

// Opens the files.
class ExportOutputs {
public:
    virtual ~ExportOutputs() = default;
    // A file to be written at path; nullptr with error set when it cannot be
    // created (a folder that does not exist, no right to write).
    virtual std::unique_ptr<ExportOutput> open(const QString& path, QString* error) = 0;
};

// Real files through QSaveFile.
class SaveFileOutputs final : public ExportOutputs {
public:
    std::unique_ptr<ExportOutput> open(const QString& path, QString* error) override;
};

// One export text file: lines are gathered and handed to the output in large
// blocks. Closing without commit() leaves nothing behind.
class ExportTextFile {
public:
    explicit ExportTextFile(ExportOutputs& outputs) : outputs_(outputs) {}
    ExportTextFile(const ExportTextFile&) = delete;
    ExportTextFile& operator=(const ExportTextFile&) = delete;

    // False when the file cannot be created (error() says why).
    bool open(const QString& path);
    // False once writing failed.
    bool writeLine(QByteArrayView line);
    bool commit();
    // The written file, to be committed elsewhere; nullptr (error() says why)
    // when writing failed.
    std::unique_ptr<ExportOutput> release();

    const QString& path() const { return path_; }
    // The cause of the last failure: the path and the system's words.
    QString error() const { return error_; }

private:
    bool flushBuffer();
    void fail(const QString& why);

    ExportOutputs& outputs_;
    std::unique_ptr<ExportOutput> output_;
    QByteArray buffer_;
    QString path_;
    QString error_;
    bool failed_ = false;
};

// Commits written files on a few worker threads. Each commit waits for the
// disk to hold the file; many small files (one per test) thus do not wait
// one after another. At most a few files are pending at a time.
class CommitQueue {
public:
    explicit CommitQueue(int workers = 4, std::size_t maxPending = 16);
    ~CommitQueue();   // waits for every pending commit
    CommitQueue(const CommitQueue&) = delete;
    CommitQueue& operator=(const CommitQueue&) = delete;

    // Commits the file in the background (waits while too many are pending).
    void add(std::unique_ptr<ExportOutput> output, const QString& path);
    // The first failure in the order the files were added, among the commits
    // done so far; does not wait.
    std::optional<QString> firstFailure();
    // Waits for every commit; the first failure in the order added.
    std::optional<QString> finish();

private:
    struct Job {
        std::size_t index;
        std::unique_ptr<ExportOutput> output;
        QString path;
    };
    void work();
    std::optional<QString> firstFailureLocked() const;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> queue_;
    std::vector<std::optional<QString>> failures_;   // by index; filled as commits end
    std::vector<std::unique_ptr<ExportOutput>> done_;   // released on the adding thread
    std::size_t added_ = 0;
    std::size_t finished_ = 0;
    std::size_t maxPending_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

} // namespace talvo
