#include "new_database.h"

#include "store/schema.h"
#include "store/schema_steps.h"
#include "store/settings_table.h"
#include "store/sql_connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlQuery>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace talvo {

namespace {

const QStringList kJournalSuffixes = {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};

void removeDatabaseFiles(const QString& path)
{
    QFile::remove(path);
    for (const QString& suffix : kJournalSuffixes) QFile::remove(path + suffix);
}

// Temporary files of a creation are named "<file>.new-<random>" beside it.
QString temporaryNamePrefix(const QString& path) { return QFileInfo(path).fileName() + QStringLiteral(".new-"); }

} // namespace

void removeStoppedCreations(const QString& path)
{
    const QFileInfo target(path);
    QDir folder = target.absoluteDir();
    const QString prefix = temporaryNamePrefix(path);
    for (const QString& name : folder.entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(folder.absoluteFilePath(name));
}

namespace {

QString newTemporaryPath(const QString& path)
{
    const QString prefix = QFileInfo(path).absoluteDir().absoluteFilePath(temporaryNamePrefix(path));
    for (;;) {
        const QString candidate = prefix + QString::number(QRandomGenerator::global()->generate64(), 36);
        if (!QFileInfo::exists(candidate)) return candidate;
    }
}

bool fail(QString* error, const QString& why)
{
    if (error) *error = why;
    return false;
}

bool syncPath(const QString& path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Moves the finished temporary file into place: without replace it fails when
// the target exists (link() never overwrites); with replace the old file goes
// in the same step. The folder is synced so the new name survives a power cut.
bool publish(const QString& temporary, const QString& path, bool replace, QString* error)
{
    if (!syncPath(temporary, O_RDONLY)) return fail(error, QStringLiteral("The new database could not be written to disk."));
    const QByteArray from = QFile::encodeName(temporary);
    const QByteArray to = QFile::encodeName(path);
    if (replace) {
        for (const QString& suffix : kJournalSuffixes) QFile::remove(path + suffix);
        if (::rename(from.constData(), to.constData()) != 0)
            return fail(error, QStringLiteral("The new database could not be put in place: %1")
                                   .arg(QString::fromLocal8Bit(std::strerror(errno))));
    } else {
        if (::link(from.constData(), to.constData()) != 0) {
            const int e = errno;
            return fail(error, e == EEXIST ? QStringLiteral("The file \"%1\" exists already.").arg(path)
                                           : QStringLiteral("The new database could not be put in place: %1")
                                                 .arg(QString::fromLocal8Bit(std::strerror(e))));
        }
        ::unlink(from.constData());
    }
    syncPath(QFileInfo(path).absolutePath(), O_RDONLY | O_DIRECTORY);
    return true;
}

// The base schema into a new file, in one transaction.
bool writeBaseSchema(const QString& path, QString* error)
{
    const QString name = QStringLiteral("talvo_create");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open()) {
            fail(error, sqlErrorText(db.lastError()));
        } else {
            QSqlQuery q(db);
            // The temporary file is thrown away when anything fails: its journal
            // need not survive a crash.
            ok = q.exec(QStringLiteral("PRAGMA journal_mode=MEMORY")) && q.exec(QStringLiteral("BEGIN"));
            for (const QString& st : baseSchemaStatements()) {
                if (!ok) break;
                ok = q.exec(st);
            }
            ok = ok && q.exec(QStringLiteral("COMMIT"));
            if (!ok) fail(error, sqlErrorText(q.lastError()));
            q = QSqlQuery();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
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

// The base file brought up to the current schema, in one transaction.
bool upgradeToCurrent(const QString& path, QString* error)
{
    SqlConnection c(QStringLiteral("talvo_new"));
    if (!c.openFile(path, error, OpenMode::Inspect)) return false;
    QSqlQuery(c.handle()).exec(QStringLiteral("PRAGMA journal_mode=MEMORY"));
    QStringList errors;
    DbTransaction tx(c);  // all or nothing, and one write to disk
    upgradeNewFile(c, errors);
    if (!errors.isEmpty()) return fail(error, errors.join(QLatin1Char('\n')));
    return tx.commit(error);
}

enum class Content { Base, Current };

// Builds a new file under a temporary name beside path and moves it into place.
bool buildAndPublish(const QString& path, Content content, bool replace, QString* error)
{
    if (!replace && QFileInfo::exists(path)) return fail(error, QStringLiteral("The file \"%1\" exists already.").arg(path));
    removeStoppedCreations(path);
    const QString temporary = newTemporaryPath(path);
    const bool ok = writeBaseSchema(temporary, error)
                    && (content == Content::Base || upgradeToCurrent(temporary, error))
                    && publish(temporary, path, replace, error);
    removeDatabaseFiles(temporary);  // gone already when it was put in place
    return ok;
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
    return buildAndPublish(path, Content::Base, false, error);
}

bool createDatabase(const QString& path, QString* error)
{
    return buildAndPublish(path, Content::Current, false, error);
}

bool replaceWithNewDatabase(const QString& path, QString* error)
{
    return buildAndPublish(path, Content::Current, true, error);
}

} // namespace talvo
