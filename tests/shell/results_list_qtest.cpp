// The results list inside the program: its start-up calls, its captions from
// the stored labels, the column order kept from one run to the next, and the
// list rebuilt when every test is deleted.

#include "fake_clock.h"
#include "shell_fixture.h"

#include "analysis/points.h"
#include "results/filter_panel.h"
#include "results/results_list.h"
#include "results/results_list_model.h"
#include "results/results_list_view.h"
#include "shell/main_window.h"
#include "shell/program.h"
#include "store/settings_model.h"
#include "store/store.h"
#include "store/knife_test_writer.h"
#include "testinfo/new_test_panel.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>

using namespace talvo;
using namespace talvo::testing;

namespace {

} // namespace

// Each slot makes its own work folder and database with prepareDatabase, then starts the program
// with a ScriptedPrompter that lets any box through unless the slot says otherwise, and checks the
// results list the program builds.
class ResultsListTest : public QObject {
    Q_OBJECT

private slots:
    // Of the five stored tests, the three of kind "Sharpness" are the ones listed, and row 0 holds
    // test ID 5.
    void startUpListsTheStoredTestsOfTheKindInTheFilter()
    {
        WorkFolder folder;
        prepareDatabase({"Sharpness", "Roughness", "Sharpness", "Wear", "Sharpness"});
        FakeClock clock;
        ScriptedPrompter prompter;
        prompter.allowUnexpected();
        Program::Options o;
        // The fake clock is handed to the program, so the first fill of the list waits until the
        // test moves the clock.
        o.clock = &clock;
        o.prompter = &prompter;
        auto program = startProgram(std::move(o));
        TestListModel* m = program->mainWindow()->testList()->listModel();
        // Nothing is listed yet: the fill at start-up is held back until the clock moves.
        QCOMPARE(m->rowCount(), 0);
        // One step of the fake clock lets the held-back fill run, which lists the three tests.
        clock.advance(1);
        QCOMPARE(m->rowCount(), 3);
        QCOMPARE(m->testID(0), std::optional<qint64>(5));
        // The status text begins with a space, so the comparison has to include it.
        QCOMPARE(program->mainWindow()->statusLine()->text(), QStringLiteral(" 3 tests found"));
        // The legend choices are the 29 captions; the empty legend setting took the first.
        QCOMPARE(program->parts().customLegendChoices().size(), 29);
        QCOMPARE(program->settings().customLegend, QStringLiteral("Test ID"));
    }

    void headersAndLabelsReadTheStoredCustomLabels()
    {
        WorkFolder folder;
        // The labels are stored before the program starts, so the captions, labels and tooltips
        // below can only come from the database; here label 4 lands on column 6 and label 9 on
        // column 11.
        prepareDatabase({"Sharpness"}, [](Store& store) {
            QVERIFY(store.settings().saveDefaultSetting(QStringLiteral("CustomLabel4"), QStringLiteral("Site")));
            QVERIFY(store.settings().saveDefaultSetting(QStringLiteral("CustomLabel9"), QStringLiteral("Sent by")));
        });
        ScriptedPrompter prompter;
        prompter.allowUnexpected();
        auto program = startProgram();
        MainWindow* w = program->mainWindow();
        TestListModel* m = w->testList()->listModel();
        QCOMPARE(w->newTestPanel()->label(InfoField::Custom4)->text(), QStringLiteral("Site"));
        QCOMPARE(m->caption(6), QStringLiteral("Site"));
        QCOMPARE(m->caption(11), QStringLiteral("Sent by"));
        QCOMPARE(w->findChild<QLabel*>(QStringLiteral("lbl_v4"))->text(), QStringLiteral("Site"));
        QCOMPARE(w->findChild<QLabel*>(QStringLiteral("lbl_referred_view"))->text(), QStringLiteral("Sent by"));
        // The filter controls are on the "Select Tests to View" tab and carry their tooltips.
        QWidget* testID = w->findChild<QWidget*>(QStringLiteral("tb_testID_view"));
        QVERIFY(testID);
        // Tab 1 holds the test-ID filter and tab 2 holds the SQL box.
        QVERIFY(w->testerTabs()->widget(1)->isAncestorOf(testID));
        QVERIFY(w->testerTabs()->widget(2)->isAncestorOf(w->findChild<QWidget*>(QStringLiteral("tb_SQL"))));
        QVERIFY(w->findChild<QWidget*>(QStringLiteral("cbx_custom04_view"))->toolTip().contains(QStringLiteral("Site")));
    }

    void theColumnOrderDraggedComesBackAtTheNextStart()
    {
        WorkFolder folder;
        prepareDatabase({});
        {
            ScriptedPrompter prompter;
            prompter.allowUnexpected();
            auto program = startProgram();
            QHeaderView* h = program->mainWindow()->testList()->horizontalHeader();
            // moveSection takes a visual index, so visualIndex turns logical column 5 into its
            // current place; after both moves the visual order begins 5, 0, 28, 1, 2.
            h->moveSection(h->visualIndex(5), 0);    // Score first
            h->moveSection(h->visualIndex(28), 2);   // Non-Tip Score third
            // Closing the window writes the column order, and the end of the block destroys the
            // program before the file is read.
            QVERIFY(program->mainWindow()->close());
        }
        // Each logical column is stored as its 1-based visual place: column 0 sits at place 1,
        // giving 2; column 5 sits at place 0, giving 1; column 6 is pushed to place 7 by column
        // 28's move, giving 8.
        QCOMPARE(valueOn(QDir::current().absoluteFilePath(QStringLiteral("knifedata.tlv")),
                         QStringLiteral("SELECT ListColumnOrder FROM t_default_settings"))
                     .toString()
                     .left(18),
                 QStringLiteral("2,4,5,6,7,1,8,9,10"));
        ScriptedPrompter prompter;
        prompter.allowUnexpected();
        auto program = startProgram();
        QHeaderView* h = program->mainWindow()->testList()->horizontalHeader();
        // At the next start the header reads back the visual order 5, 0, 28, 1.
        QCOMPARE(h->logicalIndex(0), 5);
        QCOMPARE(h->logicalIndex(1), 0);
        QCOMPARE(h->logicalIndex(2), 28);
        QCOMPARE(h->logicalIndex(3), 1);
    }

    void aStoredOrderTheListCannotTakeLeavesTheDesignOrder()
    {
        WorkFolder folder;
        // The stored order holds a non-number and an out-of-range column, and has only three
        // entries for 29 columns.
        prepareDatabase({}, [](Store& store) {
            QVERIFY(store.database().execBound(QStringLiteral("UPDATE t_default_settings SET ListColumnOrder = ?"),
                                               {"3,x,99999"}));
        });
        ScriptedPrompter prompter;
        prompter.allowUnexpected();
        auto program = startProgram();
        QHeaderView* h = program->mainWindow()->testList()->horizontalHeader();
        // Every one of the 29 columns keeps its design place.
        for (int p = 0; p < 29; ++p)
            QCOMPARE(h->logicalIndex(p), p);
        // The bad order is dropped without any "Form Load error" box.
        QVERIFY(boxesStartingWith(prompter, QStringLiteral("Form Load error")).isEmpty());
    }

    void deletingAllTestsEmptiesTheList()
    {
        WorkFolder folder;
        prepareDatabase({"Sharpness", "Sharpness"});
        ScriptedPrompter prompter;
        prompter.allowUnexpected();
        auto program = startProgram();
        TestList& list = program->testList();
        // Ticking view-all and refreshing lists both tests, whatever their kind.
        list.filters().viewAllBox()->setChecked(true);
        list.updateTestList();
        QCOMPARE(list.model().rowCount(), 2);
        prompter.clear();
        // From here on, any box that was not expected makes prompter.clean fail.
        prompter.allowUnexpected(false);
        prompter.expect(PromptAnswer::Ok, QStringLiteral("Are you sure you want to Delete ALL Tests?"));
        prompter.expect(PromptAnswer::Ok, QStringLiteral("ALL tests deleted!"));
        // The test does not refresh the list itself, so the empty list and the status text below
        // show that the delete rebuilds the list.
        QVERIFY(program->store().pickLists().deleteAllTests());
        QVERIFY2(prompter.clean(), qPrintable(prompter.unexpected().join('\n')));
        QCOMPARE(list.model().rowCount(), 0);
        QCOMPARE(program->mainWindow()->statusLine()->text(), QStringLiteral(" 0 tests found"));
    }
};

// The test class declares Q_OBJECT inside this .cpp, so the generated .moc file has to be included
// here.
QTEST_MAIN(ResultsListTest)
#include "results_list_qtest.moc"
