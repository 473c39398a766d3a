#pragma once
// The test database in use: one SQLite file reached through one long-lived
// connection. openDBaseConnection/closeDBaseConnection keep their meaning for
// callers (open before a database operation, close after it) but are cheap: the
// connection stays open while the path in use does not change.
//
// Opening looks at the file first. A file that cannot be opened, or that lacks
// the test tables, is reported to the operator, who may choose another one. The
// default database left empty by a first start that was stopped is made anew.
// A read-only file or folder, a file written by a newer version of the program
// (or stamped with a version it cannot read) and a full disk each get one
// message, and the file is then used for reading only: every write is refused
// by the engine itself. Until a file is known to be one the program may work
// on, it is only read, so one it will not write keeps every byte. A file of an
// older version used for reading only is read as the upgrade would leave it
// (read_as_upgraded.h).

#include "common/services.h"
#include "store/network_folder.h"
#include "store/sql_connection.h"
#include "store/store_host.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>

#include <functional>

namespace talvo {

// The default database file name, in the working folder.
inline const QString kDefaultDatabaseName = QStringLiteral("knifedata.tlv");

// How a write that finds the file held by another program's write is tried
// again: each try waits up to waitMs for the other write to end; between tries
// the program pauses pauseMs on its clock (events keep running); no try starts
// once boundMs have passed since the first (each busy try counted as its whole
// wait and pause).
struct BusyRetry {
    int waitMs = 250;
    int pauseMs = 250;
    qint64 boundMs = 15000;
};

class Database : public SqlConnection {
    Q_OBJECT
public:
    Database(const Services& services, StoreHost& host, QObject* parent = nullptr);

    // The database path in use (DBasePath); empty until the path file has been read.
    QString path() const { return path_; }
    void setPath(const QString& path) { path_ = path; }
    // The working folder's default database: <cwd>/knifedata.tlv.
    static QString defaultPath();
    // The path in use, or the default database when it is empty.
    QString effectivePath() const;

    // Opens the database in use; cheap when it is open on that path already. On
    // failure shows "Error opening database. ..." and asks "Do you want to find
    // an alternative file now?" (Yes: the browse action, then the program ends;
    // No: the program ends at once) and returns false. A file that can only be
    // read is opened for reading, with one message saying why.
    bool openDBaseConnection();
    // Ends one database operation. Keeps the connection (cheap); never reports.
    void closeDBaseConnection() {}
    // Really closes the connection.
    void releaseDBaseConnection() { release(); }

    // The operator is told once about a read-only database or a full disk (the
    // first time a write meets it); later failures of the same kind pass
    // quietly until a write gets through again. True when the fault was one of
    // these (told now or before): the caller then shows nothing of its own.
    bool reportStorageFault(StorageFault fault);
    // A change the operator asked for (a delete, an edit, a repair ...): when
    // the file is open for reading only, one box says so and that nothing was
    // changed, and the answer is true: the caller then asks and tries nothing.
    // Told every time, since each is asked for anew.
    bool refuseChangeWhenReadOnly();

    // Settings saved while the file is open for reading only, by column (case
    // ignored): they hold until a file is opened again.
    void keepSetting(const QString& column, const QVariant& value) { kept_.insert(column.toCaseFolded(), value); }
    std::optional<QVariant> keptSetting(const QString& column) const
    {
        const auto it = kept_.constFind(column.toCaseFolded());
        return it == kept_.constEnd() ? std::nullopt : std::optional<QVariant>(*it);
    }

    // Runs write (one whole transaction, rolled back when it fails) and runs it
    // again while it fails because another program holds the file, within the
    // bound set by setBusyRetry(). True when a try got through; otherwise lastFault()
    // tells why the last one failed.
    bool retryWhileBusy(const std::function<bool()>& write);
    void setBusyRetry(const BusyRetry& retry) { retry_ = retry; }

    // Tells whether a folder is on a network filesystem (statfs by default).
    void setNetworkFolderProbe(NetworkFolderProbe probe) { probe_ = std::move(probe); }
    // The database in use lies on a network filesystem: it has a rollback
    // journal and is never read as unchanging.
    bool onNetworkShare() const { return onNetworkShare_; }

    // True when path is an existing test database of this program (an SQLite
    // file holding the settings table), read only, as this database would be
    // read there: as unchanging where its folder cannot be written (never on a
    // network share). Otherwise why holds the reason.
    bool isProgramDatabase(const QString& path, QString* why) const;

    // Set once the automatic database check after a failed read or refresh has
    // started: it runs at most once per run of the program.
    bool dbaseChecked() const { return checked_; }
    void setDBaseChecked(bool checked = true) { checked_ = checked; }

protected:
    void writeSucceeded() const override;

private:
    enum class Access { Writable, FileReadOnly, FolderReadOnly };
    Access accessTo(const QString& path) const;
    bool openWith(const QString& path, Access access, QString* why);
    static bool openWith(SqlConnection& connection, const QString& path, Access access, bool networkShare,
                         QString* why);
    bool openInspected(const QString& path, bool isDefault);
    bool openForLooking(const QString& path, Access access, QString* why);
    bool replaceLeftover(const QString& path);
    bool useForReadingOnly(const QString& path, const QString& reason, const QString& message);
    void readOlderLayoutAsUpgraded();
    bool openFailed(const QString& path, const QString& why);
    bool reportOpenFailure(const QString& why);

    Services services_;
    StoreHost& host_;
    QString path_;
    bool checked_ = false;
    QHash<QString, QVariant> kept_;

    BusyRetry retry_;
    NetworkFolderProbe probe_ = onNetworkFilesystem;
    bool onNetworkShare_ = false;
    // The fault the operator has been told about and not yet seen cleared.
    mutable StorageFault told_ = StorageFault::None;
};

} // namespace talvo

