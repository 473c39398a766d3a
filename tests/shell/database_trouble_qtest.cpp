// The real start-up on databases that cannot be used as they are: a read-only
// file or folder, a file written by a newer version of the program, a file
// without the test tables, and the empty default database a stopped first
// start leaves. Each gets its one message; none sends the operator round a
// restart.

#include "fake_clock.h"
#include "shell_fixture.h"
#include "test_files.h"

#include "analysis/points.h"
#include "shell/main_window.h"
#include "store/schema.h"
#include "store/store.h"
#include "store/knife_test_writer.h"

using namespace talvo;
using namespace talvo::testing;

namespace {

// Creates the default database of the working folder by one ordinary start,
// with one stored test.
void createDatabaseWithATest()
{
    createWorkingDatabase();
    QVERIFY(execOn(workDb(), {"INSERT INTO t_KnifeTests (TestRef, PersonID) VALUES ('Sharpness', 'Ann')"}));
}

QString shown(const ScriptedPrompter& p) { return p.texts().join('\n') + '\n' + p.unexpected().join('\n'); }

void verifyNoStatementShown(const ScriptedPrompter& p)
{
    for (const QString& t : p.texts()) {
        QVERIFY2(!t.contains(QStringLiteral("sql:")), qPrintable(t));
        QVERIFY2(!t.contains(QStringLiteral("readonly database")), qPrintable(t));
        QVERIFY2(!t.contains(QStringLiteral("restart")), qPrintable(t));
    }
}

} // namespace

class DatabaseTroubleTest : public QObject {
    Q_OBJECT

private slots:
    // A read-only file or folder: the main window opens behind one message
    // saying so, and the stored tests are there to read.
    void readOnlyDatabaseGivesOneMessage_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("file") << false;
        QTest::newRow("folder") << true;
    }
    void readOnlyDatabaseGivesOneMessage()
    {
        QFETCH(bool, folder);
        WorkFolder work;
        FakeClock clock;
        createDatabaseWithATest();
        const QByteArray before = fileBytes(workDb());
        ReadOnly locked(folder ? work.dir.path() : workDb());
        if (!locked.ok()) QSKIP("cannot make it read-only here");

        ScriptedPrompter prompter;
        prompter.expect(PromptAnswer::Ok, QStringLiteral("The database is read-only"));
        auto program = startProgram();
        QVERIFY2(prompter.clean(), qPrintable(shown(prompter)));
        verifyNoStatementShown(prompter);
        QVERIFY(program->mainWindow()->isVisible());
        QVERIFY(!program->endRequested());
        QVERIFY(program->store().database().readOnly());
        QSqlQuery q = program->store().database().selectBound(QStringLiteral("SELECT PersonID FROM t_KnifeTests"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Ann"));
        q = QSqlQuery();
        // A save is refused with the reason.
        QString error;
        QVERIFY(!insertTestWithPoints(program->store().database(), NewTestRow(), std::vector<DataPoint>(3), 1, &error));
        QCOMPARE(error, QStringLiteral("the database is read-only"));
        program.reset();
        QCOMPARE(fileBytes(workDb()), before);
    }

    // A file a newer version wrote: one message naming both versions; the
    // program works with it for reading only and writes nothing to it.
    void newerVersionIsReadOnlyAndUntouched()
    {
        WorkFolder work;
        FakeClock clock;
        createDatabaseWithATest();
        QVERIFY(execOn(workDb(), {"UPDATE t_default_settings SET UpdatedByVersion = '9.0.0', Lang = NULL"}));
        const QByteArray before = fileBytes(workDb());

        ScriptedPrompter prompter;
        prompter.expect(PromptAnswer::Ok, QStringLiteral("was written by version 9.0.0 of the program; this is version ")
                                              + programVersion());
        auto program = startProgram();
        QVERIFY2(prompter.clean(), qPrintable(shown(prompter)));
        verifyNoStatementShown(prompter);
        QVERIFY(program->mainWindow()->isVisible());
        QVERIFY(!program->endRequested());
        QString error;
        QVERIFY(!insertTestWithPoints(program->store().database(), NewTestRow(), std::vector<DataPoint>(3), 1, &error));
        QVERIFY2(error.contains(QStringLiteral("9.0.0")), qPrintable(error));
        program.reset();
        QCOMPARE(fileBytes(workDb()), before);
        QCOMPARE(valueOn(workDb(), "SELECT UpdatedByVersion FROM t_default_settings").toString(),
                 QStringLiteral("9.0.0"));

        // The next start says the same, and no more.
        ScriptedPrompter again;
        again.expect(PromptAnswer::Ok, QStringLiteral("9.0.0"));
        auto second = startProgram();
        QVERIFY2(again.clean(), qPrintable(shown(again)));
    }

    // Without a test table the file is named with what it lacks, and the
    // operator may choose another; every start says the same, never "restart".
    void missingTestTableIsNamedAtEveryStart()
    {
        WorkFolder work;
        FakeClock clock;
        createDatabaseWithATest();
        QVERIFY(execOn(workDb(), {"DROP TABLE t_KnifeTestData"}));
        for (int start = 0; start < 2; ++start) {
            ScriptedPrompter prompter;
            prompter.expect(PromptAnswer::Ok, QStringLiteral("the table t_KnifeTestData is missing"));
            prompter.expect(PromptAnswer::No, QStringLiteral("Do you want to find an alternative file now?"));
            int exits = 0;
            Program::Options o;
            o.immediateExit = [&] { ++exits; };
            auto program = startProgram(std::move(o));
            QVERIFY2(prompter.clean(), qPrintable(shown(prompter)));
            verifyNoStatementShown(prompter);
            QCOMPARE(exits, 1);
            QVERIFY(!program->mainWindow()->isVisible());
        }
        QCOMPARE(valueOn(workDb(), "SELECT count(*) FROM t_KnifeTests").toInt(), 1);
    }

    // The empty default database a stopped first start leaves (as an older
    // program made it in place): made anew with a message, and the start goes on.
    void emptyDefaultDatabaseIsMadeAnew()
    {
        WorkFolder work;
        FakeClock clock;
        QVERIFY(writeFile(work.file("config.dat"), "DatabasePath=" + workDb().toUtf8() + "\r\n"));
        QVERIFY(writeFile(workDb(), QByteArray()));
        ScriptedPrompter prompter;
        prompter.expect(PromptAnswer::Ok, QStringLiteral("held no tests"));
        auto program = startProgram();
        QVERIFY2(prompter.clean(), qPrintable(shown(prompter)));
        QVERIFY(program->mainWindow()->isVisible());
        program.reset();
        QCOMPARE(valueOn(workDb(), "SELECT UpdatedByVersion FROM t_default_settings").toString(), programVersion());

        ScriptedPrompter again;
        auto second = startProgram();
        QVERIFY2(again.clean(), qPrintable(shown(again)));
        QVERIFY(second->mainWindow()->isVisible());
    }
};

QTEST_MAIN(DatabaseTroubleTest)
#include "database_trouble_qtest.moc"
