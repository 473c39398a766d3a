#include "store_fixture.h"

#include "analysis/points.h"
#include "store/pick_lists.h"
#include "store/knife_test_writer.h"

using namespace talvo;
using namespace talvo::test;

namespace {

// Damaged or unusable databases: a clear message through the prompt layer,
// the program goes on, nothing stored is lost.
class BadInputTest : public StoreTest {
protected:
    void seed(const QString& file = {})
    {
        if (file.isEmpty()) {
            makeCurrentDatabase();
        } else {
            ASSERT_TRUE(createDatabase(file));
            db().setPath(file);
        }
        model_.company = QStringLiteral("Acme");
        ASSERT_TRUE(settings().saveDefaultSetting(QStringLiteral("CompanyName")));
        NewTestRow r;
        r.KnifeID = QStringLiteral("K1");
        std::vector<DataPoint> p(11);
        ASSERT_TRUE(db().openDBaseConnection());
        ASSERT_TRUE(insertTestWithPoints(db(), r, p));
    }
    void expectIntact()
    {
        db().releaseDBaseConnection();
        unlockAll();
        EXPECT_EQ(settings().getDefaultSetting(QStringLiteral("CompanyName")), QStringLiteral("Acme"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT KnifeID FROM t_KnifeTests")).toString(), QStringLiteral("K1"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM t_KnifeTestData")).toInt(), 10);
    }
};

// A read-only file or folder: one message saying so when the database is
// opened, then everything the start does with the store goes through without
// another box; reads work, every write is refused with the plain reason, and
// the file is left byte for byte as it was.
TEST_F(BadInputTest, AReadOnlyFileOrFolderGivesOneClearMessageAndNothingElse)
{
    struct Case {
        const char* name;
        bool folder;
        const char* subfolder;  // where the database lives; empty: the working folder
        const char* message;
    };
    const Case cases[] = {
        {"file", false, "", "The database is read-only: the file"},
        {"folder", true, "", "The database is read-only: its folder"},
        // A name that means something in a file URI is still just a name.
        {"oddly named folder", true, "data #1 ?x=%20", "The database is read-only: its folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = QDir(tmp_.path()).filePath(QString::fromUtf8(c.subfolder));
        ASSERT_TRUE(QDir().mkpath(folder));
        seed(QDir(folder).filePath(QStringLiteral("current.tlv")));
        ASSERT_TRUE(pathFile().writeConfigFile());
        db().releaseDBaseConnection();
        const QByteArray before = fileBytes(db().path());
        if (!makeReadOnly(c.folder ? folder : db().path(), c.folder)) GTEST_SKIP() << "cannot make it read-only here";
        prompter_.clear();

        startLikeTheProgram();
        ASSERT_EQ(prompter_.shown().size(), 1) << prompter_.texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(prompter_.box(0).text.startsWith(QLatin1String(c.message))) << prompter_.texts()[0].toStdString();
        expectNoStatementShown();
        EXPECT_TRUE(db().readOnly());
        EXPECT_EQ(host_.quit + host_.exitNow, 0);
        EXPECT_EQ(settings().getDefaultSetting(QStringLiteral("CompanyName")), QStringLiteral("Acme"));
        EXPECT_EQ(pickLists().dataSourceModel(DataSource::KnifeTests)->rowCount(), 1);
        QString error;
        EXPECT_FALSE(insertTestWithPoints(db(), NewTestRow(), std::vector<DataPoint>(3), 1, &error));
        EXPECT_EQ(error, QStringLiteral("the database is read-only"));
        // A setting saved meanwhile holds for the session; nothing is written.
        model_.company = QStringLiteral("Other");
        EXPECT_TRUE(settings().saveDefaultSetting(QStringLiteral("CompanyName")));
        EXPECT_EQ(settings().getDefaultSetting(QStringLiteral("CompanyName")), QStringLiteral("Other"));
        EXPECT_EQ(prompter_.shown().size(), 1);
        db().releaseDBaseConnection();
        EXPECT_EQ(fileBytes(db().path()), before);
        expectIntact();
        const QString used = db().path();
        db().releaseDBaseConnection();
        renewStore();
        QFile::remove(used);
    }
}

// A full disk: the first write that meets it gives one message saying so (no
// statement, no cascade); writes that meet it again pass quietly, a test save
// says why it failed, nothing partial is stored; once a write gets through,
// the next full disk is news again.
TEST_F(BadInputTest, AFullDiskGivesOneClearMessageAndKeepsWhatWasStored)
{
    seed();
    ASSERT_TRUE(db().openDBaseConnection());
    const int pages = scalar(QStringLiteral("PRAGMA page_count")).toInt();
    scalar(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
    model_.company = QString(200000, QLatin1Char('x'));
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("The disk is full"));
    EXPECT_FALSE(settings().saveDefaultSetting(QStringLiteral("CompanyName")));
    EXPECT_TRUE(prompter_.clean()) << prompter_.texts().join(QLatin1Char('\n')).toStdString();
    // Again, and the rest of what a start or a save does: no more boxes.
    EXPECT_FALSE(settings().saveDefaultSetting(QStringLiteral("CompanyName")));
    QString error;
    EXPECT_FALSE(insertTestWithPoints(db(), NewTestRow(), std::vector<DataPoint>(50000), 1, &error));
    EXPECT_EQ(error, QStringLiteral("the disk is full"));
    EXPECT_EQ(db().lastFault(), StorageFault::DiskFull);
    sql(QStringLiteral("UPDATE t_KnifeTests SET KnifeCond = NULL"));
    schema().removeNullValues();
    EXPECT_EQ(prompter_.shown().size(), 1) << prompter_.texts().join(QLatin1Char('\n')).toStdString();
    expectNoStatementShown();

    // Room again: the write goes through, and a later full disk is told again.
    scalar(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 1000));
    model_.company = QStringLiteral("Acme");
    EXPECT_TRUE(settings().saveDefaultSetting(QStringLiteral("CompanyName")));
    scalar(QStringLiteral("PRAGMA max_page_count = %1").arg(scalar(QStringLiteral("PRAGMA page_count")).toInt()));
    EXPECT_FALSE(insertTestWithPoints(db(), NewTestRow(), std::vector<DataPoint>(50000), 1, &error));
    model_.company = QString(200000, QLatin1Char('y'));
    prompter_.clear();
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("The disk is full"));
    EXPECT_FALSE(settings().saveDefaultSetting(QStringLiteral("CompanyName")));
    EXPECT_TRUE(prompter_.clean());
    expectIntact();
}

TEST_F(BadInputTest, TextWhereNumbersBelongDoesNotStopTheUpgradeOrTheLists)
{
    makeBaseDatabase();
    sql(QStringLiteral("INSERT INTO t_KnifeTests (Score, TestDate, KnifeID) VALUES ('8,25', 'yesterday', 'K1')"));
    sql(QStringLiteral("INSERT INTO t_KnifeTestData (TestID, Distance, Force, SortKey) VALUES (1, 'abc', '1.5', 'x')"));
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("Database updated."));
    schema().updateDatabase(true);
    schema().removeNullValues();
    EXPECT_TRUE(prompter_.clean());
    EXPECT_TRUE(pickLists().refreshListTables());
    EXPECT_TRUE(schema().databaseIsCurrent());
    // The odd values are kept as they were.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Score FROM t_KnifeTests")).toString(), QStringLiteral("8,25"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Distance FROM t_KnifeTestData")).toString(), QStringLiteral("abc"));
}

} // namespace
