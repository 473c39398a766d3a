/*
 * Asks statfs for the filesystem type of a folder and compares it with a fixed set of type
 * numbers. A folder that statfs cannot look at counts as not on a network filesystem.
 */
#include "network_folder.h"

#include <QFile>

#include <sys/vfs.h>

namespace talvo {

namespace {

constexpr unsigned long long kNfs = 0x6969;
constexpr unsigned long long kSmb = 0x517B;
constexpr unsigned long long kSmb2 = 0xFE534D42;
constexpr unsigned long long kCifs = 0xFF534D42;
constexpr unsigned long long kFuse = 0x65735546;

} // namespace

bool isNetworkFilesystemType(unsigned long long type)
{
    // f_type is a signed word on some systems: compare its low 32 bits.
    const unsigned long long t = type & 0xFFFFFFFFull;
    return t == kNfs || t == kSmb || t == kSmb2 || t == kCifs || t == kFuse;
}

bool onNetworkFilesystem(const QString& folder)
{
    struct statfs info {};
    // A failing statfs, such as for a missing folder or one without permission, answers false.
    if (::statfs(QFile::encodeName(folder).constData(), &info) != 0) return false;
    return isNetworkFilesystemType(static_cast<unsigned long long>(info.f_type));
}

} // namespace talvo
