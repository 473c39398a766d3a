// "Browse": only an existing database of this program replaces the one in use.

#include "settings_fixture.h"

#include <QSqlDatabase>

#include <functional>

using namespace talvo;
using namespace talvo::test;

namespace {

class BrowseTest : public SettingsWindowTest {
protected:
    // Test files are placed in the current directory, which the test run uses as its working
    // folder.
    QString file(const QString& name) const { return QDir::current().filePath(name); }
    // config.dat is the path file, holding one "DatabasePath=<path>" line ending in CRLF.
    QByteArray pathFile() const { return fileBytes(file(QStringLiteral("config.dat"))); }
    // Runs work on a connection of its own to the file at path.
    static bool onPlainConnection(const QString& path, const std::function<bool(QSqlDatabase&)>& work)
    {
        // The handle lives in an inner scope so it is gone before removeDatabase; Qt warns about a
        // connection still in use otherwise. work runs only if the file opened, and the result is
        // false if either step fails. The fixed connection name means these calls must not nest.
        bool ok = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plain"));
            db.setDatabaseName(path);
            ok = db.open() && work(db);
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("plain"));
        return ok;
    }
    // An SQLite file without the settings table.
    static bool sqliteFile(const QString& path)
    {
        // Creates a real SQLite file whose only table is not the settings table.
        return onPlainConnection(path, [](QSqlDatabase& db) {
            return QSqlQuery(db).exec(QStringLiteral("CREATE TABLE notes (x TEXT)"));
        });
    }
    QString otherSqliteFile()
    {
        const QString p = file(QStringLiteral("other.tlv"));
        // EXPECT rather than ASSERT, because ASSERT cannot return from a function that returns a
        // value.
        EXPECT_TRUE(sqliteFile(p));
        return p;
    }
};

TEST_F(BrowseTest, AnotherDatabaseOfThisProgramIsTaken)
{
    const QString other = file(QStringLiteral("backup.bak"));
    QString error;
    ASSERT_TRUE(createDatabase(other, &error)) << error.toStdString();
    unlock();
    chooser.answer = other;
    w<QPushButton>("cb_DatabasePath")->click();
    ASSERT_EQ(chooser.asked.size(), 1);
    // The chooser gets title, filters and starting path separated by "|"; it starts at the
    // database in use.
    EXPECT_EQ(chooser.asked[0], QStringLiteral("Select Database File|Talvo Datafiles (*.tlv);;Talvo Backup Files "
                                               "(*.bak);;All files (*.*)|") + dbPath_);
    EXPECT_EQ(store->store.database().path(), other);
    EXPECT_EQ(model.databasePathText, other);
    EXPECT_EQ(box("tb_DatabasePath")->text(), other);
    // Taking a database updates the store, the model, the text box and the path file.
    EXPECT_EQ(pathFile(), QByteArray("DatabasePath=") + other.toUtf8() + "\r\n");
    EXPECT_TRUE(prompter.clean());
}

// In order: a cancelled chooser (null path, no message), a missing file, plain text, a zero-byte
// file, SQLite without the settings table, and a folder. Each refusal message says the current
// database stays.
TEST_F(BrowseTest, AnythingElseIsRefusedAndTheOldPathStays)
{
    ASSERT_TRUE(writeFile(file(QStringLiteral("notes.tlv")), "just some text that is not a database at all, "
                                                             "long enough to have a header of a hundred bytes....."));
    ASSERT_TRUE(writeFile(file(QStringLiteral("empty.tlv")), QByteArray()));
    const QString sqliteWithoutSettings = otherSqliteFile();
    // The path file is written first so its bytes before and after can be compared.
    ASSERT_TRUE(writeFile(file(QStringLiteral("config.dat")), "DatabasePath=" + dbPath_.toUtf8() + "\r\n"));
    const QByteArray pathBefore = pathFile();
    const struct {
        QString chosen;
        const char* message;   // empty: no message
    } cases[] = {
        {QString(), ""},
        {file(QStringLiteral("missing.tlv")), "does not exist"},
        {file(QStringLiteral("notes.tlv")), "is not a test database"},
        {file(QStringLiteral("empty.tlv")), "is not a test database"},
        {sqliteWithoutSettings, "is not a test database of this program"},
        {QDir::currentPath(), "is not a file"},
    };
    unlock();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        prompter.clear();
        // An empty message means the case expects no box at all.
        if (*c.message) prompter.expect(PromptAnswer::Ok, QLatin1String(c.message));
        chooser.answer = c.chosen;
        EXPECT_FALSE(window->cbDatabasePathClick());
        EXPECT_TRUE(prompter.clean()) << prompter.texts().join('\n').toStdString();
        if (*c.message) {
            EXPECT_TRUE(prompter.lastBox().text.contains(QStringLiteral("stays")));
        }
        EXPECT_EQ(store->store.database().path(), dbPath_);
        EXPECT_EQ(box("tb_DatabasePath")->text(), dbPath_);
        EXPECT_EQ(pathFile(), pathBefore);
    }
    // The database in use still works.
    EXPECT_EQ(stored(QStringLiteral("CompanyName")).toString(), QStringLiteral("Acme"));
}

// An archived database in a folder that cannot be written is read the way the
// database in use would read it there: as unchanging where WAL could not be
// read otherwise, but never on a network share, where another computer may
// write it. A file that is not a database of this program is still refused.
TEST_F(BrowseTest, AFileInAFolderThatCannotBeWrittenIsCheckedAsTheDatabaseInUseReadsIt)
{
    struct Case {
        const char* folder;
        const char* journal;
        bool network;
        const char* refusal;   // empty: taken
    };
    // Only a WAL database on a network share is refused; rollback-journal files are taken on a
    // share and WAL files are taken locally.
    const Case cases[] = {{"local-wal", "WAL", false, ""},
                          {"local-rollback", "DELETE", false, ""},
                          {"share-rollback", "DELETE", true, ""},
                          {"share-wal", "WAL", true, "network share"}};
    QString shareFolder;
    // A folder counts as a network share only when it equals shareFolder, which each case sets
    // after making its folder read-only.
    store->store.database().setNetworkFolderProbe(
        [&shareFolder](const QString& folder) { return !shareFolder.isEmpty() && folder == shareFolder; });
    unlock();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const QString folder = file(QLatin1String(c.folder));
        ASSERT_TRUE(QDir().mkdir(folder));
        const QString archived = folder + QStringLiteral("/archived.tlv");
        const QString notOurs = folder + QStringLiteral("/other.tlv");
        QString error;
        ASSERT_TRUE(createDatabase(archived, &error)) << error.toStdString();
        ASSERT_TRUE(sqliteFile(notOurs));
        // Both files get the case's journal mode; the archived one also gets the company name
        // "Archive", so the window visibly reads its settings.
        for (const QString& f : {archived, notOurs})
            ASSERT_TRUE(onPlainConnection(f, [&](QSqlDatabase& db) {
                QSqlQuery q(db);
                return q.exec(QStringLiteral("PRAGMA journal_mode=") + QLatin1String(c.journal)) &&
                       (f != archived || q.exec(QStringLiteral("UPDATE t_default_settings SET CompanyName = 'Archive'")));
            }));
        // The bytes are saved before the folder is locked and compared at the end, so any write to
        // the file fails the case.
        const QByteArray archivedBytes = fileBytes(archived);
        ReadOnly locked(folder);
        // GTEST_SKIP here ends the whole test, including any cases not yet run.
        if (!locked.ok()) GTEST_SKIP() << "the folder cannot be made read-only here";
        shareFolder = c.network ? folder : QString();

        // A file that cannot be read there is refused for that reason.
        prompter.clear();
        // The file that is not ours is refused too: on the WAL share for the network reason,
        // elsewhere as not a database of this program.
        prompter.expect(PromptAnswer::Ok, *c.refusal ? QLatin1String(c.refusal)
                                                     : QLatin1String("is not a test database of this program"));
        chooser.answer = notOurs;
        EXPECT_FALSE(window->cbDatabasePathClick());
        EXPECT_TRUE(prompter.clean()) << prompter.texts().join('\n').toStdString();
        EXPECT_EQ(store->store.database().path(), dbPath_);

        prompter.clear();
        if (*c.refusal) {
            prompter.expect(PromptAnswer::Ok, QLatin1String(c.refusal));
        } else {
            // Taken: the window then reads its settings from it, for reading only.
            prompter.expect(PromptAnswer::Ok, QStringLiteral("The database is read-only"));
        }
        chooser.answer = archived;
        // cbDatabasePathClick returns true only when the archived file was taken.
        EXPECT_EQ(window->cbDatabasePathClick(), !*c.refusal);
        EXPECT_TRUE(prompter.clean()) << prompter.texts().join('\n').toStdString();
        EXPECT_EQ(store->store.database().path(), *c.refusal ? dbPath_ : archived);
        if (!*c.refusal) {
            EXPECT_EQ(box("tb_Company")->text(), QStringLiteral("Archive"));
        }
        EXPECT_EQ(fileBytes(archived), archivedBytes);

        // Back to the database of the test before the folder is writable again.
        store->store.database().releaseDBaseConnection();
        store->store.database().setPath(dbPath_);
        model.databasePathText = dbPath_;
        // The window is rebuilt so it reads the test database again, and unlocked because the next
        // case uses the admin controls.
        makeWindow();
        unlock();
    }
}

TEST_F(BrowseTest, PathFileThatCannotBeWrittenKeepsTheOldPath)
{
    const QString other = file(QStringLiteral("second.tlv"));
    ASSERT_TRUE(createDatabase(other));
    const QString pathFilePath = file(QStringLiteral("config.dat"));
    ASSERT_TRUE(writeFile(pathFilePath, "DatabasePath=" + dbPath_.toUtf8() + "\r\n"));
    // With the path file read-only, the new path cannot be saved, so the switch is refused and the
    // store and model keep the old path.
    ASSERT_TRUE(makeReadOnly(pathFilePath));
    chooser.answer = other;
    prompter.expect(PromptAnswer::Ok, QStringLiteral("could not be written to the path file"));
    EXPECT_FALSE(window->cbDatabasePathClick());
    EXPECT_TRUE(prompter.clean()) << prompter.texts().join('\n').toStdString();
    EXPECT_EQ(store->store.database().path(), dbPath_);
    EXPECT_EQ(model.databasePathText, dbPath_);
}

} // namespace

namespace {

// After Browse the window shows the chosen database's settings; OK then
// writes only what the operator changed, never the old database's values.
TEST_F(BrowseTest, OkAfterBrowseKeepsTheChosenDatabasesSettings)
{
    const QString other = file(QStringLiteral("site-b.tlv"));
    QString error;
    ASSERT_TRUE(createDatabase(other, &error)) << error.toStdString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("site_b"));
        db.setDatabaseName(other);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral(
            "UPDATE t_default_settings SET CompanyName = 'Beta Knives', SiteName = 'West', SharpScore = 750, "
            "VerySharpScore = 880, ExtremelySharpScore = 940, DisplayUnits = 'English/Imperial', "
            "DashboardUserName = 'b-user', DeviceModel = 'EDG520e', AcceptLimitHigh = NULL")));
        // The query is released before close so no active statement holds the connection.
        q = QSqlQuery();
        db.close();
    }
    // The connection is removed after its scope ends, when no QSqlDatabase handle to it is left.
    QSqlDatabase::removeDatabase(QStringLiteral("site_b"));

    unlock();
    chooser.answer = other;
    w<QPushButton>("cb_DatabasePath")->click();
    ASSERT_EQ(store->store.database().path(), other);
    const struct {
        const char* box;
        const char* shows;
    } shown[] = {{"tb_Company", "Beta Knives"},   {"tb_Site", "West"},         {"tb_SharpScore", "7.50"},
                 {"tb_VerySharpScore", "8.80"},   {"tb_ExtremelySharpScore", "9.40"},
                 {"tb_DashboardUsername", "b-user"}, {"tb_AcceptabilityLimit", ""}};
    for (const auto& s : shown) EXPECT_EQ(box(s.box)->text(), QLatin1String(s.shows)) << s.box;
    EXPECT_EQ(combo("cbx_DisplayUnits")->currentText(), QStringLiteral("English/Imperial"));

    // Only the site is changed, so after OK every other value must still be site B's and not the
    // old database's, such as "Acme".
    box("tb_Site")->setText(QStringLiteral("West Annex"));
    w<QPushButton>("cmdOK")->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(prompter.clean()) << prompter.texts().join('\n').toStdString();
    EXPECT_EQ(stored(QStringLiteral("CompanyName")).toString(), QStringLiteral("Beta Knives"));
    EXPECT_EQ(stored(QStringLiteral("SiteName")).toString(), QStringLiteral("West Annex"));
    EXPECT_EQ(stored(QStringLiteral("SharpScore")).toInt(), 750);
    EXPECT_EQ(stored(QStringLiteral("VerySharpScore")).toInt(), 880);
    EXPECT_EQ(stored(QStringLiteral("DisplayUnits")).toString(), QStringLiteral("English/Imperial"));
    EXPECT_EQ(stored(QStringLiteral("DashboardUserName")).toString(), QStringLiteral("b-user"));
    EXPECT_TRUE(stored(QStringLiteral("AcceptLimitHigh")).isNull());
    // The model threshold follows the stored score: 750 / 100 = 7.5.
    EXPECT_DOUBLE_EQ(model.sharpThreshold, 7.5);
}

} // namespace
