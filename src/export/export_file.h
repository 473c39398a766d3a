#pragma once
// Where the export files go. An export file appears whole or not at all: it is
// written under a temporary name and put in place by commit() (QSaveFile), so
// a failure part way (a full disk, a folder that cannot be written) leaves no
// partial file and keeps an earlier file of that name. Tests pass outputs of
// their own that fail where the test wants.

#include <QByteArray>
#include <QString>

#include <memory>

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
    bool writeLine(const QByteArray& line);
    bool commit();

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

} // namespace talvo
