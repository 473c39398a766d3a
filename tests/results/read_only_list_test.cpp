// The list on a database the program only reads: it reads the file the way
// the database in use does (as unchanging exactly where that connection
// reads it so, never on a network share), and a file it cannot read gets the
// list's error box, never an empty list without a word.

#include "results_fixture.h"
#include "test_files.h"

#include <QDir>
#include <QSqlDatabase>

#include <sqlite3.h>

using namespace talvo;
using namespace talvo::test;

namespace {

// Whether a connection reads its file as unchanging (immutable=1).
bool readAsUnchanging(const QSqlDatabase& db)
{
    sqlite3* h = engineHandle(db);
    return h && sqlite3_uri_boolean(sqlite3_db_filename(h, "main"), "immutable", 0);
}

class ReadOnlyListTest : public ResultsTest {
protected:
    // For each open connection of the list's (the database in use is not
    // among them): whether it reads its file as unchanging.
    QList<bool> listConnectionsUnchanging() const
    {
        QList<bool> out;
        const QString mainName = store_->database().handle().connectionName();
        for (const QString& name : QSqlDatabase::connectionNames()) {
            const QSqlDatabase c = QSqlDatabase::database(name, false);
            if (name != mainName && c.isOpen()) out << readAsUnchanging(c);
        }
        return out;
    }
};

// A folder that cannot be written: every stored test is listed with its cells
// and its points read, whatever the file's journal; the list's connection
// reads the file as unchanging exactly where the database in use does, and
// never on a network share.
TEST_F(ReadOnlyListTest, AFileInAFolderThatCannotBeWrittenIsListedWhole)
{
    struct Case {
        const char* folder;
        const char* journal;
        bool network;
        bool unchanging;   // how the database in use and the list read it
    };
    const Case cases[] = {{"local-wal", "WAL", false, true},
                          {"local-rollback", "DELETE", false, false},
                          {"share-rollback", "DELETE", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        // The thirty tests in a file of the case's journal in a folder of its own.
        ASSERT_TRUE(QDir(dir_.path()).mkdir(QLatin1String(c.folder)));
        QString error;
        ASSERT_TRUE(openNewDatabase(QLatin1String(c.folder) + QStringLiteral("/tests.tlv"), &error))
            << error.toStdString();
        addFixtureTests();
        sql(QStringLiteral("PRAGMA journal_mode=") + QLatin1String(c.journal));
        db().releaseDBaseConnection();
        ReadOnly locked(folderPath(QLatin1String(c.folder)));
        if (!locked.ok()) GTEST_SKIP() << "the folder cannot be made read-only here";

        db().setNetworkFolderProbe([&c](const QString&) { return c.network; });
        prompter_.expect(PromptAnswer::Ok, QStringLiteral("The database is read-only"));
        ASSERT_TRUE(db().openDBaseConnection());
        ASSERT_TRUE(db().readOnly());
        EXPECT_EQ(readAsUnchanging(db().handle()), c.unchanging);

        makeList();
        panel_->viewAllBox()->setChecked(true);
        list_->updateTestList();
        EXPECT_TRUE(prompter_.clean()) << prompter_.unexpected().join(u'|').toStdString();
        ASSERT_EQ(model().rowCount(), 30);
        EXPECT_EQ(model().cellText(rowOf(12), 3), QStringLiteral("Ann"));
        EXPECT_EQ(model().cellText(rowOf(12), 17), QStringLiteral("100 percent"));
        EXPECT_EQ(status().trimmed(), QStringLiteral("30 tests found"));
        EXPECT_EQ(listConnectionsUnchanging(), QList<bool>{c.unchanging});

        // A ticked test's points come through.
        model().setTicked(rowOf(5), true);
        list_->loadTickedTests();
        ASSERT_TRUE(list_->updateTestInfo());
        ASSERT_EQ(list_->tickedState().tickedCount, 1);
        EXPECT_EQ(list_->tickedState().tickedTests[1].lastIndex, 6);   // test 5: six points
        EXPECT_TRUE(prompter_.clean()) << prompter_.unexpected().join(u'|').toStdString();

        // Closed before the folder is writable again.
        list_.reset();
        window_.reset();
        db().releaseDBaseConnection();
    }
}

// A file the list cannot read (here gone from its folder while the program
// has it open): the list's box names the file and says why, not the SQL code.
TEST_F(ReadOnlyListTest, AFileTheListCannotReadIsNamedInItsBox)
{
    addFixtureTests(3);
    const QString file = db().openPath();
    ASSERT_TRUE(QFile::rename(file, folderPath(QStringLiteral("moved.tlv"))));
    makeList();
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("The test database \"%1\" could not be read: ").arg(file));
    panel_->viewAllBox()->setChecked(true);
    list_->updateTestList();
    EXPECT_TRUE(prompter_.clean()) << prompter_.unexpected().join(u'|').toStdString();
    EXPECT_EQ(model().rowCount(), 0);
}

} // namespace
