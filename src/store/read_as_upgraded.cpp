#include "read_as_upgraded.h"

#include "store/pick_list_table.h"
#include "store/schema_steps.h"
#include "store/settings_table.h"
#include "store/stored_values.h"
#include "store/tables.h"

#include <QSet>
#include <QSqlQuery>
#include <QStringList>

#include <cmath>
#include <vector>

namespace talvo {

namespace {

// A column the upgrade adds, with its spelled type and DEFAULT (empty: none).
struct UpgradedColumn {
    QString name;
    QString type;
    QString columnDefault;
};

struct UpgradedTable {
    QString name;
    // Settings are read from the table's first row (ORDER BY rowid), which a
    // view has only when it names a column so.
    bool keepsRowid = false;
    std::vector<UpgradedColumn> columns;
};

std::vector<UpgradedTable> upgradedTables()
{
    UpgradedTable tests{kTestsTable, false, {}};
    for (const AddedColumn& c : kAddedTestColumns) tests.columns.push_back({c.name, c.type, {}});
    UpgradedTable settings{kSettingsTable, true, {}};
    for (const SettingDefinition& d : settingDefinitions())
        settings.columns.push_back({d.column, d.sqlType, d.columnDefault});
    return {tests, settings};
}

// What the upgrade leaves in the column of a row it finds: the DEFAULT the
// column is added with (a number where the column holds numbers), else the
// null repair's value.
QVariant upgradedValue(const UpgradedColumn& c)
{
    const QVariant repaired = nullRepairValue(c.type);
    if (c.columnDefault.isEmpty()) return repaired;
    bool number = false;
    const double d = c.columnDefault.toDouble(&number);
    const bool textColumn = repaired.typeId() == QMetaType::QString;
    return number && !textColumn ? QVariant(d) : QVariant(c.columnDefault);
}

// Views take no bound values: the value (our own word or number) as a literal.
// A whole number is written whole, as a numeric column keeps it.
QString literal(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString)
        return QLatin1Char('\'') + v.toString().replace(QStringLiteral("'"), QStringLiteral("''")) + QLatin1Char('\'');
    const double d = v.toDouble();
    if (d == std::trunc(d)) return QString::number(qlonglong(d));
    return QString::number(d, 'g', 17);
}

bool failed(const QSqlQuery& q, QString* error)
{
    if (error) *error = sqlErrorText(q.lastError());
    return false;
}

// The columns the file's own table has (names compared without case); empty
// when the table is missing.
bool fileColumns(const QSqlDatabase& db, const QString& table, QSet<QString>* names, QString* error)
{
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?, 'main')"))) return failed(q, error);
    q.addBindValue(table);
    if (!q.exec()) return failed(q, error);
    while (q.next()) names->insert(q.value(0).toString().toCaseFolded());
    return true;
}

bool run(const QSqlDatabase& db, const QString& sql, QString* error)
{
    QSqlQuery q(db);
    return q.exec(sql) || failed(q, error);
}

// Writing through a view fails as writing to the read-only file does.
bool refuseWrites(const QSqlDatabase& db, const QString& view, QString* error)
{
    for (const char* what : {"INSERT", "UPDATE", "DELETE"}) {
        const QString sql = QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS %1_no_%2 INSTEAD OF %3 ON %1 "
                                           "BEGIN SELECT RAISE(ABORT, 'attempt to write a readonly database'); END")
                                .arg(view, QString::fromLatin1(what).toLower(), QLatin1String(what));
        if (!run(db, sql, error)) return false;
    }
    return true;
}

bool presentAsUpgraded(const QSqlDatabase& db, const UpgradedTable& table, QString* error)
{
    QSet<QString> present;
    if (!fileColumns(db, table.name, &present, error)) return false;
    if (present.isEmpty()) return true;  // no such table: nothing to stand in front of
    QStringList added;
    for (const UpgradedColumn& c : table.columns)
        if (!present.contains(c.name.toCaseFolded()))
            added << literal(upgradedValue(c)) + QStringLiteral(" AS ") + c.name;
    if (added.isEmpty()) return true;
    QStringList fields;
    if (table.keepsRowid) fields << QStringLiteral("t.rowid AS rowid");
    fields << QStringLiteral("t.*") << added;
    // A temporary object named like a table of the file is found before it.
    if (!run(db,
             QStringLiteral("CREATE TEMP VIEW IF NOT EXISTS %1 AS SELECT %2 FROM main.%1 AS t")
                 .arg(table.name, fields.join(QStringLiteral(", "))),
             error))
        return false;
    return refuseWrites(db, table.name, error);
}

// A pick list the file lacks, as the upgrade makes and fills it: the stored
// values of its source column without trailing blanks, each once (case
// ignored), empty ones left out, in their order and numbered from 1.
bool presentListAsUpgraded(const QSqlDatabase& db, const PickListTable& list, QString* error)
{
    QSet<QString> present;
    if (!fileColumns(db, QLatin1String(list.table), &present, error)) return false;
    if (!present.isEmpty()) return true;
    const QString sql =
        QStringLiteral("CREATE TEMP VIEW IF NOT EXISTS %1 AS SELECT row_number() OVER (ORDER BY v COLLATE NOCASE) AS %2, "
                       "v AS %3, NULL AS %4 FROM (SELECT rtrim(%5, ' ') AS v FROM main.%6 WHERE %5 IS NOT NULL "
                       "GROUP BY rtrim(%5, ' ') COLLATE NOCASE) WHERE v <> ''")
            .arg(QLatin1String(list.table), listIdColumn(list), listValueColumn(list), listDescriptionColumn(list),
                 QLatin1String(list.sourceColumn), kTestsTable);
    return run(db, sql, error) && refuseWrites(db, QLatin1String(list.table), error);
}

} // namespace

bool readAsUpgraded(const QSqlDatabase& db, QString* error)
{
    for (const UpgradedTable& t : upgradedTables())
        if (!presentAsUpgraded(db, t, error)) return false;
    for (const PickListTable& list : pickListTables())
        if (!presentListAsUpgraded(db, list, error)) return false;
    return true;
}

} // namespace talvo
