/*
 * Runs the results list's reads through a separate read-only SQLite connection, and its few writes
 * through the store's main database connection. openReadOnly opens or reuses that connection for
 * the main database's current file. select, selectTestIDs and fetchTestRows each call it, then run
 * prepares the SQL, binds every placeholder it finds from the named values and executes it.
 * setIgnorePeak, deleteTest and appendPoints open the main connection for each call.
 */
#include "results/test_list_store.h"

#include "analysis/points.h"
#include "common/numeric.h"
#include "store/store.h"
#include "store/test_writer.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

namespace talvo {

namespace {

// Counter that gives each instance its own connection name, because Qt keeps connections under
// global names.
QAtomicInt g_connectionCount;

// Skips a quoted text, identifier or comment that starts at i; returns the
// index after it (i itself when nothing starts there).
qsizetype skipQuotedOrComment(const QString& sql, qsizetype i)
{
    // i must lie inside the text. A quoted part ends at the next matching close mark, with no
    // escape handling, so in 'it''s' the doubled quote reads as two quoted parts in a row.
    const QChar c = sql.at(i);
    if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
        const QChar close = c == u'[' ? QChar(u']') : c;
        qsizetype j = i + 1;
        while (j < sql.size() && sql.at(j) != close) ++j;
        return j + 1;
    }
    if (c == u'-' && i + 1 < sql.size() && sql.at(i + 1) == u'-') {
        qsizetype j = i;
        while (j < sql.size() && sql.at(j) != u'\n') ++j;
        return j;
    }
    if (c == u'/' && i + 1 < sql.size() && sql.at(i + 1) == u'*') {
        const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
        // A block comment with no close runs to the end of the text.
        return end < 0 ? sql.size() : end + 2;
    }
    return i;
}

bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

} // namespace

TestListStore::TestListStore(Store& store)
    : store_(store),
      connectionName_(QStringLiteral("talvo_results_ro_%1").arg(g_connectionCount.fetchAndAddRelaxed(1)))
{
}

TestListStore::~TestListStore() { closeReadOnly(); }

bool TestListStore::open() { return store_.database().openDBaseConnection(); }

void TestListStore::closeReadOnly()
{
    // The false argument fetches the connection without opening it. The handle is a temporary, so
    // no copy is left when removeDatabase runs.
    if (QSqlDatabase::contains(connectionName_)) {
        QSqlDatabase::database(connectionName_, false).close();
        QSqlDatabase::removeDatabase(connectionName_);
    }
    readOnlyPath_.clear();
}

bool TestListStore::openReadOnly(QString* error)
{
    const Database& db = store_.database();
    const QString path = db.openPath();
    // Both the path and the open state come from the main database; the list cannot read anything
    // while that database is closed.
    if (path.isEmpty() || !db.isOpen()) {
        if (error) *error = QStringLiteral("The test database is not open.");
        return false;
    }
    // The connection is reused only for the same file while it is still open; a different file
    // closes the old connection first.
    if (path == readOnlyPath_ && QSqlDatabase::database(connectionName_, false).isOpen())
        return true;
    closeReadOnly();
    // A file the list has not read yet: make sure per-test point reads use the index.
    ensurePointsIndex();
    {
        // The braces scope the local handle so it is gone before any later removeDatabase; on
        // failure it is emptied explicitly before closeReadOnly removes the connection.
        QSqlDatabase ro = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
        ro.setDatabaseName(path);
        // The file is opened read-only, and a busy file is waited on for up to 5000 ms before a
        // query fails.
        ro.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        if (!ro.open()) {
            if (error) *error = sqlErrorText(ro.lastError());
            ro = QSqlDatabase();
            closeReadOnly();
            return false;
        }
    }
    readOnlyPath_ = path;
    return true;
}

void TestListStore::ensurePointsIndex()
{
    // Older files may lack it; a file that cannot be written keeps its own
    // indexes (the reads still work, only slower).
    store_.database().execBound(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_KnifeTestData_TestID_SortKey "
                                               "ON t_KnifeTestData (TestID, SortKey)"));
}

// Returns each :name, @name or $name once, in first-seen order and with its prefix, skipping
// quoted parts and comments. A mark right after a letter, digit or underscore does not start a
// name. For a = :x AND b = ':y' OR c = :x it gives only :x.
QStringList TestListStore::placeholderNames(const QString& sql)
{
    QStringList names;
    qsizetype i = 0;
    while (i < sql.size()) {
        const qsizetype skipped = skipQuotedOrComment(sql, i);
        if (skipped != i) {
            i = skipped;
            continue;
        }
        const QChar c = sql.at(i);
        const bool starts = (c == u':' || c == u'@' || c == u'$') && i + 1 < sql.size()
                            && isNameChar(sql.at(i + 1)) && (i == 0 || !isNameChar(sql.at(i - 1)));
        if (!starts) {
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        while (j < sql.size() && isNameChar(sql.at(j))) ++j;
        const QString name = sql.mid(i, j - i);
        if (!names.contains(name)) names << name;
        i = j;
    }
    return names;
}

bool TestListStore::run(QSqlQuery& q, const QString& sql, const NamedValues& values, QString* error)
{
    // The connection is read-only; query_only also keeps it from writing should
    // it ever be opened otherwise.
    q.exec(QStringLiteral("PRAGMA query_only = ON"));
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        if (error) *error = sqlErrorText(q.lastError());
        return false;
    }
    // Every placeholder must have a value, matched by exact name including its prefix; values the
    // SQL does not use are ignored.
    for (const QString& name : placeholderNames(sql)) {
        const auto it = std::find_if(values.begin(), values.end(), [&](const auto& v) { return v.first == name; });
        if (it == values.end()) {
            if (error) *error = QStringLiteral("The SQL code names a value that is not set: %1").arg(name);
            return false;
        }
        q.bindValue(name, it->second);
    }
    if (!q.exec()) {
        if (error) *error = sqlErrorText(q.lastError());
        return false;
    }
    return true;
}

bool TestListStore::select(const QString& sql, const NamedValues& values, const QString& requiredField,
                           int maxFields, ListResult* result, QString* error)
{
    if (!openReadOnly(error))
        return false;
    QSqlQuery q(QSqlDatabase::database(connectionName_, false));
    if (!run(q, sql, values, error))
        return false;
    const QSqlRecord record = q.record();
    std::vector<CellFormat> formats;
    result->fields.clear();
    for (int f = 0; f < record.count(); ++f) {
        result->fields << record.fieldName(f);
        formats.push_back(cellFormatOfField(record.fieldName(f)));
    }
    // Field names are compared without case, so a field named testid satisfies TestID.
    if (!result->fields.contains(requiredField, Qt::CaseInsensitive)) {
        if (error) *error = QStringLiteral("The SELECT has no %1 field.").arg(requiredField);
        return false;
    }
    // The limit applies to the fields the SELECT delivers, which are known only once it has run.
    if (record.count() > maxFields) {
        if (error)
            *error = QStringLiteral("The SELECT has %1 fields; the list shows at most %2.").arg(record.count()).arg(maxFields);
        return false;
    }
    result->table = ListTable(std::move(formats));
    const int n = record.count();
    // One buffer is reused for every row and handed over by pointer with the field count.
    std::vector<QVariant> row(std::size_t(n > 0 ? n : 1));
    while (q.next()) {
        for (int f = 0; f < n; ++f)
            row[std::size_t(f)] = q.value(f);
        result->table.appendRow(row.data(), n);
    }
    // next() returns false both at the end of the rows and on a failed step; only lastError tells
    // the two apart.
    if (q.lastError().isValid()) {
        if (error) *error = sqlErrorText(q.lastError());
        return false;
    }
    result->table.finish();
    return true;
}

bool TestListStore::selectTestIDs(const QString& where, const NamedValues& values, const QString& orderBy,
                                  std::vector<qint64>* ids, QString* error)
{
    if (!openReadOnly(error))
        return false;
    QString sql = QStringLiteral("SELECT t_KnifeTests.TestID FROM t_KnifeTests");
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    // orderBy is pasted in as text, while the named values used by where are bound by run.
    sql += QStringLiteral(" ORDER BY ") + orderBy;
    QSqlQuery q(QSqlDatabase::database(connectionName_, false));
    if (!run(q, sql, values, error))
        return false;
    ids->clear();
    // Each TestID is read from the first field as a 64-bit integer.
    while (q.next())
        ids->push_back(q.value(0).toLongLong());
    if (q.lastError().isValid()) {
        if (error) *error = sqlErrorText(q.lastError());
        return false;
    }
    return true;
}

bool TestListStore::fetchTestRows(const std::vector<qint64>& ids, QHash<qint64, QStringList>* cells, QString* error)
{
    // An empty list returns true without opening the connection or touching cells.
    if (ids.empty())
        return true;
    if (!openReadOnly(error))
        return false;
    QStringList marks;
    NamedValues values;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // One named mark per TestID, so three IDs give IN (:id0,:id1,:id2).
        marks << QStringLiteral(":id%1").arg(i);
        values.append({marks.last(), ids[i]});
    }
    const QString sql = listFieldsText() + QStringLiteral(" WHERE t_KnifeTests.TestID IN (") + marks.join(u',')
                        + QStringLiteral(")");
    QSqlQuery q(QSqlDatabase::database(connectionName_, false));
    if (!run(q, sql, values, error))
        return false;
    const QSqlRecord record = q.record();
    std::vector<CellFormat> formats;
    for (int f = 0; f < record.count(); ++f)
        formats.push_back(cellFormatOfField(record.fieldName(f)));
    while (q.next()) {
        QStringList row;
        row.reserve(record.count());
        for (int f = 0; f < record.count(); ++f)
            row << cellText(q.value(f), formats[std::size_t(f)]);
        // Rows are keyed by the first field's value, taken as the TestID, and replace any entry
        // with the same key; TestIDs that were not found are simply absent.
        cells->insert(q.value(0).toLongLong(), row);
    }
    if (q.lastError().isValid()) {
        if (error) *error = sqlErrorText(q.lastError());
        return false;
    }
    return true;
}

bool TestListStore::setIgnorePeak(qint64 testID, const QString& word, QString* error)
{
    // The write goes through the main connection, opened for this call and closed after the update
    // whatever its result.
    if (!open()) {
        if (error) *error = QStringLiteral("The test database is not open.");
        return false;
    }
    Database& db = store_.database();
    const bool ok = db.execBound(QStringLiteral("UPDATE t_KnifeTests SET IgnorePeak = ? WHERE TestID = ?"),
                                 {word, testID}, error);
    db.closeDBaseConnection();
    return ok;
}

bool TestListStore::deleteTest(qint64 testID, QString* error)
{
    if (!open()) {
        if (error) *error = QStringLiteral("The test database is not open.");
        return false;
    }
    Database& db = store_.database();
    // The main connection is closed after the delete, whether it succeeded or not.
    const bool ok = deleteTestWithPoints(db, testID, error);
    db.closeDBaseConnection();
    return ok;
}

bool TestListStore::appendPoints(qint64 testID, std::vector<DataPoint>& points, QString* error)
{
    if (!open()) {
        if (error) *error = QStringLiteral("The test database is not open.");
        return false;
    }
    Database& db = store_.database();
    // Points are appended to what the vector already holds, in SortKey order, each distance and
    // force converted with toSingle.
    QSqlQuery q = db.selectBound(
        QStringLiteral("SELECT Distance, Force FROM t_KnifeTestData WHERE TestID = ? ORDER BY SortKey"), {testID},
        error);
    if (!q.isActive())
        return false;
    while (q.next()) {
        DataPoint p;
        p.distance = toSingle(q.value(0).toDouble());
        p.force = toSingle(q.value(1).toDouble());
        points.push_back(p);
    }
    db.closeDBaseConnection();
    return true;
}

// Both settings calls pass straight through to the store's settings object.
QString TestListStore::setting(const QString& key) { return store_.settings().getDefaultSetting(key); }

bool TestListStore::saveSetting(const QString& key) { return store_.settings().saveDefaultSetting(key); }

} // namespace talvo
