// One database file used by two programs at once: the store never keeps a read
// open that would leave its connection on an older state of the file, its
// write transactions take the write lock before they read, a save that finds
// the file held waits and tries again within its bound, and a file on a
// network share gets a rollback journal and is never read as unchanging.
// (The same with two real processes: shared_process_test.cpp.)

#include "shared_points.h"
#include "store_fixture.h"

#include "analysis/points.h"
#include "store/network_folder.h"

#include <sqlite3.h>

using namespace talvo;
using namespace talvo::test;

namespace {

// More tests than a Qt SQL model fetches in its first batch (256 rows).
constexpr int kSeededTests = 300;

std::vector<DataPoint> points(int n)
{
    std::vector<DataPoint> p(std::size_t(n) + 1);
    for (int i = 1; i <= n; ++i) {
        p[std::size_t(i)].distance = float(i * 10);
        p[std::size_t(i)].force = float(2000 + i);
    }
    return p;
}

class SharedDatabaseTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        file_ = makeCurrentDatabase();
        // Seeded in one statement: the row count is what matters here.
        sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                           "INSERT INTO t_KnifeTests (TestRef, TestDate, KnifeID, PersonID, Score) "
                           "SELECT 'Sharpness', '2026-03-01', 'seed' || i, 'Ana', 8 FROM n"),
            {kSeededTests});
        ASSERT_TRUE(pickLists().refreshListTables());
    }

    // The other program: a connection of its own on the same file.
    std::unique_ptr<SqlConnection> otherProgram(int busyWaitMs = 0)
    {
        auto c = std::make_unique<SqlConnection>(QStringLiteral("other_program"));
        QString error;
        EXPECT_TRUE(c->openFile(file_, &error)) << error.toStdString();
        sqlite3_busy_timeout(engineHandle(c->handle()), busyWaitMs);
        return c;
    }

    qint64 testCount() { return scalar(QStringLiteral("SELECT count(*) FROM t_KnifeTests")).toLongLong(); }

    QString file_;
};

// The pick list of the test table read as the program does at start-up, then
// another program stores a test: this one still sees it, and stores its own
// test and a setting after it.
TEST_F(SharedDatabaseTest, PickListsLeaveNoReadOpenBehindThem)
{
    EXPECT_EQ(pickLists().dataSourceModel(DataSource::KnifeTests)->rowCount(), kSeededTests);

    auto other = otherProgram();
    QString error;
    ASSERT_TRUE(insertTestWithPoints(*other, sharedTestRow(QStringLiteral("other")), points(20), 1, &error))
        << error.toStdString();

    ASSERT_TRUE(db().openDBaseConnection());
    EXPECT_EQ(testCount(), kSeededTests + 1) << "the other program's test is not seen";
    const auto id = insertTestWithPoints(db(), sharedTestRow(QStringLiteral("mine")), points(20), 1, &error);
    EXPECT_TRUE(id) << error.toStdString();
    model_.company = QStringLiteral("Plant North");
    EXPECT_TRUE(settings().saveDefaultSetting(QStringLiteral("CompanyName")));
    EXPECT_EQ(testCount(), kSeededTests + 2);
    EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join(u'|').toStdString();

    ASSERT_TRUE(pickLists().refreshListTables());
    EXPECT_EQ(pickLists().dataSourceModel(DataSource::KnifeTests)->rowCount(), kSeededTests + 2);
}

// A transaction that reads before it writes (re-scoring, the settings window's
// grouped saves) holds the write lock from its start: the other program's
// write waits for it instead of slipping in between and making its write fail.
TEST_F(SharedDatabaseTest, WriteTransactionTakesTheWriteLockBeforeItReads)
{
    ASSERT_TRUE(db().openDBaseConnection());
    auto other = otherProgram();

    DbTransaction tx(db());
    ASSERT_TRUE(tx.active()) << tx.beginError().toStdString();
    EXPECT_EQ(testCount(), kSeededTests);

    QString otherError;
    EXPECT_FALSE(insertTestWithPoints(*other, sharedTestRow(QStringLiteral("other")), points(5), 1, &otherError));
    EXPECT_EQ(other->lastFault(), StorageFault::Busy) << otherError.toStdString();

    QString error;
    EXPECT_TRUE(db().execBound(QStringLiteral("UPDATE t_KnifeTests SET Score = 9 WHERE TestID = 1"), {}, &error))
        << error.toStdString();
    EXPECT_TRUE(tx.commit(&error)) << error.toStdString();

    // Once it is over the other program's write gets through.
    EXPECT_TRUE(insertTestWithPoints(*other, sharedTestRow(QStringLiteral("other")), points(5), 1, &otherError))
        << otherError.toStdString();
}

// A save that finds the file held by another program's write waits and tries
// again; it stores the test once the other write ends, and gives up at its
// bound when it never does.
TEST_F(SharedDatabaseTest, SaveRetriesWhileAnotherProgramHoldsTheFile)
{
    db().setBusyRetry({20, 500, 4000});
    struct Case {
        double heldSeconds;  // < 0: held for good
        bool stored;
    };
    for (const Case c : {Case{1.6, true}, Case{3.2, true}, Case{-1, false}}) {
        SCOPED_TRACE(c.heldSeconds);
        auto other = otherProgram();
        ASSERT_TRUE(other->execBound(QStringLiteral("BEGIN IMMEDIATE")));
        if (c.heldSeconds >= 0)
            clock_.callAfter(int(c.heldSeconds * 1000), other.get(),
                             [&] { other->execBound(QStringLiteral("COMMIT")); });

        ASSERT_TRUE(db().openDBaseConnection());
        const qint64 before = testCount();
        const double pausedBefore = clock_.totalPaused();
        int tries = 0;
        std::optional<qint64> id;
        QString error;
        const bool ok = db().retryWhileBusy([&] {
            ++tries;
            id = insertTestWithPoints(db(), sharedTestRow(QStringLiteral("retried")), points(30), 1, &error);
            return id.has_value();
        });
        EXPECT_EQ(ok, c.stored) << error.toStdString();
        EXPECT_GT(tries, 1);
        EXPECT_LE(clock_.totalPaused() - pausedBefore, 4.0);
        if (!c.stored) {
            EXPECT_EQ(db().lastFault(), StorageFault::Busy);
            other->execBound(QStringLiteral("ROLLBACK"));
        }
        EXPECT_EQ(testCount(), before + (c.stored ? 1 : 0));
        if (id) {
            EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM t_KnifeTestData WHERE TestID = ?"), {*id}).toInt(),
                      30);
        }
    }
}

TEST(NetworkFolder, NetworkFilesystemTypes)
{
    struct Case {
        unsigned long long type;
        bool network;
    };
    const Case cases[] = {
        {0x6969, true},                 // NFS
        {0x517B, true},                 // SMB
        {0xFE534D42, true},             // SMB2
        {0xFF534D42, true},             // CIFS
        {0xFFFFFFFFFF534D42ull, true},  // CIFS in a signed word
        {0x65735546, true},             // FUSE
        {0xEF53, false},                // ext2/3/4
        {0x01021994, false},            // tmpfs
        {0x58465342, false},            // XFS
        {0, false},
    };
    for (const Case& c : cases) EXPECT_EQ(isNetworkFilesystemType(c.type), c.network) << std::hex << c.type;
    // The folder of these tests is a local one.
    EXPECT_FALSE(onNetworkFilesystem(QDir::tempPath()));
}

class NetworkShareTest : public StoreTest {
protected:
    QString journalMode() { return scalar(QStringLiteral("PRAGMA journal_mode")).toString().toLower(); }
    bool readAsUnchanging()
    {
        sqlite3* h = engineHandle(db().handle());
        return h && sqlite3_uri_boolean(sqlite3_db_filename(h, "main"), "immutable", 0);
    }
};

// On a network share the file gets a rollback journal (a file in WAL mode is
// turned back), and where its folder cannot be written it is read through
// its journal and locks, not as unchanging; on a local disk WAL stays.
TEST_F(NetworkShareTest, SharedFileGetsARollbackJournalAndIsNeverReadAsUnchanging)
{
    for (const bool network : {false, true}) {
        SCOPED_TRACE(network);
        const QString file = makeCurrentDatabase(network ? QStringLiteral("share.tlv") : QStringLiteral("local.tlv"));
        QString folderSeen;
        db().setNetworkFolderProbe([&](const QString& folder) {
            folderSeen = folder;
            return network;
        });
        ASSERT_TRUE(db().openDBaseConnection());
        EXPECT_EQ(folderSeen, QFileInfo(file).absolutePath());
        EXPECT_EQ(db().onNetworkShare(), network);
        EXPECT_EQ(journalMode(), network ? QStringLiteral("delete") : QStringLiteral("wal"));
        QString error;
        EXPECT_TRUE(insertTestWithPoints(db(), sharedTestRow(QStringLiteral("k")), points(5), 1, &error))
            << error.toStdString();
        db().releaseDBaseConnection();
    }

    // In a folder this computer cannot write to: a file with a rollback
    // journal is read through it; one in WAL mode, which cannot be read
    // without the index file the folder would have to take, is not opened.
    const QString rollback = path(QStringLiteral("share.tlv"));
    const QString wal = path(QStringLiteral("local.tlv"));
    db().setNetworkFolderProbe([](const QString&) { return true; });
    if (!makeReadOnly(tmp_.path(), true)) GTEST_SKIP() << "the folder cannot be made read-only here";

    db().setPath(rollback);
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("cannot be written to"));
    ASSERT_TRUE(db().openDBaseConnection());
    EXPECT_TRUE(db().readOnly());
    EXPECT_FALSE(readAsUnchanging());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM t_KnifeTests")).toInt(), 1);
    db().releaseDBaseConnection();

    db().setPath(wal);
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("network share"));
    prompter_.expect(PromptAnswer::No, QStringLiteral("alternative file"));
    EXPECT_FALSE(db().openDBaseConnection());
    EXPECT_FALSE(db().isOpen() && readAsUnchanging());
    EXPECT_TRUE(prompter_.clean()) << prompter_.unexpected().join(u'|').toStdString();
}

} // namespace
