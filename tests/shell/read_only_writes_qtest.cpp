// What the operator's changes do on a database open for reading only (a
// read-only file, a file in a read-only folder, a file a newer version of the
// program wrote): each change asked for gets
// one box saying that the database can only be read and nothing was changed,
// before anything is asked or tried (the save of a test just run says that it
// was not stored and is still on screen); the file keeps every byte, and the
// screen goes on showing what the file holds.

#include "fake_clock.h"
#include "shell_fixture.h"
#include "test_files.h"

#include "instrument/run/run_controller.h"
#include "results/filter_controls.h"
#include "results/filter_panel.h"
#include "results/list_pages.h"
#include "results/results_list_view.h"
#include "settings/settings_window.h"
#include "shell/new_test_screen.h"
#include "shell/testinfo_editing.h"
#include "store/pick_lists.h"
#include "testinfo/click_label.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QSqlQueryModel>

#include <optional>

using namespace talvo;
using namespace talvo::testing;

namespace {

// Why the file is open for reading only, and how the program came to it.
enum class Lock { File, Folder, NewerVersion };

// What the refusal of a change says, and the save of a test just run.
const QStringList kRefused = {QStringLiteral("is open for reading only: %reason"),
                              QStringLiteral("Nothing was changed.")};
const QStringList kNotSaved = {QStringLiteral("Error Saving Data: "), QStringLiteral("%reason"),
                               QStringLiteral("The test has not been stored; it is still on screen")};
const QString kNewerVersion = QStringLiteral("9.0.0");
// The reason each lock gives, in the refusal and in the save's failure.
QString refusalReason(Lock lock)
{
    return lock == Lock::NewerVersion ? QStringLiteral("the database was written by version 9.0.0 of the program")
                                      : QStringLiteral("it cannot be written to");
}
QString saveFailureReason(Lock lock)
{
    return lock == Lock::NewerVersion ? QStringLiteral("the database was written by version 9.0.0 of the program")
                                      : QStringLiteral("the database is read-only");
}

// A value of the custom 2 list that no stored test uses.
const QString kUnusedValue = QStringLiteral("Hake");

// Two sharpness tests with their points, and a pick-list value no test uses.
void createDatabase()
{
    {
        ScriptedPrompter prompter;
        prompter.allowUnexpected();
        auto program = startProgram();
        for (int i = 0; i < 2; ++i)
            QVERIFY(storeTest(*program, makeSharpnessCurve(300, quint32(i + 1)), QStringLiteral("Sharpness"),
                              8.5 + i) == i + 1);
    }
    QVERIFY(execOn(workDb(), {QStringLiteral("INSERT INTO t_custom2 (custom2_value) VALUES ('%1')").arg(kUnusedValue),
                              QStringLiteral("UPDATE t_default_settings SET EnableEditLists = 1")}));
}

bool listHolds(Program& program, const QString& table, const QString& value)
{
    QSqlQueryModel* m = program.store().pickLists().pickListModel(table);
    for (int r = 0; m && r < m->rowCount(); ++r)
        if (m->data(m->index(r, 0)).toString() == value)
            return true;
    return false;
}

void listAllTests(Program& program)
{
    program.testList().filters().viewAllBox()->setChecked(true);
    program.testList().updateTestList();
}

QAction* menuAction(Program& program, const char* name)
{
    return program.mainWindow()->findChild<QAction*>(QLatin1String(name));
}

// One change the operator asks for, what its one box says, and what must
// hold on screen after it.
struct Change {
    const char* name;
    std::function<void(Program&)> ask;
    std::function<void(Program&)> verifyScreen;
    QStringList boxSays = kRefused;
};

const std::vector<Change>& changes()
{
    static const std::vector<Change> all = {
        {"save a new test",
         [](Program& p) {
             p.settings().curDeviceModel = p.settings().defaultDevice = QStringLiteral("EDG520e");
             p.newTestScreen()->newTestClicked();
             fillRequiredInfo(*p.mainWindow()->newTestPanel());
             p.controller().setRunKind(TestKind::Sharpness);
             p.controller().beginCapture();
             p.analysis().rawPoints = asDumpPoints(makeSharpnessCurve(300, 7));
             p.controller().saveTestData();
         },
         [](Program& p) {
             // The test stays on screen, to be saved once the file can be written.
             QVERIFY(!p.controller().flags().testSaved);
             QVERIFY(p.controller().flags().newTestData);
         },
         kNotSaved},
        {"update scores", [](Program& p) { menuAction(p, "mnu_update_scores")->trigger(); }, {}},
        {"delete a test (popup)",
         [](Program& p) {
             listAllTests(p);
             p.testList().view().highlightRow(0);
             p.testList().view().deleteAction()->trigger();
         },
         [](Program& p) { QCOMPARE(p.testList().model().rowCount(), 2); }},
        {"delete a test (Backspace)",
         [](Program& p) {
             listAllTests(p);
             p.testList().view().highlightRow(0);
             QTest::keyClick(&p.testList().view(), Qt::Key_Backspace);
         },
         [](Program& p) { QCOMPARE(p.testList().model().rowCount(), 2); }},
        {"ignore the initial peak of a test",
         [](Program& p) {
             listAllTests(p);
             p.testList().view().highlightRow(0);
             p.testList().view().ignorePeakAction()->trigger();
         },
         [](Program& p) { QCOMPARE(p.testList().model().cellText(0, 16), QStringLiteral("No")); }},
        {"delete all tests",
         [](Program& p) {
             listAllTests(p);
             menuAction(p, "mnu_delete_all_tests")->trigger();
         },
         [](Program& p) { QCOMPARE(p.testList().model().rowCount(), 2); }},
        {"add a pick-list value",
         [](Program& p) { emit p.mainWindow()->newTestPanel()->addLink(InfoField::Custom2)->clicked(); },
         [](Program& p) { QVERIFY(!listHolds(p, QStringLiteral("t_custom2"), QStringLiteral("Cod"))); }},
        {"delete a pick-list value",
         [](Program& p) {
             p.mainWindow()->selectionPage()->filters()->combo(ListFilter::Custom2)->setFilterText(kUnusedValue);
             emit p.editing()->deleteLink(InfoField::Custom2)->clicked();
         },
         [](Program& p) {
             QVERIFY(listHolds(p, QStringLiteral("t_custom2"), kUnusedValue));
             QCOMPARE(p.mainWindow()->selectionPage()->filters()->combo(ListFilter::Custom2)->currentText(),
                      kUnusedValue);
         }},
        {"save a stored test's edited information",
         [](Program& p) {
             QVERIFY(p.editing()->editor().editTestInfo(1));
             NewTestPanel& panel = *p.mainWindow()->newTestPanel();
             fillRequiredInfo(panel, QStringLiteral("Zed"));
             panel.saveButton()->click();
         },
         [](Program& p) {
             // Still editing, with what was typed: nothing is lost on screen.
             QVERIFY(p.editing()->editor().editing());
             QCOMPARE(p.mainWindow()->newTestPanel()->fieldText(InfoField::Person), QStringLiteral("Zed"));
         }},
        {"check the database", [](Program& p) { menuAction(p, "mnu_check_dbase")->trigger(); }, {}},
    };
    return all;
}

} // namespace

Q_DECLARE_METATYPE(Lock)

class ReadOnlyWritesTest : public QObject {
    Q_OBJECT

private slots:
    void changeIsRefusedWithOneBox_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<Lock>("lock");
        for (int i = 0; i < int(changes().size()); ++i) {
            QTest::addRow("%s, read-only file", changes()[i].name) << i << Lock::File;
            QTest::addRow("%s, read-only folder", changes()[i].name) << i << Lock::Folder;
            QTest::addRow("%s, newer version's file", changes()[i].name) << i << Lock::NewerVersion;
        }
    }
    void changeIsRefusedWithOneBox()
    {
        QFETCH(int, change);
        QFETCH(Lock, lock);
        const Change& c = changes()[size_t(change)];
        WorkFolder work;
        FakeClock clock;
        createDatabase();
        if (lock == Lock::NewerVersion)
            QVERIFY(execOn(workDb(), {QStringLiteral("UPDATE t_default_settings SET UpdatedByVersion = '%1'")
                                          .arg(kNewerVersion)}));
        if (QTest::currentTestFailed()) return;
        const QByteArray before = fileBytes(workDb());
        std::optional<ReadOnly> locked;
        if (lock != Lock::NewerVersion) {
            locked.emplace(lock == Lock::Folder ? work.dir.path() : workDb());
            if (!locked->ok()) QSKIP("cannot make it read-only here");
        }

        ScriptedPrompter prompter;
        prompter.expect(PromptAnswer::Ok, lock == Lock::NewerVersion
                                              ? QStringLiteral("was written by version %1").arg(kNewerVersion)
                                              : QStringLiteral("The database is read-only"));
        auto program = startProgram();
        QVERIFY2(prompter.clean() && prompter.shown().size() == 1, qPrintable(prompter.texts().join('\n')));
        QVERIFY(program->store().database().readOnly());
        prompter.clear();
        // Whatever else comes is answered as an operator who goes ahead would.
        prompter.allowUnexpected();
        prompter.onShow = [&prompter] {
            const PromptRequest box = prompter.lastBox();
            if (box.kind == PromptRequest::Kind::Input) prompter.expectInput(QStringLiteral("Cod"));
            else if (box.buttons == PromptButtons::YesNo) prompter.expect(PromptAnswer::Yes);
        };

        c.ask(*program);
        if (QTest::currentTestFailed()) return;

        const QString boxes = prompter.texts().join(QStringLiteral("\n---\n"));
        QVERIFY2(prompter.shown().size() == 1, qPrintable(boxes));
        const QString reason = c.boxSays == kNotSaved ? saveFailureReason(lock) : refusalReason(lock);
        for (QString words : c.boxSays)
            QVERIFY2(prompter.box(0).text.contains(words.replace(QStringLiteral("%reason"), reason)),
                     qPrintable(boxes));
        QCOMPARE(prompter.box(0).buttons, PromptButtons::Ok);
        if (c.verifyScreen) c.verifyScreen(*program);
        program.reset();
        QCOMPARE(fileBytes(workDb()), before);
    }
};

QTEST_MAIN(ReadOnlyWritesTest)
#include "read_only_writes_qtest.moc"
