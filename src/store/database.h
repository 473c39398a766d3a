#pragma once
// The test database in use: one SQLite file reached through one long-lived
// connection. openDBaseConnection/closeDBaseConnection keep their meaning for
// callers (open before a database operation, close after it) but are cheap: the
// connection stays open while the path in use does not change. A file that
// cannot be opened is reported to the operator, who may choose another one.

#include "common/services.h"
#include "store/sql_connection.h"
#include "store/store_host.h"

#include <QString>

namespace talvo {

// The default database file name, in the working folder.
inline const QString kDefaultDatabaseName = QStringLiteral("knifedata.tlv");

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
    // No: the program ends at once) and returns false.
    bool openDBaseConnection();
    // Ends one database operation. Keeps the connection (cheap); never reports.
    void closeDBaseConnection() {}
    // Really closes the connection.
    void releaseDBaseConnection() { release(); }

    // Set once the automatic database check after a failed read or refresh has
    // started: it runs at most once per run of the program.
    bool dbaseChecked() const { return checked_; }
    void setDBaseChecked(bool checked = true) { checked_ = checked; }

private:
    Services services_;
    StoreHost& host_;
    QString path_;
    bool checked_ = false;
};

} // namespace talvo

#ifndef TALVO_STORE_INTERNAL
#include "store/transitional.h"  // transitional: callers outside the store still use the free functions
#endif
