/*
 * Tests the settings store against a current database: saveDefaultSetting writes one key from the
 * fixture's SettingsModel (or from a label argument) into the single row of t_default_settings,
 * getDefaultSetting reads a key back as text with a per-key default, and loadIntoModel reads into
 * the model. Failures are seen through prompter_: a test lists the boxes it expects, with a part
 * of their text, and clean() reports whether they were shown as expected. host_ counts port
 * reconfigurations and quits. The password tests cover setAdminPassword with hashAdminPassword and
 * verifyAdminPassword, and the built-in default password drawn from the program settings.
 */
#include "store_fixture.h"

#include <functional>

using namespace talvo;
using namespace talvo::test;

namespace {

// Adds SQL helpers over t_default_settings to the store fixture, plus guards so program settings
// changed by a test never reach the user's own file.
class SettingsStoreTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // The base SetUp must run first; then the database gets the current schema, so every
        // column named by the key table exists.
        makeCurrentDatabase();
        // These tests change the program settings: never in the user's own file.
        const QString conf = programSettings()->fileName();
        // The path holds "/.qttest/" when Qt's standard paths are in test mode; if not, the test
        // stops here before any program setting is touched.
        ASSERT_TRUE(conf.contains(QStringLiteral("/.qttest/"))) << conf.toStdString();
        // Clearing the override lets each test start with the built-in default administrator
        // password.
        programSettings()->remove(QStringLiteral("admin/DefaultPassword"));
    }
    void TearDown() override
    {
        // Removed before the base TearDown, so an override set by one test cannot leak into the
        // next.
        programSettings()->remove(QStringLiteral("admin/DefaultPassword"));
        StoreTest::TearDown();
    }
    // No WHERE clause, so this relies on the table holding exactly one row; the column name is
    // spliced in with arg and must be a known column.
    QVariant stored(const QString& column)
    {
        return scalar(QStringLiteral("SELECT %1 FROM t_default_settings").arg(column));
    }
    QString storedType(const QString& column)
    {
        // SQLite's typeof gives the storage class ("text", "integer", "real", "null"), which shows
        // whether a number went in as a number.
        return scalar(QStringLiteral("SELECT typeof(%1) FROM t_default_settings").arg(column)).toString();
    }
    void setStored(const QString& column, const QVariant& v)
    {
        // Updates every row; the value is bound as a parameter, and a null QVariant stores NULL.
        sql(QStringLiteral("UPDATE t_default_settings SET %1 = ?").arg(column), {v});
    }
};

// Every key: where its value comes from, how it is stored, what reading gives
// back, and the default of a null column.
struct KeyCase {
    // Looked up with case, so it must match the key table exactly.
    const char* key;
    // Fills the model before the save; a no-op for keys that take their value from the label
    // instead.
    std::function<void(SettingsModel&)> set;
    // Passed as the second argument of saveDefaultSetting; only the CustomLabel cases fill it, and
    // an empty label for CustomLabel3 stores "<Label3>".
    const char* label;
    // Its type picks the check: a QString is compared as text with storage class text, anything
    // else as a number.
    QVariant storedValue;     // the column afterwards
    const char* readBack;     // GetDefaultSetting afterwards
    // Also expected when a non-numeric column holds an empty string.
    const char* nullDefault;  // GetDefaultSetting with a null column
};

TEST_F(SettingsStoreTest, EveryKeyIsWrittenFromTheModelAndReadBackWithItsDefault)
{
    using M = SettingsModel;
    // Worked examples: sharpThreshold 8.5 is stored as 850 hundredths and read back as "8.50";
    // AcceptRejectMode stores 1 but a null reads "Standard"; UpdatedByVersion has no setter and
    // always stores programVersion().
    const KeyCase cases[] = {
        {"language", [](M& m) { m.language = QStringLiteral("Français"); }, "", QStringLiteral("Français"), "Français", ""},
        {"devicemodel", [](M& m) { m.defaultDevice = QStringLiteral("EDG520e"); }, "", QStringLiteral("EDG520e"), "EDG520e", ""},
        {"calibration_const_C", [](M& m) { m.loadCellOffset = QStringLiteral("-12.5"); }, "", -12.5, "-12.5", "0"},
        {"calibration_const_m", [](M& m) { m.loadCellGain = QStringLiteral("1.0234"); }, "", 1.0234, "1.0234", "1"},
        {"chart", [](M& m) { m.defaultChart = QStringLiteral("3"); }, "", QStringLiteral("3"), "3", "2"},
        {"BoardNum", [](M& m) { m.boardNum = 2; }, "", 2, "2", "1"},
        {"commport", [](M& m) { m.commPortNum = 17; }, "", 17, "17", "6"},
        {"GraphZeroLeft", [](M& m) { m.chartZeroLeft = true; }, "", 1, "1", "0"},
        {"AcceptRejectMode", [](M& m) { m.acceptRejectMode = true; }, "", 1, "1", "Standard"},
        {"AcceptLimitHigh", [](M& m) { m.acceptabilityLimit = QStringLiteral("7.5"); }, "", 7.5, "7.5", ""},
        {"ScoreType", [](M& m) { m.scoreType = QStringLiteral("Peak"); }, "", QStringLiteral("Peak"), "Peak", ""},
        {"customlegend", [](M& m) { m.customLegend = QStringLiteral("Blade"); }, "", QStringLiteral("Blade"), "Blade", "Test ID"},
        {"dbasepath", [](M& m) { m.databasePathText = QStringLiteral("/d/k.tlv"); }, "", QStringLiteral("/d/k.tlv"), "/d/k.tlv", ""},
        {"CustomLabel1", [](M&) {}, "Task", QStringLiteral("Task"), "Task", ""},
        {"CustomLabel3", [](M&) {}, "", QStringLiteral("<Label3>"), "<Label3>", ""},
        {"CustomLabel9", [](M&) {}, "Referred by", QStringLiteral("Referred by"), "Referred by", ""},
        {"CompanyName", [](M& m) { m.company = QStringLiteral("Acme"); }, "", QStringLiteral("Acme"), "Acme", ""},
        {"SiteName", [](M& m) { m.site = QStringLiteral("North"); }, "", QStringLiteral("North"), "North", ""},
        {"AutoSave", [](M& m) { m.autoSave = true; }, "", 1, "1", ""},
        {"SharpScore", [](M& m) { m.sharpThreshold = 8.5f; }, "", 850, "8.50", ""},
        {"VerySharpScore", [](M& m) { m.verySharpThreshold = 9.25f; }, "", 925, "9.25", ""},
        {"ExtremelySharpScore", [](M& m) { m.extremelySharpThreshold = 9.75f; }, "", 975, "9.75", ""},
        {"DisplayUnits", [](M& m) { m.displayUnits = QStringLiteral("Imperial"); }, "", QStringLiteral("Imperial"), "Imperial", "Metric"},
        {"DashboardUsername", [](M& m) { m.dashboardUsername = QStringLiteral("plant7"); }, "", QStringLiteral("plant7"), "plant7", ""},
        {"DashboardPassword", [](M& m) { m.dashboardPassword = QStringLiteral("s3cret"); }, "", QStringLiteral("s3cret"), "s3cret", ""},
        {"ListColumnOrder", [](M& m) { m.columnOrderText = QStringLiteral("0,2,1"); }, "", QStringLiteral("0,2,1"), "0,2,1", ""},
        {"AutoUploadData", [](M& m) { m.autoUploadData = false; }, "", 0, "0", ""},
        {"ShowMinMaxScore", [](M& m) { m.showMinMaxScore = true; }, "", 1, "1", ""},
        {"EnableEditLists", [](M& m) { m.enableEditLists = false; }, "", 0, "0", ""},
        {"TestDuration", [](M& m) { m.gripTestDuration = QStringLiteral("15"); }, "", 15, "15", "10"},
        {"SampleRate", [](M& m) { m.sampleFreq = QStringLiteral("12.5"); }, "", 12.5, "12.5", "50"},
        {"AskBeforeUploading", [](M& m) { m.askBeforeUploading = true; }, "", 1, "1", ""},
        {"UpdatedByVersion", [](M&) {}, "", programVersion(), "", ""},
    };
    // Collects the keys with a case, so the second loop can find any key left without one.
    QSet<QString> covered;
    for (const KeyCase& c : cases) {
        const QString key = QString::fromUtf8(c.key);
        SCOPED_TRACE(c.key);
        covered.insert(key);
        const SettingDefinition* entry = findSetting(key);
        ASSERT_NE(entry, nullptr);
        // All cases share model_, each setting only its own field, so earlier cases do not affect
        // later saves.
        c.set(model_);
        // Keys that take no label get an empty one.
        ASSERT_TRUE(settings().saveDefaultSetting(key, QString::fromUtf8(c.label)));
        const QVariant v = stored(entry->column);
        if (c.storedValue.typeId() == QMetaType::QString) {
            EXPECT_EQ(v.toString(), c.storedValue.toString());
            EXPECT_EQ(storedType(entry->column), QStringLiteral("text"));
        } else {
            // Numbers are stored as numbers, never as text.
            EXPECT_DOUBLE_EQ(v.toDouble(), c.storedValue.toDouble());
            // Checked as "not text" rather than one class, because whole numbers come back as
            // integer and values like 12.5 as real.
            EXPECT_NE(storedType(entry->column), QStringLiteral("text"));
        }
        // UpdatedByVersion's expected text is empty in the table, so it is compared with
        // programVersion() directly.
        if (key != u"UpdatedByVersion") EXPECT_EQ(settings().getDefaultSetting(key), QString::fromUtf8(c.readBack));
        else EXPECT_EQ(settings().getDefaultSetting(key), programVersion());
        // A null column must read back as the key's default, for example "6" for commport.
        setStored(entry->column, QVariant());
        EXPECT_EQ(settings().getDefaultSetting(key), QString::fromUtf8(c.nullDefault));
        // Only text keys are checked with an empty string; for them '' must read like NULL.
        if (!entry->numeric()) {
            setStored(entry->column, QString(QLatin1String("")));
            EXPECT_EQ(settings().getDefaultSetting(key), QString::fromUtf8(c.nullDefault));
        }
    }
    // Keys that are only read (never written) and the password have tests of their own.
    for (const SettingDefinition& k : settingDefinitions()) {
        // The empty key belongs to the TestType column; CustomLabel keys share one behaviour, so
        // three cases stand for all nine.
        if (k.key.isEmpty() || covered.contains(k.key) || k.key.startsWith(QLatin1String("CustomLabel"))) continue;
        // maxtrav, mintrav and plant are only read, and AdminPassword goes through
        // setAdminPassword; any other key without a case fails here.
        EXPECT_TRUE(k.key == "maxtrav" || k.key == "mintrav" || k.key == "plant" || k.key == "AdminPassword")
            << "key without a case: " << QString(k.key).toStdString();
    }
    // No box may have been shown in the whole loop; the joined texts print on failure.
    EXPECT_TRUE(prompter_.shown().isEmpty()) << prompter_.texts().join(QLatin1Char('\n')).toStdString();
}

// The whole key table: every key names its column, and that column exists in a
// current database. Keys match with case, columns without.
TEST_F(SettingsStoreTest, EveryKeyNamesItsColumn)
{
    // Pairs each key with its column; columns are compared lower-cased, since SQLite column names
    // ignore case.
    QList<QPair<QString, QString>> expected = {
        {"language", "Lang"},
        {"maxtrav", "MaxTravel"},
        {"mintrav", "TopPosition"},
        {"plant", "PlantName"},
        {"devicemodel", "DeviceModel"},
        {"calibration_const_C", "CalibrationConst_C"},
        {"calibration_const_m", "CalibrationMulti_m"},
        {"chart", "DefaultChart"},
        {"BoardNum", "BrdNumber"},
        {"commport", "COMPortNum"},
        {"GraphZeroLeft", "GraphZeroLeft"},
        {"AcceptRejectMode", "AcceptRejectMode"},
        {"AcceptLimitHigh", "AcceptLimitHigh"},
        {"ScoreType", "ScoreType"},
        {"customlegend", "CustomLegendLabel"},
        {"dbasepath", "DatabasePath"},
    };
    // CustomLabel1 to CustomLabel9 name columns of the same name.
    for (int i = 1; i <= 9; ++i) expected.append({QStringLiteral("CustomLabel%1").arg(i), QStringLiteral("CustomLabel%1").arg(i)});
    expected += QList<QPair<QString, QString>>{
        {"CompanyName", "CompanyName"},
        {"SiteName", "SiteName"},
        {"AutoSave", "AutoSave"},
        {"AdminPassword", "AdminPassword"},
        {"SharpScore", "SharpScore"},
        {"VerySharpScore", "VerySharpScore"},
        {"ExtremelySharpScore", "ExtremelySharpScore"},
        {"DisplayUnits", "DisplayUnits"},
        {"DashboardUsername", "DashboardUsername"},
        {"DashboardPassword", "DashboardPassword"},
        {"ListColumnOrder", "ListColumnOrder"},
        {"AutoUploadData", "AutoUploadData"},
        {"ShowMinMaxScore", "ShowMinMaxScore"},
        {"EnableEditLists", "EnableEditLists"},
        {"TestDuration", "TestDuration"},
        {"SampleRate", "SampleRate"},
        {"AskBeforeUploading", "AskBeforeUploading"},
        {"UpdatedByVersion", "UpdatedByVersion"},
    };
    QSet<QString> columns;
    // Lower-cased so a key table that spells a column with other casing still matches.
    for (const QString& c : column(QStringLiteral("SELECT name FROM pragma_table_info('t_default_settings')")))
        columns.insert(c.toLower());
    QSet<QString> keys;
    for (const SettingDefinition& d : settingDefinitions())
        if (!d.key.isEmpty()) keys.insert(d.key);
    // With every expected key found below, an equal count means the table holds no key beyond this
    // list.
    EXPECT_EQ(keys.size(), expected.size());
    for (const auto& [key, col] : expected) {
        SCOPED_TRACE(key.toStdString());
        const SettingDefinition* d = findSetting(key);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(QString(d->column).toLower(), col.toLower());
        EXPECT_TRUE(columns.contains(QString(d->column).toLower()));
        // The upper-cased key must not be found, proving lookup is case-sensitive (for example
        // "BOARDNUM" finds nothing).
        EXPECT_EQ(findSetting(key.toUpper()), nullptr);
    }
    // The settings row's TestType column has no key.
    EXPECT_TRUE(columns.contains(QStringLiteral("testtype")));
    for (const SettingDefinition& d : settingDefinitions()) {
        // Any definition naming TestType must have an empty key, so that column can be neither
        // read nor written through a key.
        if (QString(d.column).compare(QStringLiteral("TestType"), Qt::CaseInsensitive) == 0) {
            EXPECT_TRUE(d.key.isEmpty());
        }
    }
}

TEST_F(SettingsStoreTest, ReadingConvertsScoresDurationsAndCharts)
{
    struct Case {
        const char* key;
        const char* column;
        QVariant value;
        const char* expected;
    };
    // Stored hundredths read as two decimals: 812.5 becomes 8.125, shown "8.13"; a zero threshold,
    // duration or rate reads as its default; text "Score" in DefaultChart gives "2"; a null
    // MaxTravel gives "250" and a null TopPosition "30".
    const Case cases[] = {
        {"SharpScore", "SharpScore", 800, "8.00"},
        {"SharpScore", "SharpScore", 0, "8.00"},
        {"SharpScore", "SharpScore", 812.5, "8.13"},  // halves away from zero
        {"VerySharpScore", "VerySharpScore", 0, "9.00"},
        {"ExtremelySharpScore", "ExtremelySharpScore", 0, "9.50"},
        {"TestDuration", "TestDuration", 0, "10"},
        {"TestDuration", "TestDuration", 15, "15"},
        {"SampleRate", "SampleRate", 0, "50"},
        {"chart", "DefaultChart", QStringLiteral("Score"), "2"},
        {"chart", "DefaultChart", QStringLiteral("4"), "4"},
        {"maxtrav", "MaxTravel", QVariant(), "250"},
        {"maxtrav", "MaxTravel", 180, "180"},
        {"mintrav", "TopPosition", QVariant(), "30"},
        {"mintrav", "TopPosition", 12, "12"},
        {"plant", "PlantName", QStringLiteral("Plant 3"), "Plant 3"},
        {"AcceptRejectMode", "AcceptRejectMode", QVariant(), "Standard"},
    };
    // Cases for one key run in sequence on the same column, each overwriting the last value.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value.toString().toStdString());
        setStored(QString::fromLatin1(c.column), c.value);
        EXPECT_EQ(settings().getDefaultSetting(QString::fromLatin1(c.key)), QString::fromLatin1(c.expected));
    }
    EXPECT_TRUE(prompter_.shown().isEmpty());
}

TEST_F(SettingsStoreTest, AcceptLimitFallsBackToTheSharpThresholdBox)
{
    // With the acceptability limit empty, the save takes the sharp-threshold box text instead, so
    // 8.25 is stored.
    model_.acceptabilityLimit.clear();
    model_.sharpScoreText = QStringLiteral("8.25");
    ASSERT_TRUE(settings().saveDefaultSetting(QStringLiteral("AcceptLimitHigh")));
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("AcceptLimitHigh")).toDouble(), 8.25);
}

TEST_F(SettingsStoreTest, MaxAndMinTravelAreNeverWritten)
{
    setStored(QStringLiteral("MaxTravel"), 200);
    // Both saves report success yet write nothing: the 200 put into MaxTravel is still there.
    EXPECT_TRUE(settings().saveDefaultSetting(QStringLiteral("maxtrav")));
    EXPECT_TRUE(settings().saveDefaultSetting(QStringLiteral("mintrav")));
    EXPECT_EQ(stored(QStringLiteral("MaxTravel")).toInt(), 200);
    EXPECT_TRUE(prompter_.shown().isEmpty());
}

TEST_F(SettingsStoreTest, SavingTheDeviceModelReconfiguresTheLinkEvenWhenTheWriteFails)
{
    model_.defaultDevice = QStringLiteral("RGS-85");
    // A good save copies defaultDevice to curDeviceModel and reconfigures the link once.
    ASSERT_TRUE(settings().saveDefaultSetting(QStringLiteral("devicemodel")));
    EXPECT_EQ(model_.curDeviceModel, QStringLiteral("RGS-85"));
    EXPECT_EQ(host_.configurePortsCalls, 1);

    // Dropping the column makes the next UPDATE fail.
    sql(QStringLiteral("ALTER TABLE t_default_settings DROP COLUMN DeviceModel"));
    model_.defaultDevice = QStringLiteral("EDG520e");
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("field: DeviceModel; sql: "));
    // The save fails with a box naming the field, yet the current device model and the link are
    // still updated, a second configure call.
    EXPECT_FALSE(settings().saveDefaultSetting(QStringLiteral("devicemodel")));
    EXPECT_TRUE(prompter_.clean());
    EXPECT_EQ(model_.curDeviceModel, QStringLiteral("EDG520e"));
    EXPECT_EQ(host_.configurePortsCalls, 2);
}

TEST_F(SettingsStoreTest, QuotesInValuesAreStoredIntactAndTouchNothingElse)
{
    model_.site = QStringLiteral("Site B");
    ASSERT_TRUE(settings().saveDefaultSetting(QStringLiteral("SiteName")));
    // Holds quotes and a fake assignment to SiteName; storing it intact and leaving SiteName as
    // "Site B" shows the value is bound, not spliced into the SQL.
    const QString nasty = QStringLiteral("O'Brien's', SiteName = 'hacked' --");
    struct Field {
        const char* key;
        const char* column;
        std::function<void(SettingsModel&, const QString&)> set;
    };
    const Field fields[] = {
        {"CompanyName", "CompanyName", [](SettingsModel& m, const QString& v) { m.company = v; }},
        {"language", "Lang", [](SettingsModel& m, const QString& v) { m.language = v; }},
        {"customlegend", "CustomLegendLabel", [](SettingsModel& m, const QString& v) { m.customLegend = v; }},
        {"dbasepath", "DatabasePath", [](SettingsModel& m, const QString& v) { m.databasePathText = v; }},
        {"DashboardPassword", "DashboardPassword", [](SettingsModel& m, const QString& v) { m.dashboardPassword = v; }},
        {"CustomLabel5", "CustomLabel5", nullptr},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.key);
        // CustomLabel5 has no setter, so its value travels as the label argument; model keys get a
        // null label.
        if (f.set) f.set(model_, nasty);
        ASSERT_TRUE(settings().saveDefaultSetting(QString::fromLatin1(f.key), f.set ? QString() : nasty));
        EXPECT_EQ(stored(QString::fromLatin1(f.column)).toString(), nasty);
        EXPECT_EQ(settings().getDefaultSetting(QString::fromLatin1(f.key)), nasty);
    }
    EXPECT_EQ(stored(QStringLiteral("SiteName")).toString(), QStringLiteral("Site B"));
    EXPECT_TRUE(prompter_.shown().isEmpty());
}

TEST_F(SettingsStoreTest, ANumberThatIsNotANumberIsRefusedAndTheOldValueKept)
{
    model_.loadCellOffset = QStringLiteral("2.5");
    ASSERT_TRUE(settings().saveDefaultSetting(QStringLiteral("calibration_const_C")));
    // Refused values: "8,25" uses a comma decimal, "abc" is no number, and "1e400" overflows a
    // double.
    for (const char* bad : {"8,25", "abc", "1e400"}) {
        SCOPED_TRACE(bad);
        // Clears earlier boxes and expectations so each bad value is checked on its own.
        prompter_.clear();
        model_.loadCellOffset = QString::fromLatin1(bad);
        // The message shows the SQL with its placeholder, not the refused value.
        prompter_.expect(PromptAnswer::Ok, QStringLiteral("field: CalibrationConst_C; sql: UPDATE t_default_settings SET CalibrationConst_C = ?"));
        EXPECT_FALSE(settings().saveDefaultSetting(QStringLiteral("calibration_const_C")));
        EXPECT_TRUE(prompter_.clean());
        EXPECT_DOUBLE_EQ(stored(QStringLiteral("CalibrationConst_C")).toDouble(), 2.5);
    }
    // An empty box clears the setting: reading gives the default again.
    prompter_.clear();
    model_.loadCellOffset.clear();
    // An empty box stores NULL, which reads back as the default "0".
    ASSERT_TRUE(settings().saveDefaultSetting(QStringLiteral("calibration_const_C")));
    EXPECT_TRUE(stored(QStringLiteral("CalibrationConst_C")).isNull());
    EXPECT_EQ(settings().getDefaultSetting(QStringLiteral("calibration_const_C")), QStringLiteral("0"));
}

TEST_F(SettingsStoreTest, UnknownKeysAreReportedAndKeysMatchWithCase)
{
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("field: ; sql: "));
    // "DeviceModel" is the column name, not the key, so the save is refused with an empty field
    // and SQL in the box.
    EXPECT_FALSE(settings().saveDefaultSetting(QStringLiteral("DeviceModel")));
    EXPECT_TRUE(prompter_.clean());
    EXPECT_EQ(findSetting(QStringLiteral("DeviceModel")), nullptr);
    EXPECT_NE(findSetting(QStringLiteral("devicemodel")), nullptr);
}

TEST_F(SettingsStoreTest, AMissingSettingsRowIsInsertedOnSave)
{
    sql(QStringLiteral("DELETE FROM t_default_settings"));
    model_.company = QStringLiteral("Acme");
    // With no row left, the save inserts one; the count stays at exactly one.
    ASSERT_TRUE(settings().saveDefaultSetting(QStringLiteral("CompanyName")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM t_default_settings")).toInt(), 1);
    EXPECT_EQ(settings().getDefaultSetting(QStringLiteral("CompanyName")), QStringLiteral("Acme"));
}

TEST_F(SettingsStoreTest, ASaveThatChangesNoRowIsReported)
{
    // RAISE(IGNORE) makes SQLite skip the row without an error, so the UPDATE succeeds but changes
    // nothing.
    sql(QStringLiteral("CREATE TRIGGER keep_settings BEFORE UPDATE ON t_default_settings BEGIN SELECT RAISE(IGNORE); END"));
    model_.company = QStringLiteral("Acme");
    // The save must notice zero changed rows and add a line saying so after the SQL.
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("field: CompanyName; sql: UPDATE t_default_settings SET CompanyName = ?\nNo settings row was changed."));
    EXPECT_FALSE(settings().saveDefaultSetting(QStringLiteral("CompanyName")));
    EXPECT_TRUE(prompter_.clean());
}

TEST_F(SettingsStoreTest, AFailedReadChecksTheDatabaseOnceThenReports)
{
    model_.boardNum = 3;
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("Error refreshing tables.  Checking Database..."))
        .expect(PromptAnswer::Ok, QStringLiteral("Database has been updated and checked.  Please restart the program to enable the updated functionality."));
    // An unknown key on read counts as a failed read: the first one checks the database, returns
    // an empty string and asks for a restart.
    EXPECT_EQ(settings().getDefaultSetting(QStringLiteral("DeviceModel")), QString());
    EXPECT_TRUE(prompter_.clean()) << prompter_.unexpected().join(QLatin1Char('\n')).toStdString();
    // The first box of the sequence carries the information icon.
    EXPECT_EQ(prompter_.box(0).icon, PromptIcon::Information);
    EXPECT_TRUE(db().dbaseChecked());
    // The restart request quits the program once.
    EXPECT_EQ(host_.quit, 1);

    // A later failure only reports; "BoardNum" returns the board number in use.
    prompter_.clear();
    // Deleting the row makes this read fail too, now after the database was already checked.
    sql(QStringLiteral("DELETE FROM t_default_settings"));
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("Error refreshing tables.  Restart the software and if the problem repeats check that the operating software is installed correctly"));
    // This time there is a single box and no second quit; BoardNum gives the model's boardNum, 3,
    // not a default.
    EXPECT_EQ(settings().getDefaultSetting(QStringLiteral("BoardNum")), QStringLiteral("3"));
    EXPECT_TRUE(prompter_.clean());
    EXPECT_EQ(host_.quit, 1);
}

TEST_F(SettingsStoreTest, TheGripTesterModelTicksTheGripTesterBox)
{
    QList<bool> told;
    QObject::connect(&model_.changes(), &SettingsChanges::gripTesterChanged, [&](bool on) { told << on; });
    model_.defaultDevice = QStringLiteral("GRV-62");
    // Saving a grip-tester model neither sets gripTester nor tells anything.
    ASSERT_TRUE(settings().saveDefaultSetting(QStringLiteral("devicemodel")));
    EXPECT_TRUE(told.isEmpty());
    EXPECT_FALSE(model_.gripTester);
    // Reading it back is what ticks the box, through the setter, so exactly one change (true) is
    // told.
    EXPECT_EQ(settings().getDefaultSetting(QStringLiteral("devicemodel")), QStringLiteral("GRV-62"));
    EXPECT_EQ(told, QList<bool>{true});
    EXPECT_TRUE(model_.gripTester);
    model_.defaultDevice = QStringLiteral("EDG520e");
    ASSERT_TRUE(settings().saveDefaultSetting(QStringLiteral("devicemodel")));
    settings().getDefaultSetting(QStringLiteral("devicemodel"));
    // Saving and reading a model that is not a grip tester tells no further change.
    EXPECT_EQ(told, QList<bool>{true});
}

TEST_F(SettingsStoreTest, TextWhereANumberBelongsGivesTheDefaultAndAClearMessage)
{
    setStored(QStringLiteral("SharpScore"), QStringLiteral("eight"));
    setStored(QStringLiteral("COMPortNum"), QStringLiteral("7,0"));
    // Each bad read shows a box naming the key and its text; for commport the expected text is
    // only the start of the message.
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("The setting \"SharpScore\" holds \"eight\", which is not a number."))
        .expect(PromptAnswer::Ok, QStringLiteral("The setting \"commport\" holds \"7,0\""));
    // SharpScore with bad text reads as an empty string, while commport reads as its default "6".
    EXPECT_EQ(settings().getDefaultSetting(QStringLiteral("SharpScore")), QString());
    EXPECT_EQ(settings().getDefaultSetting(QStringLiteral("commport")), QStringLiteral("6"));
    EXPECT_TRUE(prompter_.clean());
    // Saving a good value repairs it.
    model_.sharpThreshold = 8.0f;
    // Saving a proper value puts a number back in the column, so reading works again.
    ASSERT_TRUE(settings().saveDefaultSetting(QStringLiteral("SharpScore")));
    EXPECT_EQ(settings().getDefaultSetting(QStringLiteral("SharpScore")), QStringLiteral("8.00"));
}

// A setting whose text cannot be stored exactly (a lone surrogate, or U+FFFE
// or U+FFFF, which would read back as U+FFFD) is refused with a message naming
// it; the stored value stays.
TEST_F(SettingsStoreTest, ASettingThatCannotBeStoredExactlyIsRefused)
{
    model_.company = QStringLiteral("Acme");
    // Known good values are stored first, so the refused saves can be shown to leave them
    // untouched.
    ASSERT_TRUE(settings().saveDefaultSetting(QStringLiteral("CompanyName")));
    ASSERT_TRUE(settings().saveDefaultSetting(QStringLiteral("CustomLabel4"), QStringLiteral("Plant")));
    // A lone high surrogate and the two noncharacters, each tried as model text and as label text.
    for (const QChar bad : {QChar(0xDBFF), QChar(0xFFFE), QChar(0xFFFF)}) {
        SCOPED_TRACE(int(bad.unicode()));
        model_.company = QStringLiteral("Acme ") + bad;
        prompter_.clear();
        prompter_.expect(PromptAnswer::Ok, QStringLiteral("The setting \"CompanyName\" was not saved"))
            .expect(PromptAnswer::Ok, QStringLiteral("The setting \"CustomLabel4\" was not saved"));
        EXPECT_FALSE(settings().saveDefaultSetting(QStringLiteral("CompanyName")));
        // The label path is checked with the bad character at the start rather than the end.
        EXPECT_FALSE(settings().saveDefaultSetting(QStringLiteral("CustomLabel4"), bad + QStringLiteral("Plant")));
        EXPECT_TRUE(prompter_.clean()) << prompter_.texts().join(QLatin1Char('\n')).toStdString();
        // Every box explains the refusal and shows no SQL.
        for (const auto& box : prompter_.shown()) {
            EXPECT_TRUE(box.text.contains(QStringLiteral("cannot be stored exactly"))) << box.text.toStdString();
            EXPECT_FALSE(box.text.contains(QStringLiteral("sql:")));
        }
        EXPECT_EQ(stored(QStringLiteral("CompanyName")).toString(), QStringLiteral("Acme"));
        EXPECT_EQ(stored(QStringLiteral("CustomLabel4")).toString(), QStringLiteral("Plant"));
    }
}

// ---- Administrator password ----------------------------------------------------

TEST_F(SettingsStoreTest, ThePasswordIsStoredAsASaltedHash)
{
    // A space and a quote in the password must survive hashing.
    ASSERT_TRUE(settings().setAdminPassword(QStringLiteral("n3w pass'word")));
    const QString s = stored(QStringLiteral("AdminPassword")).toString();
    // The stored text carries the scheme prefix and none of the password itself.
    EXPECT_TRUE(s.startsWith(QStringLiteral("pbkdf2-sha256$"))) << s.toStdString();
    EXPECT_FALSE(s.contains(QStringLiteral("n3w")));
    EXPECT_TRUE(isAdminPasswordHash(s));
    // The model's current hash follows the stored one, and reading the key gives the same hash.
    EXPECT_EQ(model_.curAdminPasswordHash, s);
    EXPECT_EQ(settings().getDefaultSetting(QStringLiteral("AdminPassword")), s);
    EXPECT_TRUE(verifyAdminPassword(QStringLiteral("n3w pass'word"), s));
    // One character short must fail.
    EXPECT_FALSE(verifyAdminPassword(QStringLiteral("n3w pass'wor"), s));
    EXPECT_FALSE(verifyAdminPassword(QStringLiteral("Kel7o"), s));
    // Two hashes of one password differ (salt).
    EXPECT_NE(hashAdminPassword(QStringLiteral("x")), hashAdminPassword(QStringLiteral("x")));
    // Saving the key again keeps the hash as it is.
    ASSERT_TRUE(settings().saveDefaultSetting(QStringLiteral("AdminPassword")));
    // Saving the key writes the model's current hash unchanged, not a fresh hash.
    EXPECT_EQ(stored(QStringLiteral("AdminPassword")).toString(), s);
    EXPECT_TRUE(prompter_.shown().isEmpty());
}

// Whatever is typed is a password, even text in the very shape of a stored
// hash: it is hashed like any other, and typing it again unlocks.
TEST_F(SettingsStoreTest, ATypedPasswordThatLooksLikeAHashIsStillAPassword)
{
    // One real hash of "other" and one hand-made string in the hash format; both pass
    // isAdminPasswordHash.
    const QString lookalikes[] = {hashAdminPassword(QStringLiteral("other")),
                                  QStringLiteral("pbkdf2-sha256$1$c2FsdA==$aGFzaA==")};
    for (const QString& typed : lookalikes) {
        SCOPED_TRACE(typed.toStdString());
        ASSERT_TRUE(isAdminPasswordHash(typed));
        ASSERT_TRUE(settings().setAdminPassword(typed));
        const QString s = stored(QStringLiteral("AdminPassword")).toString();
        // A stored value differing from the typed text shows it was hashed, not kept as a hash.
        EXPECT_NE(s, typed);
        EXPECT_TRUE(verifyAdminPassword(typed, s));
        // For the real lookalike, "other" must not unlock: the stored hash is of the typed text.
        EXPECT_FALSE(verifyAdminPassword(QStringLiteral("other"), s));
    }
    EXPECT_TRUE(prompter_.shown().isEmpty());
}

// Only the password change stores a password; text put straight into the
// settings model is neither stored in the clear nor taken for a hash.
TEST_F(SettingsStoreTest, SavingTheKeyWithTextThatIsNoHashIsRefused)
{
    ASSERT_TRUE(settings().setAdminPassword(QStringLiteral("Good1")));
    const QString before = stored(QStringLiteral("AdminPassword")).toString();
    // Clear text placed straight in the model, bypassing setAdminPassword.
    model_.curAdminPasswordHash = QStringLiteral("typed in the clear");
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("The administrator password was not saved"));
    EXPECT_FALSE(settings().saveDefaultSetting(QStringLiteral("AdminPassword")));
    EXPECT_TRUE(prompter_.clean()) << prompter_.texts().join(QLatin1Char('\n')).toStdString();
    // The refusal box must not echo the clear text.
    EXPECT_FALSE(prompter_.lastBox().text.contains(QStringLiteral("typed in the clear")));
    EXPECT_EQ(stored(QStringLiteral("AdminPassword")).toString(), before);
}

TEST_F(SettingsStoreTest, AnEmptyPasswordMeansTheDefaultFromTheProgramSettings)
{
    // A fresh database stores no password, so reading the key gives an empty string.
    EXPECT_EQ(settings().getDefaultSetting(QStringLiteral("AdminPassword")), QString());
    EXPECT_EQ(defaultAdminPassword(), QStringLiteral("Kel7o"));
    // An empty stored value is checked against the default password, with case.
    EXPECT_TRUE(verifyAdminPassword(QStringLiteral("Kel7o"), QString()));
    EXPECT_FALSE(verifyAdminPassword(QStringLiteral("kel7o"), QString()));
    // The program-settings override replaces the built-in default rather than adding to it;
    // TearDown removes it.
    programSettings()->setValue(QStringLiteral("admin/DefaultPassword"), QStringLiteral("Other1"));
    EXPECT_TRUE(verifyAdminPassword(QStringLiteral("Other1"), QString()));
    EXPECT_FALSE(verifyAdminPassword(QStringLiteral("Kel7o"), QString()));
    EXPECT_TRUE(programSettings()->fileName().endsWith(QStringLiteral("/talvo-edg.conf")))
        << programSettings()->fileName().toStdString();
}

TEST_F(SettingsStoreTest, TheSaveErrorBoxNeverShowsThePassword)
{
    // Without the column the write fails and a box names the field.
    sql(QStringLiteral("ALTER TABLE t_default_settings DROP COLUMN AdminPassword"));
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("field: AdminPassword"));
    EXPECT_FALSE(settings().setAdminPassword(QStringLiteral("TopSecret9")));
    ASSERT_EQ(prompter_.shown().size(), 1);
    const QString text = prompter_.box(0).text;
    // Neither the typed password nor the hash, whose scheme prefix is looked for, may appear in
    // the box.
    EXPECT_FALSE(text.contains(QStringLiteral("TopSecret9")));
    EXPECT_FALSE(text.contains(QStringLiteral("pbkdf2")));
}

TEST_F(SettingsStoreTest, AClearPasswordLeftByAnOlderFileStillWorks)
{
    // A stored value that is no hash is compared as plain text.
    EXPECT_TRUE(verifyAdminPassword(QStringLiteral("old1"), QStringLiteral("old1")));
    EXPECT_FALSE(verifyAdminPassword(QStringLiteral("old2"), QStringLiteral("old1")));
}

} // namespace

namespace {

// Thresholds are kept as whole hundredths, so a score exactly on a threshold
// lies on it (not below, as with a 32-bit 9.1 stored as 910.0001); what an
// older version stored that way reads back as the hundredth it stood for.
TEST_F(SettingsStoreTest, ThresholdsAreWholeHundredthsAndOlderValuesReadRight)
{
    const struct {
        const char* key;
        // Member pointers let one loop cover all three thresholds, with the number and its box
        // text.
        double SettingsModel::*value;
        QString SettingsModel::*text;
    } thresholds[] = {{"SharpScore", &SettingsModel::sharpThreshold, &SettingsModel::sharpScoreText},
                      {"VerySharpScore", &SettingsModel::verySharpThreshold, &SettingsModel::verySharpScoreText},
                      {"ExtremelySharpScore", &SettingsModel::extremelySharpThreshold,
                       &SettingsModel::extremelySharpScoreText}};
    const struct {
        int hundredths;
        QVariant olderStored;   // as a 32-bit product was stored
    } cases[] = {{910, 910.0001}, {750, 750.0}, {815, 814.99994}, {995, 995.00006}, {1, 1.0000001}, {733, 733.00006}};
    for (const auto& t : thresholds) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(t.key) + " " + std::to_string(c.hundredths));
            const QString key = QLatin1String(t.key);
            // For example, 910 hundredths is a score of 9.1.
            const double score = c.hundredths / 100.0;   // a score exactly on the threshold
            model_.*t.value = score;
            ASSERT_TRUE(settings().saveDefaultSetting(key));
            // The key doubles as the column name, which holds for all three thresholds.
            EXPECT_EQ(storedType(key), QStringLiteral("integer"));
            EXPECT_EQ(stored(key).toLongLong(), c.hundredths);

            // Putting the older real in place checks that loading rounds it to the nearest
            // hundredth.
            setStored(key, c.olderStored);
            // Zeroed so the value compared afterwards can only come from the load.
            model_.*t.value = 0;
            settings().loadIntoModel(key);
            EXPECT_GE(score, model_.*t.value);   // on the threshold counts as reaching it
            EXPECT_EQ(model_.*t.value, score);
            // The box text is the two-decimal form, so 9.1 shows as "9.10".
            EXPECT_EQ(model_.*t.text, QString::number(score, 'f', 2));
            EXPECT_EQ(settings().getDefaultSetting(key), QString::number(score, 'f', 2));
        }
    }
}

} // namespace
