/*
 * Inspects an open database file and judges what it finds. It lists the tables the connection
 * sees, notes which of the two test tables are absent, and reads the stored version stamp. From
 * that stamp it decides whether the file may be upgraded and written. One helper parses version
 * texts into number lists and serves both compareVersions and notOursToUpgrade. A failed open is
 * weighed against the room left on its volume to tell a full disk from other faults. The remaining
 * functions only build operator messages from a path and, where given, a version or a reason.
 */
#include "database_checks.h"

#include "store/schema.h"
#include "store/tables.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QStorageInfo>

namespace talvo {

namespace {

// Below this much room an I/O failure is taken for a full disk.
constexpr qint64 kNearlyFull = 1024 * 1024;

// The numbers of a version "major.minor.revision..."; ok only when every part
// is a plain decimal number (digits only).
QList<int> versionNumbers(const QString& v, bool* ok)
{
    QList<int> out;
    *ok = !v.trimmed().isEmpty();
    for (const QString& part : v.trimmed().split(QLatin1Char('.'))) {
        // An empty part, as in "2..1" or after a trailing dot, fails here. The digit check also
        // rejects a sign, which toInt alone would accept. A digit run too long for int still fails
        // in toInt and makes the whole text unreadable.
        bool partOk = !part.isEmpty();
        for (const QChar ch : part) partOk = partOk && ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
        const int n = partOk ? part.toInt(&partOk) : 0;
        if (!partOk) *ok = false;
        // Every part is appended, a malformed one as 0, so "2.x.3" gives [2,0,3] with ok false.
        out.append(n);
    }
    return out;
}

} // namespace

// Only SELECTs run, so a connection opened read-only or as unchanging is enough.
DatabaseFindings inspectDatabase(const SqlConnection& c)
{
    DatabaseFindings f;
    // SQLite's own tables (the AUTOINCREMENT counters) hold nothing of ours.
    QSqlQuery q = c.selectBound(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
    QStringList names;
    while (q.next()) names << q.value(0).toString().toCaseFolded();
    // The tables count covers every name the query lets through, ours or not.
    f.tables = int(names.size());
    // Names are compared case-folded, because SQLite table names ignore case; a missing table is
    // reported under its own constant's spelling.
    for (const QString& core : {kTestsTable, kTestDataTable})
        if (!names.contains(core.toCaseFolded())) f.missingTables << core;
    // Only the earliest row by rowid is read, and an empty result leaves storedVersion empty.
    q = c.selectBound(QStringLiteral("SELECT UpdatedByVersion FROM t_default_settings ORDER BY rowid LIMIT 1"));
    if (q.next()) f.storedVersion = q.value(0).toString();  // no such column or table: an older file
    return f;
}

int compareVersions(const QString& a, const QString& b)
{
    bool okA = false, okB = false;
    const QList<int> x = versionNumbers(a, &okA);
    const QList<int> y = versionNumbers(b, &okB);
    // When either text is unreadable, a readable one ranks above it: okA true and okB false gives
    // 1, and two unreadable texts give 0.
    if (!okA || !okB) return int(okA) - int(okB);
    // The shorter list is padded with 0, so "1.2" equals "1.2.0". Parts compare as numbers, so
    // "1.10" is above "1.9".
    for (qsizetype i = 0; i < std::max(x.size(), y.size()); ++i) {
        const int p = i < x.size() ? x[i] : 0;
        const int r = i < y.size() ? y[i] : 0;
        if (p != r) return p < r ? -1 : 1;
    }
    return 0;
}

bool notOursToUpgrade(const QString& storedVersion)
{
    if (storedVersion.trimmed().isEmpty()) return false;  // written before versions were stored
    bool readable = false;
    versionNumbers(storedVersion, &readable);
    // A stored "2.0.0-rc1" fails parsing and is refused. A stored "3.1" against program "3.0.9" is
    // 1 at the second part and is refused too.
    return !readable || compareVersions(storedVersion, programVersion()) > 0;
}

bool openFailedForFullDisk(StorageFault fault, qint64 bytesAvailable)
{
    if (fault == StorageFault::DiskFull) return true;
    const bool couldNotWork = fault == StorageFault::IoError || fault == StorageFault::Other;
    // A room of -1 (volume unknown) never counts. With an I/O error and 500 KB free the open is
    // taken for a full disk; with 2 MB free it is not.
    return couldNotWork && bytesAvailable >= 0 && bytesAvailable < kNearlyFull;
}

qint64 bytesAvailableFor(const QString& path)
{
    const QStorageInfo volume(QFileInfo(path).absolutePath());
    // The volume is looked up from the file's folder, and an invalid volume yields -1.
    return volume.isValid() ? volume.bytesAvailable() : -1;
}

QString readOnlyFileMessage(const QString& path)
{
    return QStringLiteral("The database is read-only: the file \"%1\" cannot be written to. It is open for reading "
                          "only; tests and settings cannot be saved until it can be written again.")
        .arg(path);
}

QString readOnlyFolderMessage(const QString& path)
{
    return QStringLiteral("The database is read-only: its folder \"%1\" cannot be written to. It is open for reading "
                          "only; tests and settings cannot be saved until the folder can be written again.")
        .arg(QFileInfo(path).absolutePath());
}

QString readOnlyWriteMessage(const QString& path)
{
    return QStringLiteral("The database is read-only: \"%1\" cannot be written to. Nothing was saved.").arg(path);
}

QString readOnlyChangeRefusedMessage(const QString& path, const QString& reason)
{
    // An empty reason, as passed for a plain read-only file or folder, is worded as the file being
    // unwritable.
    const QString why = reason.isEmpty() ? QStringLiteral("it cannot be written to") : reason;
    return QStringLiteral("The database \"%1\" is open for reading only: %2. Nothing was changed.").arg(path, why);
}

QString diskFullMessage(const QString& path)
{
    return QStringLiteral("The disk is full: nothing more can be saved into \"%1\" until there is room on the disk "
                          "again. What was saved before is kept.")
        .arg(path);
}

QString diskFullAtOpenMessage(const QString& path, bool readable)
{
    const QString head = QStringLiteral("The disk is full: the test database \"%1\" cannot be opened for work until "
                                        "there is room on the disk again.")
                             .arg(path);
    return head + (readable ? QStringLiteral(" It is open for reading only; nothing can be saved.")
                            : QStringLiteral(" The program will end."));
}

QString newerVersionMessage(const QString& path, const QString& storedVersion)
{
    return QStringLiteral("The test database \"%1\" was written by version %2 of the program; this is version %3. "
                          "It is open for reading only: nothing will be saved into it. Use version %2 or later "
                          "to work with it.")
        .arg(path, storedVersion, programVersion());
}

QString newerVersionRefusal(const QString& storedVersion)
{
    return QStringLiteral("the database was written by version %1 of the program and version %2 only reads it")
        .arg(storedVersion, programVersion());
}

QString incompleteDatabaseText(const QString& path, const QStringList& missingTables)
{
    // Several missing tables are joined with " and " into one plural phrase.
    const QString which = missingTables.size() == 1
                              ? QStringLiteral("the table %1 is missing").arg(missingTables.first())
                              : QStringLiteral("the tables %1 are missing").arg(missingTables.join(QStringLiteral(" and ")));
    return QStringLiteral("The file \"%1\" is not a complete test database: %2.").arg(path, which);
}

QString leftoverReplacedMessage(const QString& path)
{
    return QStringLiteral("The test database \"%1\" held no tests: it was left unfinished when the program was "
                          "stopped while making it. A new, empty test database has been made in its place.")
        .arg(path);
}

} // namespace talvo
