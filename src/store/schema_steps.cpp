#include "schema_steps.h"

#include "store/admin_password.h"
#include "store/pick_list_table.h"
#include "store/settings_table.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

namespace talvo {

using namespace Qt::Literals::StringLiterals;

// The type words are kept as spelled here; addColumn decides from them whether a column is text
// and gets COLLATE NOCASE, as the four TEXT(...) entries do.
const std::array<AddedColumn, 13> kAddedTestColumns = {{
    {"IgnorePeak"_L1, "TEXT(20)"_L1},     {"DeviceModelUsed"_L1, "TEXT(50)"_L1},
    {"TestType"_L1, "TEXT(50)"_L1},       {"AcceptDecision"_L1, "TEXT(50)"_L1},
    {"AcceptLimitHigh"_L1, "Single"_L1},  {"ScoreType"_L1, "TEXT(50)"_L1},
    {"MaxForce"_L1, "Single"_L1},         {"AvgForce"_L1, "Single"_L1},
    {"PreLoadForce"_L1, "Single"_L1},     {"TipScore"_L1, "Single"_L1},
    {"NonTipScore"_L1, "Single"_L1},      {"LastExportDate"_L1, "DATETIME"_L1},
    {"Exported"_L1, "YESNO"_L1},
}};

namespace {

bool validTypeWord(const QString& type)
{
    // Type words go straight into the DDL, so only letters, digits, spaces and parentheses are
    // allowed after a leading letter: "TEXT(50)" passes, while a quote or a semicolon fails.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9 ()]*$"));
    return re.match(type).hasMatch();
}

bool isTextType(const QString& type)
{
    const QString t = type.toUpper();
    return t.contains(u"TEXT") || t.contains(u"CHAR") || t.contains(u"MEMO");
}

struct ColumnInfo {
    QString name;
    QString type;
    bool primaryKey = false;
};

bool tableColumns(const SqlConnection& c, const QString& table, QList<ColumnInfo>* out, QString* error)
{
    QSqlQuery q = c.selectBound(QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?)"), {table}, error);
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
    // The comparison ignores case because SQLite column names do, so "maxforce" counts as present
    // when "MaxForce" exists.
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
    // The order of the tests matters: BYTE is tested first, and DATETIME contains neither INT nor
    // a float word, so it falls through to 7.
    if (t.contains(u"BYTE")) return 17;
    if (t.contains(u"YESNO") || t.contains(u"BOOL") || t == u"BIT") return 11;
    if (t.contains(u"INT") || t.contains(u"COUNTER") || t.contains(u"LONG")) return 3;
    if (t.contains(u"SINGLE") || t.contains(u"REAL") || t.contains(u"FLOA") || t.contains(u"DOUB")
        || t.contains(u"NUMERIC") || t.contains(u"DECIMAL") || t.contains(u"CURRENCY"))
        return 4;
    if (t.contains(u"DATE") || t.contains(u"TIME")) return 7;
    return 0;
}

// DDL takes no parameters: a default (our own word) is written as a literal.
QString defaultClause(const QString& defaultValue, bool text)
{
    bool number = false;
    defaultValue.toDouble(&number);
    // A number goes in bare only for a non-text column: "0" on Single gives " DEFAULT 0", while
    // "10" on TEXT(50) gives " DEFAULT '10'", with any quote doubled.
    if (!text && number) return QStringLiteral(" DEFAULT ") + defaultValue;
    return QStringLiteral(" DEFAULT '") + QString(defaultValue).replace(QStringLiteral("'"), QStringLiteral("''"))
           + QStringLiteral("'");
}

// What a pick list holds already, as a value or as a description, in the form compared.
bool listEntries(const SqlConnection& c, const PickListTable& list, QSet<QString>* present, QString* error)
{
    QSqlQuery q = c.selectBound(QStringLiteral("SELECT %1, %2 FROM %3")
                                    .arg(listValueColumn(list), listDescriptionColumn(list), QLatin1String(list.table)),
                                {}, error);
    if (!q.isActive()) return false;
    while (q.next())
        for (int i = 0; i < 2; ++i)
            if (!q.value(i).isNull()) present->insert(trimTrailingBlanks(q.value(i).toString()).toCaseFolded());
    return true;
}

// The stored values of the list's source column that the list lacks, in order.
bool missingEntries(const SqlConnection& c, const PickListTable& list, QSet<QString>& present, QStringList* out,
                    QString* error)
{
    QSqlQuery q = c.selectBound(QStringLiteral("SELECT DISTINCT %1 FROM t_KnifeTests WHERE %1 IS NOT NULL ORDER BY %1")
                                    .arg(QLatin1String(list.sourceColumn)),
                                {}, error);
    if (!q.isActive()) return false;
    while (q.next()) {
        const QString v = trimTrailingBlanks(q.value(0).toString());
        // A value that is empty once trimmed is never added.
        if (v.isEmpty()) continue;
        const QString key = v.toCaseFolded();
        if (present.contains(key)) continue;
        // The key is added to the set here, so stored values that differ only in case or trailing
        // blanks are added once, using the first spelling in the ORDER BY order.
        present.insert(key);
        out->append(v);
    }
    return true;
}

} // namespace

QVariant nullRepairValue(const QString& declaredType)
{
    switch (typeCode(declaredType)) {
    case 3: return QVariant(qlonglong(0));
    case 4: return QVariant(0.0);
    case 7:  // the zero date of the original engine, in the stored ISO form
        // Only a declared type of exactly "TIME" gets the time of day; DATE, DATETIME and the
        // other type-7 words get the date.
        return declaredType.trimmed().compare(u"TIME", Qt::CaseInsensitive) == 0 ? QStringLiteral("00:00:00")
                                                                                 : QStringLiteral("1899-12-30");
    case 11: return QVariant(qlonglong(0));
    case 17: return QVariant(qlonglong(1));
    default: return QString(QLatin1String(""));
    }
}

bool SchemaSteps::validIdentifier(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

bool SchemaSteps::validColumnDefinition(const QString& table, const QString& column, const QString& type)
{
    return validIdentifier(table) && validIdentifier(column) && validTypeWord(type);
}

void SchemaSteps::note(const QString& error) const
{
    if (errors_) errors_->append(error);
}

bool SchemaSteps::tableExists(const QString& table) const
{
    QSqlQuery q = c_.selectBound(
        QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"), {table});
    return q.isActive() && q.next();
}

void SchemaSteps::addColumn(const QString& table, const QString& column, const QString& type,
                            const QString& defaultValue)
{
    if (!validColumnDefinition(table, column, type)) {
        // Each failure is noted and skipped rather than stopping the upgrade, so later steps still
        // run.
        note(QStringLiteral("invalid column definition %1.%2").arg(table, column));
        return;
    }
    QString error;
    QList<ColumnInfo> cols;
    if (!tableColumns(c_, table, &cols, &error)) {
        note(error);
        return;
    }
    // An existing column is left as it is, whatever its type, and this case is not noted as a
    // failure.
    if (hasColumn(cols, column)) return;  // already there: nothing to do
    QString sql = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(table, column, type);
    const bool text = isTextType(type);
    if (text) sql += QStringLiteral(" COLLATE NOCASE");
    if (!defaultValue.isEmpty()) sql += defaultClause(defaultValue, text);
    if (!c_.execBound(sql, {}, &error)) note(error);
}

void SchemaSteps::createListTable(const QString& table, bool fixExisting)
{
    if (!validTableName(table)) {
        note(QStringLiteral("invalid table name"));
        return;
    }
    // validTableName requires at least three characters, so shortName is never empty; for a table
    // named "t_Maker" the columns would be Maker_id, Maker_value and Maker_description.
    const QString shortName = table.mid(2);
    const PickListTable* list = findPickListTable(table);
    QString error;
    if (!tableExists(table)) {
        // Only a pick list gets the value and description columns; any other table, the settings
        // table included, starts with just the id column.
        QString sql = QStringLiteral("CREATE TABLE %1 (%2_id INTEGER PRIMARY KEY AUTOINCREMENT").arg(table, shortName);
        if (list)
            sql += QStringLiteral(", %1_value TEXT(50) COLLATE NOCASE, %1_description TEXT(50) COLLATE NOCASE")
                       .arg(shortName);
        sql += QLatin1Char(')');
        if (!c_.execBound(sql, {}, &error)) {
            note(error);
            return;
        }
    } else if (fixExisting && list && !trimListTable(table, shortName, &error)) {
        note(error);
    }
    // The settings row is checked whether or not the table was just created.
    if (table.compare(kSettingsTable, Qt::CaseInsensitive) == 0 && !ensureSettingsRow(c_, &error)) note(error);
    // Every pick list is topped up from the stored tests, whether it was just created or already
    // existed.
    if (list && !populateListTable(table, &error)) note(error);
}

bool SchemaSteps::trimListTable(const QString& table, const QString& shortName, QString* error)
{
    DbTransaction tx(c_);
    for (const QString& col : {shortName + QStringLiteral("_value"), shortName + QStringLiteral("_description")}) {
        const QString sql =
            QStringLiteral("UPDATE %1 SET %2 = rtrim(%2, ' ') WHERE %2 IS NOT NULL AND %2 <> rtrim(%2, ' ')")
                .arg(table, col);
        // Returns without committing tx, so the two column updates are not committed one without
        // the other.
        if (!c_.execBound(sql, {}, error)) return false;
    }
    return tx.commit(error);
}

bool SchemaSteps::populateListTable(const QString& table, QString* error)
{
    const PickListTable* list = findPickListTable(table);
    if (!list) {
        if (error) *error = QStringLiteral("%1 is not a pick-list table").arg(table);
        return false;
    }
    QSet<QString> present;
    QStringList toAdd;
    // present is filled by listEntries and then extended by missingEntries, so toAdd holds no
    // duplicates.
    if (!listEntries(c_, *list, &present, error) || !missingEntries(c_, *list, present, &toAdd, error)) return false;
    if (toAdd.isEmpty()) return true;

    DbTransaction tx(c_);
    QSqlQuery ins(c_.handle());
    const QString sql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(QLatin1String(list->table), listValueColumn(*list));
    if (!ins.prepare(sql)) {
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
    // Releases the prepared insert before commit, so no statement of this connection is still held
    // when the transaction ends.
    ins = QSqlQuery();
    return tx.commit(error);
}

bool SchemaSteps::removeNulls(const QString& table, const std::function<void(double)>& progress, QString* error)
{
    if (!validIdentifier(table)) {
        if (error) *error = QStringLiteral("invalid table name");
        return false;
    }
    QList<ColumnInfo> cols;
    if (!tableColumns(c_, table, &cols, error)) return false;
    DbTransaction tx(c_);
    if (!tx.active()) {
        if (error) *error = QStringLiteral("cannot begin a transaction");
        return false;
    }
    // Primary-key columns are counted but not updated, so progress moves on by whole columns: with
    // four columns and the key first, the reports are 0.5, 0.75 and 1.0.
    int done = 0;
    for (const ColumnInfo& col : cols) {
        ++done;
        if (col.primaryKey) continue;
        // The column's name comes from the file: quoted, whatever it holds.
        const QString sql =
            QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 IS NULL").arg(table, quotedIdentifier(col.name));
        if (!c_.execBound(sql, {nullRepairValue(col.type)}, error)) return false;
        // No report is made after a skipped key column, so if the key is the last column the final
        // report is below 1.
        if (progress) progress(double(done) / double(cols.size()));
    }
    return tx.commit(error);
}

void SchemaSteps::hashClearAdminPassword()
{
    QSqlQuery q = c_.selectBound(QStringLiteral("SELECT rowid, AdminPassword FROM t_default_settings"));
    if (!q.isActive()) return;
    QList<QPair<qlonglong, QString>> clear;
    while (q.next()) {
        const QString v = q.value(1).toString();
        // Null, empty and already hashed values are skipped, so running this again never hashes a
        // hash.
        if (!q.value(1).isNull() && !v.isEmpty() && !isAdminPasswordHash(v)) clear.append({q.value(0).toLongLong(), v});
    }
    // The select is finished before the updates start, so the rows are not changed while they are
    // still being read.
    q = QSqlQuery();
    for (const auto& [rowid, plain] : clear)
        c_.execBound(QStringLiteral("UPDATE t_default_settings SET AdminPassword = ? WHERE rowid = ?"),
                     {hashAdminPassword(plain), rowid});
}

} // namespace talvo
