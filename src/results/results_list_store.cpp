/*
 * Runs the results list's reads on a second SQLite connection to the file the main database has
 * open, and its two changes (IgnorePeak, delete) through the main database. openReadOnly opens
 * that connection on first use and reopens it when the path or the open mode changes.
 * guardReadOnly then registers the list_equal and list_contains text functions and an authorizer
 * that denies everything but reading. Every query passes through run, which prepares the
 * statement, refuses any statement that SQLite does not call read-only, and binds each named
 * placeholder from the given values. select fills a ListTable from any SELECT, selectTestIDs and
 * fetchTestRows serve the list built from the filters, and errorText turns driver errors into
 * messages for the operator.
 */
#include "results/results_list_store.h"

#include "common/numeric.h"
#include "store/read_as_upgraded.h"
#include "store/sql_connection.h"
#include "store/store.h"
#include "store/knife_test_writer.h"

#include <QAtomicInt>
#include <QCollator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <sqlite3.h>

#include <algorithm>

namespace talvo {

namespace {

// Numbers the instances, so that each TestListStore registers its connection under a distinct
// name.
QAtomicInt g_connectionCount;

// Skips a quoted text, identifier or comment that starts at i; returns the
// index after it (i itself when nothing starts there).
qsizetype skipQuotedOrComment(const QString& sql, qsizetype i)
{
    const QChar c = sql.at(i);
    // Quoted texts and identifiers ('...', "...", `...`, [...]) run to the next closing character
    // with no escape handling. A doubled '' is therefore read as two adjacent quoted texts, which
    // still skips the whole literal.
    if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
        const QChar close = c == u'[' ? QChar(u']') : c;
        qsizetype j = i + 1;
        while (j < sql.size() && sql.at(j) != close) ++j;
        return j + 1;
    }
    // A -- comment ends just before its newline, and the newline is then scanned as ordinary text.
    if (c == u'-' && i + 1 < sql.size() && sql.at(i + 1) == u'-') {
        qsizetype j = i;
        while (j < sql.size() && sql.at(j) != u'\n') ++j;
        return j;
    }
    if (c == u'/' && i + 1 < sql.size() && sql.at(i + 1) == u'*') {
        const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
        return end < 0 ? sql.size() : end + 2;
    }
    return i;
}

bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

const QString kOnlyReading = QStringLiteral(
    "The SQL code may only read tests: it cannot change the test database or write to any file.");

sqlite3_stmt* statementHandle(const QSqlQuery& q)
{
    // The driver hands out its statement inside a QVariant. The type name is checked before the
    // cast, so any other driver gives null.
    const QVariant v = q.result() ? q.result()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt* const*>(v.constData());
}

// Statements on the list's connection may read tables and call functions;
// everything else (pragmas, attaching files, transactions, writes) is refused
// while they are prepared.
int onlyReading(void*, int action, const char*, const char*, const char*, const char*)
{
    // Returning SQLITE_DENY makes the prepare itself fail with SQLITE_AUTH, which errorText
    // reports with the read-only message.
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE: return SQLITE_OK;
    default: return SQLITE_DENY;
    }
}

// The list cannot read the file: which file, and why (never the SQL code).
QString notReadText(const QString& path, const QSqlError& e)
{
    QString why = e.databaseText().trimmed();
    // The engine's own words are used unless they are empty or belong to a known storage fault,
    // whose wording comes from sqlErrorText.
    if (why.isEmpty() || storageFault(e) != StorageFault::Other)
        why = sqlErrorText(e);
    // Trailing periods are cut so that the message ends with exactly one.
    while (why.endsWith(u'.'))
        why.chop(1);
    return QStringLiteral("The test database \"%1\" could not be read: %2.").arg(path, why);
}

// Reading the schema proves that the connection can read the file (it is
// opened only when first used).
bool readable(const QSqlDatabase& ro, const QString& path, QString* error)
{
    QSqlQuery q(ro);
    // Every SQLite file has sqlite_master, so a failure here points at the file rather than at the
    // query.
    if (q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) && q.next())
        return true;
    if (error)
        *error = notReadText(path, q.lastError());
    return false;
}

} // namespace

// Texts compared as a reader of the list's locale compares them: letters of
// any script without regard to case, accents counting. The functions are
// called once per row, so texts of plain ASCII (most of them) are compared
// without the locale's rules, which treat them alike.
struct TestListStore::TextRules {
    QLocale locale;
    QCollator equal;

    // The collator follows the locale's rules; only case is set aside here.
    explicit TextRules(const QLocale& l) : locale(l), equal(l) { equal.setCaseSensitivity(Qt::CaseInsensitive); }

    static bool isAscii(QByteArrayView t)
    {
        // A byte with the top bit set belongs to a multi-byte UTF-8 sequence, so a single such
        // byte sends the pair to the slower comparison.
        return std::all_of(t.begin(), t.end(), [](char c) { return (static_cast<unsigned char>(c) & 0x80) == 0; });
    }

    // The two arguments as UTF-8; false when either is null.
    static bool texts(sqlite3_value** args, QByteArrayView* a, QByteArrayView* b)
    {
        const auto* x = reinterpret_cast<const char*>(sqlite3_value_text(args[0]));
        const auto* y = reinterpret_cast<const char*>(sqlite3_value_text(args[1]));
        if (!x || !y)
            return false;
        *a = QByteArrayView(x, sqlite3_value_bytes(args[0]));
        *b = QByteArrayView(y, sqlite3_value_bytes(args[1]));
        return true;
    }

    // list_equal(text, other)
    static void equals(sqlite3_context* context, int, sqlite3_value** args)
    {
        QByteArrayView a, b;
        // NULL on either side gives NULL, so in a WHERE clause the row does not match, as with
        // SQL's own comparisons against NULL.
        if (!texts(args, &a, &b)) {
            sqlite3_result_null(context);
            return;
        }
        // Byte-equal texts are equal outright. Two ASCII texts compare without case only at the
        // same length, so "Plant A" equals "plant a" but not "PlantA". Any other pair goes to the
        // collator, reached through the user data registered with the function.
        bool same = a == b;
        if (!same && isAscii(a) && isAscii(b))
            same = a.size() == b.size() && qstrnicmp(a.data(), b.data(), a.size()) == 0;
        else if (!same)
            same = static_cast<TextRules*>(sqlite3_user_data(context))
                       ->equal.compare(QString::fromUtf8(a), QString::fromUtf8(b)) == 0;
        sqlite3_result_int(context, same ? 1 : 0);
    }

    // list_contains(text, part)
    static void contains(sqlite3_context* context, int, sqlite3_value** args)
    {
        QByteArrayView text, part;
        if (!texts(args, &text, &part)) {
            sqlite3_result_null(context);
            return;
        }
        // Unlike list_equal, this ignores case without the locale's rules. ASCII pairs are
        // searched as Latin-1 views without conversion, others are decoded from UTF-8 first, and
        // list_contains('Boning Knife', 'knife') gives 1.
        const bool found = isAscii(text) && isAscii(part)
                               ? QLatin1StringView(text.data(), text.size())
                                     .contains(QLatin1StringView(part.data(), part.size()), Qt::CaseInsensitive)
                               : QString::fromUtf8(text).contains(QString::fromUtf8(part), Qt::CaseInsensitive);
        sqlite3_result_int(context, found ? 1 : 0);
    }
};

TestListStore::TestListStore(Store& store)
    : store_(store),
      connectionName_(QStringLiteral("talvo_results_ro_%1").arg(g_connectionCount.fetchAndAddRelaxed(1))),
      text_(std::make_unique<TextRules>(readingLocale(QLocale())))
{
}

// Removes this list's read-only connection together with the store.
TestListStore::~TestListStore() { closeReadOnly(); }

void TestListStore::setTextLocale(const QLocale& given)
{
    const QLocale locale = readingLocale(given);
    // An unchanged locale keeps the current collator.
    if (locale == text_->locale)
        return;
    // The connection's functions read the rules through this pointer.
    text_->locale = locale;
    // The new collator is case-sensitive by default, so case insensitivity has to be set again
    // after the assignment.
    text_->equal = QCollator(locale);
    text_->equal.setCaseSensitivity(Qt::CaseInsensitive);
}

QLocale TestListStore::textLocale() const { return text_->locale; }

QString TestListStore::errorText(const QSqlError& e)
{
    // A denial by the authorizer and a file open for reading only both mean that the SQL tried to
    // change something, so both get the same message.
    if (e.nativeErrorCode() == QString::number(SQLITE_AUTH) || storageFault(e) == StorageFault::ReadOnly)
        return kOnlyReading;
    // A driver text that mentions multiple statements gets a message of its own naming the
    // one-SELECT rule.
    if (e.driverText().contains(QStringLiteral("multiple statements"), Qt::CaseInsensitive))
        return QStringLiteral("The SQL code holds more than one statement: the list runs one SELECT at a time.");
    // A known storage fault takes precedence over the engine's text.
    if (const QString fault = storageFaultText(storageFault(e)); !fault.isEmpty())
        return QStringLiteral("The test database could not be read: %1.").arg(fault);
    QString said = e.databaseText().trimmed();
    // SQLite's "not an error" gives no reason, so the driver's text is used instead.
    if (said.isEmpty() || said == QLatin1String("not an error"))
        said = e.driverText().trimmed();
    if (said.isEmpty())
        return QStringLiteral("The SQL code could not be run.");
    while (said.endsWith(u'.'))
        said.chop(1);
    return QStringLiteral("The SQL code could not be run: %1.").arg(said);
}

// Opens the main connection; each change below closes it again after its one statement.
bool TestListStore::open() { return store_.database().openDBaseConnection(); }

void TestListStore::closeReadOnly()
{
    // The handle returned by database() is a temporary gone by the end of that statement, so no
    // handle refers to the connection when it is removed.
    if (QSqlDatabase::contains(connectionName_)) {
        QSqlDatabase::database(connectionName_, false).close();
        QSqlDatabase::removeDatabase(connectionName_);
    }
    // With the path cleared, the next openReadOnly opens the connection afresh.
    readOnlyPath_.clear();
}

bool TestListStore::openReadOnly(QString* error)
{
    const Database& db = store_.database();
    const QString path = db.openPath();
    // The list reads whichever file the main database has open, and reads nothing while that
    // database is closed.
    if (path.isEmpty() || !db.isOpen()) {
        if (error) *error = QStringLiteral("The test database is not open.");
        return false;
    }
    // The connection is reused only for the same file in the same mode while it is still open;
    // otherwise it is rebuilt, so that a change of mode gets its views and guard again.
    if (path == readOnlyPath_ && db.openMode() == readOnlyMode_
        && QSqlDatabase::database(connectionName_, false).isOpen())
        return true;
    closeReadOnly();
    // A file the list has not read yet: make sure per-test point reads use the index.
    ensurePointsIndex();
    {
        // Registers a QSQLITE connection under this instance's own name.
        QSqlDatabase ro = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
        // The file read as the database in use reads it.
        db.configureReader(ro);
        // An older file the program only reads is listed as the upgrade would
        // leave it; the views go in before the guard refuses anything but reading.
        if (!ro.open() || !readable(ro, path, error) || (db.readOnly() && !readAsUpgraded(ro, error))
            || !guardReadOnly(error)) {
            // A failing step that left no message gets the connection's own error, worded as an
            // unreadable file.
            if (error && error->isEmpty()) *error = notReadText(path, ro.lastError());
            // Drops this handle before closeReadOnly removes the connection.
            ro = QSqlDatabase();
            closeReadOnly();
            return false;
        }
    }
    // Remembered for the reuse check at the top of the next call.
    readOnlyPath_ = path;
    readOnlyMode_ = db.openMode();
    return true;
}

bool TestListStore::guardReadOnly(QString* error)
{
    QSqlDatabase ro = QSqlDatabase::database(connectionName_, false);
    // A null handle is reported as a driver other than SQLite, and nothing is registered.
    sqlite3* h = engineHandle(ro);
    if (!h) {
        if (error) *error = QStringLiteral("The test database's driver is not SQLite.");
        return false;
    }
    // query_only keeps the connection from writing should it ever be opened
    // otherwise; it is set before the guard that refuses every pragma.
    QSqlQuery(ro).exec(QStringLiteral("PRAGMA query_only = ON"));
    // SQLITE_DETERMINISTIC tells SQLite that equal arguments give equal results, so it may reuse
    // them within a statement.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    // Both functions receive the TextRules pointer as user data. The chain stops at the first
    // failed call, so sqlite3_errmsg names that failure.
    const bool ok =
        sqlite3_create_function_v2(h, "list_equal", 2, flags, text_.get(), &TextRules::equals, nullptr, nullptr,
                                   nullptr) == SQLITE_OK
        && sqlite3_create_function_v2(h, "list_contains", 2, flags, text_.get(), &TextRules::contains, nullptr,
                                      nullptr, nullptr) == SQLITE_OK
        && sqlite3_set_authorizer(h, &onlyReading, nullptr) == SQLITE_OK;
    if (!ok && error)
        *error = QStringLiteral("The test list could not prepare its connection: %1.")
                     .arg(QString::fromUtf8(sqlite3_errmsg(h)));
    return ok;
}

void TestListStore::ensurePointsIndex()
{
    // Older files may lack it; a file open for reading only is not written to
    // (the reads still work, only slower).
    if (store_.database().readOnly())
        return;
    // IF NOT EXISTS leaves files that already have the index untouched; listing goes on whether or
    // not this statement succeeds.
    store_.database().execBound(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_KnifeTestData_TestID_SortKey "
                                               "ON t_KnifeTestData (TestID, SortKey)"));
}

QStringList TestListStore::placeholderNames(const QString& sql)
{
    QStringList names;
    qsizetype i = 0;
    while (i < sql.size()) {
        // Quoted texts and comments are skipped, so in "TestMemo = 'a:b' AND TestDate > :from"
        // only ":from" is found.
        const qsizetype skipped = skipQuotedOrComment(sql, i);
        if (skipped != i) {
            i = skipped;
            continue;
        }
        const QChar c = sql.at(i);
        // The name must not directly follow a name character, so "12:30" or "a:b" is not taken for
        // a placeholder. The name keeps its prefix (":from", not "from"), as the keys in
        // NamedValues must.
        const bool starts = (c == u':' || c == u'@' || c == u'$') && i + 1 < sql.size()
                            && isNameChar(sql.at(i + 1)) && (i == 0 || !isNameChar(sql.at(i - 1)));
        if (!starts) {
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        while (j < sql.size() && isNameChar(sql.at(j))) ++j;
        const QString name = sql.mid(i, j - i);
        // A name used twice is listed once and is bound once.
        if (!names.contains(name)) names << name;
        i = j;
    }
    return names;
}

bool TestListStore::run(QSqlQuery& q, const QString& sql, const NamedValues& values, QString* error)
{
    // The rows are read once from top to bottom, so forward-only spares the driver from keeping
    // them.
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        if (error) *error = errorText(q.lastError());
        return false;
    }
    // The guard sees what a statement reads; what it would write anywhere
    // (VACUUM INTO writes a file of its own) shows here, before it runs.
    sqlite3_stmt* statement = statementHandle(q);
    // A missing handle counts as not read-only, so a statement SQLite has not judged does not run.
    if (!statement || !sqlite3_stmt_readonly(statement)) {
        if (error) *error = kOnlyReading;
        return false;
    }
    // Each name in the SQL needs a value, while values the SQL doesn't name are ignored.
    for (const QString& name : placeholderNames(sql)) {
        const auto it = std::find_if(values.begin(), values.end(), [&](const auto& v) { return v.first == name; });
        if (it == values.end()) {
            if (error) *error = QStringLiteral("The SQL code names a value that is not set: %1.").arg(name);
            return false;
        }
        q.bindValue(name, it->second);
    }
    if (!q.exec()) {
        if (error) *error = errorText(q.lastError());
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
    // The required field is checked before the field count; either failure leaves result->fields
    // filled but the table unchanged.
    if (!result->fields.contains(requiredField, Qt::CaseInsensitive)) {
        if (error) *error = QStringLiteral("The SELECT has no %1 field.").arg(requiredField);
        return false;
    }
    if (record.count() > maxFields) {
        if (error)
            *error = QStringLiteral("The SELECT has %1 fields; the list shows at most %2.").arg(record.count()).arg(maxFields);
        return false;
    }
    result->table = ListTable(std::move(formats));
    const int n = record.count();
    // The buffer has at least one slot so that row.data() points somewhere even for a result with
    // no fields; one buffer serves all rows.
    std::vector<QVariant> row(std::size_t(n > 0 ? n : 1));
    while (q.next()) {
        for (int f = 0; f < n; ++f)
            row[std::size_t(f)] = q.value(f);
        result->table.appendRow(row.data(), n);
    }
    // An error met while stepping through the rows shows in lastError once next() stops, and the
    // table is then left unfinished.
    if (q.lastError().isValid()) {
        if (error) *error = errorText(q.lastError());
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
    // The where text is inserted as given, and run binds its placeholders from values.
    QString sql = QStringLiteral("SELECT t_KnifeTests.TestID FROM t_KnifeTests");
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    // ORDER BY is always appended, so orderBy must not be empty.
    sql += QStringLiteral(" ORDER BY ") + orderBy;
    QSqlQuery q(QSqlDatabase::database(connectionName_, false));
    if (!run(q, sql, values, error))
        return false;
    // ids is cleared only after the query has run, so a failed run leaves it as it was.
    ids->clear();
    while (q.next())
        ids->push_back(q.value(0).toLongLong());
    if (q.lastError().isValid()) {
        if (error) *error = errorText(q.lastError());
        return false;
    }
    return true;
}

bool TestListStore::fetchTestRows(const std::vector<qint64>& ids, QHash<qint64, QStringList>* cells, QString* error)
{
    // With no IDs there is nothing to fetch, and the connection is not even opened.
    if (ids.empty())
        return true;
    if (!openReadOnly(error))
        return false;
    QStringList marks;
    NamedValues values;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // One bound placeholder per ID: for ids {12, 40} the SQL ends "IN (:id0,:id1)" with :id0 =
        // 12 and :id1 = 40.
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
        // The hash is keyed by the first field's value, and an ID that matches no row gets no
        // entry.
        cells->insert(q.value(0).toLongLong(), row);
    }
    if (q.lastError().isValid()) {
        if (error) *error = errorText(q.lastError());
        return false;
    }
    return true;
}

bool TestListStore::refuseChangeWhenReadOnly() { return store_.database().refuseChangeWhenReadOnly(); }

bool TestListStore::setIgnorePeak(qint64 testID, const QString& word, QString* error)
{
    // Changes go through the main connection, since the list's own connection refuses anything but
    // reading.
    if (!open()) {
        if (error) *error = QStringLiteral("The test database is not open.");
        return false;
    }
    Database& db = store_.database();
    const bool ok = db.execBound(QStringLiteral("UPDATE t_KnifeTests SET IgnorePeak = ? WHERE TestID = ?"),
                                 {word, testID}, error);
    // The main connection is closed whether or not the update succeeded.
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
    const bool ok = deleteTestWithPoints(db, testID, error);
    // The main connection is closed again whatever the delete returned.
    db.closeDBaseConnection();
    return ok;
}

QString TestListStore::setting(const QString& key) { return store_.settings().getDefaultSetting(key); }

bool TestListStore::saveSetting(const QString& key) { return store_.settings().saveDefaultSetting(key); }

} // namespace talvo
