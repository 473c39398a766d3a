#include "export/export_file.h"

#include <QDir>
#include <QSaveFile>

namespace talvo {

namespace {

constexpr qsizetype kBlockSize = 256 * 1024;

class SaveFileOutput final : public ExportOutput {
public:
    explicit SaveFileOutput(const QString& path) : file_(path) {}
    bool open() { return file_.open(QIODevice::WriteOnly); }
    bool write(const QByteArray& bytes) override
    {
        return file_.write(bytes) == bytes.size();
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
    buffer_.reserve(kBlockSize + 4096);
    return true;
}

bool ExportTextFile::writeLine(const QByteArray& line)
{
    if (failed_ || !output_)
        return false;
    buffer_.append(line);
    return buffer_.size() < kBlockSize || flushBuffer();
}

bool ExportTextFile::flushBuffer()
{
    if (buffer_.isEmpty())
        return true;
    const bool ok = output_->write(buffer_);
    buffer_.clear();
    if (!ok)
        fail(output_->errorString());
    return ok;
}

bool ExportTextFile::commit()
{
    if (failed_ || !output_ || !flushBuffer())
        return false;
    if (!output_->commit()) {
        fail(output_->errorString());
        return false;
    }
    output_.reset();
    return true;
}

void ExportTextFile::fail(const QString& why)
{
    failed_ = true;
    output_.reset();   // nothing of the file stays
    error_ = QDir::toNativeSeparators(path_) + QStringLiteral(": ") + why;
}

} // namespace talvo
