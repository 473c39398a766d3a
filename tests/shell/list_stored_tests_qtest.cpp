// The results list of the real window shows each test as the run stores it:
// tests saved through the program's own save (what the Save button and the
// end of a run call) appear in the list built before, without a rebuild the
// operator asks for, and the operator keeps the ticks, the highlighted test,
// the sort, the place in the list and a click under way.

#include "shell_fixture.h"

#include "instrument/run/run_controller.h"
#include "results/list_pages.h"
#include "results/results_list_view.h"
#include "results/sql_panel.h"
#include "shell/main_window.h"
#include "shell/new_test_screen.h"
#include "testinfo/new_test_panel.h"

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabWidget>

using namespace talvo;
using namespace talvo::testing;

namespace {

const QString kRetract = QStringLiteral("Test has been saved.  Would you like to retract the blade now?");

// The program on its window, the list on its tab ("Select Tests to View")
// built by the start-up, and the new-test screen filled in with the person
// "Person 1", so that a new test sorts among the stored ones.
struct ListOnScreen {
    explicit ListOnScreen(int stored)
    {
        // Sharpness tests 1..stored by "Person 0", "Person 1" and "Person 2" in turn.
        prepareDatabase(QStringList(stored, QStringLiteral("Sharpness")));
        prompter.allowUnexpected();
        Program::Options o;
        o.clock = &clock;
        o.prompter = &prompter;
        program = startProgram(std::move(o));
        SettingsModel& s = program->settings();
        s.curDeviceModel = QStringLiteral("EDG520e");
        s.defaultDevice = QStringLiteral("EDG520e");
        program->newTestScreen()->newTestClicked();
        NewTestPanel& p = *window().newTestPanel();
        fillRequiredInfo(p);
        p.setFieldText(InfoField::Person, QStringLiteral("Person 1"));
        window().resize(1000, 720);
        window().testerTabs()->setCurrentIndex(MainWindow::ListTab);
        clock.advance(1);   // the list's rebuild left waiting by the start-up
        QCoreApplication::processEvents();
        prompter.clear();
        prompter.allowUnexpected(false);
    }

    MainWindow& window() const { return *program->mainWindow(); }
    TestListView& view() const { return *window().testList(); }
    TestListModel& model() const { return *view().listModel(); }
    QScrollBar& vertical() const { return *view().verticalScrollBar(); }

    // A test of the kind ("Sharpness" or "Wear") captured and saved as a run
    // saves it, and the events after the save run; its TestID, 0 when it was
    // not stored.
    qint64 storeTest(const char* kind = "Sharpness")
    {
        program->settings().wearTestMode = qstrcmp(kind, "Wear") == 0;
        RunController& c = program->controller();
        c.setRunKind(TestKind::Sharpness);
        c.beginCapture();
        program->analysis().rawPoints = asDumpPoints(makeSharpnessCurve(300));
        prompter.expect(PromptAnswer::No, kRetract);
        const bool stored = c.saveTestData();
        if (!prompter.clean())
            qWarning() << prompter.unexpected();
        if (!stored)
            return 0;
        clock.advance(0);
        QCoreApplication::processEvents();
        return valueOn(workDb(), QStringLiteral("SELECT max(TestID) FROM t_KnifeTests")).toLongLong();
    }

    QList<qint64> listed() const
    {
        QList<qint64> ids;
        for (int r = 0; r < model().rowCount(); ++r)
            ids << model().testID(r).value_or(-1);
        return ids;
    }
    std::optional<qint64> highlighted() const
    {
        const int row = view().highlightedRow();
        return row < 0 ? std::nullopt : model().testID(row);
    }
    // The line on screen a test is on, counted from the top of the list.
    int lineOf(qint64 id) const { return model().rowOfTest(id) - vertical().value(); }
    void highlight(qint64 id) { view().highlightRow(model().rowOfTest(id)); }
    // Scrolls so that the test is on the given line.
    void putOnLine(qint64 id, int line) { vertical().setValue(model().rowOfTest(id) - line); }
    int linesShown() const { return view().viewport()->height() / view().verticalHeader()->defaultSectionSize(); }

    // The middle of a row's tick box.
    QPoint tickBoxOf(int row) const
    {
        QStyleOptionViewItem o;
        o.initFrom(&view());
        const QModelIndex i = model().index(row, 0);
        o.rect = view().visualRect(i);
        o.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        o.text = i.data().toString();
        return view().style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &o, &view()).center();
    }

    WorkFolder folder;
    FakeClock clock{QDateTime(QDate(2026, 3, 2), QTime(10, 0, 0))};
    ScriptedPrompter prompter;
    std::unique_ptr<Program> program;
};

} // namespace

class ListStoredTestsTest : public QObject {
    Q_OBJECT

private slots:
    // The list was built while the database held no test; the tests a run
    // stores afterwards are there when the operator opens the list, those of
    // another kind than its filter's are not.
    void testsStoredAfterTheListWasBuiltAreListed()
    {
        ListOnScreen s(0);
        QCOMPARE(s.model().rowCount(), 0);
        s.window().testerTabs()->setCurrentIndex(MainWindow::NewTestTab);
        QCOMPARE(s.storeTest(), 1);
        QCOMPARE(s.storeTest("Wear"), 2);
        QCOMPARE(s.storeTest(), 3);
        s.window().testerTabs()->setCurrentIndex(MainWindow::ListTab);
        QCoreApplication::processEvents();
        QCOMPARE(s.listed(), (QList<qint64>{3, 1}));
        QCOMPARE(s.model().cellText(0, 3), QStringLiteral("Person 1"));
    }

    // Each new test is listed where the order puts it; the ticks, the
    // highlighted test and the horizontal scroll stay, and the operator's
    // place stays: the highlighted test on its line while it is in view,
    // else the top test on top; a list at its top shows the new test there.
    void theOperatorsPlaceStaysAsTestsComeIn()
    {
        ListOnScreen s(60);
        QCOMPARE(s.model().rowCount(), 60);
        QVERIFY2(s.linesShown() > 8 && s.linesShown() < 20, qPrintable(QString::number(s.linesShown())));
        for (qint64 id : {58, 40})
            s.model().setTicked(s.model().rowOfTest(id), true);
        s.highlight(42);
        s.view().horizontalScrollBar()->setValue(200);
        QCOMPARE(s.view().horizontalScrollBar()->value(), 200);

        // The highlighted test in view stays on its line.
        s.putOnLine(42, 5);
        QCOMPARE(s.storeTest(), 61);
        QCOMPARE(s.model().rowCount(), 61);
        QCOMPARE(s.listed().first(), 61);
        QCOMPARE(s.highlighted(), std::optional<qint64>(42));
        QCOMPARE(s.lineOf(42), 5);
        QCOMPARE(s.model().tickedTestIDs(), (QList<qint64>{58, 40}));
        QCOMPARE(s.view().horizontalScrollBar()->value(), 200);

        // Out of view, the top test stays on top.
        s.vertical().setValue(30);
        QVERIFY(s.lineOf(42) < 0 || s.lineOf(42) >= s.linesShown());
        const qint64 top = s.listed().at(30);
        QCOMPARE(s.storeTest(), 62);
        QCOMPARE(s.lineOf(top), 0);
        QCOMPARE(s.highlighted(), std::optional<qint64>(42));

        // At the top, with the highlighted test out of view, the new test shows.
        s.vertical().setValue(0);
        QVERIFY(s.lineOf(42) >= s.linesShown());
        QCOMPARE(s.storeTest(), 63);
        QCOMPARE(s.vertical().value(), 0);
        QCOMPARE(s.lineOf(63), 0);

        // Sorted by a clicked column (the person, ascending; ties newest
        // first), a new test of "Person 1" goes to the top of its group, above
        // the highlighted test of that person, which stays on its line.
        QHeaderView* header = s.view().horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(3) + 10, header->height() / 2));
        QCOMPARE(s.model().cellText(0, 3), QStringLiteral("Person 0"));
        const qint64 person1 = 59;   // the newest test of "Person 1" before the program started
        QCOMPARE(s.model().cellText(s.model().rowOfTest(person1), 3), QStringLiteral("Person 1"));
        QCOMPARE(s.model().rowOfTest(61) + 1, s.model().rowOfTest(person1));
        s.highlight(person1);
        s.putOnLine(person1, 4);
        QCOMPARE(s.storeTest(), 64);
        QCOMPARE(s.model().rowOfTest(64) + 1, s.model().rowOfTest(63));
        QCOMPARE(s.model().rowOfTest(61) + 1, s.model().rowOfTest(person1));
        QCOMPARE(s.lineOf(person1), 4);
        QCOMPARE(s.highlighted(), std::optional<qint64>(person1));
        QStringList persons;
        for (int r = 0; r < s.model().rowCount(); ++r)
            persons << s.model().cellText(r, 3);
        QStringList sorted = persons;
        std::stable_sort(sorted.begin(), sorted.end());
        QCOMPARE(persons, sorted);
        QCOMPARE(s.model().tickedTestIDs().size(), 2);
        QVERIFY(s.prompter.clean());
    }

    // A list of the operator's own SELECT takes in the new tests by that
    // SELECT, in its order, with the ticks kept (though it shows no TestDate);
    // the SQL box keeps what the operator is typing meanwhile.
    void aTypedSelectIsReadAgain()
    {
        ListOnScreen s(6);
        CustomSqlPanel& panel = *s.window().sqlPage()->panel();
        panel.setSql(QStringLiteral("SELECT TestID, PersonID FROM t_KnifeTests WHERE PersonID = 'Person 1' "
                                    "ORDER BY TestID"));
        panel.listButton()->click();
        QCOMPARE(s.listed(), (QList<qint64>{2, 5}));
        s.model().setTicked(0, true);
        panel.sqlBox()->setPlainText(QStringLiteral("SELECT TestID, Score FROM"));
        QCOMPARE(s.storeTest("Wear"), 7);
        QCOMPARE(s.listed(), (QList<qint64>{2, 5, 7}));
        QCOMPARE(s.model().cellText(2, 1), QStringLiteral("Person 1"));
        QCOMPARE(s.model().tickedTestIDs(), QList<qint64>{2});
        QCOMPARE(panel.sql(), QStringLiteral("SELECT TestID, Score FROM"));
    }

    // A test stored between the press and the release of a click on a tick
    // box waits for the click: the test pressed is the test ticked, then the
    // new test shows and the tick stays.
    void aClickUnderWayIsNotLostToATestComingIn()
    {
        ListOnScreen s(30);
        s.highlight(20);
        QCOMPARE(s.listed().at(4), 26);
        const QPoint box = s.tickBoxOf(4);
        QTest::mousePress(s.view().viewport(), Qt::LeftButton, {}, box);
        QCOMPARE(s.storeTest(), 31);
        QCOMPARE(s.listed().at(4), 26);
        QTest::mouseRelease(s.view().viewport(), Qt::LeftButton, {}, box);
        QCOMPARE(s.model().tickedTestIDs(), QList<qint64>{26});
        s.clock.advance(0);
        QCoreApplication::processEvents();
        QCOMPARE(s.listed().first(), 31);
        QCOMPARE(s.model().rowCount(), 31);
        QCOMPARE(s.model().tickedTestIDs(), QList<qint64>{26});
        QCOMPARE(s.highlighted(), std::optional<qint64>(20));
    }
};

QTEST_MAIN(ListStoredTestsTest)
#include "list_stored_tests_qtest.moc"
