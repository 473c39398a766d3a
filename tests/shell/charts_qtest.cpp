// The charts in the program: a dump charted as it arrives, the chart buttons,
// the graphs tab, and the test just run kept apart from everything charting
// does, so that a save after charting stores the dump's points.

#include "fake_clock.h"
#include "sample_curves.h"
#include "shell_fixture.h"

#include "analysis/points.h"
#include "instrument/run/run_controller.h"
#include "results/best_result.h"
#include "results/best_result_options.h"
#include "results/chart_view_page.h"
#include "results/filter_controls.h"
#include "results/filter_panel.h"
#include "results/list_pages.h"
#include "results/ticked_tests.h"
#include "results/chart_controller.h"
#include "shell/main_window.h"
#include "shell/program_parts.h"
#include "shell/program.h"
#include "store/store.h"
#include "store/knife_test_writer.h"
#include "testinfo/new_test_panel.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

using namespace talvo;
using namespace talvo::testing;

namespace {

// The tester's dump of the samples: "ppppp,fffff" lines (1/100 mm, g), then "Z".
QString dumpOf(const std::vector<DataPoint>& samples)
{
    // Each sample becomes one CRLF line of two five-digit, zero-padded numbers: the distance
    // divided by 10 and rounded, then the rounded force. Distance 1234 with force 987.6 gives
    // "00123,00988".
    QString text;
    for (const DataPoint& p : samples)
        text += QStringLiteral("%1,%2\r\n")
                    .arg(qRound(p.distance / 10.0f), 5, 10, QLatin1Char('0'))
                    .arg(qRound(p.force), 5, 10, QLatin1Char('0'));
    // The "Z" line ends the dump.
    return text + QStringLiteral("Z\r\n");
}

// A ticked row of the results list for a stored test.
std::vector<std::pair<float, float>> storedPoints(Program& program, qint64 id)
{
    // Reads back the distance and force of every stored point of test `id`, in SortKey order, as
    // floats.
    std::vector<std::pair<float, float>> out;
    QSqlQuery q = program.store().database().selectBound(
        QStringLiteral("SELECT Distance, Force FROM t_KnifeTestData WHERE TestID = ? ORDER BY SortKey"), {id});
    while (q.next())
        out.emplace_back(q.value(0).toFloat(), q.value(1).toFloat());
    return out;
}

} // namespace

class ChartsTest : public QObject {
    Q_OBJECT

private slots:
    // A dump arrives while two tests are ticked; after charting, zooming and a tab change, the
    // analysis still holds the dump's points.
    void aSaveAfterChartingStoresTheDumpsPoints()
    {
        StartedProgram started;
        Program& program = started.program();
        MainWindow* w = started.window();
        ScriptedPrompter& prompter = started.prompter;
        // The program's chart controller, shared by every step below.
        ChartController& charts = *program.charts();
        // 500 and 700 points; b is stored later and is listed first.
        const qint64 a = storeTest(program, makeSharpnessCurve(500, 1), QStringLiteral("Sharpness"), 7.5);
        const qint64 b = storeTest(program, makeSharpnessCurve(700, 2), QStringLiteral("Sharpness"), 9.0);
        QVERIFY(testing::tickStoredTest(program, a, QStringLiteral("Sharpness")));
        QVERIFY(testing::tickStoredTest(program, b, QStringLiteral("Sharpness")));
        w->chartPage()->chartTabs()->setCurrentIndex(0);

        // The test is run; the operator answers No to saving it.
        prompter.clear();
        // Only the save question is allowed, and the answer is No, so nothing is stored by the run
        // itself.
        prompter.allowUnexpected(false);
        prompter.expect(PromptAnswer::No, QStringLiteral("Do you want to save this test?"));
        const std::vector<DataPoint> samples = makeSharpnessCurve(900, 7);
        QString dump = dumpOf(samples);
        // Feeds the dump text as if the tester had sent it.
        program.controller().processDeviceReply(dump, ReplyKind::Dump);
        QVERIFY2(prompter.clean(), qPrintable(prompter.unexpected().join('\n')));
        const PointArray received = program.analysis().rawPoints;
        // The analysis holds one element more than the 900 samples, while the chart shows 900
        // points. The comparison below matches stored point i with received element i + 1.
        QCOMPARE(int(received.size()), 901);
        QVERIFY(charts.showingNewTest());
        QCOMPARE(charts.chart().seriesCount(), 1);
        QCOMPARE(charts.chart().pointCount(0), 900);
        QCOMPARE(charts.chart().seriesLegend(0), QStringLiteral("New Test - 15 Jan 2026"));
        // The new test's chart switches the tester tabs to index 5.
        QCOMPARE(w->testerTabs()->currentIndex(), 5);

        // Ticked tests charted, zoomed, reset, the score tab shown.
        prompter.allowUnexpected();
        w->selectionPage()->updateGraphButton()->click();
        // Charting the ticked tests replaces the new test's single series with two.
        QCOMPARE(charts.chart().seriesCount(), 2);
        // In list order: the newer test (700 points) first.
        QCOMPARE(charts.chart().pointCount(0), 700);
        QCOMPARE(charts.chart().pointCount(1), 500);
        // A zoom followed by a reset, to show neither touches the held points.
        charts.chart().zoomTo(5, 40, 1, 6);
        charts.resetChartZoom();
        w->chartPage()->chartTabs()->setCurrentIndex(2);
        QCOMPARE(charts.chart().seriesCount(), 2);

        // The save stores what the program holds: the dump's points, not the ticked tests'.
        QCOMPARE(int(program.analysis().rawPoints.size()), int(received.size()));
        NewTestRow row;
        row.TestRef = QStringLiteral("Sharpness");
        row.TestDate = QDate(2026, 1, 15);
        // Stores the held points as a new test; 900 come back from the table, each equal to the
        // received element one place later.
        const auto saved = insertTestWithPoints(program.store().database(), row, program.analysis().rawPoints);
        QVERIFY(saved);
        const auto points = storedPoints(program, *saved);
        QCOMPARE(int(points.size()), 900);
        for (std::size_t i = 0; i < points.size(); ++i) {
            QCOMPARE(points[i].first, received[i + 1].distance);
            QCOMPARE(points[i].second, received[i + 1].force);
        }
    }

    void everyChartButtonChartsTheTickedTests()
    {
        StartedProgram started;
        Program& program = started.program();
        MainWindow* w = started.window();
        ScriptedPrompter& prompter = started.prompter;
        TestSelectionPage* selection = w->selectionPage();
        QPushButton* chartit = w->chartPage()->chartitButton();
        // All three chart buttons, with nothing ticked, must show only the "no tests ticked" box;
        // the trailing two spaces are part of the expected text.
        for (QPushButton* button : {selection->updateGraphButton(), selection->updateGraphBottomButton(), chartit}) {
            prompter.clear();
            prompter.allowUnexpected(false);
            prompter.expect(PromptAnswer::Ok, QStringLiteral("There are no tests ticked.  "));
            button->click();
            // The button's object name is printed first so a failure names the button.
            QVERIFY2(prompter.clean(), qPrintable(button->objectName() + prompter.unexpected().join('\n')));
        }
        const qint64 a = storeTest(program, makeSharpnessCurve(300, 1), QStringLiteral("Sharpness"), 8.0);
        QVERIFY(testing::tickStoredTest(program, a, QStringLiteral("Sharpness")));
        // Tab 1 is shown first, so the check below proves the click switched to tab 5.
        w->testerTabs()->setCurrentIndex(1);
        prompter.clear();
        selection->updateGraphBottomButton()->click();
        // Unexpected boxes are still disallowed from the loop, so charting one ticked test must
        // show none.
        QVERIFY2(prompter.clean(), qPrintable(prompter.unexpected().join('\n')));
        QCOMPARE(program.charts()->chart().seriesCount(), 1);
        QCOMPARE(w->testerTabs()->currentIndex(), 5);
        QCOMPARE(selection->bestResultOptions()->objectName(), QStringLiteral("fme_chartoptions"));
    }

    void theBestResultOptionsFollowTheEntryLabels()
    {
        StartedProgram started;
        MainWindow* w = started.window();
        w->newTestPanel()->label(InfoField::Person)->setText(QStringLiteral("Operator"));
        w->newTestPanel()->label(InfoField::Custom4)->setText(QStringLiteral("Site"));
        // Switching away and back to tab 1 is what brings the new entry labels into the option
        // texts checked below.
        w->testerTabs()->setCurrentIndex(0);
        w->testerTabs()->setCurrentIndex(1);
        const BestResultOptions* options = w->selectionPage()->bestResultOptions();
        QCOMPARE(options->findChild<QRadioButton*>(QStringLiteral("opt_psn_best"))->text(),
                 QStringLiteral("Operator"));
        QCOMPARE(options->findChild<QRadioButton*>(QStringLiteral("opt_plant_best"))->text(),
                 QStringLiteral("Site"));
        // The "None" option has no entry label and keeps its own text.
        QCOMPARE(options->findChild<QRadioButton*>(QStringLiteral("opt_none_best"))->text(),
                 QStringLiteral("None"));
    }

    // The value the best result compares is what the list's filter of that
    // field holds (blanks around it dropped).
    void theBestResultComparesTheValueOfItsFilter()
    {
        StartedProgram started;
        Program& program = started.program();
        MainWindow* w = started.window();
        TestListFilterPanel* filters = w->selectionPage()->filters();
        // The person filter is given with blanks around it, so the expected value "Ann" shows they
        // are trimmed.
        filters->combo(ListFilter::Person)->setFilterText(QStringLiteral(" Ann "));
        filters->combo(ListFilter::Custom1)->setFilterText(QStringLiteral("Boning"));
        filters->combo(ListFilter::Custom3)->setFilterText(QStringLiteral("Pork"));
        filters->combo(ListFilter::Custom4)->setFilterText(QStringLiteral("North"));
        TickedTestSource& source = *program.tickedTests();
        QCOMPARE(source.bestResultValue(BestCurveMode::Person), QStringLiteral("Ann"));
        QCOMPARE(source.bestResultValue(BestCurveMode::Task), QStringLiteral("Boning"));
        QCOMPARE(source.bestResultValue(BestCurveMode::Department), QStringLiteral("Pork"));
        QCOMPARE(source.bestResultValue(BestCurveMode::Plant), QStringLiteral("North"));
        // With no field chosen, the value is an empty string.
        QCOMPARE(source.bestResultValue(BestCurveMode::None), QString());
    }

    // A preload outside the recommended range is told once per test when the
    // tests are charted; showing the other tabs, which analyses them again,
    // does not tell it again. The next Update Graph is a new charting.
    void thePreloadWarningComesOncePerTestPerCharting()
    {
        StartedProgram started;
        Program& program = started.program();
        MainWindow* w = started.window();
        ScriptedPrompter& prompter = started.prompter;
        const qint64 a = storeTest(program, makeSharpnessCurve(600, 1), QStringLiteral("Grip"), 8.0);
        const qint64 b = storeTest(program, makeSharpnessCurve(600, 2), QStringLiteral("Grip"), 8.5);
        QVERIFY(testing::tickStoredTest(program, a, QStringLiteral("Grip")));
        QVERIFY(testing::tickStoredTest(program, b, QStringLiteral("Grip")));
        // Sorted so the comparison between chartings does not depend on the order in which the
        // boxes appeared.
        const auto warnings = [&] {
            QStringList out = boxesStartingWith(prompter, QStringLiteral("Media preload for "));
            out.sort();
            return out;
        };
        w->chartPage()->chartTabs()->setCurrentIndex(0);
        prompter.allowUnexpected();
        QStringList first;
        // Two chartings, each followed by tab changes and a zoom reset that analyse the tests
        // again.
        for (int charting = 0; charting < 2; ++charting) {
            prompter.clear();
            w->selectionPage()->updateGraphButton()->click();
            for (int tab : {1, 2, 0, 2})
                w->chartPage()->chartTabs()->setCurrentIndex(tab);
            program.charts()->resetChartZoom();
            const QStringList told = warnings();
            // Exactly two different warnings per charting, one for each test; the second charting
            // must repeat the first's list.
            QCOMPARE(told.size(), 2);   // one per test
            QVERIFY(told.at(0) != told.at(1));
            if (charting == 0)
                first = told;
            QCOMPARE(told, first);
        }
    }

    void theRunControllersTabWishReachesTheCharts()
    {
        StartedProgram started;
        Program& program = started.program();
        MainWindow* w = started.window();
        // Before anything is charted, tab 2 is shown and the Y axis starts at 5.
        QCOMPARE(w->chartPage()->chartTabs()->currentIndex(), 2);   // the default chart
        QCOMPARE(program.charts()->chart().minimum(ChartAxis::Y), 5.0);
        // The run controller's wish for tab 0 switches the charts to raw data, whose Y axis ends
        // at 16.
        emit program.controller().chartTabWanted(0);
        QCOMPARE(program.charts()->tabShown(), ChartTab::Raw);
        QCOMPARE(program.charts()->chart().maximum(ChartAxis::Y), 16.0);
        QVERIFY(program.charts()->chart().isVisible());
    }
};

// Builds the application object and runs each private slot as a test.
QTEST_MAIN(ChartsTest)
#include "charts_qtest.moc"
