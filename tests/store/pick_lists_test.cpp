/*
 * Checks PickLists, which keeps one query model for each data source, and its delete of all tests.
 * refreshListTables fills the models from the database whose path is set and emits refreshed.
 * pickListModel finds a list by table name in any letter case and returns the model
 * dataSourceModel gives for that table's source. A failed refresh checks and updates the database
 * once, then only reports later failures. deleteAllTests asks first, removes tests and points
 * together or not at all, keeps the lists, and tells the host.
 */
#include "store_fixture.h"

#include "store/pick_lists.h"

#include <QSet>
#include <QSqlQueryModel>

using namespace talvo;
using namespace talvo::test;

namespace {

class PickListsTest : public StoreTest {
protected:
    // Texts of one model column, from top to bottom.
    static QStringList rows(QSqlQueryModel* m, int col = 0)
    {
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r) out << m->index(r, col).data().toString();
        return out;
    }
};

TEST_F(PickListsTest, EverySourceReadsTheDatabaseInUse)
{
    // A default file in the working folder with other contents must not leak in.
    const QString def = path(kDefaultDatabaseName);
    ASSERT_TRUE(createDatabase(def));
    db().setPath(def);
    sql(QStringLiteral("INSERT INTO t_KnifeTests (TestRef, KnifeCond, KnifeID) VALUES ('Wear', 'Blunt', 'Default')"));
    sql(QStringLiteral("INSERT INTO t_blade (blade_value) VALUES ('Default blade')"));

    // The path now points at elsewhere.tlv; only its rows may show, none of the default file's.
    makeCurrentDatabase(QStringLiteral("elsewhere.tlv"));
    // 'B''1' is SQL quoting for B'1.
    sql(QStringLiteral("INSERT INTO t_KnifeTests (TestRef, KnifeCond, KnifeID, IgnorePeak) VALUES "
                       "('Sharpness', 'New', 'B''1', 'No'), ('Grip', 'Used', 'B2', 'Yes')"));
    sql(QStringLiteral("INSERT INTO t_blade (blade_value) VALUES ('Zed'), ('alpha'), ('O''Neil')"));
    sql(QStringLiteral("INSERT INTO t_custom4 (custom4_value) VALUES ('Plant 9')"));

    int refreshed = 0;
    QObject guard;  // ends the connection with the test
    // guard owns the connection, so the lambda stops being called once the test ends.
    QObject::connect(&pickLists(), &PickLists::refreshed, &guard, [&] { ++refreshed; });
    EXPECT_TRUE(pickLists().refreshListTables());
    EXPECT_EQ(refreshed, 1);
    EXPECT_TRUE(prompter_.shown().isEmpty());
    // Values come sorted without regard to case: alpha, O'Neil, Zed.
    EXPECT_EQ(rows(pickLists().dataSourceModel(DataSource::Knives)), (QStringList{"alpha", "O'Neil", "Zed"}));
    EXPECT_EQ(rows(pickLists().pickListModel(QStringLiteral("t_blade"))), (QStringList{"alpha", "O'Neil", "Zed"}));
    // The table name is matched in any case, so T_CUSTOM4 finds t_custom4.
    EXPECT_EQ(rows(pickLists().pickListModel(QStringLiteral("T_CUSTOM4"))), QStringList{"Plant 9"});
    EXPECT_EQ(rows(pickLists().dataSourceModel(DataSource::TestType)), (QStringList{"Grip", "Sharpness"}));
    EXPECT_EQ(rows(pickLists().dataSourceModel(DataSource::KnifeConditions)), (QStringList{"New", "Used"}));
    EXPECT_EQ(rows(pickLists().dataSourceModel(DataSource::TestIDs)), (QStringList{"1", "2"}));
    EXPECT_EQ(rows(pickLists().dataSourceModel(DataSource::IgnorePeak)), (QStringList{"No", "Yes"}));
    // Column 3 of the KnifeTests model holds KnifeID.
    EXPECT_EQ(rows(pickLists().dataSourceModel(DataSource::KnifeTests), 3), (QStringList{"B'1", "B2"}));
    // A table that is no pick list gives nullptr, not an empty model.
    EXPECT_EQ(pickLists().pickListModel(QStringLiteral("t_nothing")), nullptr);
    EXPECT_EQ(dataSourceName(DataSource::PersonID), QStringLiteral("personID"));

    // A refresh re-reads.
    sql(QStringLiteral("INSERT INTO t_blade (blade_value) VALUES ('beta')"));
    EXPECT_TRUE(pickLists().refreshListTables());
    EXPECT_EQ(rows(pickLists().dataSourceModel(DataSource::Knives)), (QStringList{"alpha", "beta", "O'Neil", "Zed"}));
}

// The one pick-list table names each list's columns, the test column it serves
// and its data source; every data source reads a current database.
TEST_F(PickListsTest, OneTableNamesEveryListAndItsSource)
{
    makeCurrentDatabase();
    QSet<DataSource> listed;
    // For each list table, checks the following. It is found by its upper-case name and by its
    // source, and shares its source's model. Its query selects distinct values in order. Its
    // columns are id, value and description. Its source column exists in t_KnifeTests.
    for (const PickListTable& t : pickListTables()) {
        SCOPED_TRACE(t.table);
        const QString table = QString::fromLatin1(t.table);
        EXPECT_EQ(findPickListTable(table.toUpper()), &t);
        EXPECT_EQ(findPickListTable(t.source), &t);
        EXPECT_EQ(pickLists().pickListModel(table), pickLists().dataSourceModel(t.source));
        EXPECT_EQ(dataSourceName(t.source), QLatin1String(t.sourceName));
        EXPECT_EQ(dataSourceQuery(t.source),
                  QStringLiteral("SELECT DISTINCT %1.%2 FROM %1 ORDER BY %1.%2").arg(table, listValueColumn(t)));
        EXPECT_EQ(column(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {table}),
                  (QStringList{listIdColumn(t), listValueColumn(t), listDescriptionColumn(t)}));
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM pragma_table_info('t_KnifeTests') WHERE name = ?"),
                         {QLatin1String(t.sourceColumn)})
                      .toInt(),
                  1);
        listed.insert(t.source);
    }
    // The 11 list tables each serve a different source.
    EXPECT_EQ(listed.size(), 11);
    QSet<QString> names;
    // Every data source, with or without a list table, has its own name and a query that runs on a
    // current database.
    for (int i = 0; i < kDataSourceCount; ++i) {
        const DataSource s = DataSource(i);
        names.insert(dataSourceName(s));
        QSqlQuery q = db().selectBound(dataSourceQuery(s));
        EXPECT_TRUE(q.isActive()) << dataSourceName(s).toStdString();
    }
    EXPECT_EQ(names.size(), kDataSourceCount);
    EXPECT_EQ(findPickListTable(QStringLiteral("t_default_settings")), nullptr);
}

TEST_F(PickListsTest, ADatabaseWithoutListsIsCheckedOnceThenReported)
{
    makeBaseDatabase();  // an old file: no pick-list tables, an older version
    // The first failure announces a check; the check updates the database and asks for a restart.
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("Error refreshing tables.  Checking Database...\nPlease try again and if the problem persists contact your software vendor"))
        .expect(PromptAnswer::Ok, QStringLiteral("Database updated.  Please restart program to apply changes."));
    EXPECT_FALSE(pickLists().refreshListTables());
    EXPECT_TRUE(prompter_.clean()) << prompter_.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(db().dbaseChecked());
    // The first box is shown as information.
    EXPECT_EQ(prompter_.box(0).icon, PromptIcon::Information);
    // The check created the lists; the later sources were read.
    EXPECT_TRUE(schema().databaseIsCurrent());

    // Another failure in the same run only reports.
    prompter_.clear();
    // Dropping a list table makes the next refresh fail; with dbaseChecked already set, it gives
    // only the install message and no second check.
    sql(QStringLiteral("DROP TABLE t_custom6"));
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("Error refreshing tables.  Check that the operating software is installed correctly."));
    EXPECT_FALSE(pickLists().refreshListTables());
    EXPECT_TRUE(prompter_.clean());
}

class DeleteAllTestsTest : public StoreTest {
protected:
    // Three tests with ten points each, plus one blade entry that must survive the delete.
    void SetUp() override
    {
        StoreTest::SetUp();
        makeCurrentDatabase();
        for (int t = 1; t <= 3; ++t) {
            sql(QStringLiteral("INSERT INTO t_KnifeTests (KnifeID) VALUES (?)"), {QStringLiteral("K%1").arg(t)});
            for (int i = 1; i <= 10; ++i)
                sql(QStringLiteral("INSERT INTO t_KnifeTestData (TestID, Distance, Force, SortKey) VALUES (?,?,?,?)"), {t, i, i, i});
        }
        sql(QStringLiteral("INSERT INTO t_blade (blade_value) VALUES ('K1')"));
    }
    int count(const char* table) { return scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))).toInt(); }
};

// The confirmation text is matched word for word, including the double spaces.
const QString kSure = QStringLiteral("Are you sure you want to Delete ALL Tests?  This process cannot be undone.");

TEST_F(DeleteAllTestsTest, CancelLeavesEverything)
{
    // Cancel returns false, deletes nothing and leaves the host's test list untouched.
    prompter_.expect(PromptAnswer::Cancel, kSure);
    EXPECT_FALSE(pickLists().deleteAllTests());
    EXPECT_TRUE(prompter_.clean());
    EXPECT_EQ(prompter_.box(0).title, QStringLiteral("WARNING: Delete ALL Tests"));
    EXPECT_EQ(prompter_.box(0).buttons, PromptButtons::OkCancel);
    EXPECT_EQ(count("t_KnifeTests"), 3);
    EXPECT_EQ(count("t_KnifeTestData"), 30);
    EXPECT_EQ(host_.testListUpdated, 0);
}

TEST_F(DeleteAllTestsTest, OkDeletesTestsAndTheirPointsButNotTheLists)
{
    // The confirmation is answered Ok, and then the closing message.
    prompter_.expect(PromptAnswer::Ok, kSure).expect(PromptAnswer::Ok, QStringLiteral("ALL tests deleted!"));
    EXPECT_TRUE(pickLists().deleteAllTests());
    EXPECT_TRUE(prompter_.clean());
    EXPECT_EQ(count("t_KnifeTests"), 0);
    EXPECT_EQ(count("t_KnifeTestData"), 0);
    // The pick list keeps its entry; only tests and points go.
    EXPECT_EQ(count("t_blade"), 1);
    EXPECT_EQ(host_.testListUpdated, 1);
}

TEST_F(DeleteAllTestsTest, AFailedDeleteKeepsTestsAndPointsTogether)
{
    // The test delete fails after the points were deleted: both must come back.
    sql(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON t_KnifeTests BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    prompter_.expect(PromptAnswer::Ok, kSure).expect(PromptAnswer::Ok, QStringLiteral("The tests could not be deleted; nothing was changed.\n"));
    EXPECT_FALSE(pickLists().deleteAllTests());
    EXPECT_TRUE(prompter_.clean()) << prompter_.texts().join(QLatin1Char('\n')).toStdString();
    // The message ends with the database's own error, the trigger's "locked" here.
    EXPECT_TRUE(prompter_.lastBox().text.endsWith(QStringLiteral("locked")));
    // The points deleted before the failing test delete are back: still 3 tests and 30 points.
    EXPECT_EQ(count("t_KnifeTests"), 3);
    EXPECT_EQ(count("t_KnifeTestData"), 30);
    EXPECT_EQ(host_.testListUpdated, 0);
}

} // namespace
