#include "new_database.h"

#include "store/schema.h"
#include "store/schema_steps.h"
#include "store/settings_table.h"
#include "store/sql_connection.h"

#include <QFile>
#include <QSqlQuery>

namespace talvo {

namespace {

void removeDatabaseFiles(const QString& path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
}

bool runStatements(QSqlDatabase& db, const QStringList& statements, QString* error)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !db.transaction()) return false;
    for (const QString& st : statements) {
        if (!q.exec(st)) {
            if (error) *error = sqlErrorText(q.lastError());
            return false;
        }
    }
    if (!db.commit()) {
        if (error) *error = sqlErrorText(db.lastError());
        return false;
    }
    return true;
}

// The upgrade of a new base file, without splash, pauses or boxes: the same
// columns, lists and repairs, and the version when every step got through.
void upgradeNewFile(SqlConnection& c, QStringList& errors)
{
    SchemaSteps steps(c, &errors);
    steps.createListTable(kSettingsTable, false);
    steps.addColumn(kSettingsTable, kVersionKey, QStringLiteral("TEXT"));
    for (const AddedColumn& col : kAddedTestColumns) steps.addColumn(kTestsTable, col.name, col.type);
    for (const PickListTable& t : pickListTables()) steps.createListTable(QString::fromLatin1(t.table), false);
    for (const SettingDefinition& d : settingDefinitions())
        if (d.key != kVersionKey) steps.addColumn(kSettingsTable, d.column, d.sqlType, d.columnDefault);
    QString error;
    for (const QString& table : {kSettingsTable, kTestsTable})
        if (!steps.removeNulls(table, {}, &error)) errors.append(error);
    if (errors.isEmpty() && !writeStoredSetting(c, *findSetting(kVersionKey), programVersion(), &error))
        errors.append(error);
}

} // namespace

QStringList baseSchemaStatements()
{
    static const char* const kSeed = R"SQL(
CREATE TABLE t_KnifeTests (
  TestID INTEGER PRIMARY KEY AUTOINCREMENT,
  TestRef TEXT(50) COLLATE NOCASE,
  TestDate DATE,
  TestTime TIME,
  KnifeID TEXT(50) COLLATE NOCASE,
  KnifeCond TEXT(50) COLLATE NOCASE,
  PersonID TEXT(50) COLLATE NOCASE,
  PlantID TEXT(50) COLLATE NOCASE,
  DepartID TEXT(50) COLLATE NOCASE,
  SpeciesID TEXT(50) COLLATE NOCASE,
  TaskID TEXT(50) COLLATE NOCASE,
  Referredby TEXT(50) COLLATE NOCASE,
  TroubleTask TEXT(50) COLLATE NOCASE,
  Score Single,
  GrindMethod TEXT(50) COLLATE NOCASE,
  StoneMethod TEXT(50) COLLATE NOCASE,
  SteelMethod TEXT(50) COLLATE NOCASE,
  TestMemo TEXT COLLATE NOCASE
);
CREATE TABLE t_KnifeTestData (
  TestID INTEGER NOT NULL,
  Distance INTEGER,
  Force INTEGER,
  SortKey INTEGER
);
CREATE INDEX ix_KnifeTestData_TestID_SortKey ON t_KnifeTestData (TestID, SortKey);
CREATE TABLE t_default_settings (
  default_settings_id INTEGER PRIMARY KEY AUTOINCREMENT
);
INSERT INTO t_default_settings DEFAULT VALUES;
)SQL";
    QStringList out;
    for (const QString& st : QString::fromLatin1(kSeed).split(QLatin1Char(';'))) {
        const QString t = st.trimmed();
        if (!t.isEmpty()) out.append(t);
    }
    return out;
}

bool createBaseDatabase(const QString& path, QString* error)
{
    if (QFile::exists(path)) {
        if (error) *error = QStringLiteral("The file \"%1\" exists already.").arg(path);
        return false;
    }
    const QString name = QStringLiteral("talvo_create");
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open()) {
            ok = false;
            if (error) *error = sqlErrorText(db.lastError());
        } else {
            ok = runStatements(db, baseSchemaStatements(), error);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (!ok) removeDatabaseFiles(path);
    return ok;
}

bool createDatabase(const QString& path, QString* error)
{
    if (!createBaseDatabase(path, error)) return false;
    QStringList errors;
    bool ok;
    {
        SqlConnection c(QStringLiteral("talvo_new"));
        ok = c.openFile(path, error);
        if (ok) {
            DbTransaction tx(c);  // a new file: all or nothing, and one write to disk
            upgradeNewFile(c, errors);
            ok = errors.isEmpty() && tx.commit(error);
            if (!ok && error && !errors.isEmpty()) *error = errors.join(QLatin1Char('\n'));
        }
    }
    if (!ok) removeDatabaseFiles(path);
    return ok;
}

} // namespace talvo
