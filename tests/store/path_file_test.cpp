#include "store_fixture.h"

using namespace talvo;
using namespace talvo::test;

namespace {

class PathFileTest : public StoreTest {
protected:
    void writePathFile(const QByteArray& content)
    {
        QFile f(PathFile::filePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QByteArray pathFileContent()
    {
        QFile f(PathFile::filePath());
        if (!f.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
        return f.readAll();
    }
    QString defaultDb() const { return QDir(tmp_.path()).absoluteFilePath(kDefaultDatabaseName); }
};

TEST_F(PathFileTest, TheFileIsInTheWorkingFolder)
{
    EXPECT_EQ(PathFile::filePath(), QDir(tmp_.path()).absoluteFilePath(QStringLiteral("config.dat")));
}

// The forms a path file can take, and what reading it leaves behind.
TEST_F(PathFileTest, ReadsEveryFormOfThePathFile)
{
    const QString shown = model_.databasePathText;  // what the settings window shows before
    struct Case {
        const char* name;
        QByteArray content;
        QString expectedPath;          // DBasePath afterwards
        QByteArray expectedFile;       // the path file afterwards
        QString expectedShown;         // settings model's databasePathText
    };
    const QString other = path(QStringLiteral("other dir/my data.tlv "));  // trailing blank kept
    const QByteArray def = "DatabasePath=" + defaultDb().toUtf8() + "\r\n";
    const Case cases[] = {
        {"path line", "DatabasePath=" + other.toUtf8() + "\r\n", other, "DatabasePath=" + other.toUtf8() + "\r\n", other},
        {"path line without line end", "DatabasePath=" + other.toUtf8(), other, "DatabasePath=" + other.toUtf8() + "\r\n", other},
        {"other lines first", "# comment\r\nfoo=bar\nDatabasePath=" + other.toUtf8() + "\r\nDatabasePath=/second\r\n", other,
         "DatabasePath=" + other.toUtf8() + "\r\n", other},
        {"empty path", "DatabasePath=\r\n", defaultDb(), def, shown},
        {"wrong case", "databasepath=/x/y.tlv\r\n", defaultDb(), def, shown},
        {"no path line", "hello\r\n", defaultDb(), def, shown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().setPath(QString());
        model_.databasePathText = shown;
        writePathFile(c.content);
        EXPECT_TRUE(pathFile().readConfigFile());
        EXPECT_EQ(db().path(), c.expectedPath);
        EXPECT_EQ(pathFileContent(), c.expectedFile);
        EXPECT_EQ(model_.databasePathText, c.expectedShown);
    }
    EXPECT_TRUE(prompter_.shown().isEmpty());
    EXPECT_FALSE(QFile::exists(defaultDb())) << "a path file means this is no fresh machine";
}

TEST_F(PathFileTest, AZeroByteFileIsDeletedAndThePathKept)
{
    writePathFile(QByteArray());
    db().setPath(QString());
    EXPECT_TRUE(pathFile().readConfigFile());
    EXPECT_TRUE(db().path().isEmpty());
    EXPECT_FALSE(QFile::exists(PathFile::filePath()));
    // The next read (start-up reads twice) finds no file: the default path.
    // The default database exists here, so nothing is created.
    ASSERT_TRUE(createDatabase(defaultDb()));
    EXPECT_TRUE(pathFile().readConfigFile());
    EXPECT_EQ(db().path(), defaultDb());
    EXPECT_EQ(pathFileContent(), "DatabasePath=" + defaultDb().toUtf8() + "\r\n");
}

TEST_F(PathFileTest, AFreshMachineGetsANewCurrentDatabase)
{
    ASSERT_FALSE(QFile::exists(PathFile::filePath()));
    ASSERT_FALSE(QFile::exists(defaultDb()));
    EXPECT_TRUE(pathFile().readConfigFile());
    EXPECT_EQ(db().path(), defaultDb());
    EXPECT_EQ(model_.databasePathText, defaultDb());
    EXPECT_EQ(pathFileContent(), "DatabasePath=" + defaultDb().toUtf8() + "\r\n");
    ASSERT_TRUE(QFile::exists(defaultDb()));
    // It opens without any box, holds its one settings row and is current.
    ASSERT_TRUE(db().openDBaseConnection());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM t_default_settings")).toInt(), 1);
    EXPECT_TRUE(schema().databaseIsCurrent());
    EXPECT_TRUE(prompter_.shown().isEmpty());
}

// A first start stopped just after its new database was put in place, before
// the creation's temporary name was dropped and the path file written: the
// next start keeps the database and clears the temporary name away.
TEST_F(PathFileTest, AFirstStartStoppedAfterTheDatabaseWasPutInPlaceLeavesNothingBeside)
{
    ASSERT_TRUE(createDatabase(defaultDb()));
    const QString leftover = defaultDb() + QStringLiteral(".new-stopped");
    ASSERT_TRUE(QFile::copy(defaultDb(), leftover));
    const QString otherFile = path(QStringLiteral("other.tlv.new-kept"));
    {
        QFile f(otherFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("another file's");
    }
    EXPECT_TRUE(pathFile().readConfigFile());
    EXPECT_EQ(db().path(), defaultDb());
    EXPECT_FALSE(QFile::exists(leftover));
    EXPECT_TRUE(QFile::exists(otherFile));
    ASSERT_TRUE(db().openDBaseConnection());
    EXPECT_TRUE(schema().databaseIsCurrent());
    EXPECT_TRUE(prompter_.shown().isEmpty());
}

TEST_F(PathFileTest, AConfiguredPathThatIsMissingIsNotCreated)
{
    const QString gone = path(QStringLiteral("gone.tlv"));
    writePathFile("DatabasePath=" + gone.toUtf8() + "\r\n");
    EXPECT_TRUE(pathFile().readConfigFile());
    EXPECT_EQ(db().path(), gone);
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("Error opening database.")).expect(PromptAnswer::No);
    EXPECT_FALSE(db().openDBaseConnection());
    EXPECT_TRUE(prompter_.clean());
    EXPECT_FALSE(QFile::exists(gone));
    EXPECT_FALSE(QFile::exists(defaultDb()));
}

TEST_F(PathFileTest, APathFileThatCannotBeReadIsNoFreshMachine)
{
    // Something is there under the path file's name, but it cannot be read as
    // a file: the default path is taken, but no empty database is made in
    // place of the one the operator had configured.
    ASSERT_TRUE(QDir().mkpath(PathFile::filePath()));
    EXPECT_FALSE(pathFile().readConfigFile()) << "the path file cannot be written either: the caller reports it";
    EXPECT_EQ(db().path(), defaultDb());
    EXPECT_EQ(model_.databasePathText, defaultDb());
    EXPECT_FALSE(QFile::exists(defaultDb()));
    EXPECT_TRUE(prompter_.shown().isEmpty());
}

TEST_F(PathFileTest, WriteStoresOneLine)
{
    db().setPath(QStringLiteral("/data/x.tlv"));
    QString error;
    ASSERT_TRUE(pathFile().writeConfigFile(&error)) << error.toStdString();
    EXPECT_EQ(pathFileContent(), "DatabasePath=/data/x.tlv\r\n");
}

TEST_F(PathFileTest, AnUnwritableFolderIsReportedToTheCaller)
{
    // A line before the path line: the file must be rewritten as the one line.
    writePathFile("# note\r\nDatabasePath=/data/x.tlv\r\n");
    if (!makeReadOnly(tmp_.path(), true)) GTEST_SKIP() << "cannot make a folder read-only here";
    QString error;
    EXPECT_FALSE(pathFile().writeConfigFile(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(pathFile().readConfigFile());
    EXPECT_EQ(db().path(), defaultDb());
}

// A path file that holds its one line already needs no writing: in a folder
// that cannot be written it is read as in any other.
TEST_F(PathFileTest, APathFileAsItShouldBeIsReadInAnUnwritableFolder)
{
    writePathFile("DatabasePath=/data/x.tlv\r\n");
    if (!makeReadOnly(tmp_.path(), true)) GTEST_SKIP() << "cannot make a folder read-only here";
    EXPECT_TRUE(pathFile().readConfigFile());
    EXPECT_EQ(db().path(), QStringLiteral("/data/x.tlv"));
    EXPECT_EQ(pathFileContent(), "DatabasePath=/data/x.tlv\r\n");
}

} // namespace
