// The real start-up on databases that cannot be used as they are: a read-only
// file or folder, a file written by a newer version of the program, a file
// without the test tables, and the empty default database a stopped first
// start leaves. Each gets its one message; none sends the operator round a
// restart.

#include "fake_clock.h"
#include "shell_fixture.h"
#include "test_files.h"

#include "analysis/points.h"
#include "export/export_panel.h"
#include "export/export.h"
#include "results/chart_adapter.h"
#include "results/chart_controller.h"
#include "results/chart_view_page.h"
#include "results/list_pages.h"
#include "shell/main_window.h"
#include "store/new_database.h"
#include "store/schema.h"
#include "store/store.h"
#include "store/knife_test_writer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>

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

// An older version's file, as a plant keeps it: the test table without the
// columns the upgrade adds, no pick-list tables, a settings row without its
// columns, no stored version and no index on the points; two sharpness tests
// with their points.
struct OlderTest {
    const char* person;
    const char* knife;
    double score;
    int points;
};
const OlderTest kOlderTests[] = {{"Ann", "K1", 8.5, 300}, {"Bob", "K2", 9.25, 250}};

void createOlderDatabase()
{
    QString error;
    QVERIFY2(createBaseDatabase(workDb(), &error), qPrintable(error));
    SqlConnection c(QStringLiteral("older_file"));
    // Opened as it is: the file keeps the rollback journal of its version.
    QVERIFY2(c.openFile(workDb(), &error, OpenMode::Inspect), qPrintable(error));
    DbTransaction tx(c);
    QVERIFY2(c.execBound(QStringLiteral("DROP INDEX ix_KnifeTestData_TestID_SortKey"), {}, &error), qPrintable(error));
    for (const OlderTest& t : kOlderTests) {
        QVERIFY2(c.execBound(QStringLiteral("INSERT INTO t_KnifeTests (TestRef, TestDate, TestTime, PersonID, KnifeID, "
                                            "KnifeCond, Score) VALUES ('Sharpness', '2025-03-05', '15:07:09', ?, ?, "
                                            "'Sharp', ?)"),
                             {QString::fromLatin1(t.person), QString::fromLatin1(t.knife), t.score}, &error),
                 qPrintable(error));
        const std::vector<DataPoint> samples = makeSharpnessCurve(t.points, quint32(t.points));
        for (std::size_t i = 0; i < samples.size(); ++i)
            QVERIFY2(c.execBound(QStringLiteral("INSERT INTO t_KnifeTestData (TestID, Distance, Force, SortKey) "
                                                "VALUES ((SELECT max(TestID) FROM t_KnifeTests), ?, ?, ?)"),
                                 {qRound(samples[i].distance), qRound(samples[i].force), qint64(i + 1)}, &error),
                     qPrintable(error));
    }
    QVERIFY2(tx.commit(&error), qPrintable(error));
}

QString shown(const ScriptedPrompter& p) { return p.texts().join('\n') + '\n' + p.unexpected().join('\n'); }

// The ticked tests charted as raw data; the chart they make.
ChartAdapter& chartTickedTests(Program& program)
{
    program.mainWindow()->chartPage()->chartTabs()->setCurrentIndex(0);
    program.mainWindow()->selectionPage()->updateGraphButton()->click();
    return program.charts()->chart();
}

// Every test exported as test-data files and one test-information file into
// out, answered "Export Complete"; the export panel, for more.
ExportPanel& exportAllTests(Program& program, ScriptedPrompter& prompter, const QString& out)
{
    ExportPanel& panel = program.exportTab().panel();
    panel.setDestination(out);
    panel.optExportAll()->setChecked(true);
    panel.exportDataBox()->setChecked(true);
    panel.exportInfoBox()->setChecked(true);
    prompter.expect(PromptAnswer::Ok, QStringLiteral("Export Complete"));
    panel.exportButton()->click();
    return panel;
}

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

    // An older version's file that can only be read: the message saying so is
    // the only box from start to exit; the list, the charts and the export
    // show its tests as they are, and the settings the start stores back hold
    // for the session without a write being tried.
    void olderReadOnlyDatabaseIsReadAsItIs_data() { readOnlyDatabaseGivesOneMessage_data(); }
    void olderReadOnlyDatabaseIsReadAsItIs()
    {
        QFETCH(bool, folder);
        WorkFolder work;
        FakeClock clock;
        createOlderDatabase();
        if (QTest::currentTestFailed()) return;
        QVERIFY(writeFile(work.file(QStringLiteral("config.dat")), "DatabasePath=" + workDb().toUtf8() + "\r\n"));
        const QString out = work.file(QStringLiteral("out/"));
        QVERIFY(QDir().mkpath(out));
        const QByteArray before = fileBytes(workDb());
        ReadOnly locked(folder ? work.dir.path() : workDb(), folder ? QFile::ReadOwner | QFile::ExeOwner
                                                                    : QFile::ReadOwner);
        if (!locked.ok()) QSKIP("cannot make it read-only here");

        ScriptedPrompter prompter;
        prompter.expect(PromptAnswer::Ok, QStringLiteral("The database is read-only"));
        auto program = startProgram();
        QVERIFY2(prompter.clean(), qPrintable(shown(prompter)));
        QCOMPARE(prompter.shown().size(), 1);
        QVERIFY(program->mainWindow()->isVisible());
        QVERIFY(!program->endRequested());
        // The start's stored-back settings hold for the session.
        QCOMPARE(program->store().settings().getDefaultSetting(QStringLiteral("language")), QStringLiteral("EN-English"));
        QCOMPARE(program->store().settings().getDefaultSetting(QStringLiteral("SharpScore")), QStringLiteral("8.00"));

        // The pick lists hold the stored values, as the upgrade would fill them.
        TestList& list = program->testList();
        QComboBox* person = list.filters().combo(ListFilter::Person);
        QVERIFY(person->findText(QStringLiteral("Ann")) >= 0 && person->findText(QStringLiteral("Bob")) >= 0);

        // Listed with every cell the file holds, newest first.
        list.filters().viewAllBox()->setChecked(true);
        list.updateTestList();
        TestListModel& model = list.model();
        QCOMPARE(model.rowCount(), 2);
        QVERIFY(program->store().database().lastFault() != StorageFault::ReadOnly);   // no write was tried
        for (int row = 0; row < 2; ++row) {
            const OlderTest& t = kOlderTests[1 - row];
            QCOMPARE(model.cellText(row, 0), QString::number(2 - row));
            QCOMPARE(model.cellText(row, 1), QStringLiteral("3/05/2025"));
            QCOMPARE(model.cellText(row, 2), QStringLiteral("3:07:09 pm"));
            QCOMPARE(model.cellText(row, 3), QLatin1String(t.person));
            QCOMPARE(model.cellText(row, 4), QLatin1String(t.knife));
            QCOMPARE(model.cellText(row, 5), QString::number(t.score));
            QCOMPARE(model.cellText(row, 7), QStringLiteral("Sharp"));
            QCOMPARE(model.cellText(row, 19), QStringLiteral("Sharpness"));
            // Columns the upgrade adds read as it would fill them.
            QCOMPARE(model.cellText(row, 16), QString());
            QCOMPARE(model.cellText(row, 24), QStringLiteral("0"));
            model.setTicked(row, true);
        }

        // Charted: both tests with all their points.
        ChartAdapter& chart = chartTickedTests(*program);
        QVERIFY2(prompter.clean() && prompter.shown().size() == 1, qPrintable(shown(prompter)));
        QCOMPARE(chart.seriesCount(), 2);
        QCOMPARE(chart.pointCount(0), kOlderTests[1].points);
        QCOMPARE(chart.pointCount(1), kOlderTests[0].points);

        // Exported: every test's points and its information.
        ExportPanel& panel = exportAllTests(*program, prompter, out);
        QVERIFY2(prompter.clean() && prompter.shown().size() == 2, qPrintable(shown(prompter)));
        for (int id = 1; id <= 2; ++id)
            QCOMPARE(fileBytes(out + QStringLiteral("TestData %1.txt").arg(id)).count("\r\n"),
                     kOlderTests[id - 1].points + 1);
        const QList<QByteArray> info = fileBytes(out + QStringLiteral("TestInfo.txt")).split('\n');
        QCOMPARE(info.size(), 4);
        for (int line = 1; line <= 2; ++line) {
            const int id = 3 - line;   // in list order, newest first
            const QList<QByteArray> fields = info.at(line).trimmed().split('\t');
            QCOMPARE(fields.size(), 25);
            QCOMPARE(fields.at(0), QByteArray::number(id));
            QCOMPARE(fields.at(4), QByteArray(kOlderTests[id - 1].knife));
            QCOMPARE(fields.at(6), QByteArray(kOlderTests[id - 1].person));
            QCOMPARE(fields.at(16), QByteArray::number(kOlderTests[id - 1].score));
        }

        // The web-upload file: each test's record and its points.
        panel.webExportBox()->setChecked(true);
        panel.testInfoOnlyBox()->setChecked(false);
        prompter.expect(PromptAnswer::Ok, QStringLiteral("Export Complete"));
        panel.exportButton()->click();
        QVERIFY2(prompter.clean() && prompter.shown().size() == 3, qPrintable(shown(prompter)));
        const QStringList web = QDir(out).entryList({QStringLiteral("TalvoWebExport-*.txt")});
        QCOMPARE(web.size(), 1);
        int records = 0, points = 0;
        for (const QByteArray& line : fileBytes(out + web.first()).split('\n')) {
            const QList<QByteArray> fields = line.trimmed().split('\t');
            if (fields.first() == "KnifeData") {
                ++points;
            } else if (fields.first() == "KnifeTestInfo") {
                ++records;
                QCOMPARE(fields.size(), 33);
                QCOMPARE(fields.at(9), QByteArray(kOlderTests[fields.at(2).toInt() - 1].knife));
                QCOMPARE(fields.at(26), QByteArray("0"));   // AcceptLimitHigh as the upgrade fills it
            }
        }
        QCOMPARE(records, 2);
        QCOMPARE(points, kOlderTests[0].points + kOlderTests[1].points);

        // Exit: the column order is kept for the session, nothing more is said.
        program.reset();
        QVERIFY2(prompter.clean() && prompter.shown().size() == 3, qPrintable(shown(prompter)));
        QCOMPARE(fileBytes(workDb()), before);
        QVERIFY(!QFileInfo::exists(workDb() + QStringLiteral("-journal")));
        QVERIFY(!QFileInfo::exists(workDb() + QStringLiteral("-wal")));
    }

    // A file of this version (WAL, as the program keeps it) in a folder that
    // cannot be written: after the one message, the list shows every test
    // with its cells, and the charts and the export read them.
    void currentFileInReadOnlyFolderIsListedChartedAndExported()
    {
        WorkFolder work;
        FakeClock clock;
        const int pointsOf[] = {300, 250, 200};
        {
            ScriptedPrompter prompter;
            prompter.allowUnexpected();
            auto program = startProgram();
            for (int i = 0; i < 3; ++i)
                QVERIFY(storeTest(*program, makeSharpnessCurve(pointsOf[i], quint32(i + 1)),
                                  QStringLiteral("Sharpness"), 8.5 + i) == i + 1);
        }
        QCOMPARE(valueOn(workDb(), "PRAGMA journal_mode").toString().toLower(), QStringLiteral("wal"));
        const QString out = work.file(QStringLiteral("out/"));
        QVERIFY(QDir().mkpath(out));
        const QByteArray before = fileBytes(workDb());
        ReadOnly locked(work.dir.path());
        if (!locked.ok()) QSKIP("cannot make it read-only here");

        ScriptedPrompter prompter;
        prompter.expect(PromptAnswer::Ok, QStringLiteral("The database is read-only"));
        auto program = startProgram();
        QVERIFY2(prompter.clean(), qPrintable(shown(prompter)));
        QVERIFY(program->store().database().readOnly());

        TestList& list = program->testList();
        list.filters().viewAllBox()->setChecked(true);
        list.updateTestList();
        QVERIFY2(prompter.clean() && prompter.shown().size() == 1, qPrintable(shown(prompter)));
        TestListModel& model = list.model();
        QCOMPARE(model.rowCount(), 3);
        for (int row = 0; row < 3; ++row) {
            const int id = 3 - row;   // newest first
            QCOMPARE(model.cellText(row, 0), QString::number(id));
            QCOMPARE(model.cellText(row, 1), QStringLiteral("1/14/2026"));
            QCOMPARE(model.cellText(row, 3), QStringLiteral("Ann"));
            QCOMPARE(model.cellText(row, 5), QString::number(8.5 + id - 1));
            QCOMPARE(model.cellText(row, 19), QStringLiteral("Sharpness"));
            model.setTicked(row, true);
        }

        ChartAdapter& chart = chartTickedTests(*program);
        QVERIFY2(prompter.clean() && prompter.shown().size() == 1, qPrintable(shown(prompter)));
        QCOMPARE(chart.seriesCount(), 3);
        for (int s = 0; s < 3; ++s) QCOMPARE(chart.pointCount(s), pointsOf[2 - s]);

        exportAllTests(*program, prompter, out);
        QVERIFY2(prompter.clean() && prompter.shown().size() == 2, qPrintable(shown(prompter)));
        for (int id = 1; id <= 3; ++id)
            QCOMPARE(fileBytes(out + QStringLiteral("TestData %1.txt").arg(id)).count("\r\n"), pointsOf[id - 1] + 1);
        QCOMPARE(fileBytes(out + QStringLiteral("TestInfo.txt")).count("\r\n"), 4);

        program.reset();
        QVERIFY2(prompter.clean() && prompter.shown().size() == 2, qPrintable(shown(prompter)));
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
