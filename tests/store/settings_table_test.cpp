// The one settings table drives the schema of the settings row, reading and
// saving by key and the start-up load: every key has its column, its default
// and the model member it fills, and loading converts as the start-up does.

#include "store_fixture.h"

#include "common/text_conversion.h"

#include <QSet>

#include <cmath>
#include <functional>
#include <stdexcept>

using namespace talvo;
using namespace talvo::test;

namespace {

// Every test here starts on a database in the current schema. setStored then writes one column of
// the settings row straight through SQL, bypassing the table's save path, so each load reads
// exactly the value a case put there.
class SettingsTableTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // Runs after StoreTest::SetUp so that the fixture's services exist before the current
        // database is made.
        makeCurrentDatabase();
    }
    void setStored(const QString& column, const QVariant& v)
    {
        // The UPDATE has no WHERE clause, so every row of t_default_settings gets the value. The
        // column name is spliced in with arg and must be one of the table's own columns. The value
        // is bound, so a null QVariant is stored as SQL NULL.
        sql(QStringLiteral("UPDATE t_default_settings SET %1 = ?").arg(column), {v});
    }
};

// A plain TEST with no fixture and no database, checking the definitions by themselves.
TEST(SettingsTable, EveryKeyHasItsColumnItsDefaultAndItsMember)
{
    QSet<QString> keys, columns;
    for (const SettingDefinition& d : settingDefinitions()) {
        SCOPED_TRACE(QString(d.column).toStdString());
        EXPECT_FALSE(d.column.isEmpty());
        EXPECT_FALSE(d.sqlType.isEmpty());
        // Columns are compared in lower case because SQL column names ignore case, so "Plant" and
        // "plant" would be the same column.
        EXPECT_FALSE(columns.contains(QString(d.column).toLower())) << "a column named twice";
        columns.insert(QString(d.column).toLower());
        // Together with the unique-column check, this allows at most one entry without a key.
        if (d.key.isEmpty()) {
            // Only the TestType column has no key, and nothing reads or writes it.
            EXPECT_EQ(d.column, QLatin1String("TestType"));
            EXPECT_EQ(d.save, nullptr);
            EXPECT_EQ(d.load, nullptr);
            continue;
        }
        EXPECT_FALSE(keys.contains(d.key)) << "a key named twice";
        keys.insert(d.key);
        // The lookup must return this very entry by address, so a key always resolves to one
        // definition.
        EXPECT_EQ(findSetting(d.key), &d);
        // A null or empty value reads as the key's default.
        EXPECT_EQ(settingText(d, QVariant()), QString(d.readDefault));
        EXPECT_EQ(settingText(d, QString(QLatin1String(""))), QString(d.readDefault));
        // Numbers go with number columns, and only there.
        const bool numberReading = d.reading == SettingReading::Number || d.reading == SettingReading::Threshold
                                   || d.reading == SettingReading::ZeroIsDefault;
        EXPECT_EQ(d.numeric(), numberReading);
        // Saving has a source and loading a member, except where the key says otherwise.
        const bool neverWritten = d.key == QLatin1String("maxtrav") || d.key == QLatin1String("mintrav");
        // maxtrav and mintrav have no save, but the load cases further down show that both still
        // fill members.
        EXPECT_EQ(d.save == nullptr, neverWritten);
        // Only the version key has no load.
        EXPECT_EQ(d.load == nullptr, d.key == kVersionKey) << "the version is the schema's own";
    }
    EXPECT_EQ(settingDefinitions().front().key, kVersionKey);
    // TestType, the only entry without a key, is not counted.
    EXPECT_EQ(keys.size(), 43);
}

// The columns of the settings row are the table's, in its order, with its type
// words and defaults: in a new file and after an upgrade of an old one.
TEST_F(SettingsTableTest, TheTableIsTheSchemaOfTheSettingsRow)
{
    const QString base = makeBaseDatabase();
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("Database updated."));
    schema().updateDatabase(false);
    ASSERT_TRUE(prompter_.clean()) << prompter_.texts().join(QLatin1Char('\n')).toStdString();
    // A fresh current-schema file is made as well, and both files must end up with the same column
    // list.
    const QString current = makeCurrentDatabase(QStringLiteral("new.tlv"));
    for (const QString& file : {base, current}) {
        SCOPED_TRACE(file.toStdString());
        db().setPath(file);
        QStringList got;
        for (const QString& row : column(QStringLiteral("SELECT name || '|' || type || '|' || ifnull(dflt_value, '') "
                                                        "FROM pragma_table_info('t_default_settings') ORDER BY cid")))
            got << row;
        // The id column comes first and is not one of the table's definitions.
        QStringList want{QStringLiteral("default_settings_id|INTEGER|")};
        for (const SettingDefinition& d : settingDefinitions()) {
            QString dflt = d.columnDefault;
            // Text defaults appear quoted in the schema and number defaults bare, except that
            // CustomLabel columns are quoted even when numeric() is true. For example, a text
            // default Metric is expected as 'Metric', while a numeric default 6 stays 6.
            if (!dflt.isEmpty() && (!d.numeric() || d.column.startsWith(QLatin1String("CustomLabel"))))
                dflt = QLatin1Char('\'') + dflt + QLatin1Char('\'');
            // Expected form per column: "column|type|default", for example
            // "COMPortNum|<sqlType>|6".
            want << QStringLiteral("%1|%2|%3").arg(QString(d.column), QString(d.sqlType), dflt);
        }
        // (the engine writes the INTEGER keyword in capitals; the rest as sent)
        EXPECT_EQ(got.join(QLatin1Char('\n')).toLower().toStdString(),
                  want.join(QLatin1Char('\n')).toLower().toStdString());
    }
}

// What loading a key puts into the settings model, for a stored value; a text
// that does not convert throws ConversionError, as at start-up.
struct LoadCase {
    // The setting key, which can differ from its column: commport is stored in COMPortNum.
    const char* key;
    // Written to the column as is; a null QVariant becomes SQL NULL.
    QVariant stored;
    std::function<bool(const SettingsModel&)> holds;  // nullptr: ConversionError
};

TEST_F(SettingsTableTest, LoadingConvertsEveryKeyAsTheStartUpDoes)
{
    using M = SettingsModel;
    const QVariant null;
    // Each case stores a value, loads the key into an empty model and checks the members. Stored
    // numbers can be scaled: SharpScore 850 gives a threshold of 8.5 and the text "8.50", and 975
    // gives 9.75. A stored 0 falls back to the key's default (8.00 for SharpScore, 9.00 for
    // VerySharpScore), whereas null throws for SharpScore, AutoSave and AcceptLimitHigh. commport
    // 70000 and chart 3 are out of range and throw.
    const LoadCase cases[] = {
        {"devicemodel", "EDG520e",
         [](const M& m) { return m.curDeviceModel == u"EDG520e" && m.defaultDevice.isEmpty(); }},
        {"BoardNum", 2, [](const M& m) { return m.boardNum == 2; }},
        {"BoardNum", 2.5, [](const M& m) { return m.boardNum == 2; }},  // halves to even
        {"commport", 7, [](const M& m) { return m.commPortNum == 7; }},
        {"commport", null, [](const M& m) { return m.commPortNum == 6; }},
        {"commport", 70000, nullptr},
        {"AcceptRejectMode", 1, [](const M& m) { return m.acceptRejectMode; }},
        {"AcceptRejectMode", 2, [](const M& m) { return m.acceptRejectMode; }},
        {"AcceptRejectMode", 0, [](const M& m) { return !m.acceptRejectMode; }},
        {"AcceptRejectMode", 3, nullptr},
        {"AcceptRejectMode", null, [](const M& m) { return !m.acceptRejectMode; }},  // "Standard": off
        {"AutoSave", 1, [](const M& m) { return m.autoSave; }},
        {"AutoSave", null, nullptr},
        {"AutoUploadData", 0, [](const M& m) { return !m.autoUploadData; }},
        {"AskBeforeUploading", 1, [](const M& m) { return m.askBeforeUploading; }},
        {"ShowMinMaxScore", 1, [](const M& m) { return m.showMinMaxScore; }},
        {"EnableEditLists", 0, [](const M& m) { return !m.enableEditLists; }},
        {"GraphZeroLeft", 1, [](const M& m) { return m.chartZeroLeft; }},
        {"DisplayUnits", null, [](const M& m) { return m.displayUnits == u"Metric"; }},
        {"DisplayUnits", "Imperial", [](const M& m) { return m.displayUnits == u"Imperial"; }},
        {"TestDuration", 0, [](const M& m) { return m.gripTestDuration == u"10"; }},
        {"SampleRate", 12.5, [](const M& m) { return m.sampleFreq == u"12.5"; }},
        {"ScoreType", "", [](const M& m) { return m.curScoreType == u"Average" && m.scoreType == u"Average"; }},
        {"ScoreType", "Peak", [](const M& m) { return m.curScoreType == u"Peak" && m.scoreType == u"Peak"; }},
        {"AcceptLimitHigh", 7.5, [](const M& m) { return m.acceptLimit == 7.5f && m.acceptabilityLimit == u"7.5"; }},
        {"AcceptLimitHigh", null, nullptr},
        {"SharpScore", 850, [](const M& m) { return m.sharpThreshold == 8.5f && m.sharpScoreText == u"8.50"; }},
        {"SharpScore", 0, [](const M& m) { return m.sharpThreshold == 8.0f && m.sharpScoreText == u"8.00"; }},
        {"SharpScore", null, nullptr},
        {"VerySharpScore", 0,
         [](const M& m) { return m.verySharpThreshold == 9.0f && m.verySharpScoreText == u"9.00"; }},
        {"ExtremelySharpScore", 975,
         [](const M& m) { return m.extremelySharpThreshold == 9.75f && m.extremelySharpScoreText == u"9.75"; }},
        {"maxtrav", null, [](const M& m) { return m.maxTrav == 250; }},
        {"maxtrav", 240, [](const M& m) { return m.maxTrav == 240; }},
        {"mintrav", 12, [](const M& m) { return m.minTrav == 30; }},  // never below 30
        {"mintrav", 45, [](const M& m) { return m.minTrav == 45; }},
        {"calibration_const_m", 2.5, [](const M& m) { return m.loadCellGainValue == 2.5f; }},
        {"calibration_const_m", null, [](const M& m) { return m.loadCellGainValue == 1.0f; }},
        {"calibration_const_C", -0.25, [](const M& m) { return m.loadCellOffsetValue == -0.25f; }},
        {"chart", 0, [](const M& m) { return m.defaultChart == u"Raw Data" && m.defaultChartTab == 0; }},
        {"chart", 1, [](const M& m) { return m.defaultChart == u"Clean Data" && m.defaultChartTab == 1; }},
        {"chart", -1, [](const M& m) { return m.defaultChart.isEmpty() && m.defaultChartTab == 2; }},
        {"chart", "Score", [](const M& m) { return m.defaultChart == u"Score" && m.defaultChartTab == 2; }},
        {"chart", 3, nullptr},
        {"language", "FR-French", [](const M& m) { return m.language == u"FR-French"; }},
        {"customlegend", null, [](const M& m) { return m.customLegend == u"Test ID"; }},
        {"plant", "Plant 3", [](const M& m) { return m.plantName == u"Plant 3"; }},
        {"dbasepath", "/d/k.tlv", [](const M& m) { return m.databasePathText == u"/d/k.tlv"; }},
        {"CompanyName", "Acme", [](const M& m) { return m.company == u"Acme"; }},
        {"SiteName", "North", [](const M& m) { return m.site == u"North"; }},
        {"AdminPassword", "", [](const M& m) { return m.curAdminPasswordHash.isEmpty(); }},
        {"DashboardUsername", "plant7", [](const M& m) { return m.dashboardUsername == u"plant7"; }},
        {"DashboardPassword", "pw", [](const M& m) { return m.dashboardPassword == u"pw"; }},
        {"ListColumnOrder", "0,2,1", [](const M& m) { return m.columnOrderText == u"0,2,1"; }},
        {"CustomLabel1", "Task", [](const M& m) { return m.customLabels[0] == u"Task"; }},
        {"CustomLabel5", "Trouble", [](const M& m) { return m.customLabels[4] == u"Trouble"; }},
        {"CustomLabel9", "Referred", [](const M& m) { return m.customLabels[8] == u"Referred"; }},
    };
    QSet<QString> covered;
    for (const LoadCase& c : cases) {
        const QString key = QString::fromLatin1(c.key);
        SCOPED_TRACE(key.toStdString() + " = " + c.stored.toString().toStdString());
        covered.insert(key);
        const SettingDefinition* d = findSetting(key);
        ASSERT_NE(d, nullptr);
        // Uses d->column rather than the key because the two names can differ.
        setStored(d->column, c.stored);
        // A fresh model, so that a member left over from an earlier case cannot make holds pass.
        model_ = SettingsModel();
        if (c.holds) {
            EXPECT_NO_THROW(settings().loadIntoModel(key));
            EXPECT_TRUE(c.holds(model_));
        } else {
            EXPECT_THROW(settings().loadIntoModel(key), ConversionError);
        }
    }
    // Across all cases no box may appear; a value that does not convert throws rather than
    // prompting.
    EXPECT_TRUE(prompter_.shown().isEmpty()) << prompter_.texts().join(QLatin1Char('\n')).toStdString();
    for (const SettingDefinition& d : settingDefinitions()) {
        if (d.load && !d.key.startsWith(QLatin1String("CustomLabel"))) {
            EXPECT_TRUE(covered.contains(d.key)) << "no case for " << QString(d.key).toStdString();
        }
    }
}

TEST_F(SettingsTableTest, AFailedLoadKeepsTheMemberAndAKeyWithoutMemberIsRefused)
{
    // A non-default value is preset first, so the test can show that a load which throws (null
    // SharpScore) assigns nothing to the members.
    model_.sharpThreshold = 8.25f;
    model_.sharpScoreText = QStringLiteral("8.25");
    setStored(QStringLiteral("SharpScore"), QVariant());
    EXPECT_THROW(settings().loadIntoModel(QStringLiteral("SharpScore")), ConversionError);
    EXPECT_EQ(model_.sharpThreshold, 8.25f);
    EXPECT_EQ(model_.sharpScoreText, QStringLiteral("8.25"));

    EXPECT_THROW(settings().loadIntoModel(QStringLiteral("UpdatedByVersion")), std::invalid_argument);
    EXPECT_THROW(settings().loadIntoModel(QStringLiteral("DeviceModel")), std::invalid_argument);
    EXPECT_TRUE(prompter_.shown().isEmpty()) << "nothing is read for a key that fills no member";

    // Reading through the load keeps the reading's own boxes and checks.
    setStored(QStringLiteral("COMPortNum"), QStringLiteral("7,0"));
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("The setting \"commport\" holds \"7,0\""));
    settings().loadIntoModel(QStringLiteral("commport"));
    EXPECT_TRUE(prompter_.clean());
    EXPECT_EQ(model_.commPortNum, 6);
}

} // namespace
