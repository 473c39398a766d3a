#include "store_fixture.h"

#include "analysis/points.h"
#include "store/pick_lists.h"
#include "store/test_writer.h"

using namespace talvo;
using namespace talvo::test;

namespace {

// Damaged or unusable databases: a clear message through the prompt layer,
// the program goes on, nothing stored is lost.
class BadInputTest : public StoreTest {
protected:
    void seed()
    {
        makeCurrentDatabase();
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
        for (const QString& f : immutable_) setImmutable(f, false);
        for (const QString& f : chmodded_) QFile::setPermissions(f, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        immutable_.clear();
        chmodded_.clear();
        EXPECT_EQ(settings().getDefaultSetting(QStringLiteral("CompanyName")), QStringLiteral("Acme"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT KnifeID FROM t_KnifeTests")).toString(), QStringLiteral("K1"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM t_KnifeTestData")).toInt(), 10);
    }
};

TEST_F(BadInputTest, AReadOnlyFileIsReadAndWritesAreReported)
{
    seed();
    db().releaseDBaseConnection();
    if (!makeReadOnly(db().path(), false)) GTEST_SKIP() << "cannot make a file read-only here";

    EXPECT_EQ(settings().getDefaultSetting(QStringLiteral("CompanyName")), QStringLiteral("Acme"));
    model_.company = QStringLiteral("Other");
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("field: CompanyName; sql: UPDATE t_default_settings SET CompanyName = ?\n"));
    EXPECT_FALSE(settings().saveDefaultSetting(QStringLiteral("CompanyName")));
    EXPECT_TRUE(prompter_.clean()) << prompter_.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(prompter_.shown().last().text.contains(QStringLiteral("readonly"), Qt::CaseInsensitive))
        << prompter_.shown().last().text.toStdString();

    QString error;
    EXPECT_FALSE(insertTestWithPoints(db(), NewTestRow(), std::vector<DataPoint>(3), 1, &error));
    EXPECT_FALSE(error.isEmpty());
    expectIntact();
}

TEST_F(BadInputTest, AReadOnlyFolderGivesAClearMessage)
{
    seed();
    db().releaseDBaseConnection();
    if (!makeReadOnly(tmp_.path(), true)) GTEST_SKIP() << "cannot make a folder read-only here";

    // Either the file opens and only writes fail, or opening reports why; no
    // failure passes unreported.
    model_.company = QStringLiteral("Other");
    prompter_.allowUnexpected();
    const bool saved = settings().saveDefaultSetting(QStringLiteral("CompanyName"));
    EXPECT_FALSE(saved);
    ASSERT_FALSE(prompter_.shown().isEmpty());
    const QString first = prompter_.shown().first().text;
    if (first.startsWith(QStringLiteral("Error opening database.")))
        EXPECT_TRUE(first.contains(QStringLiteral("cannot be written to"))) << first.toStdString();
    else
        EXPECT_TRUE(first.startsWith(QStringLiteral("field: CompanyName"))) << first.toStdString();
    expectIntact();
}

TEST_F(BadInputTest, AFullDiskIsReportedAndKeepsWhatWasStored)
{
    seed();
    ASSERT_TRUE(db().openDBaseConnection());
    const int pages = scalar(QStringLiteral("PRAGMA page_count")).toInt();
    scalar(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
    model_.company = QString(200000, QLatin1Char('x'));
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("field: CompanyName"));
    EXPECT_FALSE(settings().saveDefaultSetting(QStringLiteral("CompanyName")));
    EXPECT_TRUE(prompter_.clean());
    EXPECT_TRUE(prompter_.shown().last().text.contains(QStringLiteral("full"))) << prompter_.shown().last().text.toStdString();
    EXPECT_FALSE(insertTestWithPoints(db(), NewTestRow(), std::vector<DataPoint>(50000), 1));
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
