#pragma once
// The schema statements on an open connection, without anything for the
// operator: columns and tables added when missing, pick lists filled from the
// stored tests, nulls replaced by typed defaults. Failures that matter to an
// upgrade (an existing column is none) are noted in the error list when one is
// given. Used by the upgrade of the database in use and by new files.

#include "store/sql_connection.h"
#include "store/tables.h"

#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>

namespace talvo {

// A column the upgrade adds to the test table.
struct AddedColumn {
    QLatin1String name;
    QLatin1String type;  // as the program spells it
};
// The thirteen t_KnifeTests columns the upgrade adds, in their order.
extern const std::array<AddedColumn, 13> kAddedTestColumns;

// What the null repair puts in a null field of a column of the declared type
// (numbers 0, BYTE 1, yes/no 0, dates the zero date, texts the empty text).
QVariant nullRepairValue(const QString& declaredType);

class SchemaSteps {
public:
    explicit SchemaSteps(SqlConnection& c, QStringList* errors = nullptr) : c_(c), errors_(errors) {}

    // Adds a column unless it exists. type is the spelled type word ("TEXT(50)",
    // "Single", "BYTE", ...); text columns get COLLATE NOCASE; defaultValue is
    // the bare word or number (stored as that word).
    void addColumn(const QString& table, const QString& column, const QString& type,
                   const QString& defaultValue = {});
    // Creates a pick-list table (or the settings table, with its one row) when
    // missing; with fixExisting trims blanks of an existing list; then tops the
    // list up from the stored tests.
    void createListTable(const QString& table, bool fixExisting);
    // Adds the distinct, non-null stored values of the list's source column that
    // the list does not hold yet (compared without case and trailing blanks).
    bool populateListTable(const QString& table, QString* error = nullptr);
    // Replaces null fields of the table by typed defaults (numbers 0, BYTE 1,
    // yes/no 0, dates the zero date, texts the empty text), all in one
    // transaction; progress (when given) follows the columns done.
    bool removeNulls(const QString& table, const std::function<void(double)>& progress, QString* error = nullptr);
    // Older files may hold the administrator password in the clear: keeps only its hash.
    void hashClearAdminPassword();

    void note(const QString& error) const;

    // Names the steps accept (our own identifiers only: they go into SQL text).
    static bool validIdentifier(const QString& name);
    static bool validColumnDefinition(const QString& table, const QString& column, const QString& type);
    static bool validTableName(const QString& table) { return validIdentifier(table) && table.size() >= 3; }

private:
    bool tableExists(const QString& table) const;
    bool trimListTable(const QString& table, const QString& shortName, QString* error);

    SqlConnection& c_;
    QStringList* errors_;
};

} // namespace talvo
