#pragma once
// What a database file turns out to be when it is opened (its tables, the
// test tables it lacks, the program version that last wrote it), how the
// program's version compares, and the messages the operator gets about files
// that cannot be used as they are: read-only, on a full disk, written by a
// newer version, incomplete, or left empty by a stopped first start.

#include "store/sql_connection.h"

#include <QString>
#include <QStringList>

namespace talvo {

struct DatabaseFindings {
    int tables = 0;             // tables of any name but SQLite's own
    QStringList missingTables;  // those of t_KnifeTests and t_KnifeTestData it lacks
    QString storedVersion;      // UpdatedByVersion; empty when there is none
};
// Looks at the open file without writing anything.
DatabaseFindings inspectDatabase(const SqlConnection& c);

// Compares two "major.minor.revision" versions number by number (a missing
// number counts as 0): negative, 0 or positive. A text that is no version
// counts as older than any.
int compareVersions(const QString& a, const QString& b);
// True when the file's stored version forbids upgrading it and writing to it:
// a later version of the program wrote it, or a version text that is not
// plain numbers ("2.0.0-rc1"), which this program cannot place. An empty
// version is an older file's.
bool notOursToUpgrade(const QString& storedVersion);

// A failed open is down to a full disk when the engine said so, or when it
// could not read or write (an I/O error, a file it could not open) while the
// disk has (almost) no room left.
bool openFailedForFullDisk(StorageFault fault, qint64 bytesAvailable);
// Room left on the disk that holds path (for anyone), or -1 when unknown.
qint64 bytesAvailableFor(const QString& path);

// The messages, each naming what is wrong.
QString readOnlyFileMessage(const QString& path);
QString readOnlyFolderMessage(const QString& path);
QString readOnlyWriteMessage(const QString& path);
// A change the operator asked for on a file open for reading only; reason
// says why it is (empty: the file or its folder cannot be written to).
QString readOnlyChangeRefusedMessage(const QString& path, const QString& reason);
QString diskFullMessage(const QString& path);
QString diskFullAtOpenMessage(const QString& path, bool readable);
QString newerVersionMessage(const QString& path, const QString& storedVersion);
QString newerVersionRefusal(const QString& storedVersion);
QString incompleteDatabaseText(const QString& path, const QStringList& missingTables);
QString leftoverReplacedMessage(const QString& path);

} // namespace talvo
