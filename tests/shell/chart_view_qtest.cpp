// The chart view of the "View Graphs" tab at the usual screen sizes, with a
// real sharpness test and a roughness test on each chart tab: the chart's frame
// is seen whole, the chart sits inside it, and a zoom by dragging and the
// double-click reset work on the real window. With TALVO_SCREENSHOT_DIR set,
// each view is saved there as a PNG file (for looking at it by eye).

#include "fake_clock.h"
#include "sample_curves.h"
#include "shell_fixture.h"

#include "results/chart_controller.h"
#include "results/chart_view_page.h"
#include "results/list_pages.h"
#include "results/results_list_view.h"
#include "shell/split_handle.h"
#include "shell/main_window.h"
#include "shell/program.h"
#include "store/settings_model.h"
#include "store/store.h"
#include "store/knife_test_writer.h"

#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <qcustomplot.h>

using namespace talvo;
using namespace talvo::testing;

namespace {

const QList<QSize> kSizes = {QSize(1024, 768), QSize(1280, 800), QSize(1920, 1080)};

// A roughness scan as the board records it: 5000 samples 2 ms apart, the
// force of a roughness tester (about 7 to 9 kg).
std::vector<DataPoint> roughnessScan()
{
    // 5000 samples from the shared roughness generator, seed 7, scaled below to the board's units.
    std::vector<DataPoint> s = makeRoughnessScan(5000, 7);
    for (DataPoint& p : s) {
        // Each distance is doubled and each force becomes 2 × force + 3000, so a generated sample
        // at distance 10 with force 2000 ends up at distance 20 with force 7000.
        p.distance *= 2;
        p.force = 2 * p.force + 3000;
    }
    return s;
}

// The frame of the chart is seen whole inside the chart tabs and the window;
// the chart leaves the frame's border visible on every side.
bool wholeFrame(MainWindow* w, QString* why)
{
    // The tabs, frame and chart come from the chart page; the page is the tabs' parent widget, the
    // area the tester tab actually shows.
    QWidget* tabs = w->chartPage()->chartTabs();
    QWidget* frame = w->chartPage()->frame();
    QWidget* chart = w->chartPage()->chart();
    QWidget* page = tabs->parentWidget();
    // Frame and page are mapped into window coordinates so they can be compared with each other
    // and with the window's own rect.
    const QRect frameInWindow(frame->mapTo(w, QPoint(0, 0)), frame->size());
    const QRect pageInWindow(page->mapTo(w, QPoint(0, 0)), page->size());
    // Every check is evaluated when the array is built. The loop below only looks for the first
    // one that failed and names it.
    const struct {
        bool ok;
        const char* what;
    } checks[] = {
        {page->rect().contains(tabs->geometry()), "chart tabs inside their page"},
        {tabs->rect().adjusted(1, 1, -1, -1).contains(frame->geometry()), "frame inside the chart tabs' border"},
        {frame->rect().adjusted(2, 2, -2, -2).contains(chart->geometry()), "chart inside the frame's border"},
        {pageInWindow.contains(frameInWindow), "frame inside the visible page"},
        {w->rect().contains(frameInWindow), "frame inside the window"},
        {chart->height() > 180 && chart->width() > 700, "a chart of a useful size"},
    };
    // On the first failed check, `why` gets its name plus the four geometries, and true is
    // returned only if all six pass. The adjusted rects demand a margin: for a 800×400 tabs rect,
    // the frame must fit in (1,1) 798×396.
    for (const auto& c : checks)
        if (!c.ok) {
            *why = QString::fromLatin1(c.what) + QStringLiteral(": tabs %1, frame %2, chart %3, page %4")
                                                     .arg(QDebug::toString(tabs->geometry()),
                                                          QDebug::toString(frame->geometry()),
                                                          QDebug::toString(chart->geometry()),
                                                          QDebug::toString(page->size()));
            return false;
        }
    return true;
}

// Grabs the whole window. A failed QVERIFY here returns only from this helper, and the calling
// test goes on but is marked failed.
void save(MainWindow* w, const QString& name)
{
    const QString dir = qEnvironmentVariable("TALVO_SCREENSHOT_DIR");
    const QPixmap shot = w->grab();
    QVERIFY(!shot.isNull());
    // The picture is written only when TALVO_SCREENSHOT_DIR is set; the grab itself is checked
    // either way.
    if (!dir.isEmpty())
        QVERIFY(shot.save(QDir(dir).filePath(name + QStringLiteral(".png"))));
}

} // namespace

class ChartViewTest : public QObject {
    Q_OBJECT

private slots:
    // For each size, each kind of test and each of the three chart tabs, the frame layout and the
    // series are checked and a picture is saved.
    void everyChartTabShowsItsWholeFrameWithRealTests()
    {
        StartedProgram started;
        Program& program = started.program();
        MainWindow* w = started.window();
        ScriptedPrompter& prompter = started.prompter;
        const qint64 sharp = storeTest(program, makeSharpnessCurve(2000, 3), QStringLiteral("Sharpness"), 8.4);
        const qint64 rough = storeTest(program, roughnessScan(), QStringLiteral("Roughness"), 9.1);
        // Min/max score display is switched on before any charting, so every view is laid out with
        // it.
        program.settings().showMinMaxScore = true;
        for (const QSize& size : kSizes) {
            w->resize(size);
            // Events are processed after the resize and after the tab switch so the layout reaches
            // its final geometry before anything is measured.
            QCoreApplication::processEvents();
            // Index 5 is the tester tab the chart buttons switch to (charts_qtest checks this
            // after a chart button click).
            w->testerTabs()->setCurrentIndex(5);
            QCoreApplication::processEvents();
            for (const auto& [id, kind, score] : {std::tuple{sharp, QStringLiteral("Sharpness"), QStringLiteral("8.4")},
                                                  std::tuple{rough, QStringLiteral("Roughness"), QStringLiteral("9.1")}}) {
                // The current test type is set to the kind being charted before that stored test
                // is ticked.
                program.settings().curTestType = kind;
                QVERIFY(testing::tickStoredTest(program, id, kind, true));
                // Cleared so the "Error" check below sees only the messages of this charting.
                prompter.clear();
                w->selectionPage()->updateGraphButton()->click();
                for (int tab = 0; tab < 3; ++tab) {
                    w->chartPage()->chartTabs()->setCurrentIndex(tab);
                    QCoreApplication::processEvents();
                    // For example, "chart-1024x768-sharpness-tab0".
                    const QString name = QStringLiteral("chart-%1x%2-%3-tab%4")
                                             .arg(size.width())
                                             .arg(size.height())
                                             .arg(kind.toLower())
                                             .arg(tab);
                    QString why;
                    QVERIFY2(wholeFrame(w, &why), qPrintable(name + QStringLiteral(": ") + why));
                    // Exactly one series on each pass, so the test of the other kind must not
                    // still be charted.
                    QCOMPARE(program.charts()->chart().seriesCount(), 1);
                    QVERIFY(program.charts()->chart().pointCount(0) > 1);
                    save(w, name);
                }
                // All texts shown during this charting are joined; none may contain "Error", and
                // on failure they are printed one per line.
                QVERIFY2(!prompter.texts().join(QString()).contains(QStringLiteral("Error")),
                         qPrintable(prompter.texts().join('\n')));
            }
        }
    }

    // At 1024 x 768, with 1, 5 and 20 ticked tests of hard names, in English
    // and French: the curves keep most of the chart on every tab; dragging the
    // split between the chart and the list gives the chart more room.
    void manyTickedTestsLeaveTheCurvesMostOfTheChart()
    {
        // One run per row of the _data slot below: "EN-English" and "FR-French".
        QFETCH(QString, language);
        StartedProgram started;
        Program& program = started.program();
        MainWindow* w = started.window();
        ScriptedPrompter& prompter = started.prompter;
        program.settings().language = language;
        // The language is applied before the window is laid out and before any charting, so
        // legends and labels are in that language.
        program.parts().applyLanguage();
        program.settings().showMinMaxScore = true;
        program.settings().chartLegend = true;
        // Names with accents, an apostrophe and a percent sign, to test the legend's fitting with
        // awkward text.
        const char* const people[] = {"Élodie Dupré", "O'Neil", "Zoë Ångström", "50% Müller"};
        QList<qint64> ids;
        // Twenty stored sharpness tests. The person cycles over the four names and the date over 1
        // to 20 January. The score is 7 + (i % 6) × 0.5, so i = 0 gives 7, i = 5 gives 9.5 and i =
        // 6 gives 7 again. Curve seed i + 1 makes each curve differ.
        for (int i = 0; i < 20; ++i) {
            NewTestRow row;
            row.TestRef = QStringLiteral("Sharpness");
            row.TestDate = QDate(2026, 1, 1 + i);
            row.PersonID = QString::fromUtf8(people[i % 4]);
            row.Score = 7 + (i % 6) * 0.5;
            row.IgnorePeak = QStringLiteral("No");
            row.DeviceModelUsed = QStringLiteral("EDG520e");
            const auto id = insertTestWithPoints(program.store().database(), row,
                                                 asDumpPoints(makeSharpnessCurve(1500, std::uint32_t(i + 1))));
            QVERIFY(id);
            ids << *id;
        }
        w->resize(1024, 768);
        w->testerTabs()->setCurrentIndex(5);
        QCoreApplication::processEvents();
        QCustomPlot* plot = w->chartPage()->chart();
        // The chart height before any charting or dragging; the split drag below must add at least
        // 150 to it.
        const int usualHeight = plot->height();
        // Ticks accumulate: pass 5 ticks ids 0–4 on top of id 0 from pass 1, so the series count
        // matches the count each time.
        for (int count : {1, 5, 20}) {
            for (int i = 0; i < count; ++i)
                QVERIFY(testing::tickStoredTest(program, ids.at(i), QStringLiteral("Sharpness")));
            prompter.clear();
            // Any box the charting shows, such as a preload warning, is answered without failing
            // the test.
            prompter.allowUnexpected();
            w->selectionPage()->updateGraphButton()->click();
            for (int tab = 0; tab < 3; ++tab) {
                w->chartPage()->chartTabs()->setCurrentIndex(tab);
                QCoreApplication::processEvents();
                // The language prefix gives "en" or "fr", for example
                // "chart-1024x768-fr-5tests-tab2".
                const QString name = QStringLiteral("chart-1024x768-%1-%2tests-tab%3")
                                         .arg(language.left(2).toLower())
                                         .arg(count)
                                         .arg(tab);
                QCOMPARE(program.charts()->chart().seriesCount(), count);
                // The axis rect, where the curves are drawn, must keep at least half the plot's
                // height; for a 400 px plot that is 200 px.
                QVERIFY2(plot->axisRect()->rect().height() >= plot->height() / 2,
                         qPrintable(name + QStringLiteral(": plot %1 of %2").arg(plot->axisRect()->rect().height())
                                               .arg(plot->height())));
                // The legend may take at most the adapter's share of the plot height.
                QVERIFY(plot->legend->outerRect().height() <= plot->height() * ChartAdapter::kLegendMostShare);
                save(w, name);
            }
        }

        // The operator drags the split down: the chart grows, the list stays usable.
        SplitHandle* split = w->chartListSplit();
        QVERIFY(split->isVisible());
        // `QRect::bottom()` is top + height − 1, so this proves the split sits directly on top of
        // the list with no gap.
        QCOMPARE(split->geometry().bottom() + 1, w->testList()->geometry().top());
        const QPoint grip(split->width() / 2, split->height() / 2);
        QTest::mousePress(split, Qt::LeftButton, {}, grip);
        // A synthesized move with the left button held, so the handle sees a drag of 200 px down
        // between press and release.
        QMouseEvent move(QEvent::MouseMove, grip + QPoint(0, 200), split->mapToGlobal(grip + QPoint(0, 200)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(split, &move);
        QTest::mouseRelease(split, Qt::LeftButton, {}, grip + QPoint(0, 200));
        QCoreApplication::processEvents();
        // Of the 200 px dragged, at least 150 must reach the chart, and the list must keep at
        // least 60 px.
        QVERIFY2(plot->height() >= usualHeight + 150, qPrintable(QString::number(plot->height())));
        QVERIFY(w->testList()->height() >= 60);
        QCOMPARE(split->geometry().bottom() + 1, w->testList()->geometry().top());
        QString why;
        QVERIFY2(wholeFrame(w, &why), qPrintable(why));
        save(w, QStringLiteral("chart-1024x768-%1-20tests-split").arg(language.left(2).toLower()));
        // Its share holds as the window grows; a double click gives both half again.
        w->resize(1280, 1000);
        QCoreApplication::processEvents();
        // After the window grows, the tester tabs keep over 60% of the client area, so the dragged
        // share holds instead of snapping back to half.
        QVERIFY(w->testerTabs()->height() > w->clientArea()->height() * 0.6);
        QTest::mouseDClick(split, Qt::LeftButton, {}, grip);
        QCoreApplication::processEvents();
        // The double click splits the area evenly to within a pixel: for a client area of 900, the
        // tabs must be 449 to 451 high.
        QVERIFY(std::abs(w->testerTabs()->height() - w->clientArea()->height() / 2) <= 1);
    }
    void manyTickedTestsLeaveTheCurvesMostOfTheChart_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << QStringLiteral("EN-English");
        QTest::newRow("French") << QStringLiteral("FR-French");
    }

    void dragToZoomAndDoubleClickToResetOnTheWindow()
    {
        StartedProgram started;
        Program& program = started.program();
        MainWindow* w = started.window();
        w->resize(1280, 800);
        const qint64 a = storeTest(program, makeSharpnessCurve(2000, 3), QStringLiteral("Sharpness"), 8.4);
        QVERIFY(testing::tickStoredTest(program, a, QStringLiteral("Sharpness"), true));
        w->testerTabs()->setCurrentIndex(5);
        // Tab 2 is chosen before charting; the pictures below call it the score tab.
        w->chartPage()->chartTabs()->setCurrentIndex(2);
        w->selectionPage()->updateGraphButton()->click();
        // Waits until the window is on screen so the synthesized mouse events reach a shown plot.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCoreApplication::processEvents();
        ChartAdapter& chart = program.charts()->chart();
        // The overlay count before zooming, to compare after the reset.
        const int overlays = chart.overlayCount();

        QCustomPlot* plot = w->chartPage()->chart();
        // The axis rect in plot coordinates, where drag positions are taken.
        const QRect area = plot->axisRect()->rect();
        // Over the curve: the right part, since the distance runs from right to left.
        const QPoint from = area.topLeft() + QPoint(area.width() * 7 / 10, area.height() / 10);
        const QPoint to = area.topLeft() + QPoint(area.width() * 19 / 20, area.height() * 9 / 10);
        QTest::mousePress(plot, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, to, plot->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(plot, &move);
        QTest::mouseRelease(plot, Qt::LeftButton, {}, to);
        QCoreApplication::processEvents();
        // After the drag, both axes must be narrower than the full ranges restored below: X 0 to
        // 220, Y 5 to 10.
        QVERIFY(chart.maximum(ChartAxis::X) < 70);
        QVERIFY(chart.minimum(ChartAxis::X) > 5);
        QVERIFY(chart.maximum(ChartAxis::Y) < 10);
        QVERIFY(chart.minimum(ChartAxis::Y) > 5);
        // The number of plot items equals the overlay count, so the drag leaves no extra item on
        // the plot.
        QCOMPARE(chart.plotItemCount(), chart.overlayCount());
        save(w, QStringLiteral("chart-1280x800-sharpness-score-zoomed"));

        // A double click in the middle of the area restores the full ranges and leaves the
        // overlays as they were.
        QTest::mouseDClick(plot, Qt::LeftButton, {}, area.center());
        QCoreApplication::processEvents();
        QCOMPARE(chart.minimum(ChartAxis::X), 0.0);
        QCOMPARE(chart.maximum(ChartAxis::X), 220.0);
        QCOMPARE(chart.minimum(ChartAxis::Y), 5.0);
        QCOMPARE(chart.maximum(ChartAxis::Y), 10.0);
        QCOMPARE(chart.overlayCount(), overlays);
        save(w, QStringLiteral("chart-1280x800-sharpness-score-reset"));
    }
};

// Builds the application object and runs each private slot as a test; the moc include supplies the
// Q_OBJECT code for this class.
QTEST_MAIN(ChartViewTest)
#include "chart_view_qtest.moc"
