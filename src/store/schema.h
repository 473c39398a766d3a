#pragma once
// The schema of the test database in use: the test table, the point table, the
// one-row settings table and the eleven pick-list tables. An older file is
// brought up to the program's version in place (updateDatabase), gated by the
// stored version, with the splash window, pauses and boxes of a program start.
// Also the automatic database check after a failed settings read or list
// refresh, which runs at most once per run of the program.

#include "common/services.h"
#include "store/database.h"
#include "store/new_database.h"
#include "store/pick_list_table.h"
#include "store/store_host.h"
#include "store/tables.h"

#include <QString>
#include <QStringList>

namespace talvo {

// The program's version as stored in "UpdatedByVersion": "major.minor.revision".
QString programVersion();

class Schema {
public:
    Schema(Database& db, const Services& services, StoreHost& host);

    // Brings the database in use up to the program's version (columns, tables,
    // pick lists filled from stored tests, nulls repaired). Ends at once when the
    // stored version equals the program's, and does nothing to a file open for
    // reading only. Shows the splash progress; a complete upgrade ends with
    // "Database updated.  Please restart program to apply changes." and asks
    // the program to end; one that could not complete says what failed and
    // lets the program go on.
    void updateDatabase(bool fixLists = false);
    // Replaces null fields of the table by typed defaults (numbers 0, BYTE 1,
    // yes/no 0, dates the zero date, texts the empty text), all in one
    // transaction; a failure is reported and changes nothing. Nothing is done
    // to a file open for reading only.
    void removeNullValues(const QString& table = kTestsTable);
    // Adds a column unless it exists (see SchemaSteps). Silent on failure.
    void addColumn(const QString& table, const QString& column, const QString& type,
                   const QString& defaultValue = {});
    // Creates a pick-list table (or the settings table, with its one row) when
    // missing; with fixExisting trims blanks of an existing list; then tops the
    // list up from stored tests.
    void createListTable(const QString& table, bool fixExisting = false);
    // Column types cannot be changed in SQLite and need not be: a no-op.
    void alterColumnType(const QString& table, const QString& column, const QString& type);
    // Adds the stored values of the list's source column that it lacks. False
    // (with error) on failure.
    bool populateListTable(const QString& table, QString* error = nullptr);

    // The version check at start-up: true when the stored version equals the
    // program's (the upgrade would do nothing).
    bool databaseIsCurrent();

    // The automatic check after a failed settings read: the first time the
    // database is checked and the program asked to end; later only reported.
    void checkAfterFailedSettingsRead();
    // The same after a failed list refresh. True when the check ran (the refresh
    // goes on), false when it had run before (reported; the refresh stops).
    bool checkAfterFailedListRefresh();

private:
    void upgradeTables(bool fixLists);
    void repairNullsOfUpgrade(QStringList& errors);
    void finishUpgrade(const QStringList& errors);
    QString storedVersion();
    bool saveVersion();
    // Keeps a read-only or full-disk failure of the step just run for the end
    // of the upgrade. True when the last failure was one.
    bool noteFault();

    Database& db_;
    Services services_;
    StoreHost& host_;
    // The failures of the upgrade that is running (an upgrade may run inside one).
    QStringList* upgradeErrors_ = nullptr;
    StorageFault upgradeFault_ = StorageFault::None;
};

} // namespace talvo

