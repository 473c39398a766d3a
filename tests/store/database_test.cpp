/*
 * Tests of the store's database layer, run on files in the fixture's working folder: opening the
 * default or a given file, engine settings, the boxes shown for files that cannot be opened,
 * switching files, nested use of one connection, two stores side by side, keys, text comparison,
 * nested transactions and the conversion of stored values. The fixture's prompter_ is told which
 * boxes to expect and how to answer them, and host_ counts each request to browse, quit or exit,
 * so each test checks both what was shown and what the host was asked to do.
 */
#include "store_fixture.h"

using namespace talvo;
using namespace talvo::test;

namespace {

// The two boxes of a failed open, in this order: the error, answered Ok, then the question, whose
// Yes or No decides between browsing and exiting.
const QString kOpenError = QStringLiteral("Error opening database.  Please ensure that the correct database path is available.");
const QString kFindAlternative = QStringLiteral("Do you want to find an alternative file now?");

class DatabaseTest : public StoreTest {};

// Each single quote is doubled, as an SQL string literal needs: "O'Brien" gives "O''Brien" and two
// quotes give four; double quotes are left as they are, and a null string stays null.
TEST(CleanedInputQuotes, DoublesEverySingleQuote)
{
    EXPECT_EQ(cleanedInputQuotes(QStringLiteral("O'Brien")), QStringLiteral("O''Brien"));
    EXPECT_EQ(cleanedInputQuotes(QStringLiteral("''")), QStringLiteral("''''"));
    EXPECT_EQ(cleanedInputQuotes(QStringLiteral("plain \"text\"")), QStringLiteral("plain \"text\""));
    EXPECT_EQ(cleanedInputQuotes(QString()), QString());
}

// The connection that creation left open is released first, so that the open which follows has to
// resolve the empty path itself, to the absolute default name in the working folder.
TEST_F(DatabaseTest, EmptyPathOpensTheDefaultFileOfTheWorkingFolder)
{
    QString error;
    ASSERT_TRUE(createDatabase(path(kDefaultDatabaseName), &error)) << error.toStdString();
    db().releaseDBaseConnection();
    db().setPath(QString());
    ASSERT_TRUE(db().openDBaseConnection());
    EXPECT_EQ(db().handle().databaseName(), QDir(tmp_.path()).absoluteFilePath(kDefaultDatabaseName));
    EXPECT_TRUE(prompter_.shown().isEmpty());
}

// Two opens in a row both succeed, and a close with nothing open, or one more close than there
// were opens, shows no box.
TEST_F(DatabaseTest, OpenIsCheapAndCloseNeverReports)
{
    makeCurrentDatabase();
    db().closeDBaseConnection();  // before any open
    ASSERT_TRUE(db().openDBaseConnection());
    ASSERT_TRUE(db().openDBaseConnection());
    db().closeDBaseConnection();
    db().closeDBaseConnection();
    EXPECT_TRUE(prompter_.shown().isEmpty());
}

TEST_F(DatabaseTest, EngineSettingsAreApplied)
{
    makeCurrentDatabase();
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA synchronous")).toInt(), 2);  // FULL
    // A busy timeout above zero makes a locked file wait rather than fail at once.
    EXPECT_GT(scalar(QStringLiteral("PRAGMA busy_timeout")).toInt(), 0);
}

// Each file that cannot be opened gives the two boxes and is left as it was.
struct BadFile {
    // A null content writes no file at all, while an empty but non-null one writes a file of zero
    // bytes; folder puts a directory at the path instead.
    const char* name;
    QByteArray content;  // null: no file at all
    bool folder = false;
};

TEST_F(DatabaseTest, FilesThatAreNotDatabasesAreReportedAndNeverReplaced)
{
    // The first 1500 bytes of a real database: its header is whole, but the pages after it are cut
    // off.
    QByteArray truncated;
    {
        // A real database cut short after its header.
        const QString full = path(QStringLiteral("full.tlv"));
        ASSERT_TRUE(createDatabase(full));
        db().releaseDBaseConnection();
        QFile f(full);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        truncated = f.read(1500);
    }
    const BadFile cases[] = {
        {"missing.tlv", QByteArray()},
        {"empty.tlv", QByteArray("")},
        {"text.tlv", QByteArray("DatabasePath=this is not a database\r\n")},
        {"truncated.tlv", truncated},
        {"folder.tlv", QByteArray(), true},
    };
    // Each case must fail to open, showing the two boxes; answering No makes the host exit once
    // and never quit.
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        const QString p = path(QString::fromLatin1(c.name));
        if (c.folder) QDir().mkpath(p);
        else if (!c.content.isNull()) {
            QFile f(p);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        db().setPath(p);
        prompter_.clear();
        host_.clear();
        prompter_.expect(PromptAnswer::Ok, kOpenError).expect(PromptAnswer::No, kFindAlternative);
        EXPECT_FALSE(db().openDBaseConnection());
        EXPECT_TRUE(prompter_.clean()) << prompter_.unexpected().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(host_.exitNow, 1);
        EXPECT_EQ(host_.quit, 0);
        // The box names the file and why.
        ASSERT_GE(prompter_.shown().size(), 1);
        EXPECT_TRUE(prompter_.box(0).text.startsWith(kOpenError + QStringLiteral("\n\n")));
        EXPECT_TRUE(prompter_.box(0).text.contains(p));
        // A folder has no bytes to compare, and a missing file must still be missing afterwards.
        if (c.folder) continue;
        if (c.content.isNull()) {
            EXPECT_FALSE(QFile::exists(p)) << "a missing file must not be created";
        } else {
            QFile f(p);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), c.content) << "the file must be left as it was";
        }
    }
}

TEST_F(DatabaseTest, YesToFindAnotherFileBrowsesThenQuits)
{
    db().setPath(path(QStringLiteral("gone.tlv")));
    // Yes makes the host browse once and then quit, with no immediate exit.
    prompter_.expect(PromptAnswer::Ok, kOpenError).expect(PromptAnswer::Yes, kFindAlternative);
    EXPECT_FALSE(db().openDBaseConnection());
    EXPECT_TRUE(prompter_.clean());
    EXPECT_EQ(host_.browse, 1);
    EXPECT_EQ(host_.quit, 1);
    EXPECT_EQ(host_.exitNow, 0);
}

TEST_F(DatabaseTest, ChangingThePathSwitchesFiles)
{
    const QString a = makeCurrentDatabase(QStringLiteral("a.tlv"));
    const QString b = makeCurrentDatabase(QStringLiteral("b.tlv"));
    db().setPath(a);
    // The row written to a is not seen through b, and it is found again once the path goes back to
    // a.
    sql(QStringLiteral("INSERT INTO t_KnifeTests (KnifeID) VALUES (?)"), {QStringLiteral("in a")});
    db().setPath(b);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM t_KnifeTests")).toInt(), 0);
    db().setPath(a);
    EXPECT_EQ(scalar(QStringLiteral("SELECT KnifeID FROM t_KnifeTests")).toString(), QStringLiteral("in a"));
}

TEST_F(DatabaseTest, AnOuterQueryKeepsReadingAcrossNestedOperations)
{
    makeCurrentDatabase();
    for (int i = 0; i < 5; ++i) sql(QStringLiteral("INSERT INTO t_KnifeTests (Score) VALUES (?)"), {i});
    ASSERT_TRUE(db().openDBaseConnection());
    QSqlQuery outer = db().selectBound(QStringLiteral("SELECT TestID FROM t_KnifeTests ORDER BY TestID"));
    int rows = 0;
    // The nested open, write and close run on the same connection while outer is still being read,
    // and all five rows are still read; each Score goes from i to i + 10, so the lowest Score
    // becomes 10.
    while (outer.next()) {
        ++rows;
        // A nested operation opens, writes and closes.
        ASSERT_TRUE(db().openDBaseConnection());
        ASSERT_TRUE(db().execBound(QStringLiteral("UPDATE t_KnifeTests SET Score = Score + 10 WHERE TestID = ?"),
                              {outer.value(0)}));
        db().closeDBaseConnection();
    }
    EXPECT_EQ(rows, 5);
    // The outer query is reset before the last check, so that it no longer holds the file.
    outer = QSqlQuery();
    EXPECT_EQ(scalar(QStringLiteral("SELECT min(Score) FROM t_KnifeTests")).toInt(), 10);
}

// Nothing of one store is shared with another: each has its own connection,
// path and once-only check.
TEST_F(DatabaseTest, TwoStoresWorkSideBySide)
{
    const QString a = makeCurrentDatabase(QStringLiteral("a.tlv"));
    const QString b = path(QStringLiteral("b.tlv"));
    ASSERT_TRUE(createDatabase(b));
    SettingsModel otherModel;
    RecordingStoreHost otherHost;
    Store other(otherModel, services(), otherHost);
    other.database().setPath(b);
    ASSERT_TRUE(other.database().openDBaseConnection());
    sql(QStringLiteral("INSERT INTO t_KnifeTests (KnifeID) VALUES ('in a')"));
    ASSERT_TRUE(other.database().execBound(QStringLiteral("INSERT INTO t_KnifeTests (KnifeID) VALUES ('in b')")));
    // group_concat shows that each file holds only its own row.
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(KnifeID) FROM t_KnifeTests")).toString(), QStringLiteral("in a"));
    QSqlQuery q = other.database().selectBound(QStringLiteral("SELECT group_concat(KnifeID) FROM t_KnifeTests"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("in b"));
    q = QSqlQuery();
    EXPECT_EQ(db().path(), a);
    EXPECT_NE(db().handle().connectionName(), other.database().handle().connectionName());

    otherModel.company = QStringLiteral("Other");
    ASSERT_TRUE(other.settings().saveDefaultSetting(QStringLiteral("CompanyName")));
    EXPECT_EQ(settings().getDefaultSetting(QStringLiteral("CompanyName")), QString());
    // A lookup of an unknown key on the other store shows boxes that allowUnexpected lets through;
    // only that store becomes checked, and only its host is asked to quit.
    prompter_.allowUnexpected();
    other.settings().getDefaultSetting(QStringLiteral("no such key"));
    EXPECT_TRUE(other.database().dbaseChecked());
    EXPECT_FALSE(db().dbaseChecked());
    EXPECT_EQ(otherHost.quit, 1);
    EXPECT_EQ(host_.quit, 0);
}

TEST_F(DatabaseTest, KeysAreNeverReused)
{
    makeCurrentDatabase();
    // The rows get keys 1 and 2; once 2 is deleted, the next row gets 3, not 2 again, so the
    // highest key is 3.
    sql(QStringLiteral("INSERT INTO t_KnifeTests (Score) VALUES (1)"));
    sql(QStringLiteral("INSERT INTO t_KnifeTests (Score) VALUES (2)"));
    sql(QStringLiteral("DELETE FROM t_KnifeTests WHERE TestID = 2"));
    sql(QStringLiteral("INSERT INTO t_KnifeTests (Score) VALUES (3)"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT max(TestID) FROM t_KnifeTests")).toInt(), 3);
}

TEST_F(DatabaseTest, TextComparesWithoutCase)
{
    makeCurrentDatabase();
    sql(QStringLiteral("INSERT INTO t_KnifeTests (KnifeID) VALUES (?)"), {QStringLiteral("Blade A")});
    // "BLADE a" matches the stored "Blade A".
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM t_KnifeTests WHERE KnifeID = ?"), {QStringLiteral("BLADE a")}).toInt(), 1);
}

TEST_F(DatabaseTest, TransactionsRollBackUnlessCommitted)
{
    makeCurrentDatabase();
    ASSERT_TRUE(db().openDBaseConnection());
    {
        // Without a commit, the transaction is rolled back at the end of its scope, so nothing has
        // been added.
        DbTransaction tx(db());
        ASSERT_TRUE(tx.active());
        ASSERT_TRUE(db().execBound(QStringLiteral("INSERT INTO t_KnifeTests (Score) VALUES (1)")));
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM t_KnifeTests")).toInt(), 0);
    {
        DbTransaction outer(db());
        {
            DbTransaction inner(db());  // joins the outer one
            ASSERT_TRUE(db().execBound(QStringLiteral("INSERT INTO t_KnifeTests (Score) VALUES (1)")));
            EXPECT_TRUE(inner.commit());
        }
        // Only the outer commit writes the row, so one row is found after it.
        EXPECT_TRUE(outer.commit());
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM t_KnifeTests")).toInt(), 1);
}

TEST(StoredValues, NumbersAndDatesConvertAtTheEdges)
{
    // Whole numbers and trimmed text both convert; a decimal comma, letters, a null value or an
    // empty string give no number.
    EXPECT_EQ(storedNumber(QVariant(qlonglong(850))), 850.0);
    EXPECT_EQ(storedNumber(QVariant(QStringLiteral(" 8.25 "))), 8.25);
    EXPECT_FALSE(storedNumber(QVariant(QStringLiteral("8,25"))));
    EXPECT_FALSE(storedNumber(QVariant(QStringLiteral("abc"))));
    EXPECT_FALSE(storedNumber(QVariant()));
    EXPECT_FALSE(storedNumber(QVariant(QString())));
    // Dates and times are stored as zero-padded ISO text, and a date written in another format
    // reads back as invalid.
    EXPECT_EQ(toStoredDate(QDate(2026, 3, 4)), QStringLiteral("2026-03-04"));
    EXPECT_EQ(toStoredTime(QTime(7, 5, 9)), QStringLiteral("07:05:09"));
    EXPECT_EQ(storedDate(QStringLiteral("2026-03-04")), QDate(2026, 3, 4));
    EXPECT_EQ(storedTime(QStringLiteral("07:05:09")), QTime(7, 5, 9));
    EXPECT_FALSE(storedDate(QStringLiteral("03/04/2026")).isValid());
}

} // namespace
