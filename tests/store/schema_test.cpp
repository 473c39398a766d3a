/*
 * Tests the schema steps on fresh files and on files in the base layout. `updateDatabase` adds the
 * missing columns, fills each pick list from the values the tests use, repairs nulls and records
 * the program version. The test then asks for a restart, and it must do nothing when the version
 * already matches. The helpers insert old tests, list a table's columns or a list's values, and
 * run the upgrade expecting exactly the restart message. Further cases cover a full disk, a clear
 * password, column adding, the null repair by declared type, failing repairs and quoting of column
 * names.
 */
#include "store_fixture.h"

#include <QSet>

using namespace talvo;
using namespace talvo::test;

namespace {

// Compared as the whole message text, including the two spaces after the first sentence.
const QString kRestart = QStringLiteral("Database updated.  Please restart program to apply changes.");

class SchemaTest : public StoreTest {
protected:
    // The eleven values bind in the order of the comment below. A null QVariant stores NULL.
    void addOldTest(const QVariantList& v)
    {
        // TaskID, SpeciesID, DepartID, PlantID, Referredby, TroubleTask, GrindMethod,
        // StoneMethod, SteelMethod, PersonID, KnifeID
        sql(QStringLiteral("INSERT INTO t_KnifeTests (TaskID, SpeciesID, DepartID, PlantID, Referredby, TroubleTask, "
                           "GrindMethod, StoneMethod, SteelMethod, PersonID, KnifeID) VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
            v);
    }
    // Column names in declared order; a table that does not exist gives an empty list.
    QStringList columnsOf(const QString& table)
    {
        return column(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    }
    // Values in id order, so the order of insertion during the upgrade shows.
    QStringList listValues(const PickListTable& t)
    {
        return column(QStringLiteral("SELECT %1_value FROM %2 ORDER BY %1_id").arg(QLatin1String(t.shortName), QLatin1String(t.table)));
    }
    // Expects exactly one prompt, the restart, and clears the prompter so later expectations start
    // empty.
    void runUpgradeExpectingRestart(bool fixLists)
    {
        prompter_.expect(PromptAnswer::Ok, kRestart);
        schema().updateDatabase(fixLists);
        EXPECT_TRUE(prompter_.clean()) << prompter_.texts().join(QLatin1Char('\n')).toStdString();
        prompter_.clear();
    }
};

// For example "1.4.2" matches, while "1.4" or "1.4.2-b" does not.
TEST_F(SchemaTest, ProgramVersionIsMajorMinorRevision)
{
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$")).match(programVersion()).hasMatch());
}

TEST_F(SchemaTest, AFreshDatabaseHasTheCurrentSchemaAndOneSettingsRow)
{
    makeCurrentDatabase();
    EXPECT_TRUE(schema().databaseIsCurrent());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM t_default_settings")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT UpdatedByVersion FROM t_default_settings")).toString(), programVersion());
    // Each pick list holds exactly an id, a value and a description column, in that order.
    for (const PickListTable& t : pickListTables()) {
        SCOPED_TRACE(t.table);
        EXPECT_EQ(columnsOf(QString::fromLatin1(t.table)),
                  (QStringList{QLatin1String(t.shortName) + QStringLiteral("_id"), QLatin1String(t.shortName) + QStringLiteral("_value"),
                               QLatin1String(t.shortName) + QStringLiteral("_description")}));
    }
    const QStringList testCols = columnsOf(QStringLiteral("t_KnifeTests"));
    for (const char* c : {"TestID", "TestRef", "TestDate", "TestTime", "KnifeID", "Score", "TestMemo", "IgnorePeak",
                          "DeviceModelUsed", "TestType", "AcceptDecision", "AcceptLimitHigh", "ScoreType", "MaxForce",
                          "AvgForce", "PreLoadForce", "TipScore", "NonTipScore", "LastExportDate", "Exported"})
        EXPECT_TRUE(testCols.contains(QLatin1String(c))) << c;
    // The id, UpdatedByVersion and 43 settings: 14 fixed columns, nine custom labels and 20 more,
    // as the layout list in the next upgrade test spells out.
    EXPECT_EQ(columnsOf(QStringLiteral("t_default_settings")).size(), 1 + 1 + 43);
    // Defaults of the settings row.
    EXPECT_EQ(scalar(QStringLiteral("SELECT DefaultChart FROM t_default_settings")).toString(), QStringLiteral("Score"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT CustomLabel4 FROM t_default_settings")).toString(), QStringLiteral("CustomLabel4"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT AutoUploadData FROM t_default_settings")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT TestDuration FROM t_default_settings")).toInt(), 10);
    EXPECT_EQ(scalar(QStringLiteral("SELECT SampleRate FROM t_default_settings")).toInt(), 50);
    EXPECT_EQ(scalar(QStringLiteral("SELECT EnableEditLists FROM t_default_settings")).toInt(), 0);
    // The point index.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM pragma_index_list('t_KnifeTestData')")).toInt(), 1);
    EXPECT_TRUE(prompter_.shown().isEmpty());
}

// Three tests hold repeated values differing in case or trailing blanks, a NULL and an empty
// string. A fourth test holds nothing but nulls.
TEST_F(SchemaTest, UpgradingAnOldFileAddsEverythingFillsListsAndRepairsNulls)
{
    makeBaseDatabase();
    const QString n;  // null
    addOldTest({"Cut", "Beef", "Boning", "Plant A", "Joe", "Dull", "Belt", "Stone", "Steel", "Ann", "K1"});
    addOldTest({"cut ", "Pork", "Boning  ", "plant a", QVariant(), "", "Belt", "Stone", "Steel", "ann", "K2"});
    addOldTest({"Trim", "Beef", "Slicing", "Plant B", "Joe", "Dull", "Wheel", "Stone", "Steel", "Bob", "k1"});
    sql(QStringLiteral("INSERT INTO t_KnifeTests (TestDate, TestTime, Score) VALUES (NULL, NULL, NULL)"));
    // Only the first three rows get a date, time and score, so the fourth keeps nulls for the
    // repair.
    sql(QStringLiteral("UPDATE t_KnifeTests SET TestDate = '2026-01-02', TestTime = '10:11:12', Score = 8.5 WHERE TestID <= 3"));

    runUpgradeExpectingRestart(true);
    EXPECT_EQ(host_.quit, 1);
    EXPECT_EQ(host_.splashShow, 1);
    EXPECT_EQ(host_.splashHide, 1);
    // One splash step per pick list, in table order with its index, then one for the fields at
    // step 11, so 12 in all.
    ASSERT_EQ(host_.splashSteps.size(), 12);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(host_.splashSteps[i], qMakePair(QString::fromLatin1(pickListTables()[size_t(i)].table), i));
    EXPECT_EQ(host_.splashSteps[11], qMakePair(QStringLiteral("fields"), 11));
    EXPECT_DOUBLE_EQ(clock_.totalPaused(), 13.0);
    EXPECT_TRUE(schema().databaseIsCurrent());
    EXPECT_FLOAT_EQ(feedback_.progress, 0.0f);

    // Lists: distinct, non-null, non-empty, no trailing blanks, no case duplicates.
    const QMap<QString, QStringList> expected = {
        {"t_custom1", {"Cut", "Trim"}},          {"t_custom2", {"Beef", "Pork"}},
        {"t_custom3", {"Boning", "Slicing"}},    {"t_custom4", {"Plant A", "Plant B"}},
        {"t_custom5", {"Joe"}},                  {"t_custom6", {"Dull"}},
        {"t_custom7", {"Belt", "Wheel"}},        {"t_custom8", {"Stone"}},
        {"t_custom9", {"Steel"}},                {"t_person", {"Ann", "Bob"}},
        {"t_blade", {"K1", "K2"}},
    };
    for (const PickListTable& t : pickListTables()) {
        SCOPED_TRACE(t.table);
        EXPECT_EQ(listValues(t), expected.value(QString::fromLatin1(t.table)));
    }

    // Nulls replaced by the column's type.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM t_KnifeTests WHERE Referredby IS NULL OR Score IS NULL OR "
                                    "Exported IS NULL OR TestMemo IS NULL OR MaxForce IS NULL")).toInt(), 0);
    // Nulls in the fourth row become the empty value of their column: the date 1899-12-30, time
    // 00:00:00, score 0, exported 0 and memo empty text. Filled columns such as row 1's score of
    // 8.5 stay as they were.
    EXPECT_EQ(scalar(QStringLiteral("SELECT TestDate FROM t_KnifeTests WHERE TestID = 4")).toString(), QStringLiteral("1899-12-30"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT TestTime FROM t_KnifeTests WHERE TestID = 4")).toString(), QStringLiteral("00:00:00"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Score FROM t_KnifeTests WHERE TestID = 4")).toDouble(), 0.0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Exported FROM t_KnifeTests WHERE TestID = 4")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT typeof(TestMemo) || '/' || TestMemo FROM t_KnifeTests WHERE TestID = 4")).toString(), QStringLiteral("text/"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Score FROM t_KnifeTests WHERE TestID = 1")).toDouble(), 8.5);
    // Settings row: BYTE 1, numbers 0, text empty.
    EXPECT_EQ(scalar(QStringLiteral("SELECT AskBeforeUploading FROM t_default_settings")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT typeof(SharpScore) || '/' || SharpScore FROM t_default_settings")).toString(), QStringLiteral("integer/0"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT typeof(Lang) || '/' || Lang FROM t_default_settings")).toString(), QStringLiteral("text/"));
    // Though the column now stores 0, the setting reads back as "8.00".
    EXPECT_EQ(settings().getDefaultSetting(QStringLiteral("SharpScore")), QStringLiteral("8.00"));
}

// The columns the upgrade adds to an old file come in their order, with the
// type words as the program spells them.
TEST_F(SchemaTest, AnUpgradeAddsTheColumnsInOrderWithTheirTypes)
{
    makeBaseDatabase();
    runUpgradeExpectingRestart(false);
    auto declared = [this](const QString& table) {
        QStringList out;
        for (const QString& row : column(QStringLiteral("SELECT name || ' ' || type FROM pragma_table_info(?) ORDER BY cid"), {table}))
            out << row;
        return out;
    };
    // The whole settings layout in column order, with each type word as written. The comparison is
    // lower-cased so the engine's capitals do not count.
    QStringList settings = {"default_settings_id INTEGER", "UpdatedByVersion TEXT", "MaxTravel Integer",
                            "PlantName text(50)", "DefaultChart text(50)", "BrdNumber integer", "COMPortNum integer",
                            "TopPosition integer", "CalibrationConst_C single", "CalibrationMulti_m single",
                            "DeviceModel text(50)", "GraphZeroLeft integer", "TestType TEXT(50)", "ScoreType TEXT(50)",
                            "AcceptRejectMode Integer", "AcceptLimitHigh Single"};
    for (int i = 1; i <= 9; ++i) settings << QStringLiteral("CustomLabel%1 TEXT(50)").arg(i);
    settings << "Lang TEXT(50)" << "DatabasePath TEXT(255)" << "CustomLegendLabel TEXT (100)" << "CompanyName TEXT (50)"
             << "SiteName TEXT (100)" << "AutoSave integer" << "AdminPassword TEXT (50)" << "SharpScore Single"
             << "VerySharpScore Single" << "ExtremelySharpScore Single" << "DisplayUnits TEXT (50)"
             << "DashboardUserName TEXT (50)" << "DashboardPassword TEXT (50)" << "ListColumnOrder TEXT(200)"
             << "AutoUploadData BYTE" << "ShowMinMaxScore BYTE" << "EnableEditLists BYTE" << "TestDuration Single"
             << "SampleRate Single" << "AskBeforeUploading BYTE";
    // (the engine writes the INTEGER keyword in capitals; the rest as sent)
    EXPECT_EQ(declared(QStringLiteral("t_default_settings")).join(QLatin1Char('|')).toLower().toStdString(),
              settings.join(QLatin1Char('|')).toLower().toStdString());

    // The thirteen added test columns must be the last ones, in this order; the size check keeps
    // `mid` from starting before the first column.
    const QStringList tests = declared(QStringLiteral("t_KnifeTests"));
    const QStringList added = {"IgnorePeak TEXT(20)", "DeviceModelUsed TEXT(50)", "TestType TEXT(50)",
                               "AcceptDecision TEXT(50)", "AcceptLimitHigh Single", "ScoreType TEXT(50)",
                               "MaxForce Single", "AvgForce Single", "PreLoadForce Single", "TipScore Single",
                               "NonTipScore Single", "LastExportDate DATETIME", "Exported YESNO"};
    ASSERT_GE(tests.size(), added.size());
    EXPECT_EQ(tests.mid(tests.size() - added.size()).join(QLatin1Char('|')).toStdString(),
              added.join(QLatin1Char('|')).toStdString());
    // The defaults each added settings column brings, as the bare word or number.
    struct Default {
        const char* column;
        const char* value;
    };
    // Each added settings column takes its default into the one existing row.
    for (const Default& d : {Default{"DefaultChart", "Score"}, Default{"CustomLabel1", "CustomLabel1"},
                             Default{"CustomLabel9", "CustomLabel9"}, Default{"AutoSave", "0"},
                             Default{"AutoUploadData", "1"}, Default{"ShowMinMaxScore", "1"},
                             Default{"EnableEditLists", "0"}, Default{"TestDuration", "10"},
                             Default{"SampleRate", "50"}, Default{"AskBeforeUploading", "1"}})
        EXPECT_EQ(scalar(QStringLiteral("SELECT %1 FROM t_default_settings").arg(QLatin1String(d.column))).toString(),
                  QLatin1String(d.value))
            << d.column;
}

// A new file and an upgraded old one end with the same schema, table for table.
TEST_F(SchemaTest, ANewFileHasTheSchemaOfAnUpgradedOne)
{
    // For each non-internal table, every column's name, type, key flag and default ('-' for none),
    // followed by the index names. Setting the path first points the queries at that file.
    auto schemaOf = [this](const QString& file) {
        db().setPath(file);
        QStringList out;
        for (const QString& table : column(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                                          "AND name NOT LIKE 'sqlite_%' ORDER BY name")))
            for (const QString& c : column(QStringLiteral("SELECT name || ' ' || type || ' ' || pk || ' ' || "
                                                          "ifnull(dflt_value, '-') FROM pragma_table_info(?) ORDER BY cid"),
                                           {table}))
                out << table + QStringLiteral(": ") + c;
        out << column(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' ORDER BY name"));
        return out;
    };
    const QString old = makeBaseDatabase();
    runUpgradeExpectingRestart(true);
    const QString fresh = makeCurrentDatabase();
    const QStringList upgraded = schemaOf(old);
    // More than 100 lines shows the comparison covers the real schema, not two empty lists.
    EXPECT_GT(upgraded.size(), 100);
    EXPECT_EQ(schemaOf(fresh).join(QLatin1Char('\n')).toStdString(), upgraded.join(QLatin1Char('\n')).toStdString());
}

// At the same version, nothing changes: no prompt, splash or restart, and the schema version is
// unchanged. The new task is not added to its list and the null person stays. After the version is
// set back, the upgrade runs again.
TEST_F(SchemaTest, ASecondUpgradeIsANoOpAndANewVersionAddsOnlyNewValues)
{
    makeBaseDatabase();
    addOldTest({"Cut", "Beef", "Boning", "Plant A", "Joe", "Dull", "Belt", "Stone", "Steel", "Ann", "K1"});
    runUpgradeExpectingRestart(true);
    host_.clear();

    // Same version: nothing happens, not even the null repair of the tests.
    sql(QStringLiteral("INSERT INTO t_KnifeTests (TaskID, PersonID) VALUES ('New task', NULL)"));
    const int schemaBefore = scalar(QStringLiteral("PRAGMA schema_version")).toInt();
    schema().updateDatabase(true);
    EXPECT_TRUE(prompter_.shown().isEmpty());
    EXPECT_EQ(host_.splashShow, 0);
    EXPECT_EQ(host_.quit, 0);
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA schema_version")).toInt(), schemaBefore);
    EXPECT_EQ(listValues(pickListTables()[0]), QStringList{QStringLiteral("Cut")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM t_KnifeTests WHERE PersonID IS NULL")).toInt(), 1);

    // Another version: the lists are topped up, values present as a value or a
    // description (any case, trailing blanks) are not added again; existing
    // entries lose their trailing blanks.
    sql(QStringLiteral("UPDATE t_default_settings SET UpdatedByVersion = '0.9.1'"));
    // "Slice  " stands for "slice" by its value, and "new TASK " stands for "New task" by its
    // description. With "CUT" matching "Cut", only "Debone" is new, and "Slice" loses its blanks.
    sql(QStringLiteral("INSERT INTO t_custom1 (custom1_value, custom1_description) VALUES ('Slice  ', 'new TASK ')"));
    sql(QStringLiteral("INSERT INTO t_KnifeTests (TaskID) VALUES ('CUT'), ('slice'), ('Debone')"));
    runUpgradeExpectingRestart(true);
    EXPECT_EQ(listValues(pickListTables()[0]),
              (QStringList{QStringLiteral("Cut"), QStringLiteral("Slice"), QStringLiteral("Debone")}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM t_KnifeTests WHERE PersonID IS NULL")).toInt(), 0);
}

TEST_F(SchemaTest, AFullDiskDuringTheUpgradeKeepsTheDataAndTheOldVersion)
{
    makeBaseDatabase();
    for (int i = 0; i < 50; ++i)
        addOldTest({QStringLiteral("Task %1").arg(i), "Beef", "Boning", "Plant A", "Joe", "Dull", "Belt", "Stone", "Steel",
                    QStringLiteral("Person %1").arg(i), QStringLiteral("K%1").arg(i)});
    ASSERT_TRUE(db().openDBaseConnection());
    // Allows the file to grow by a single page, so the upgrade runs out of room part-way.
    const int pages = scalar(QStringLiteral("PRAGMA page_count")).toInt();
    scalar(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 1));

    // The disk runs out of room part-way: one message saying so, and no
    // restart asked for, since one would change nothing.
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("The disk is full"));
    schema().updateDatabase(true);
    EXPECT_TRUE(prompter_.clean()) << prompter_.texts().join(QLatin1Char('\n')).toStdString();
    // No restart is asked for, the splash is still hidden, the version stays old, and all 50 tests
    // remain, the last holding K49 from i = 49.
    EXPECT_EQ(host_.quit, 0);
    EXPECT_EQ(host_.splashHide, 1);
    EXPECT_NE(scalar(QStringLiteral("SELECT UpdatedByVersion FROM t_default_settings")).toString(), programVersion());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM t_KnifeTests")).toInt(), 50);
    EXPECT_EQ(scalar(QStringLiteral("SELECT KnifeID FROM t_KnifeTests WHERE TestID = 50")).toString(), QStringLiteral("K49"));

    // With room again, the next start completes the upgrade.
    db().releaseDBaseConnection();
    prompter_.clear();
    runUpgradeExpectingRestart(true);
    EXPECT_TRUE(schema().databaseIsCurrent());
    // The completed upgrade lists the 50 people "Person 0" to "Person 49".
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM t_person")).toInt(), 50);
}

TEST_F(SchemaTest, AClearPasswordOfAnOlderFileIsReplacedByItsHash)
{
    makeBaseDatabase();
    runUpgradeExpectingRestart(false);
    sql(QStringLiteral("UPDATE t_default_settings SET AdminPassword = 'Secret1'"));
    schema().updateDatabase(false);  // current version: only the password is looked at
    const QString s = scalar(QStringLiteral("SELECT AdminPassword FROM t_default_settings")).toString();
    EXPECT_TRUE(isAdminPasswordHash(s)) << s.toStdString();
    EXPECT_TRUE(verifyAdminPassword(QStringLiteral("Secret1"), s));
}

// A default holding a quote is stored intact. A second add of the same column, a name with SQL in
// it, a missing table and a type change all pass without a prompt.
TEST_F(SchemaTest, AddColumnIsSilentAndIdempotent)
{
    makeCurrentDatabase();
    schema().addColumn(QStringLiteral("t_KnifeTests"), QStringLiteral("Extra"), QStringLiteral("TEXT(10)"), QStringLiteral("it's"));
    schema().addColumn(QStringLiteral("t_KnifeTests"), QStringLiteral("Extra"), QStringLiteral("TEXT(10)"));
    schema().addColumn(QStringLiteral("t_KnifeTests"), QStringLiteral("Bad; DROP TABLE t_KnifeTests"), QStringLiteral("TEXT"));
    schema().addColumn(QStringLiteral("t_missing"), QStringLiteral("X"), QStringLiteral("TEXT"));
    schema().alterColumnType(QStringLiteral("t_KnifeTests"), QStringLiteral("Extra"), QStringLiteral("TEXT(50)"));
    EXPECT_TRUE(prompter_.shown().isEmpty());
    sql(QStringLiteral("INSERT INTO t_KnifeTests (Score) VALUES (1)"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Extra FROM t_KnifeTests")).toString(), QStringLiteral("it's"));
    // The match against 'IT''S' shows the added column compares text without regard to case.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM t_KnifeTests WHERE Extra = 'IT''S'")).toInt(), 1);
}

// A repair of an unknown table is reported. When a trigger refuses the memo update, both nulls of
// the row stay, so a failed run changes none of its nulls, and the progress bar is reset.
TEST_F(SchemaTest, ANullRepairThatFailsIsReportedAndChangesNothing)
{
    makeCurrentDatabase();
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("Error removing Null values from test info table"));
    schema().removeNullValues(QStringLiteral("t_nothing"));
    EXPECT_TRUE(prompter_.clean());

    // A failure part-way leaves every null of that run in place.
    sql(QStringLiteral("INSERT INTO t_KnifeTests (Score, KnifeID) VALUES (NULL, NULL)"));
    sql(QStringLiteral("CREATE TRIGGER no_memo BEFORE UPDATE OF TestMemo ON t_KnifeTests BEGIN SELECT RAISE(ABORT, 'no'); END"));
    prompter_.clear();
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("Error removing Null values"));
    schema().removeNullValues();
    EXPECT_TRUE(prompter_.clean());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM t_KnifeTests WHERE Score IS NULL AND KnifeID IS NULL")).toInt(), 1);
    EXPECT_FLOAT_EQ(feedback_.progress, 0.0f);
}

// Column names come from the file: whatever they hold, they reach the SQL
// text as quoted names, never as SQL.
TEST_F(SchemaTest, ColumnNamesFromTheFileAreQuoted)
{
    makeCurrentDatabase();
    const QStringList odd = {QStringLiteral("Knife Notes"), QStringLiteral("TestMemo = ? --"),
                             QStringLiteral("say \"hi\""), QStringLiteral("x%1y"), QStringLiteral("a;DROP TABLE t_KnifeTestData")};
    for (const QString& name : odd)
        sql(QStringLiteral("ALTER TABLE t_KnifeTests ADD COLUMN %1 TEXT").arg(quotedIdentifier(name)));
    sql(QStringLiteral("INSERT INTO t_KnifeTests (TestMemo, KnifeID) VALUES ('keep me', NULL)"));
    sql(QStringLiteral("INSERT INTO t_KnifeTestData (TestID, Distance, Force, SortKey) VALUES (1, 1, 1, 1)"));
    // Two runs show that repairing again, with no nulls left, raises no prompt.
    for (int run = 0; run < 2; ++run) schema().removeNullValues();
    EXPECT_TRUE(prompter_.shown().isEmpty()) << prompter_.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT TestMemo FROM t_KnifeTests")).toString(), QStringLiteral("keep me"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT typeof(KnifeID) FROM t_KnifeTests")).toString(), QStringLiteral("text"));
    // Each odd-named column's null became text, and the point table still holds its single row.
    for (const QString& name : odd)
        EXPECT_EQ(scalar(QStringLiteral("SELECT typeof(%1) FROM t_KnifeTests").arg(quotedIdentifier(name))).toString(),
                  QStringLiteral("text"))
            << name.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM t_KnifeTestData")).toInt(), 1);
}

TEST_F(SchemaTest, NullsAreRepairedByTheDeclaredType)
{
    makeCurrentDatabase();
    struct Case {
        const char* column;
        const char* expected;  // typeof/value
    };
    // BYTE repairs to 1 and Single or integer to 0, in any case. TEXT repairs to empty text with
    // or without a size or a space before it.
    const Case cases[] = {
        {"AskBeforeUploading", "integer/1"},  // BYTE
        {"ShowMinMaxScore", "integer/1"},     // BYTE
        {"SharpScore", "integer/0"},          // Single
        {"CalibrationMulti_m", "integer/0"},  // single
        {"COMPortNum", "integer/0"},          // integer
        {"MaxTravel", "integer/0"},           // Integer
        {"Lang", "text/"},                    // TEXT(50)
        {"CustomLegendLabel", "text/"},       // TEXT (100)
        {"UpdatedByVersion", "text/"},        // TEXT
    };
    for (const Case& c : cases) sql(QStringLiteral("UPDATE t_default_settings SET %1 = NULL").arg(QLatin1String(c.column)));
    schema().removeNullValues(QStringLiteral("t_default_settings"));
    EXPECT_TRUE(prompter_.shown().isEmpty());
    for (const Case& c : cases)
        EXPECT_EQ(scalar(QStringLiteral("SELECT typeof(%1) || '/' || %1 FROM t_default_settings").arg(QLatin1String(c.column))).toString(),
                  QLatin1String(c.expected))
            << c.column;
}

// Recreating the settings table gives only its id column, along with the one row it needs.
TEST_F(SchemaTest, CreateListTableMakesTheSettingsTableWithItsRow)
{
    makeCurrentDatabase();
    sql(QStringLiteral("DROP TABLE t_default_settings"));
    schema().createListTable(QStringLiteral("t_default_settings"));
    EXPECT_EQ(columnsOf(QStringLiteral("t_default_settings")), QStringList{QStringLiteral("default_settings_id")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM t_default_settings")).toInt(), 1);
}

} // namespace
