#include "store_fixture.h"

#include "analysis/points.h"
#include "store/database_checks.h"

using namespace talvo;
using namespace talvo::test;

namespace {

const QString kOpenError = QStringLiteral("Error opening database.  Please ensure that the correct database path is available.");
const QString kFindAlternative = QStringLiteral("Do you want to find an alternative file now?");

// Files the program did not make as it expects: written by a newer version,
// lacking the test tables, or left empty by a first start that was stopped.
class DatabaseChecksTest : public StoreTest {
protected:
    QString defaultDb() const { return QDir(tmp_.path()).absoluteFilePath(kDefaultDatabaseName); }

    // A current database holding one test of three points, closed.
    QString databaseWithATest(const QString& name = QStringLiteral("current.tlv"))
    {
        const QString p = makeCurrentDatabase(name);
        NewTestRow r;
        r.KnifeID = QStringLiteral("K1");
        EXPECT_TRUE(db().openDBaseConnection());
        EXPECT_TRUE(insertTestWithPoints(db(), r, std::vector<DataPoint>(4)));
        db().releaseDBaseConnection();
        return p;
    }

    // Runs statements on a file through a connection of its own.
    static void edit(const QString& file, const QStringList& statements)
    {
        SqlConnection c(QStringLiteral("edit"));
        QString error;
        ASSERT_TRUE(c.openFile(file, &error)) << error.toStdString();
        for (const QString& st : statements) ASSERT_TRUE(c.execBound(st, {}, &error)) << error.toStdString();
    }

    static bool writeBytes(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    }

    // The open, the database check and a test save, as a start and a first save do them.
    void openCheckAndSave(QString* saveError)
    {
        db().openDBaseConnection();
        schema().updateDatabase(true);
        schema().removeNullValues();
        std::vector<DataPoint> pts(6);
        NewTestRow r;
        r.KnifeID = QStringLiteral("New");
        if (!insertTestWithPoints(db(), r, pts, 1, saveError)) return;
        saveError->clear();
    }
};

TEST(VersionsTest, CompareNumberByNumber)
{
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    const Case cases[] = {
        {"9.0.0", "1.0.0", 1},  {"1.0.10", "1.0.9", 1}, {"1.2", "1.2.0", 0},  {"1.0.0", "1.0.0", 0},
        {"0.9.9", "1.0.0", -1}, {"", "1.0.0", -1},      {"abc", "0.0.1", -1}, {"1.x.0", "1.0.0", -1},
        {"2.0.0.1", "2.0.0", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        const int r = compareVersions(QLatin1String(c.a), QLatin1String(c.b));
        EXPECT_EQ((r > 0) - (r < 0), c.sign);
    }
}

// A file is not the program's to upgrade when a later version wrote it or its
// version is not plain numbers; an empty version is an older file's.
TEST(VersionsTest, OnlyOlderOrEqualPlainVersionsAreOursToUpgrade)
{
    struct Case {
        const char* stored;
        bool notOurs;
    };
    const Case cases[] = {
        {"", false},          {"  ", false},      {"0.9.9", false},   {"0.0.1", false},    {"999.0.0", true},
        {"2.0.0-rc1", true},  {"1.0.0-rc1", true}, {"abc", true},     {"1.x.0", true},     {"1..0", true},
        {"+1.0.0", true},     {"1.0.0.", true},    {"v1.0.0", true},  {"99999999999", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(notOursToUpgrade(QLatin1String(c.stored)), c.notOurs);
    }
    EXPECT_FALSE(notOursToUpgrade(programVersion()));
}

TEST(FullDiskTest, AFailedOpenIsTakenForAFullDiskOnlyWithoutRoom)
{
    struct Case {
        StorageFault fault;
        qint64 bytesAvailable;
        bool full;
    };
    const Case cases[] = {
        {StorageFault::DiskFull, 1LL << 40, true},  // the engine said so
        {StorageFault::IoError, 0, true},           // the WAL index could not grow
        {StorageFault::IoError, 4096, true},
        {StorageFault::Other, 0, true},             // a file it could not make
        {StorageFault::IoError, 1LL << 30, false},  // room enough: some other trouble
        {StorageFault::IoError, -1, false},         // room unknown
        {StorageFault::None, 0, false},             // no file, not a database: said as such
        {StorageFault::ReadOnly, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytesAvailable);
        EXPECT_EQ(openFailedForFullDisk(c.fault, c.bytesAvailable), c.full);
    }
    EXPECT_GT(bytesAvailableFor(QDir::tempPath() + QStringLiteral("/x.tlv")), 0);
}

// A file a newer version wrote, or one stamped with a version this program
// cannot read: one message naming both versions, then it is read as it is and
// nothing is written to it, by the open, the check, the repair or a save. That
// holds too when its last commit is still in its -wal file (a program stopped
// right after it): closing a connection that may write would fold it in.
TEST_F(DatabaseChecksTest, ANewerOrUnreadableVersionIsReadOnlyAndKeepsEveryByte)
{
    struct Case {
        const char* version;
        bool lastCommitInWal;
    };
    const Case cases[] = {{"9.0.0", false}, {"9.0.0", true}, {"2.0.0-rc1", false}, {"2.0.0-rc1", true}};
    int n = 0;
    for (const Case& c : cases) {
        const QString version = QLatin1String(c.version);
        SCOPED_TRACE(version.toStdString() + (c.lastCommitInWal ? " in the WAL" : " in the file"));
        QString p = databaseWithATest(QStringLiteral("newer%1.tlv").arg(++n));
        const QStringList edits = {
            QStringLiteral("UPDATE t_default_settings SET UpdatedByVersion = '%1', AdminPassword = 'clear'").arg(version),
            QStringLiteral("UPDATE t_KnifeTests SET KnifeCond = NULL")};
        const QString wal = QStringLiteral("-wal");
        if (c.lastCommitInWal) {
            // The file and its WAL as they stand while the writer still has them open.
            SqlConnection writer(QStringLiteral("writer"));
            ASSERT_TRUE(writer.openFile(p));
            for (const QString& st : edits) ASSERT_TRUE(writer.execBound(st));
            const QString copy = path(QStringLiteral("stopped%1.tlv").arg(n));
            ASSERT_TRUE(QFile::copy(p, copy) && QFile::copy(p + wal, copy + wal));
            p = copy;
            db().setPath(p);
            ASSERT_GT(QFileInfo(p + wal).size(), 0);
        } else {
            edit(p, edits);
            ASSERT_FALSE(QFile::exists(p + wal));
        }
        const QByteArray before = fileBytes(p);
        const QByteArray walBefore = fileBytes(p + wal);
        prompter_.clear();
        host_.clear();

        QString saveError;
        openCheckAndSave(&saveError);
        ASSERT_EQ(prompter_.shown().size(), 1) << prompter_.texts().join(QLatin1Char('\n')).toStdString();
        const QString message = prompter_.box(0).text;
        EXPECT_TRUE(message.contains(QStringLiteral("version ") + version)) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("this is version ") + programVersion())) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("reading only"))) << message.toStdString();
        EXPECT_TRUE(saveError.contains(version)) << saveError.toStdString();
        EXPECT_EQ(host_.splashShow + host_.quit + host_.exitNow, 0);
        // Reading goes on, the last commit included; a setting saved holds
        // for the session, without a write or another box.
        EXPECT_EQ(scalar(QStringLiteral("SELECT KnifeID FROM t_KnifeTests")).toString(), QStringLiteral("K1"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT UpdatedByVersion FROM t_default_settings")).toString(), version);
        model_.company = QStringLiteral("Other");
        EXPECT_TRUE(settings().saveDefaultSetting(QStringLiteral("CompanyName")));
        EXPECT_EQ(prompter_.shown().size(), 1);
        QString error;
        EXPECT_FALSE(db().execBound(QStringLiteral("DELETE FROM t_KnifeTests"), {}, &error));
        EXPECT_TRUE(error.contains(version)) << error.toStdString();

        db().releaseDBaseConnection();
        EXPECT_EQ(fileBytes(p), before) << "nothing may be written to the file";
        EXPECT_EQ(fileBytes(p + wal), walBefore) << "nothing may be written to its WAL";
    }
}

// A file that a writer stopped in the middle of a transaction in rollback
// journal mode cannot be read until its journal is played back, which only a
// connection that may write can do: it is opened all the same, as it was, and
// worked on.
TEST_F(DatabaseChecksTest, AFileWithARollbackJournalToPlayBackIsOpenedAndWorkedOn)
{
    const QString p = databaseWithATest(QStringLiteral("journal.tlv"));
    const QString copy = path(QStringLiteral("stopped-writer.tlv"));
    const QString journal = QStringLiteral("-journal");
    {
        SqlConnection writer(QStringLiteral("writer"));
        ASSERT_TRUE(writer.openFile(p, nullptr, OpenMode::Inspect));
        ASSERT_TRUE(writer.execBound(QStringLiteral("PRAGMA journal_mode=DELETE")));
        ASSERT_TRUE(writer.execBound(QStringLiteral("PRAGMA cache_size=1")));  // changes reach the file early
        DbTransaction tx(writer);
        for (int i = 0; i < 200; ++i)
            ASSERT_TRUE(writer.execBound(QStringLiteral("INSERT INTO t_KnifeTests (KnifeID, TestMemo) VALUES (?, ?)"),
                                         {QStringLiteral("gone"), QString(500, QLatin1Char('x'))}));
        ASSERT_TRUE(QFile::copy(p, copy) && QFile::copy(p + journal, copy + journal));
    }
    db().setPath(copy);
    ASSERT_TRUE(db().openDBaseConnection()) << prompter_.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(prompter_.shown().isEmpty()) << prompter_.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(db().readOnly());
    EXPECT_EQ(column(QStringLiteral("SELECT KnifeID FROM t_KnifeTests")), QStringList{QStringLiteral("K1")});
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_TRUE(insertTestWithPoints(db(), NewTestRow(), std::vector<DataPoint>(3)));
}

// Versions that are not newer are worked on as before: the same one is
// current, an older one is upgraded.
TEST_F(DatabaseChecksTest, OlderAndEqualVersionsAreWorkedOn)
{
    const QString p = databaseWithATest();
    edit(p, {QStringLiteral("UPDATE t_default_settings SET UpdatedByVersion = '0.9.9'")});
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("Database updated."));
    schema().updateDatabase(true);
    EXPECT_TRUE(prompter_.clean()) << prompter_.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(db().readOnly());
    EXPECT_TRUE(schema().databaseIsCurrent());
    prompter_.clear();
    schema().updateDatabase(true);
    EXPECT_TRUE(prompter_.shown().isEmpty());
}

// A file without the test tables is named as such when it is opened, with the
// table(s) it lacks, and the operator may choose another file; nothing asks
// for a restart, and the file is left as it was.
TEST_F(DatabaseChecksTest, MissingTestTablesAreNamedWhenTheFileIsOpened)
{
    struct Case {
        const char* name;
        QStringList drop;
        const char* named;
    };
    const Case cases[] = {
        {"no tests table", {"t_KnifeTests"}, "the table t_KnifeTests is missing"},
        {"no points table", {"t_KnifeTestData"}, "the table t_KnifeTestData is missing"},
        {"neither", {"t_KnifeTests", "t_KnifeTestData"}, "the tables t_KnifeTests and t_KnifeTestData are missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& where : {QStringLiteral("other.tlv"), kDefaultDatabaseName}) {
            SCOPED_TRACE(where.toStdString());
            const QString p = databaseWithATest(where);
            QStringList drops;
            for (const QString& t : c.drop) drops << QStringLiteral("DROP TABLE %1").arg(t);
            edit(p, drops);
            const QByteArray before = fileBytes(p);
            prompter_.clear();
            host_.clear();
            prompter_.expect(PromptAnswer::Ok, kOpenError).expect(PromptAnswer::No, kFindAlternative);
            schema().updateDatabase(true);
            EXPECT_TRUE(prompter_.clean()) << prompter_.texts().join(QLatin1Char('\n')).toStdString();
            ASSERT_FALSE(prompter_.shown().isEmpty());
            EXPECT_TRUE(prompter_.box(0).text.contains(QLatin1String(c.named))) << prompter_.box(0).text.toStdString();
            EXPECT_TRUE(prompter_.box(0).text.contains(p));
            EXPECT_EQ(host_.exitNow, 1);
            EXPECT_EQ(host_.quit, 0);
            for (const QString& t : prompter_.texts()) EXPECT_FALSE(t.contains(QStringLiteral("restart"))) << t.toStdString();
            EXPECT_EQ(fileBytes(p), before);
            EXPECT_FALSE(db().isOpen());
            QFile::remove(p);
        }
    }
}

// The default database left by a first start that was stopped (by an older
// program, which made it in place): an empty file, or one without any table,
// holds no test. It is made anew with a message, and the start goes on.
TEST_F(DatabaseChecksTest, ALeftoverOfAStoppedFirstStartIsMadeAnew)
{
    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
    };
    const Case cases[] = {
        {"empty file", [](const QString& p) { ASSERT_TRUE(writeBytes(p, QByteArray())); }},
        {"empty file and a journal",
         [](const QString& p) {
             ASSERT_TRUE(writeBytes(p, QByteArray()));
             ASSERT_TRUE(writeBytes(p + QStringLiteral("-journal"), QByteArray(512, '\x7f')));
         }},
        {"no tables",
         [](const QString& p) {
             // An SQLite file whose tables are gone (AUTOINCREMENT's own
             // bookkeeping table stays, as it does in such a file).
             ASSERT_TRUE(createBaseDatabase(p));
             edit(p, {QStringLiteral("DROP TABLE t_KnifeTests"), QStringLiteral("DROP TABLE t_KnifeTestData"),
                      QStringLiteral("DROP TABLE t_default_settings")});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().setPath(QString());
        c.make(defaultDb());
        prompter_.clear();
        prompter_.expect(PromptAnswer::Ok, QStringLiteral("held no tests"));
        QString saveError;
        openCheckAndSave(&saveError);
        EXPECT_TRUE(prompter_.clean()) << prompter_.texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(prompter_.box(0).icon, PromptIcon::Information);
        EXPECT_TRUE(saveError.isEmpty()) << saveError.toStdString();
        EXPECT_TRUE(schema().databaseIsCurrent());
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM t_KnifeTestData")).toInt(), 5);
        EXPECT_EQ(scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        EXPECT_FALSE(QFile::exists(defaultDb() + QStringLiteral("-journal")));
        db().releaseDBaseConnection();
        QFile::remove(defaultDb());
    }
}

// Only files that hold no test are made anew, and only the default database:
// a file with tests, or a file the operator chose, is never replaced.
TEST_F(DatabaseChecksTest, AFileHoldingTestsOrChosenByTheOperatorIsNeverReplaced)
{
    // The default database with a test, its settings table gone: it is opened
    // (the check brings the table back), its test kept.
    const QString p = databaseWithATest(kDefaultDatabaseName);
    edit(p, {QStringLiteral("DROP TABLE t_default_settings")});
    db().setPath(QString());
    prompter_.allowUnexpected();
    ASSERT_TRUE(db().openDBaseConnection());
    for (const QString& t : prompter_.texts()) EXPECT_FALSE(t.contains(QStringLiteral("held no tests"))) << t.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT KnifeID FROM t_KnifeTests")).toString(), QStringLiteral("K1"));
    db().releaseDBaseConnection();

    // An empty file the operator chose: reported, not replaced.
    const QString chosen = path(QStringLiteral("chosen.tlv"));
    ASSERT_TRUE(writeBytes(chosen, QByteArray()));
    db().setPath(chosen);
    prompter_.clear();
    prompter_.allowUnexpected(false);
    prompter_.expect(PromptAnswer::Ok, kOpenError).expect(PromptAnswer::No, kFindAlternative);
    EXPECT_FALSE(db().openDBaseConnection());
    EXPECT_TRUE(prompter_.clean()) << prompter_.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(QFileInfo(chosen).size(), 0);
}

// A new file is put in place whole, in one step, or not at all.
TEST_F(DatabaseChecksTest, ANewFileIsWholeOrAbsent)
{
    const QString p = path(QStringLiteral("new.tlv"));
    // What a creation stopped half-way left beside the file is cleared away.
    const QString stale = p + QStringLiteral(".new-stopped");
    ASSERT_TRUE(writeBytes(stale, QByteArray("half a database")));
    ASSERT_TRUE(writeBytes(stale + QStringLiteral("-journal"), QByteArray("its journal")));
    QString error;
    ASSERT_TRUE(createDatabase(p, &error)) << error.toStdString();
    EXPECT_EQ(QDir(tmp_.path()).entryList({QStringLiteral("new.tlv*")}, QDir::Files), QStringList{QStringLiteral("new.tlv")});

    // An existing file is never overwritten.
    const QByteArray made = fileBytes(p);
    EXPECT_FALSE(createDatabase(p, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("exists already"))) << error.toStdString();
    EXPECT_FALSE(createBaseDatabase(p, &error));
    EXPECT_EQ(fileBytes(p), made);

    // A folder that cannot be written: no file, and nothing half-made.
    const QString folder = path(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    if (!makeReadOnly(folder, true)) GTEST_SKIP() << "cannot make a folder read-only here";
    EXPECT_FALSE(createDatabase(folder + QStringLiteral("/knifedata.tlv"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace
