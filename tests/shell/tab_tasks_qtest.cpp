// TabSpecificTasks for each tester tab: the common reset, the roughness
// preload timer on the new-test tab (not while a stored test is edited), the
// entry labels' captions copied onto the search labels and the best-result
// options, the manual-controls tab's live-force caption and calibration
// controls (open for the cadence tester only), and the graphs tab's chart.

#include "fake_clock.h"
#include "shell_fixture.h"
#include "instrument/board/board_run.h"
#include "instrument/board/roughness_scan.h"
#include "instrument/run/run_controller.h"

#include "results/best_result_options.h"
#include "results/chart_view_page.h"
#include "results/filter_controls.h"
#include "results/filter_panel.h"
#include "results/list_pages.h"
#include "shell/main_window.h"
#include "shell/manual_controls_page.h"
#include "shell/motion_panel.h"
#include "shell/testinfo_editing.h"
#include "shell/tab_tasks.h"
#include "store/settings_model.h"
#include "store/store.h"
#include "testinfo/new_test_page.h"
#include "testinfo/new_test_panel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

using namespace talvo;
using namespace talvo::testing;

namespace {

// Combines a started program with the TabTaskCalls callbacks. It builds its own TabTasks over
// standalone copies of the widgets that other parts put on the tabs, so a test can read those
// copies directly. It also records each graphs-shown call and each preload switch the tasks make.
struct Started : StartedProgram, TabTaskCalls {
    // The controls other parts put on the tabs.
    QWidget page;
    // The tasks reset this text to "1" when they run on any tab. The first test checks this by
    // starting it at "7".
    QLineEdit selfTestCount{&page};
    QPushButton calib2kg{&page}, calibZero{&page};
    QLabel calibrationLabel{&page};
    QGroupBox calibrationFrame{&page};
    BestResultOptions bestResults{&page};
    int graphsShownCount = 0;
    bool preloadOn = false;           // the roughness preload sampling as the tasks left it
    // Every value passed to preloadSampling, in call order. A switch-off can then be seen even if
    // a later call turned sampling on again.
    QList<bool> preloadSwitches;
    // Declared after the widgets it refers to, so it is destroyed before them.
    std::unique_ptr<TabTasks> tasks;

    Started()
    {
        // Drops the boxes recorded during start-up, so a test sees only the boxes raised after
        // this point.
        prompter.clear();
        // Holds the fixture's own controls, not the main window's. The tasks therefore write to
        // these members, and the tests read them here.
        const OtherTabWidgets others{selfTestCount, calib2kg, calibZero, calibrationLabel, calibrationFrame, bestResults};
        // Passes *this as the TabTaskCalls, so graphsShown and preloadSampling land in the
        // counters below.
        tasks = std::make_unique<TabTasks>(*window(), program().editing()->editor(), program().controller(),
                                           program().settings(), program().store().pickLists(), *this, others);
    }
    void graphsShown() override { ++graphsShownCount; }
    void preloadSampling(bool on) override
    {
        preloadOn = on;
        preloadSwitches << on;
    }
    // Selects the tab with the tab widget's signals blocked, so the program's own tab-change
    // handling does not run. It then runs this fixture's tasks exactly once, and each test sees
    // the effect of that one run only.
    void show(int tab)
    {
        const QSignalBlocker block(window()->testerTabs());
        window()->testerTabs()->setCurrentIndex(tab);
        tasks->run();
    }
};

} // namespace

class TabTasksTest : public QObject {
    Q_OBJECT

private slots:
    // Covers every tab index except 3. The manual-controls tab leaves capture suppressed, so it
    // has its own test below.
    void everyTabStartsFromTheSameRest_data()
    {
        QTest::addColumn<int>("tab");
        for (int tab : {0, 1, 2, 4, 5, 6})
            QTest::newRow(qPrintable(QString::number(tab))) << tab;
    }
    // Puts four things out of their rest state: capture suppressed, a count of 7, the chart button
    // shown and preload on. It then checks that one run on any listed tab puts all four back.
    void everyTabStartsFromTheSameRest()
    {
        QFETCH(int, tab);
        Started s;
        s.program().controller().suppressCapture(true);
        s.selfTestCount.setText(QStringLiteral("7"));
        s.window()->chartPage()->chartitButton()->show();
        s.preloadOn = true;
        s.show(tab);
        QVERIFY(!s.program().controller().flags().suppressCapture);
        QCOMPARE(s.selfTestCount.text(), QStringLiteral("1"));
        QVERIFY(s.window()->chartPage()->chartitButton()->isHidden());
        QVERIFY(!s.preloadOn);   // switched off on every tab (a sharpness test is set)
        QVERIFY(s.preloadSwitches.contains(false));
        // Only the graphs tab, index 5, reports the graphs as shown, and it does so once per run.
        QCOMPARE(s.graphsShownCount, tab == 5 ? 1 : 0);
    }

    // The preload timer should run only for a roughness test that is not being edited. Editing a
    // stored test or choosing a sharpness test keeps it off.
    void newTestTabRunsThePreloadTimerForARoughnessTest_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<bool>("runs");
        QTest::newRow("roughness") << "Roughness" << false << true;
        QTest::newRow("roughness while editing") << "Roughness" << true << false;
        QTest::newRow("sharpness") << "Sharpness" << false << false;
    }
    void newTestTabRunsThePreloadTimerForARoughnessTest()
    {
        QFETCH(QString, kind);
        QFETCH(bool, editing);
        QFETCH(bool, runs);
        Started s;
        StoredTestEditor& editor = s.program().editing()->editor();
        // For the editing row, a stored sharpness test is opened in the editor before the tab is
        // shown.
        if (editing) {
            const qint64 id = storeTest(s.program(), makeSharpnessCurve(300), QStringLiteral("Sharpness"), 5.0);
            QVERIFY(editor.editTestInfo(qint32(id)));
        }
        // Confirms the edit state first, so a failed editTestInfo cannot let a row pass for the
        // wrong reason.
        QCOMPARE(editor.editing(), editing);
        s.program().settings().curTestType = kind;
        // Wear mode is on in every row, and the mode caption must read on whether or not the
        // preload runs.
        s.program().settings().wearTestMode = true;
        s.show(0);
        QCOMPARE(s.preloadOn, runs);
        QVERIFY(s.window()->newTestPage()->testModeLabel()->text().startsWith(QStringLiteral("Wear mode = ON")));
    }

    void listTabCopiesTheEntryCaptions()
    {
        Started s;
        NewTestPanel* p = s.window()->newTestPanel();
        p->label(InfoField::Custom1)->setText(QStringLiteral("Line"));
        p->label(InfoField::Custom3)->setText(QStringLiteral("Dept"));
        p->label(InfoField::Custom4)->setText(QStringLiteral("Works"));
        p->label(InfoField::Custom5)->setText(QStringLiteral("Sent by"));
        p->label(InfoField::Person)->setText(QStringLiteral("Operator"));
        p->ignoreTipBox()->setText(QStringLiteral("No tip"));
        // Hidden first so that the last check proves the list tab shows the start-date box again.
        s.window()->selectionPage()->filters()->startDate()->checkBox()->hide();
        s.show(1);
        TestListFilterPanel* f = s.window()->selectionPage()->filters();
        // The object name proves that the label looked up as Custom1 is the intended control, not
        // only that its text matches.
        QCOMPARE(f->label(ListFilter::Custom1)->objectName(), QStringLiteral("lbl_v1"));
        QCOMPARE(f->label(ListFilter::Custom1)->text(), QStringLiteral("Line"));
        QCOMPARE(f->label(ListFilter::Custom5)->text(), QStringLiteral("Sent by"));
        QCOMPARE(f->label(ListFilter::Person)->text(), QStringLiteral("Operator"));
        QCOMPARE(f->label(ListFilter::IgnorePeak)->text(), QStringLiteral("No tip"));
        // Finds a best-result option by object name among the fixture's BestResultOptions
        // children.
        const auto option = [&s](const char* name) {
            return s.bestResults.findChild<QRadioButton*>(QLatin1String(name))->text();
        };
        // Person goes to the best-person option, Custom1 to the task option, Custom3 to the
        // department option and Custom4 to the plant option.
        QCOMPARE(option("opt_psn_best"), QStringLiteral("Operator"));
        QCOMPARE(option("opt_task_ideal"), QStringLiteral("Line"));
        QCOMPARE(option("opt_dept_ideal"), QStringLiteral("Dept"));
        QCOMPARE(option("opt_plant_best"), QStringLiteral("Works"));
        QVERIFY(!f->startDate()->checkBox()->isHidden());
    }

    // The calibration controls are enabled only in the first row's model. The live-force caption
    // follows whether the acquisition timer is running.
    void manualControlsTab_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("measuring");
        QTest::addColumn<bool>("calibration");
        QTest::addColumn<QString>("caption");
        QTest::newRow("cadence tester") << "Temvix" << false << true << "Measure Preload";
        QTest::newRow("sharpness tester, measuring") << "EDG410e" << true << false << "Stop Measuring";
    }
    void manualControlsTab()
    {
        QFETCH(QString, model);
        QFETCH(bool, measuring);
        QFETCH(bool, calibration);
        QFETCH(QString, caption);
        Started s;
        s.program().settings().curDeviceModel = model;
        BoardRun& run = s.program().controller().boardRun();
        // A running acquisition timer stands for "measuring". The 60-second interval keeps it from
        // firing while the test runs.
        if (measuring)
            run.acquisitionTimer().start(60000);
        // Hidden first so the check after the run proves the tab shows the button.
        s.calib2kg.hide();
        s.show(3);
        // Stopped right after the tasks have run, so the timer does not outlive the check.
        run.acquisitionTimer().stop();
        // Unlike every tab in the first test, tab 3 leaves capture suppressed.
        QVERIFY(s.program().controller().flags().suppressCapture);
        // The board run holds the caption and the button shows it.
        QCOMPARE(run.liveForceCaption(), caption);
        auto* motion = s.window()->findChild<MotionPanel*>();
        QVERIFY(motion);
        QCOMPARE(motion->liveForceButton()->text(), caption);
        QVERIFY(!s.calib2kg.isHidden());
        // Each of the four calibration controls must be enabled exactly as the row's calibration
        // column says.
        for (QWidget* w : std::initializer_list<QWidget*>{&s.calib2kg, &s.calibZero, &s.calibrationLabel,
                                                          &s.calibrationFrame})
            QCOMPARE(w->isEnabled(), calibration);
    }

    // Changes tabs through the main window with its signals live. This checks that the program's
    // own tab tasks act on the window's real widgets. The fixture's tasks never run here.
    void theProgramRunsTheTasksOnEachTabChange()
    {
        Started s;
        s.window()->newTestPanel()->label(InfoField::Custom2)->setText(QStringLiteral("Species kind"));
        s.window()->newTestPanel()->label(InfoField::Custom4)->setText(QStringLiteral("Works"));
        s.window()->testerTabs()->setCurrentIndex(1);
        const TestListFilterPanel* filters = s.window()->selectionPage()->filters();
        QCOMPARE(filters->label(ListFilter::Custom2)->text(), QStringLiteral("Species kind"));
        QCOMPARE(s.window()->findChild<QRadioButton*>(QStringLiteral("opt_plant_best"))->text(),
                 QStringLiteral("Works"));
        // The manual controls of the program's own window.
        s.program().settings().curDeviceModel = QStringLiteral("Temvix");
        // Set before tab 3 and checked after tab 4, so the reset is made by the later tab change.
        s.window()->manualControlsPage()->selfTestCountBox()->setText(QStringLiteral("4"));
        s.window()->testerTabs()->setCurrentIndex(3);
        QVERIFY(s.window()->manualControlsPage()->calibrationFrame()->isEnabled());
        QVERIFY(s.window()->manualControlsPage()->calib2kgButton()->isEnabled());
        s.window()->testerTabs()->setCurrentIndex(4);
        QCOMPARE(s.window()->manualControlsPage()->selfTestCountBox()->text(), QStringLiteral("1"));
        // With a roughness test, entering tab 0 starts the preload timer and moving to tab 2 stops
        // it.
        s.program().settings().curTestType = QStringLiteral("Roughness");
        s.window()->testerTabs()->setCurrentIndex(0);
        QVERIFY(s.program().controller().boardRun().roughness().preloadTimerActive());
        s.window()->testerTabs()->setCurrentIndex(2);
        QVERIFY(!s.program().controller().boardRun().roughness().preloadTimerActive());
    }
};

QTEST_MAIN(TabTasksTest)
#include "tab_tasks_qtest.moc"
