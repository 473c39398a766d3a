#pragma once
// Whether a database's folder lies on a network filesystem (NFS, SMB/CIFS, or
// a FUSE mount such as sshfs), where programs on other computers may write the
// same file. SQLite's WAL journal keeps its index in memory shared on one
// computer only, and a file read as unchanging gives wrong results once
// another computer writes it: such a file gets a rollback journal, and is
// never read as unchanging.

#include <QString>

#include <functional>

namespace talvo {

// The filesystem types (statfs' f_type) taken for network filesystems.
bool isNetworkFilesystemType(unsigned long long type);
// True when the folder lies on a network filesystem; false when it does not or
// cannot be looked at.
bool onNetworkFilesystem(const QString& folder);

// How the database finds out whether a folder is on a network filesystem
// (onNetworkFilesystem; tests give their own, as no share can be mounted here).
using NetworkFolderProbe = std::function<bool(const QString& folder)>;

} // namespace talvo
