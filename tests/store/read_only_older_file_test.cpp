#include "store_fixture.h"

#include "store/schema_steps.h"
#include "store/settings_table.h"

using namespace talvo;
using namespace talvo::test;

namespace {

const QString kReadOnlyMessage = QStringLiteral("The database is read-only");

// An older version's file that can only be read is read as the upgrade would
// leave it (its columns, settings and pick lists), and settings saved
// meanwhile hold for the session without a write.
class ReadOnlyOlderFileTest : public StoreTest {
protected:
    // An older file (the base layout: no upgrade columns, no pick lists, a
    // settings row of its key only) with four tests, and a copy of it brought up to date by the
    // upgrade.
    void makeOlderFileAndItsUpgrade()
    {
        older_ = makeBaseDatabase();
        // Values for the pick lists: repeated, with blanks at the end, empty, null.
        sql(QStringLiteral("INSERT INTO t_KnifeTests (TestRef, TestDate, PersonID, KnifeID, TaskID, Score) VALUES "
                           "('Sharpness', '2025-03-05', 'Ann', 'K2', 'Boning', 8.5), "
                           "('Sharpness', '2025-03-06', 'Bob  ', 'K1', '', 9), "
                           "('Sharpness', '2025-03-07', 'Ann', 'K1 ', NULL, 7), "
                           "('Wear', '2025-03-08', 'Cy', 'K3', 'Trim', 6)"));
        db().releaseDBaseConnection();
        upgraded_ = path(QStringLiteral("upgraded.tlv"));
        ASSERT_TRUE(QFile::copy(older_, upgraded_));
        db().setPath(upgraded_);
        prompter_.expect(PromptAnswer::Ok, QStringLiteral("Database updated."));
        schema().updateDatabase(true);
        schema().removeNullValues();
        ASSERT_TRUE(prompter_.clean()) << prompter_.texts().join(QLatin1Char('\n')).toStdString();
        db().releaseDBaseConnection();
        prompter_.clear();
    }
    // Opens the file read-only, with its one message.
    void openReadOnly(const QString& file)
    {
        db().setPath(file);
        ASSERT_TRUE(makeReadOnly(file, false));
        prompter_.expect(PromptAnswer::Ok, kReadOnlyMessage);
        ASSERT_TRUE(db().openDBaseConnection());
        ASSERT_TRUE(db().readOnly());
        ASSERT_TRUE(prompter_.clean()) << prompter_.texts().join(QLatin1Char('\n')).toStdString();
        prompter_.clear();
    }
    // Every setting by key, and the upgrade's columns of the test, as read.
    QMap<QString, QString> readEverything()
    {
        QMap<QString, QString> out;
        for (const SettingDefinition& d : settingDefinitions())
            if (!d.key.isEmpty() && d.key != kVersionKey)
                out.insert(QString(d.key), settings().getDefaultSetting(QString(d.key)));
        for (const AddedColumn& c : kAddedTestColumns)
            out.insert(QString(c.name),
                       column(QStringLiteral("SELECT %1 FROM t_KnifeTests ORDER BY TestID").arg(c.name)).join(QLatin1Char('|')));
        out.insert(QStringLiteral("PersonID"),
                   column(QStringLiteral("SELECT PersonID FROM t_KnifeTests ORDER BY TestID")).join(QLatin1Char('|')));
        for (const PickListTable& t : pickListTables())
            out.insert(QLatin1String(t.table),
                       column(QStringLiteral("SELECT %1 || ':' || %2 || ':' || coalesce(%3, '-') FROM %4 ORDER BY %1")
                                  .arg(listIdColumn(t), listValueColumn(t), listDescriptionColumn(t),
                                       QLatin1String(t.table)))
                           .join(QLatin1Char('|')));
        return out;
    }

    QString older_, upgraded_;
};

TEST_F(ReadOnlyOlderFileTest, ColumnsTheFileLacksReadAsTheUpgradeFillsThem)
{
    makeOlderFileAndItsUpgrade();
    db().setPath(upgraded_);
    const QMap<QString, QString> afterUpgrade = readEverything();
    db().releaseDBaseConnection();
    ASSERT_TRUE(prompter_.shown().isEmpty()) << prompter_.texts().join(QLatin1Char('\n')).toStdString();
    // Spot checks that the comparison means something.
    EXPECT_EQ(afterUpgrade.value(QStringLiteral("customlegend")), QStringLiteral("Test ID"));
    EXPECT_EQ(afterUpgrade.value(QStringLiteral("CustomLabel4")), QStringLiteral("CustomLabel4"));
    EXPECT_EQ(afterUpgrade.value(QStringLiteral("SharpScore")), QStringLiteral("8.00"));
    EXPECT_EQ(afterUpgrade.value(QStringLiteral("LastExportDate")).section(QLatin1Char('|'), 0, 0), QStringLiteral("1899-12-30"));
    EXPECT_EQ(afterUpgrade.value(QStringLiteral("t_blade")), QStringLiteral("1:K1:-|2:K2:-|3:K3:-"));
    EXPECT_EQ(afterUpgrade.value(QStringLiteral("t_custom1")), QStringLiteral("1:Boning:-|2:Trim:-"));

    const QByteArray before = fileBytes(older_);
    openReadOnly(older_);
    EXPECT_EQ(readEverything(), afterUpgrade);
    EXPECT_TRUE(prompter_.shown().isEmpty()) << prompter_.texts().join(QLatin1Char('\n')).toStdString();
    db().releaseDBaseConnection();
    EXPECT_EQ(fileBytes(older_), before);
}

// Writing through what stands in for the missing columns is refused as any
// write to the read-only file is, in the same plain words.
TEST_F(ReadOnlyOlderFileTest, WritesToAnOlderReadOnlyFileAreRefusedAsReadOnly)
{
    makeOlderFileAndItsUpgrade();
    openReadOnly(older_);
    for (const char* statement : {"UPDATE t_KnifeTests SET IgnorePeak = 'Yes'", "DELETE FROM t_KnifeTests",
                                  "INSERT INTO t_KnifeTests (TestRef) VALUES ('Wear')",
                                  "UPDATE t_default_settings SET Lang = 'FR-French'",
                                  "INSERT INTO t_person (person_value) VALUES ('Zed')"}) {
        SCOPED_TRACE(statement);
        QString error;
        EXPECT_FALSE(db().execBound(QLatin1String(statement), {}, &error));
        EXPECT_EQ(db().lastFault(), StorageFault::ReadOnly) << error.toStdString();
        EXPECT_EQ(error, QStringLiteral("the database is read-only"));
    }
}

// A setting saved while the file can only be read (the start stores some back,
// the exit the column order): nothing is tried or shown, and the value is
// read back for the rest of the session, until another file is opened.
TEST_F(ReadOnlyOlderFileTest, SettingsSavedOnAReadOnlyFileHoldForTheSessionWithoutAWrite)
{
    makeOlderFileAndItsUpgrade();
    for (const QString& file : {older_, upgraded_}) {
        SCOPED_TRACE(file.toStdString());
        const QByteArray before = fileBytes(file);
        openReadOnly(file);
        model_.language = QStringLiteral("FR-French");
        model_.columnOrderText = QStringLiteral("0,3,2,1");
        model_.sharpThreshold = 8.5;
        for (const char* key : {"language", "ListColumnOrder", "SharpScore"}) {
            EXPECT_TRUE(settings().saveDefaultSetting(QLatin1String(key))) << key;
            // A write tried would have met the read-only file.
            EXPECT_NE(db().lastFault(), StorageFault::ReadOnly) << key;
        }
        EXPECT_EQ(settings().getDefaultSetting(QStringLiteral("language")), QStringLiteral("FR-French"));
        EXPECT_EQ(settings().getDefaultSetting(QStringLiteral("ListColumnOrder")), QStringLiteral("0,3,2,1"));
        EXPECT_EQ(settings().getDefaultSetting(QStringLiteral("SharpScore")), QStringLiteral("8.50"));
        EXPECT_TRUE(prompter_.shown().isEmpty()) << prompter_.texts().join(QLatin1Char('\n')).toStdString();
        db().releaseDBaseConnection();
        EXPECT_EQ(fileBytes(file), before);
        unlockAll();

        // Another file: its own settings again.
        makeCurrentDatabase(QStringLiteral("other.tlv"));
        EXPECT_EQ(settings().getDefaultSetting(QStringLiteral("language")), QString());
        db().releaseDBaseConnection();
        QFile::remove(path(QStringLiteral("other.tlv")));
    }
}

} // namespace
