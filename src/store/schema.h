#pragma once
// The schema of the test database: the test table, the point table, the
// one-row settings table and the eleven pick-list tables. A fresh database is
// made from the base seed plus the upgrade; an older file is brought up to the
// program's version in place (UpdateDatabase), gated by the stored version.

#include <QString>
#include <QStringList>

#include <array>

namespace talvo {

// The program's version as stored in "UpdatedByVersion": "major.minor.revision".
QString programVersion();

// Brings the database in use up to the program's version (columns, tables,
// pick lists filled from stored tests, nulls repaired). Ends at once when the
// stored version equals the program's. Shows the splash progress through the
// store hooks; ends with "Database updated.  Please restart program to apply
// changes." and the quit hook.
void UpdateDatabase(bool fixLists = false);
// Replaces null fields of the table by typed defaults (numbers 0, BYTE 1,
// yes/no 0, dates the zero date, texts the empty text), all in one transaction.
void RemoveNullValues(const QString& table = QStringLiteral("t_KnifeTests"));
// Adds a column unless it exists. type is the spelled type word ("TEXT(50)",
// "Single", "BYTE", ...); text columns get COLLATE NOCASE; defaultValue is the
// bare word or number (stored as that word). Silent on failure.
void AddColumn(const QString& table, const QString& column, const QString& type,
               const QString& defaultValue = {});
// Creates a pick-list table (or the settings table, with its one row) when
// missing; with fixExisting trims blanks of an existing list; then tops the
// list up from stored tests.
void CreateListTable(const QString& table, bool fixExisting = false);
// Column types cannot be changed in SQLite and need not be: a no-op.
void AlterColumnType(const QString& table, const QString& column, const QString& type);
// Adds the distinct, non-null stored values of the list's source column that
// the list does not hold yet (compared without case and trailing blanks).
// Returns false (with error) on failure.
bool PopulateListTable(const QString& table, QString* error = nullptr);

// One pick-list table: t_custom1..t_custom9, t_person, t_blade.
struct PickListTable {
    const char* table;         // "t_custom1"
    const char* shortName;     // "custom1"
    const char* sourceColumn;  // "TaskID"
};
const std::array<PickListTable, 11>& pickListTables();
// The entry of a table name (matched without case), or nullptr.
const PickListTable* findPickListTable(const QString& table);

// The base schema (the tables and columns every older file holds) as SQL
// statements; the upgrade starts from it.
QStringList baseSchemaStatements();
// Creates a new database file with the base schema and its one settings row
// (an old-version file). Fails when the file exists.
bool createBaseDatabase(const QString& path, QString* error = nullptr);
// Creates a new database file with the current schema and its settings row,
// the program's version stored. Fails when the file exists.
bool createDatabase(const QString& path, QString* error = nullptr);

// Adds the one settings row when the settings table has none. Returns false
// (with error) when the table cannot be read or the row cannot be added.
bool ensureSettingsRow(QString* error = nullptr);

// The version check at start-up: true when the stored version equals the
// program's (the upgrade would do nothing).
bool databaseIsCurrent();

} // namespace talvo
