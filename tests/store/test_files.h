#pragma once
// Files for tests of the store and the modules above it: whole-file reads and
// writes, and files or folders made read-only even for root (who ignores the
// permission bits, so the immutable flag stops it instead).

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace talvo {

inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Sets or clears the immutable flag; false where the file system refuses.
inline bool setImmutable(const QString& path, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

// Keeps a file or folder read-only for this process, root included, with only
// the permissions given, until it goes out of scope; then it is as it was.
class ReadOnly {
public:
    explicit ReadOnly(const QString& path, QFile::Permissions kept = QFile::ReadOwner | QFile::ExeOwner)
        : path_(path), original_(QFile::permissions(path))
    {
        QFile::setPermissions(path, kept);
        immutable_ = ::geteuid() == 0 && setImmutable(path, true);
        ok_ = ::geteuid() != 0 || immutable_;
    }
    ~ReadOnly()
    {
        if (immutable_) setImmutable(path_, false);
        QFile::setPermissions(path_, original_);
    }
    ReadOnly(const ReadOnly&) = delete;
    ReadOnly& operator=(const ReadOnly&) = delete;

    // False when the file could not be made read-only here.
    bool ok() const { return ok_; }

private:
    QString path_;
    QFile::Permissions original_;
    bool immutable_ = false;
    bool ok_ = false;
};

} // namespace talvo
