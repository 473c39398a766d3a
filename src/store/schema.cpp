#include "schema.h"

#include "database.h"
#include "settings_store.h"
#include "store_hooks.h"
#include "common/clock.h"
#include "common/feedback.h"
#include "common/prompts.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

#ifndef TALVO_VERSION_MAJOR
#define TALVO_VERSION_MAJOR 1
#define TALVO_VERSION_MINOR 0
#define TALVO_VERSION_PATCH 0
#endif

namespace talvo {

namespace {

const QString kSettingsTable = QStringLiteral("t_default_settings");
const QString kTestsTable = QStringLiteral("t_KnifeTests");

// Failures that matter during one upgrade run (an existing column is not one).
QStringList* g_upgradeErrors = nullptr;

void noteUpgradeError(const QString& what)
{
    if (g_upgradeErrors) g_upgradeErrors->append(what);
}

bool validIdentifier(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

bool validTypeWord(const QString& type)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9 ()]*$"));
    return re.match(type).hasMatch();
}

bool isTextType(const QString& type)
{
    const QString t = type.toUpper();
    return t.contains(u"TEXT") || t.contains(u"CHAR") || t.contains(u"MEMO");
}

bool tableExists(const QString& table)
{
    QSqlQuery q = selectBound(
        QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"), {table});
    return q.isActive() && q.next();
}

struct ColumnInfo {
    QString name;
    QString type;
    bool primaryKey = false;
};

bool tableColumns(const QString& table, QList<ColumnInfo>* out, QString* error)
{
    QSqlQuery q = selectBound(QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?)"), {table}, error);
    if (!q.isActive()) return false;
    out->clear();
    while (q.next()) out->append({q.value(0).toString(), q.value(1).toString(), q.value(2).toInt() > 0});
    if (out->isEmpty()) {
        if (error) *error = QStringLiteral("no such table: %1").arg(table);
        return false;
    }
    return true;
}

bool hasColumn(const QList<ColumnInfo>& cols, const QString& name)
{
    for (const auto& c : cols)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString trimTrailingBlanks(QString s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' ')) --n;
    s.truncate(n);
    return s;
}

// The engine type code of a declared column type, as the null repair uses it:
// 3 integer, 4 float, 7 date-time, 11 yes/no, 17 byte, 0 anything else (text).
int typeCode(const QString& declared)
{
    const QString t = declared.toUpper();
    if (t.contains(u"BYTE")) return 17;
    if (t.contains(u"YESNO") || t.contains(u"BOOL") || t == u"BIT") return 11;
    if (t.contains(u"INT") || t.contains(u"COUNTER") || t.contains(u"LONG")) return 3;
    if (t.contains(u"SINGLE") || t.contains(u"REAL") || t.contains(u"FLOA") || t.contains(u"DOUB")
        || t.contains(u"NUMERIC") || t.contains(u"DECIMAL") || t.contains(u"CURRENCY"))
        return 4;
    if (t.contains(u"DATE") || t.contains(u"TIME")) return 7;
    return 0;
}

QVariant nullReplacement(const ColumnInfo& c)
{
    switch (typeCode(c.type)) {
    case 3: return QVariant(qlonglong(0));
    case 4: return QVariant(0.0);
    case 7:  // the zero date of the original engine, in the stored ISO form
        return c.type.trimmed().compare(u"TIME", Qt::CaseInsensitive) == 0 ? QStringLiteral("00:00:00")
                                                                           : QStringLiteral("1899-12-30");
    case 11: return QVariant(qlonglong(0));
    case 17: return QVariant(qlonglong(1));
    default: return QString(QLatin1String(""));
    }
}

bool removeNulls(const QString& table, QString* error)
{
    if (!validIdentifier(table)) {
        if (error) *error = QStringLiteral("invalid table name");
        return false;
    }
    QList<ColumnInfo> cols;
    if (!tableColumns(table, &cols, error)) return false;
    DbTransaction tx;
    if (!tx.active()) {
        if (error) *error = QStringLiteral("cannot begin a transaction");
        return false;
    }
    int done = 0;
    for (const ColumnInfo& c : cols) {
        ++done;
        if (c.primaryKey) continue;
        const QString sql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 IS NULL").arg(table, c.name);
        if (!execBound(sql, {nullReplacement(c)}, error)) return false;
        feedback().SetProgressBar(double(done) / double(cols.size()));
    }
    return tx.commit(error);
}

bool trimListTable(const PickListTable& t, QString* error)
{
    const QString s = QString::fromLatin1(t.shortName);
    DbTransaction tx;
    for (const QString& col : {s + QStringLiteral("_value"), s + QStringLiteral("_description")}) {
        const QString sql = QStringLiteral("UPDATE %1 SET %2 = rtrim(%2, ' ') WHERE %2 IS NOT NULL AND %2 <> rtrim(%2, ' ')")
                                .arg(QString::fromLatin1(t.table), col);
        if (!execBound(sql, {}, error)) return false;
    }
    return tx.commit(error);
}

// Older files may hold the administrator password in the clear: keep only its hash.
void hashClearAdminPassword()
{
    QSqlQuery q = selectBound(QStringLiteral("SELECT rowid, AdminPassword FROM t_default_settings"));
    if (!q.isActive()) return;
    QList<QPair<qlonglong, QString>> clear;
    while (q.next()) {
        const QString v = q.value(1).toString();
        if (!q.value(1).isNull() && !v.isEmpty() && !isAdminPasswordHash(v)) clear.append({q.value(0).toLongLong(), v});
    }
    q = QSqlQuery();
    for (const auto& [rowid, plain] : clear)
        execBound(QStringLiteral("UPDATE t_default_settings SET AdminPassword = ? WHERE rowid = ?"),
                  {hashAdminPassword(plain), rowid});
}

struct NewColumn {
    const char* name;
    const char* type;
    const char* defaultValue;
};

const NewColumn kTestColumns[] = {
    {"IgnorePeak", "TEXT(20)", nullptr},     {"DeviceModelUsed", "TEXT(50)", nullptr},
    {"TestType", "TEXT(50)", nullptr},       {"AcceptDecision", "TEXT(50)", nullptr},
    {"AcceptLimitHigh", "Single", nullptr},  {"ScoreType", "TEXT(50)", nullptr},
    {"MaxForce", "Single", nullptr},         {"AvgForce", "Single", nullptr},
    {"PreLoadForce", "Single", nullptr},     {"TipScore", "Single", nullptr},
    {"NonTipScore", "Single", nullptr},      {"LastExportDate", "DATETIME", nullptr},
    {"Exported", "YESNO", nullptr},
};

const NewColumn kSettingsColumns[] = {
    {"MaxTravel", "Integer", nullptr},
    {"PlantName", "text(50)", nullptr},
    {"DefaultChart", "text(50)", "Score"},
    {"BrdNumber", "integer", nullptr},
    {"COMPortNum", "integer", nullptr},
    {"TopPosition", "integer", nullptr},
    {"CalibrationConst_C", "single", nullptr},
    {"CalibrationMulti_m", "single", nullptr},
    {"DeviceModel", "text(50)", nullptr},
    {"GraphZeroLeft", "integer", nullptr},
    {"TestType", "TEXT(50)", nullptr},
    {"ScoreType", "TEXT(50)", nullptr},
    {"AcceptRejectMode", "Integer", nullptr},
    {"AcceptLimitHigh", "Single", nullptr},
    {"CustomLabel1", "TEXT(50)", "CustomLabel1"},
    {"CustomLabel2", "TEXT(50)", "CustomLabel2"},
    {"CustomLabel3", "TEXT(50)", "CustomLabel3"},
    {"CustomLabel4", "TEXT(50)", "CustomLabel4"},
    {"CustomLabel5", "TEXT(50)", "CustomLabel5"},
    {"CustomLabel6", "TEXT(50)", "CustomLabel6"},
    {"CustomLabel7", "TEXT(50)", "CustomLabel7"},
    {"CustomLabel8", "TEXT(50)", "CustomLabel8"},
    {"CustomLabel9", "TEXT(50)", "CustomLabel9"},
    {"Lang", "TEXT(50)", nullptr},
    {"DatabasePath", "TEXT(255)", nullptr},
    {"CustomLegendLabel", "TEXT (100)", nullptr},
    {"CompanyName", "TEXT (50)", nullptr},
    {"SiteName", "TEXT (100)", nullptr},
    {"AutoSave", "integer", "0"},
    {"AdminPassword", "TEXT (50)", nullptr},
    {"SharpScore", "Single", nullptr},
    {"VerySharpScore", "Single", nullptr},
    {"ExtremelySharpScore", "Single", nullptr},
    {"DisplayUnits", "TEXT (50)", nullptr},
    {"DashboardUserName", "TEXT (50)", nullptr},
    {"DashboardPassword", "TEXT (50)", nullptr},
    {"ListColumnOrder", "TEXT(200)", nullptr},
    {"AutoUploadData", "BYTE", "1"},
    {"ShowMinMaxScore", "BYTE", "1"},
    {"EnableEditLists", "BYTE", "0"},
    {"TestDuration", "Single", "10"},
    {"SampleRate", "Single", "50"},
    {"AskBeforeUploading", "BYTE", "1"},
};

void addColumns(const QString& table, const NewColumn* begin, const NewColumn* end)
{
    for (const NewColumn* c = begin; c != end; ++c)
        AddColumn(table, QString::fromLatin1(c->name), QString::fromLatin1(c->type),
                  c->defaultValue ? QString::fromLatin1(c->defaultValue) : QString());
}

// The upgrade proper. Interactive: the splash window, the pauses and the
// restart message of a program start; otherwise (a new file) none of them.
void runUpgrade(bool fixLists, bool interactive, QStringList* errors)
{
    QStringList* outer = g_upgradeErrors;
    g_upgradeErrors = errors;
    auto& hooks = storeHooks();

    // 2-4: the settings table, the version column and the version gate.
    CreateListTable(kSettingsTable, false);
    AddColumn(kSettingsTable, QStringLiteral("UpdatedByVersion"), QStringLiteral("TEXT"));
    hashClearAdminPassword();
    if (GetDefaultSetting(QStringLiteral("UpdatedByVersion")) == programVersion()) {
        g_upgradeErrors = outer;
        return;
    }
    // 5-9: columns, lists, settings columns.
    if (interactive) {
        if (hooks.splashShow) hooks.splashShow();
        Pause(1);
    }
    addColumns(kTestsTable, std::begin(kTestColumns), std::end(kTestColumns));
    int step = 0;
    for (const PickListTable& t : pickListTables()) {
        if (interactive && hooks.splashProgress) hooks.splashProgress(QString::fromLatin1(t.table), step);
        CreateListTable(QString::fromLatin1(t.table), fixLists);
        if (interactive) Pause(1);
        ++step;
    }
    if (interactive) {
        if (hooks.splashProgress) hooks.splashProgress(QStringLiteral("fields"), 11);
        Pause(1);
    }
    addColumns(kSettingsTable, std::begin(kSettingsColumns), std::end(kSettingsColumns));
    // 10: nulls, each table as the null repair does it (its own box on failure).
    QString error;
    for (const QString& table : {kSettingsTable, kTestsTable}) {
        feedback().ResetProgressBar();
        if (removeNulls(table, &error)) continue;
        noteUpgradeError(error);
        feedback().ResetProgressBar();
        if (interactive)
            msgBox(QStringLiteral("Error removing Null values from test info table"), PromptButtons::Ok,
                   PromptIcon::None);
    }
    feedback().ResetProgressBar();

    const bool complete = errors->isEmpty();
    if (interactive) {
        // 11: the upgrade always ends with a restart; quitting is the shell's job.
        if (!complete)
            msgBox(QStringLiteral("The database could not be fully updated:\n") + errors->join(QLatin1Char('\n')),
                   PromptButtons::Ok, PromptIcon::Exclamation);
        msgBox(QStringLiteral("Database updated.  Please restart program to apply changes."), PromptButtons::Ok,
               PromptIcon::None, QStringLiteral("Database Updated"));
        if (hooks.requestQuit) hooks.requestQuit();
    }
    // 12: the version, only when every step got through (otherwise the next
    // start tries again).
    if (complete) {
        if (interactive) {
            if (!SaveDefaultSetting(QStringLiteral("UpdatedByVersion"))) errors->append(QStringLiteral("version"));
        } else if (!execBound(QStringLiteral("UPDATE t_default_settings SET UpdatedByVersion = ?"), {programVersion()},
                              &error)) {
            errors->append(error);
        }
    }
    // 13.
    if (interactive && hooks.splashHide) hooks.splashHide();
    g_upgradeErrors = outer;
}

} // namespace

bool ensureSettingsRow(QString* error)
{
    QSqlQuery q = selectBound(QStringLiteral("SELECT count(*) FROM t_default_settings"), {}, error);
    if (!q.isActive() || !q.next()) return false;
    const bool has = q.value(0).toLongLong() > 0;
    q = QSqlQuery();
    return has || execBound(QStringLiteral("INSERT INTO t_default_settings DEFAULT VALUES"), {}, error);
}

QString programVersion()
{
    return QStringLiteral("%1.%2.%3").arg(TALVO_VERSION_MAJOR).arg(TALVO_VERSION_MINOR).arg(TALVO_VERSION_PATCH);
}

const std::array<PickListTable, 11>& pickListTables()
{
    static const std::array<PickListTable, 11> tables = {{
        {"t_custom1", "custom1", "TaskID"},
        {"t_custom2", "custom2", "SpeciesID"},
        {"t_custom3", "custom3", "DepartID"},
        {"t_custom4", "custom4", "PlantID"},
        {"t_custom5", "custom5", "Referredby"},
        {"t_custom6", "custom6", "TroubleTask"},
        {"t_custom7", "custom7", "GrindMethod"},
        {"t_custom8", "custom8", "StoneMethod"},
        {"t_custom9", "custom9", "SteelMethod"},
        {"t_person", "person", "PersonID"},
        {"t_blade", "blade", "KnifeID"},
    }};
    return tables;
}

const PickListTable* findPickListTable(const QString& table)
{
    for (const PickListTable& t : pickListTables())
        if (table.compare(QLatin1String(t.table), Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

void UpdateDatabase(bool fixLists)
{
    QStringList errors;
    runUpgrade(fixLists, true, &errors);
}

void RemoveNullValues(const QString& table)
{
    feedback().ResetProgressBar();
    QString error;
    const bool ok = OpenDBaseConnection() && removeNulls(table, &error);
    feedback().ResetProgressBar();
    CloseDBaseConnection();
    if (!ok && dbaseIsOpen())
        msgBox(QStringLiteral("Error removing Null values from test info table"), PromptButtons::Ok, PromptIcon::None);
}

void AddColumn(const QString& table, const QString& column, const QString& type, const QString& defaultValue)
{
    if (!validIdentifier(table) || !validIdentifier(column) || !validTypeWord(type)) {
        noteUpgradeError(QStringLiteral("invalid column definition %1.%2").arg(table, column));
        return;
    }
    if (!OpenDBaseConnection()) return;
    QString error;
    QList<ColumnInfo> cols;
    if (!tableColumns(table, &cols, &error)) {
        noteUpgradeError(error);
        return;
    }
    if (hasColumn(cols, column)) return;  // already there: nothing to do
    QString sql = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(table, column, type);
    const bool text = isTextType(type);
    if (text) sql += QStringLiteral(" COLLATE NOCASE");
    if (!defaultValue.isEmpty()) {
        bool number = false;
        defaultValue.toDouble(&number);
        // DDL takes no parameters: the default (our own word) is written as a literal.
        sql += QStringLiteral(" DEFAULT ")
               + ((text || !number) ? QStringLiteral("'") + QString(defaultValue).replace(QStringLiteral("'"), QStringLiteral("''")) + QStringLiteral("'")
                                    : defaultValue);
    }
    if (!execBound(sql, {}, &error)) noteUpgradeError(error);
    CloseDBaseConnection();
}

void AlterColumnType(const QString&, const QString&, const QString&)
{
    // SQLite keeps any column's values whatever their declared type and does not
    // enforce text lengths: there is nothing to change.
}

void CreateListTable(const QString& table, bool fixExisting)
{
    if (!validIdentifier(table) || table.size() < 3) {
        noteUpgradeError(QStringLiteral("invalid table name"));
        return;
    }
    if (!OpenDBaseConnection()) return;
    const QString shortName = table.mid(2);
    const PickListTable* list = findPickListTable(table);
    const bool settings = table.compare(kSettingsTable, Qt::CaseInsensitive) == 0;
    QString error;
    if (!tableExists(table)) {
        QString sql = QStringLiteral("CREATE TABLE %1 (%2_id INTEGER PRIMARY KEY AUTOINCREMENT").arg(table, shortName);
        if (list)
            sql += QStringLiteral(", %1_value TEXT(50) COLLATE NOCASE, %1_description TEXT(50) COLLATE NOCASE").arg(shortName);
        sql += QLatin1Char(')');
        if (!execBound(sql, {}, &error)) {
            noteUpgradeError(error);
            return;
        }
    } else if (fixExisting && list) {
        AlterColumnType(table, shortName + QStringLiteral("_description"), QStringLiteral("TEXT(50)"));
        AlterColumnType(table, shortName + QStringLiteral("_value"), QStringLiteral("TEXT(50)"));
        if (!trimListTable(*list, &error)) noteUpgradeError(error);
    }
    if (settings && !ensureSettingsRow(&error)) noteUpgradeError(error);
    CloseDBaseConnection();
    if (list && !PopulateListTable(table, &error)) noteUpgradeError(error);
}

bool PopulateListTable(const QString& table, QString* error)
{
    const PickListTable* list = findPickListTable(table);
    if (!list) {
        if (error) *error = QStringLiteral("%1 is not a pick-list table").arg(table);
        return false;
    }
    if (!OpenDBaseConnection()) {
        if (error) *error = QStringLiteral("cannot open the database");
        return false;
    }
    const QString s = QString::fromLatin1(list->shortName);
    const QString t = QString::fromLatin1(list->table);
    const QString src = QString::fromLatin1(list->sourceColumn);

    // What the list holds already, as a value or as a description.
    QSet<QString> present;
    {
        QSqlQuery q = selectBound(QStringLiteral("SELECT %1_value, %1_description FROM %2").arg(s, t), {}, error);
        if (!q.isActive()) return false;
        while (q.next())
            for (int i = 0; i < 2; ++i)
                if (!q.value(i).isNull()) present.insert(trimTrailingBlanks(q.value(i).toString()).toCaseFolded());
    }
    QStringList toAdd;
    {
        QSqlQuery q = selectBound(
            QStringLiteral("SELECT DISTINCT %1 FROM t_KnifeTests WHERE %1 IS NOT NULL ORDER BY %1").arg(src), {}, error);
        if (!q.isActive()) return false;
        while (q.next()) {
            const QString v = trimTrailingBlanks(q.value(0).toString());
            if (v.isEmpty()) continue;
            const QString key = v.toCaseFolded();
            if (present.contains(key)) continue;
            present.insert(key);
            toAdd.append(v);
        }
    }
    if (toAdd.isEmpty()) return true;
    DbTransaction tx;
    QSqlQuery ins(dbase());
    if (!ins.prepare(QStringLiteral("INSERT INTO %1 (%2_value) VALUES (?)").arg(t, s))) {
        if (error) *error = sqlErrorText(ins.lastError());
        return false;
    }
    for (const QString& v : toAdd) {
        ins.addBindValue(v);
        if (!ins.exec()) {
            if (error) *error = sqlErrorText(ins.lastError());
            return false;
        }
    }
    ins = QSqlQuery();
    const bool ok = tx.commit(error);
    CloseDBaseConnection();
    return ok;
}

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
            QSqlQuery q(db);
            ok = q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) && db.transaction();
            for (const QString& st : baseSchemaStatements()) {
                if (!ok) break;
                if (!q.exec(st)) {
                    ok = false;
                    if (error) *error = sqlErrorText(q.lastError());
                }
            }
            if (ok && !db.commit()) {
                ok = false;
                if (error) *error = sqlErrorText(db.lastError());
            }
            q = QSqlQuery();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (!ok) {
        QFile::remove(path);
        QFile::remove(path + QStringLiteral("-wal"));
        QFile::remove(path + QStringLiteral("-shm"));
    }
    return ok;
}

bool createDatabase(const QString& path, QString* error)
{
    if (!createBaseDatabase(path, error)) return false;
    const QString saved = DBasePath();
    setDBasePath(path);
    QStringList errors;
    bool ok = openDatabaseFile(path, error);
    if (ok) {
        DbTransaction tx;  // a new file: all or nothing, and one write to disk
        runUpgrade(false, false, &errors);
        ok = errors.isEmpty() && tx.commit(error);
        if (!ok && error) *error = errors.join(QLatin1Char('\n'));
    }
    setDBasePath(saved);
    if (!ok) {
        releaseDBaseConnection();
        QFile::remove(path);
        QFile::remove(path + QStringLiteral("-wal"));
        QFile::remove(path + QStringLiteral("-shm"));
    }
    return ok;
}

bool databaseIsCurrent()
{
    if (!openDatabaseFile(effectiveDatabasePath())) return false;
    QSqlQuery q = selectBound(QStringLiteral("SELECT UpdatedByVersion FROM t_default_settings ORDER BY rowid LIMIT 1"));
    return q.isActive() && q.next() && q.value(0).toString() == programVersion();
}

} // namespace talvo
