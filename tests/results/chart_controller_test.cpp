// The charts end to end on a real test database: ticked tests charted on each
// tab with their series, ranges, titles, legends and overlays; the messages;
// zoom and reset; the comparison test; the test just run; bad input.

#include "chart_fixture.h"

#include <QCoreApplication>
#include <QTest>

using namespace talvo;
using namespace talvo::test;

namespace {

// The exact message the scripted prompter must receive when the ticked tests are of different
// kinds; both the mixed-kind test and the prompter expectation compare against it word for word.
const QString kIncompatible =
    QStringLiteral("You have selected incompatible test types for viewing, please check and try again.");

// Adds two helpers to the shared fixture: one that stores and ticks a pair of sharpness tests, and
// one that finds the score caption among the overlays.
class ChartControllerTest : public ChartTest {
protected:
    // Two stored sharpness tests, ticked.
    QList<qint64> tickTwo(int n = 300)
    {
        // The stored scores 7.5 and 9.0 average to 8.25, which the caption tests expect. The two
        // curve seeds make the series differ.
        const qint64 a = storeTest(makeSharpnessCurve(n, 1), QStringLiteral("Sharpness"), 7.5);
        const qint64 b = storeTest(makeSharpnessCurve(n, 2), QStringLiteral("Sharpness"), 9.0);
        // The list shows the second score as "9", not "9.0", just as the caption later prints "Max
        // = 9".
        tick(a, QStringLiteral("Sharpness"), QStringLiteral("7.5"));
        tick(b, QStringLiteral("Sharpness"), QStringLiteral("9"));
        return {a, b};
    }
    // Returns the first text overlay that starts with "Overall Score", or an empty string when no
    // caption is drawn.
    QString caption()
    {
        for (const QString& t : overlayTexts())
            if (t.startsWith(QStringLiteral("Overall Score")))
                return t;
        return {};
    }
};

} // namespace

TEST_F(ChartControllerTest, TickedTestsOnTheRawTab)
{
    // Nothing is charted until the click. Ticking alone only fills the fake list.
    const QList<qint64> ids = tickTwo();
    charts().cbChartitClick();
    EXPECT_TRUE(prompter_.clean()) << prompter_.unexpected().join('\n').toStdString();
    // The controller asks the list for its rows using the legend column from the settings.
    EXPECT_EQ(ticked_.askedLegendColumn, settings_.customLegend);
    ASSERT_EQ(chart().seriesCount(), 2);
    EXPECT_EQ(chart().pointCount(0), 300);
    EXPECT_EQ(chart().pointCount(1), 300);
    // A legend joins the test id, the value in the legend column and the list's date column,
    // separated by " - ".
    EXPECT_EQ(chart().seriesLegend(0), QString::number(ids[0]) + QStringLiteral(" - Ann - 1/15/2026"));
    EXPECT_EQ(chart().seriesStyle(), SeriesStyle::Line);
    EXPECT_DOUBLE_EQ(chart().minimum(ChartAxis::X), 0);
    // 220 comes from the fake host's default stroke length, so the raw X axis runs from 0 to the
    // stroke.
    EXPECT_DOUBLE_EQ(chart().maximum(ChartAxis::X), 220);
    EXPECT_DOUBLE_EQ(chart().step(ChartAxis::X), 10);
    // The raw X axis is reversed, so blade travel is drawn from the right.
    EXPECT_TRUE(chart().reversed(ChartAxis::X));
    EXPECT_DOUBLE_EQ(chart().maximum(ChartAxis::Y), 16);
    EXPECT_DOUBLE_EQ(chart().step(ChartAxis::Y), 2);
    EXPECT_EQ(chart().chartTitle(), QStringLiteral("Raw Test Data"));
    EXPECT_EQ(chart().title(ChartAxis::X), QStringLiteral("Blade Travel (mm)"));
    EXPECT_EQ(chart().title(ChartAxis::Y), QStringLiteral("Cutting Force (kg)"));
    EXPECT_TRUE(chart().legendShown());
    EXPECT_TRUE(chart().isVisible());
    EXPECT_EQ(chart().overlayCount(), 0);
    EXPECT_EQ(host_.viewGraphsShown, 1);
    // The distances are in mm, the forces in kg.
    const QVector<double> y = chart().seriesY(0);
    // A peak force between 3 and 6 shows that the stored forces were converted into kg before
    // charting.
    EXPECT_GT(*std::max_element(y.begin(), y.end()), 3.0);
    EXPECT_LT(*std::max_element(y.begin(), y.end()), 6.0);
}

TEST_F(ChartControllerTest, EachTabShowsItsSeriesAndLook)
{
    tickTwo();
    // The units are switched before the first click, so every tab below is formatted in imperial
    // units.
    settings_.displayUnits = QStringLiteral("Imperial");
    charts().cbChartitClick();
    showTab(ChartTab::Clean);
    EXPECT_EQ(chart().seriesCount(), 2);
    EXPECT_EQ(chart().seriesStyle(), SeriesStyle::LineAndPoints);
    EXPECT_EQ(chart().title(ChartAxis::X), QStringLiteral("Distance along the Blade (in)"));
    EXPECT_EQ(chart().title(ChartAxis::Y), QStringLiteral("Cutting Force (lb)"));
    // The X maximum is the 220 mm stroke times 0.0394 inches per mm, about 8.668.
    EXPECT_NEAR(chart().maximum(ChartAxis::X), 220 * 0.0394, 1e-9);
    // The clean tab draws far fewer points than the 300 raw samples: more than 5 and fewer than
    // 100.
    EXPECT_GT(chart().pointCount(0), 5);
    EXPECT_LT(chart().pointCount(0), 100);
    showTab(ChartTab::Score);
    EXPECT_EQ(chart().seriesCount(), 2);
    EXPECT_EQ(chart().seriesStyle(), SeriesStyle::ThickLine);
    EXPECT_EQ(chart().chartTitle(),
              QStringLiteral("Score along the Blade;(the higher, the sharper)"));
    // The score tab fixes Y from 5 to 10 in steps of 0.5, whatever the data. The loop below still
    // checks every score point against the wider range 0 to 10.
    EXPECT_DOUBLE_EQ(chart().minimum(ChartAxis::Y), 5);
    EXPECT_DOUBLE_EQ(chart().maximum(ChartAxis::Y), 10);
    EXPECT_DOUBLE_EQ(chart().step(ChartAxis::Y), 0.5);
    for (double v : chart().seriesY(0)) {
        EXPECT_GE(v, 0.0);
        EXPECT_LE(v, 10.0);
    }
    EXPECT_TRUE(prompter_.clean()) << prompter_.unexpected().join('\n').toStdString();
}

TEST_F(ChartControllerTest, ScoreTabOverlaysAndCaption)
{
    tickTwo();
    settings_.showMinMaxScore = true;
    // The score tab is made current before the click, so the first draw already carries the
    // overlays.
    showTab(ChartTab::Score);
    charts().cbChartitClick();
    // Three lines and two boxes, with labels for three sharpness levels and four zones.
    EXPECT_EQ(overlaysOf(Overlay::Kind::Line), 3);
    EXPECT_EQ(overlaysOf(Overlay::Kind::Box), 2);
    const QStringList texts = overlayTexts();
    for (const char* t : {" Sharp ", " Very Sharp ", " Extremely Sharp ", " Zone F ", " Zone C ", " Zone B ", " Zone A "})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(t))) << t;
    // 8.25 is the mean of 7.5 and 9. The line break and the padding spaces are part of the
    // expected text.
    EXPECT_EQ(caption(), QStringLiteral("Overall Score: 8.25\r\n (Min = 7.5, Max = 9) "));
    // The caption sits in the middle of the X range, a sixth up the Y range.
    for (const Overlay& o : chart().overlays())
        if (o.text == caption()) {
            // The caption's X is the middle of 0 to 220, which is 110. Its Y is 5 + (10 − 5) / 6 ≈
            // 5.833.
            EXPECT_DOUBLE_EQ(o.from.x(), 110);
            EXPECT_NEAR(o.from.y(), 5 + 5.0 / 6, 1e-9);
        }
    // Equal counts mean every plot item is a tracked overlay, with no strays left behind.
    EXPECT_EQ(chart().plotItemCount(), chart().overlayCount());
    // Suppressed zones: no bands, the rest stays.
    host_.suppress = true;
    // Only the redraw reads the host's suppress flag. Bands vanish and the three lines stay.
    charts().redrawChartOverlays();
    EXPECT_EQ(overlaysOf(Overlay::Kind::Box), 0);
    EXPECT_EQ(overlaysOf(Overlay::Kind::Line), 3);
    // No caption when the box is not ticked.
    settings_.showOverallScore = false;
    charts().redrawChartOverlays();
    EXPECT_TRUE(caption().isEmpty());
}

TEST_F(ChartControllerTest, OverlaysDoNotAccumulateOverAHundredRedraws)
{
    // 120 samples keep the hundred redraws quick. The check only needs overlays, not dense series.
    tickTwo(120);
    showTab(ChartTab::Score);
    charts().cbChartitClick();
    const int first = chart().overlayCount();
    ASSERT_GT(first, 5);
    int most = 0;
    for (int i = 0; i < 100; ++i) {
        // Cycles through zoom, overlay redraw, zoom reset and a tab round trip. Each iteration
        // checks that plot items still match overlays.
        switch (i % 4) {
        // The zoom bounds vary with i: X starts at 10 to 16, and Y starts at 6, 6.5 or 7.
        case 0: chart().zoomTo(10 + i % 7, 150, 6 + (i % 3) * 0.5, 9.8); break;
        case 1: charts().redrawChartOverlays(); break;
        case 2: charts().resetChartZoom(); break;
        case 3:
            showTab(ChartTab::Raw);
            showTab(ChartTab::Score);
            break;
        }
        most = std::max(most, chart().overlayCount());
        ASSERT_EQ(chart().plotItemCount(), chart().overlayCount()) << "redraw " << i;
    }
    // The count may dip during a zoom, but it never rises above the first draw.
    EXPECT_LE(most, first);
    // The last iteration, i = 99, is a tab round trip (99 % 4 = 3), so the chart ends freshly
    // drawn on the score tab.
    EXPECT_EQ(chart().overlayCount(), first);
    EXPECT_TRUE(chart().isVisible());
}

TEST_F(ChartControllerTest, IncompatibleKindsSayWhyAndTheChartStaysAsItWas)
{
    tickTwo();
    showTab(ChartTab::Score);
    charts().cbChartitClick();
    const int series = chart().seriesCount();
    const int overlays = chart().overlayCount();
    const qint64 rough = storeTest(makeRoughnessScan(1000), QStringLiteral("Roughness"), 9.1);
    // Two sharpness tests and one roughness test are now ticked, which the click must refuse.
    tick(rough, QStringLiteral("Roughness"));
    prompter_.expect(PromptAnswer::Ok, kIncompatible);
    charts().cbChartitClick();
    EXPECT_TRUE(prompter_.clean()) << prompter_.unexpected().join('\n').toStdString();
    const PromptRequest& box = prompter_.lastBox();
    // The refusal box has no icon and no title. That is unlike the nothing-ticked box below, which
    // shows the information icon.
    EXPECT_EQ(box.icon, PromptIcon::None);
    EXPECT_TRUE(box.title.isEmpty());
    EXPECT_TRUE(chart().isVisible());
    EXPECT_EQ(chart().seriesCount(), series);
    EXPECT_EQ(chart().overlayCount(), overlays);
    // The stored chart state still holds the two sharpness tests from the earlier draw.
    EXPECT_EQ(charts().chartState().tickedCount, 2);
}

TEST_F(ChartControllerTest, NothingTickedSaysSoAndShowsAnEmptyFormattedChart)
{
    tickTwo();
    charts().cbChartitClick();
    // Empties the list after a successful chart, so the second click finds no ticked rows.
    ticked_.rows.clear();
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("There are no tests ticked.  "));
    charts().cbChartitClick();
    EXPECT_TRUE(prompter_.clean());
    EXPECT_EQ(prompter_.lastBox().text, QStringLiteral("There are no tests ticked.  "));
    EXPECT_EQ(prompter_.lastBox().icon, PromptIcon::Information);
    EXPECT_EQ(chart().seriesCount(), 0);
    EXPECT_TRUE(chart().isVisible());
    // The empty chart is still formatted for the raw tab, with X up to the 220 mm stroke.
    EXPECT_DOUBLE_EQ(chart().maximum(ChartAxis::X), 220);
    // A later tab change formats without asking anything.
    showTab(ChartTab::Score);
    // Only the single message from the second click was shown. The tab change prompted nothing.
    EXPECT_EQ(prompter_.shown().size(), 1);
    EXPECT_TRUE(caption().isEmpty());
}

TEST_F(ChartControllerTest, AZoomKeepsItsRangeAndTheResetUsesTheFormattingsRanges)
{
    tickTwo();
    settings_.displayUnits = QStringLiteral("Imperial");
    // A 250 mm stroke makes the reset range differ from the default 220, so the reset is seen to
    // use the host's stroke.
    host_.stroke = 250;
    charts().cbChartitClick();
    chart().zoomTo(1, 3, 2, 8);
    EXPECT_DOUBLE_EQ(chart().minimum(ChartAxis::X), 1);
    EXPECT_DOUBLE_EQ(chart().maximum(ChartAxis::Y), 8);
    // The zoom spans Y 2 to 8. Since 6 / 16 = 0.375 is below the formatted imperial step of 16 ×
    // 2.205 / 16 = 2.205, that step is kept.
    EXPECT_NEAR(chart().step(ChartAxis::Y), 16 * 2.205 / 16, 1e-9);   // 6 / 16 is below the step
    // The widget must be shown and exposed before the simulated double click can reach the plot.
    tabs_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tabs_.get()));
    const QPoint middle = plot_->axisRect()->rect().center();
    // A double click in the middle of the plot area resets the zoom to the formatting's ranges.
    QTest::mouseDClick(plot_, Qt::LeftButton, {}, middle);
    EXPECT_DOUBLE_EQ(chart().minimum(ChartAxis::X), 0);
    EXPECT_NEAR(chart().maximum(ChartAxis::X), 250 * 0.0394, 1e-9);
    EXPECT_NEAR(chart().maximum(ChartAxis::Y), 16 * 2.205, 1e-9);
    EXPECT_EQ(chart().seriesCount(), 2);
    // Score tab: the zoom's Y range is kept below 10 and stepped in tenths.
    showTab(ChartTab::Score);
    chart().zoomTo(1, 5, 2, 8);
    // On the score tab the Y step is a tenth of the zoom span: (8 − 2) / 10 = 0.6.
    EXPECT_DOUBLE_EQ(chart().step(ChartAxis::Y), 0.6);
    chart().zoomTo(1, 5, 6, 12);
    // The zoom asked Y to reach 12, but the score axis is capped at 10.
    EXPECT_DOUBLE_EQ(chart().maximum(ChartAxis::Y), 10);
    charts().resetChartZoom();
    EXPECT_DOUBLE_EQ(chart().minimum(ChartAxis::Y), 5);
    EXPECT_TRUE(prompter_.clean()) << prompter_.unexpected().join('\n').toStdString();
}

TEST_F(ChartControllerTest, TheBestResultIsChartedBesideSharpnessTestsAndLeftOutOfTheCaption)
{
    tickTwo();
    // A third stored test under another person, with a 200-point curve, serves as the best result.
    const qint64 best = storeTest(makeSharpnessCurve(200, 5), QStringLiteral("Sharpness"), 9.8, QStringLiteral("Cy"));
    best_->setMode(BestCurveMode::Person);
    // The best-result value is keyed by the mode's integer value, as the fake list looks it up.
    ticked_.values.insert(int(BestCurveMode::Person), QStringLiteral("Cy"));
    settings_.showMinMaxScore = true;
    showTab(ChartTab::Score);
    charts().cbChartitClick();
    EXPECT_TRUE(prompter_.clean()) << prompter_.unexpected().join('\n').toStdString();
    ASSERT_EQ(chart().seriesCount(), 3);
    EXPECT_EQ(chart().seriesLegend(2), QStringLiteral("Best result from Cy"));
    // The best result sits at slot 3, after the two ticked tests. The ticked count stays 2, so the
    // caption still uses only 7.5 and 9.
    EXPECT_EQ(charts().chartState().tickedTests[3].testId, std::to_string(best));
    EXPECT_EQ(charts().chartState().tickedCount, 2);
    EXPECT_EQ(caption(), QStringLiteral("Overall Score: 8.25\r\n (Min = 7.5, Max = 9) "));
    showTab(ChartTab::Raw);
    // Back on the raw tab the best result's full 200 samples are drawn.
    EXPECT_EQ(chart().pointCount(2), 200);
}

TEST_F(ChartControllerTest, TheBestResultIsNotOfferedBesideOtherKinds)
{
    storeTest(makeSharpnessCurve(200, 5), QStringLiteral("Sharpness"), 9.8, QStringLiteral("Cy"));
    const qint64 rough = storeTest(makeRoughnessScan(1000), QStringLiteral("Roughness"), 9.1);
    tick(rough, QStringLiteral("Roughness"));
    // With roughness as the current kind, the person's sharpness test is not added.
    settings_.curTestType = QStringLiteral("Roughness");
    best_->setMode(BestCurveMode::Person);
    ticked_.values.insert(int(BestCurveMode::Person), QStringLiteral("Cy"));
    charts().cbChartitClick();
    EXPECT_TRUE(prompter_.clean()) << prompter_.unexpected().join('\n').toStdString();
    EXPECT_EQ(chart().seriesCount(), 1);
    // The ticked-test array's bound covers the single roughness test, with no slot for a best
    // result.
    EXPECT_EQ(upperBound(charts().chartState().tickedTests), 1);
}

TEST_F(ChartControllerTest, TheBestResultsMessages)
{
    tickTwo();
    // Task mode with no task value chosen yet must produce a message, yet the two ticked tests are
    // still drawn.
    best_->setMode(BestCurveMode::Task);
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("You have not yet selected a value for the task."));
    charts().cbChartitClick();
    EXPECT_TRUE(prompter_.clean()) << prompter_.unexpected().join('\n').toStdString();
    EXPECT_EQ(prompter_.lastBox().title, kBestResultTitle);
    EXPECT_EQ(prompter_.lastBox().icon, PromptIcon::Information);
    EXPECT_EQ(chart().seriesCount(), 2);
    // A value that no stored test has: said, and the ticked tests are charted.
    ticked_.values.insert(int(BestCurveMode::Task), QStringLiteral("Filleting"));
    // The message names the task value that has no stored sharpness test.
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("There is no stored sharpness test for the task Filleting."));
    charts().cbChartitClick();
    EXPECT_TRUE(prompter_.clean()) << prompter_.unexpected().join('\n').toStdString();
    EXPECT_EQ(chart().seriesCount(), 2);
}

TEST_F(ChartControllerTest, TheTestJustRunIsChartedFromACopyAndNeverReplacedInTheProgram)
{
    tickTwo();
    // Fills the run state's points as the device would dump them. A copy is kept to compare
    // against at the end.
    runState_.rawPoints = asDumpPoints(makeSharpnessCurve(400, 11));
    const PointArray dump = runState_.rawPoints;
    charts().showNewTest();
    EXPECT_TRUE(charts().showingNewTest());
    ASSERT_EQ(chart().seriesCount(), 1);
    EXPECT_EQ(chart().pointCount(0), 400);
    // The run test's legend is "New Test - " followed by the date, not the list's columns.
    EXPECT_EQ(chart().seriesLegend(0), QStringLiteral("New Test - 15 Jan 2026"));
    showTab(ChartTab::Score);
    EXPECT_EQ(chart().seriesCount(), 1);
    EXPECT_TRUE(caption().startsWith(QStringLiteral("Overall Score: ")));
    // Charting the ticked tests, zooming, resetting: the program's points stay the dump's.
    charts().cbChartitClick();
    // Charting the ticked tests leaves new-test mode.
    EXPECT_FALSE(charts().showingNewTest());
    EXPECT_EQ(chart().seriesCount(), 2);
    chart().zoomTo(1, 50, 6, 9);
    charts().resetChartZoom();
    // Checks point by point that no charting step changed the run state's raw points.
    ASSERT_EQ(runState_.rawPoints.size(), dump.size());
    for (std::size_t i = 0; i < dump.size(); ++i) {
        ASSERT_EQ(runState_.rawPoints[i].distance, dump[i].distance) << i;
        ASSERT_EQ(runState_.rawPoints[i].force, dump[i].force) << i;
    }
}

TEST_F(ChartControllerTest, ADumpOfFewerThanTwoPointsDrawsNothing)
{
    tickTwo();
    charts().cbChartitClick();
    // A dump holding just one sample.
    runState_.rawPoints = asDumpPoints({makeSharpnessCurve(60, 1)[0]});
    charts().showNewTest();
    EXPECT_EQ(chart().seriesCount(), 0);
    EXPECT_TRUE(prompter_.clean()) << prompter_.unexpected().join('\n').toStdString();
    // A one-point dump is dropped silently: no prompt and no notifier message.
    EXPECT_TRUE(notifier_.messages.empty());
}

TEST_F(ChartControllerTest, GripTestsShowOnlyTheRawTab)
{
    const qint64 grip = storeTest(makeRoughnessScan(1000), QStringLiteral("Grip"), 8.8);
    tick(grip, QStringLiteral("Grip"));
    settings_.gripTester = true;
    settings_.curTestType = QStringLiteral("Grip");
    showTab(ChartTab::Score);
    // Builds the controller while the score tab is current, then clears whatever was prompted, so
    // only the click's message is checked.
    charts();
    prompter_.clear();
    prompter_.expect(PromptAnswer::Ok,
                     QStringLiteral("Clean Data and Score are not available when viewing the results of grip force tests."));
    charts().cbChartitClick();
    EXPECT_TRUE(prompter_.clean()) << prompter_.unexpected().join('\n').toStdString();
    // A grip test forces the first tab, the raw one.
    EXPECT_EQ(tabs_->currentIndex(), 0);
    EXPECT_EQ(charts().tabShown(), ChartTab::Raw);
    EXPECT_EQ(chart().chartTitle(), QStringLiteral("Grip Force Applied During the Test"));
    EXPECT_EQ(chart().seriesCount(), 1);
    // 1000 samples spaced 0.001 apart end at 0.999. The tolerance allows for float accumulation.
    EXPECT_NEAR(chart().seriesX(0).last(), 0.999, 1e-6);   // seconds (a 32-bit step)
}

TEST_F(ChartControllerTest, TitlesComeFromTheLanguageWhereItHasThem)
{
    // Language texts replace the raw chart title and the Y title's words. The unit suffix is still
    // appended.
    texts_.texts.insert(QStringLiteral("LVar_chtTitle_raw"), QStringLiteral("Rohdaten"));
    texts_.texts.insert(QStringLiteral("LVar_chtYTitle_raw"), QStringLiteral("Kraft"));
    tickTwo();
    charts().cbChartitClick();
    EXPECT_EQ(chart().chartTitle(), QStringLiteral("Rohdaten"));
    EXPECT_EQ(chart().title(ChartAxis::Y), QStringLiteral("Kraft (kg)"));
    // A title with no language entry falls back to the built-in text.
    EXPECT_EQ(chart().title(ChartAxis::X), QStringLiteral("Blade Travel (mm)"));
}

TEST_F(ChartControllerTest, TheViewGraphsTabFormatsAnEmptyChartForTheSettingsOfNow)
{
    // The controller is built before the units change, so the view-graphs call must format from
    // the settings at call time.
    charts();
    settings_.displayUnits = QStringLiteral("Imperial");
    charts().viewGraphsShown();
    EXPECT_EQ(chart().title(ChartAxis::X), QStringLiteral("Blade Travel (in)"));
    EXPECT_TRUE(prompter_.shown().isEmpty());
}

TEST_F(ChartControllerTest, BadTickedTestsNeverBreakTheChart)
{
    std::vector<DataPoint> zeros = makeSharpnessCurve(200, 3);
    for (DataPoint& p : zeros)
        p.force = 0;
    // Bad inputs: no samples, a single sample, all-zero forces, 50,000 samples, and a flat curve.
    const std::vector<std::vector<DataPoint>> bad = {
        {}, {makeSharpnessCurve(60, 1)[0]}, zeros, makeSharpnessCurve(50000, 4), makeFlatCurve(500)};
    const qint64 good = storeTest(makeSharpnessCurve(300, 1));
    // Messages about the bad tests are allowed. This test checks only that the chart survives.
    prompter_.allowUnexpected();
    for (const std::vector<DataPoint>& samples : bad) {
        SCOPED_TRACE(samples.size());
        ticked_.rows.clear();
        // A good test is ticked beside each bad one, so two series are always expected.
        tick(good);
        const qint64 id = storeTest(samples);
        // A score that is not a number and a 10,000-character legend both go through the list's
        // columns unchanged.
        tick(id, QStringLiteral("Sharpness"), QStringLiteral("not a number"), QStringLiteral("EDG520e"),
             QString(10000, QLatin1Char('L')));
        const QString legend = QString::number(id) + QStringLiteral(" - ") + QString(10000, QLatin1Char('L'))
                               + QStringLiteral(" - 1/15/2026");
        for (ChartTab tab : {ChartTab::Raw, ChartTab::Clean, ChartTab::Score}) {
            showTab(tab);
            charts().cbChartitClick();
            EXPECT_TRUE(chart().isVisible());
            EXPECT_EQ(chart().seriesCount(), 2);
            EXPECT_EQ(chart().seriesLegend(1), legend);
            chart().zoomTo(1, 40, 1, 9);
            charts().resetChartZoom();
            EXPECT_EQ(chart().plotItemCount(), chart().overlayCount());
        }
    }
}

// A cadence test charted after a sharpness chart: its axes span its own data,
// not the 0 to 220 mm of the chart before, and its cleaned tab has titles.
TEST_F(ChartControllerTest, ACadenceChartSpansItsOwnDataAfterASharpnessChart)
{
    // Draws a sharpness chart first, so stale 0 to 220 ranges would show if carried over.
    tickTwo();
    charts().cbChartitClick();
    ASSERT_DOUBLE_EQ(chart().maximum(ChartAxis::X), 220);
    // A cadence test as the tester dumps it: distances up to 600 mm, forces as received.
    std::vector<DataPoint> samples = makeSharpnessCurve(400, 5);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Raw distances run from 1,500 to 600,000. The expected X maximum of 600 means they are
        // divided by 1000 when charted.
        samples[i].distance = 1500.0f * float(i + 1);
        samples[i].force = 30000.0f + 100.0f * float(i % 50);
    }
    const qint64 c = storeTest(samples, QStringLiteral("Cadence"));
    ticked_.rows.clear();
    tick(c, QStringLiteral("Cadence"));
    settings_.curTestType = QStringLiteral("Cadence");
    prompter_.allowUnexpected();
    for (ChartTab tab : {ChartTab::Raw, ChartTab::Clean}) {
        showTab(tab);
        // Both the raw and clean tabs must get non-empty chart and axis titles for this kind.
        charts().cbChartitClick();
        EXPECT_FALSE(chart().chartTitle().isEmpty()) << int(tab);
        EXPECT_FALSE(chart().title(ChartAxis::X).isEmpty()) << int(tab);
        EXPECT_FALSE(chart().title(ChartAxis::Y).isEmpty()) << int(tab);
    }
    showTab(ChartTab::Raw);
    charts().cbChartitClick();
    ASSERT_EQ(chart().seriesCount(), 1);
    const QVector<double> x = chart().seriesX(0);
    ASSERT_EQ(x.size(), 400);
    EXPECT_DOUBLE_EQ(chart().minimum(ChartAxis::X), 0);
    EXPECT_DOUBLE_EQ(chart().maximum(ChartAxis::X), 600);
    const QVector<double> y = chart().seriesY(0);
    // The Y maximum equals the largest charted force, so the axis comes from this test's data.
    EXPECT_DOUBLE_EQ(chart().maximum(ChartAxis::Y), *std::max_element(y.begin(), y.end()));
}
