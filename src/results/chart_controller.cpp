/*
 * Drives the results chart. Each charting reads the ticked tests (or the running test's points),
 * analyses them, writes one series per curve and then formats axes, titles and score overlays
 * through ChartAdapter. Tab switches, drag zooms and double-click resets all re-enter this same
 * path. They differ only in whether the scale is reset and which test kind and model the formatter
 * is given. The order inside a charting matters: annotations are cleared first, series are written
 * before formatChart reads their extents, and replot comes last.
 */
#include "chart_controller.h"

#include "analysis/knife_test_kind.h"
#include "analysis/analysis.h"
#include "results/best_result.h"
#include "results/best_result_options.h"
#include "results/chart_host.h"
#include "results/chart_series.h"
#include "results/chart_store.h"
#include "results/ticked_tests.h"
#include "store/settings_model.h"

#include <QSignalBlocker>
#include <QTabWidget>

#include <algorithm>
#include <limits>

namespace talvo {

namespace {

const QString kIncompatibleKinds =
    QStringLiteral("You have selected incompatible test types for viewing, please check and try again.");
const QString kNothingTicked = QStringLiteral("There are no tests ticked.  ");
const QString kGripTabs =
    QStringLiteral("Clean Data and Score are not available when viewing the results of grip force tests.");
const QString kInsufficient = QStringLiteral(
    "One of the tests does not have sufficient information to generate peak analysis and generate scores.  "
    "Please untick it and try again. Or you may not have any tests ticked");

// Raw draws plain lines and Clean adds points. Score, and any value outside the three tabs, falls
// through to the thick line.
SeriesStyle styleFor(ChartTab tab)
{
    switch (tab) {
    case ChartTab::Raw: return SeriesStyle::Line;
    case ChartTab::Clean: return SeriesStyle::LineAndPoints;
    case ChartTab::Score: break;
    }
    return SeriesStyle::ThickLine;
}

// The extent of every series' values along an axis (min > max when there are none).
AxisRange extentOf(const ChartAdapter& chart, ChartAxis axis)
{
    // Starting at +inf/-inf means that with no series or no points the result stays inverted, for
    // example {inf, -inf}. Callers can use this to detect an empty chart.
    constexpr double inf = std::numeric_limits<double>::infinity();
    AxisRange r{inf, -inf};
    for (int s = 0; s < chart.seriesCount(); ++s)
        for (double v : axis == ChartAxis::X ? chart.seriesX(s) : chart.seriesY(s)) {
            r.min = std::min(r.min, v);
            r.max = std::max(r.max, v);
        }
    return r;
}

bool allOfModel(const RecordArray& ticked, const QString& model)
{
    const std::string m = model.toStdString();
    // The record array starts at index 1, so element 0 is skipped. Callers reach this only after
    // at least one test is ticked.
    return std::all_of(ticked.begin() + 1, ticked.end(),
                       [&](const TestRecord& r) { return r.deviceModelUsed == m; });
}

} // namespace

ChartController::ChartController(ChartParts parts, QCustomPlot& plot, QTabWidget& chartTabs, QObject* parent)
    : QObject(parent),
      p_(parts),
      notifier_(parts.notifier),
      chart_(plot),
      tabs_(chartTabs),
      lastTab_(chartTabs.currentIndex())
{
    // lastTab_ is updated before the handler runs, so the handler can compare the new tab with the
    // one that was shown before.
    connect(&tabs_, &QTabWidget::currentChanged, this, [this](int tab) {
        const int previous = lastTab_;
        lastTab_ = tab;
        performChartClickOperations(previous);
    });
    connect(&chart_, &ChartAdapter::zoomed, this, &ChartController::redrawChartOverlays);
    connect(&chart_, &ChartAdapter::resetWanted, this, &ChartController::resetChartZoom);
    // Frames an empty chart for the current test type, so the chart has axes before anything is
    // charted.
    formatChart(true, p_.settings.curTestType, {});
    chart_.replot();
}

ChartController::~ChartController() = default;

void ChartController::OncePerCharting::message(const AnalysisMessage& msg)
{
    // A text that has already been shown during this charting is dropped, so repeated analysis
    // warnings appear only once.
    if (told_.insert(msg.text).second)
        shown_.message(msg);
}

void ChartController::OncePerCharting::busy(bool on) { shown_.busy(on); }

// Clamping maps a missing current tab (-1) to Raw and any extra tab to Score.
ChartTab ChartController::tabShown() const { return ChartTab(std::clamp(tabs_.currentIndex(), 0, 2)); }

AnalysisContext ChartController::analysisContext() const
{
    AnalysisContext ctx = p_.host.analysisContext();
    ctx.newTestData = showingNewTest_;
    return ctx;
}

ChartTexts ChartController::texts() const
{
    ChartTexts t = englishChartTexts();
    // This order must match chartTextKeys(): key i fills field i.
    QString* fields[] = {&t.titleRaw,   &t.xTitleRaw,      &t.yTitleRaw,   &t.titleClean,  &t.xTitleClean,
                         &t.titleScore, &t.titleNoteScore, &t.yTitleScore, &t.overallScore};
    const QStringList& keys = chartTextKeys();
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QString translated = p_.services.translator.text(keys.at(i));
        // An empty translation keeps the English text.
        if (!translated.isEmpty())
            *fields[i] = translated;
    }
    return t;
}

void ChartController::message(const QString& text, PromptIcon icon, const QString& title)
{
    p_.services.prompter.msgBox(text, PromptButtons::Ok, icon, title);
}

// ---------------------------------------------------------------- entry points

void ChartController::cbChartitClick()
{
    notifier_.newCharting();
    // Starts the score extremes inverted (min 10, max 0), so the first score seen sets both.
    state_.minTickedScore = 10;
    state_.maxTickedScore = 0;
    showingNewTest_ = false;
    chartit(true);
}

void ChartController::chartit(bool resetScale)
{
    const QList<TickedRow> rows = p_.ticked.tickedRows(p_.settings.customLegend);
    RecordArray records = tickedRecords(rows);
    // When the ticked tests are of mismatched types, the previous series, annotations and state
    // are all left as they were.
    if (!tickedTestsSameType(records)) {
        // The chart keeps what it shows.
        message(kIncompatibleKinds, PromptIcon::None);
        return;
    }
    clearChartAnnotations();
    state_.tickedTests = std::move(records);
    state_.tickedCount = tickedCountOf(rows);
    // With nothing ticked, the chart is emptied but still framed, and the user is told.
    if (state_.tickedCount < 1) {
        chart_.clearSeries();
        formatChart(resetScale, {}, {});
        chart_.replot();
        message(kNothingTicked, PromptIcon::Information);
        return;
    }
    loadTickedPoints();
    addComparisonTest();
    // The first ticked record (index 1) decides the test kind for the whole chart.
    const QString kind = QString::fromStdString(state_.tickedTests[1].testRef);
    updateChart(kind);
    // The model is passed only when every ticked test used the QRTV model; otherwise it is empty.
    formatChart(resetScale, kind, allOfModel(state_.tickedTests, kQrtvModel) ? kQrtvModel : QString());
    chart_.replot();
    p_.host.showViewGraphsTab();
}

void ChartController::performChartClickOperations(int previousTab)
{
    // When called from showNewTest, previousTab is the current tab, so changed is false. A real
    // tab switch makes it true, which resets the scale.
    const bool changed = int(tabShown()) != previousTab;
    clearChartAnnotations();
    // A running test is reformatted in place. Ticked tests are recharted fully, because each tab
    // needs its own analysis and series.
    if (showingNewTest_) {
        updateChart(p_.settings.curTestType);
        formatChart(true, p_.settings.curTestType, p_.settings.curDeviceModel);
    } else if (state_.tickedCount < 1) {
        formatChart(changed, p_.settings.curTestType, {});
    } else {
        state_.minTickedScore = 10;
        state_.maxTickedScore = 0;
        chartit(changed);
        return;
    }
    chart_.replot();
}

void ChartController::showNewTest()
{
    notifier_.newCharting();
    showingNewTest_ = true;
    performChartClickOperations(int(tabShown()));
}

void ChartController::resetChartZoom()
{
    // For ticked tests, a reset is a full recharting at the reset scale.
    if (!showingNewTest_) {
        chartit(true);
        return;
    }
    clearChartAnnotations();
    formatChart(true, p_.settings.curTestType, p_.settings.curDeviceModel);
    chart_.replot();
}

void ChartController::redrawChartOverlays()
{
    clearChartAnnotations();
    // reset is false, so the zoomed ranges are kept while the score overlays are redrawn for them.
    formatChart(false, {}, {});
    chart_.replot();
}

void ChartController::viewGraphsShown()
{
    // Only frames an empty chart. Anything already charted is left untouched.
    if (showingNewTest_ || chart_.seriesCount() > 0)
        return;
    clearChartAnnotations();
    formatChart(true, p_.settings.curTestType, {});
    chart_.replot();
}

// ---------------------------------------------------------------- the data

void ChartController::loadTickedPoints()
{
    QString error;
    if (!updateTestInfo(p_.store, state_, &error)) {
        p_.services.feedback.showDefaultPointer();
        message(QStringLiteral("Error when updating list of selected tests"), PromptIcon::Critical,
                QStringLiteral("Update Test List Error"));
    }
}

// fme_chartoptions_Click: the best stored result beside a sharpness or wear chart.
void ChartController::addComparisonTest()
{
    const BestCurveMode mode = p_.bestOptions.mode();
    // A comparison curve is added only for sharpness-type kinds, and only when a best-curve mode
    // is chosen.
    if (mode == BestCurveMode::None || !isSharpnessKind(QString::fromStdString(state_.tickedTests[1].testRef)))
        return;
    const QString value = p_.ticked.bestResultValue(mode);
    QString error;
    const BestResultOutcome outcome = addBestResultTest(p_.store, state_, mode, value, &error);
    const QString text = bestResultMessage(outcome, mode, value);
    // An empty message means there is nothing to tell. Only a failed read is shown as critical.
    if (!text.isEmpty())
        message(text, outcome == BestResultOutcome::ReadFailed ? PromptIcon::Critical : PromptIcon::Information,
                kBestResultTitle);
}

void ChartController::updateChart(const QString& kind)
{
    p_.services.feedback.showHourglass();
    // A new test charts the points currently held by the run state, not the stored points.
    if (showingNewTest_)
        state_.rawPoints = p_.runState.rawPoints;
    // With too few raw points there is nothing to analyse, so the series are cleared. The cursor
    // is restored before returning.
    if (upperBound(state_.rawPoints) < 2) {
        chart_.clearSeries();
        p_.services.feedback.showDefaultPointer();
        return;
    }
    // Grip force tests only have the raw view. Signals are blocked while the tab is switched back,
    // so this does not start another charting.
    if (p_.settings.gripTester && tabShown() != ChartTab::Raw) {
        message(kGripTabs, PromptIcon::None);
        selectRawTab();
    }
    analyse(kind);
    writeData();
    chart_.setLegendShown(p_.settings.chartLegend);
    p_.services.feedback.showDefaultPointer();
}

void ChartController::analyse(const QString& kind)
{
    const AnalysisContext ctx = analysisContext();
    state_.analysedTests.clear();
    // Two default score points are reset before every analysis.
    state_.scorePoints.assign(2, DataPoint{});
    CurveAnalysis analysis(state_, ctx, notifier_);
    analysis.detectPeaks();
    // Peaks are always detected, but Cadence tests get no scores.
    if (kind != QLatin1String("Cadence"))
        analysis.generateScores(testKindFromText(kind.toStdString()));
}

void ChartController::writeData()
{
    SeriesOptions options;
    options.newTest = showingNewTest_;
    options.gripTestMode = p_.settings.gripTester;
    options.newTestModel = p_.settings.curDeviceModel;
    options.units = displayUnitsFor(p_.settings.displayUnits);
    const ChartTab tab = tabShown();
    const ChartDataResult data = chartData(chartDataFor(tab), state_, options);
    const QStringList legends = chartLegends(state_, showingNewTest_, p_.services.clock.now().date());
    QList<ChartSeries> series;
    for (qsizetype s = 0; s < data.series.size(); ++s)
        series.append({data.series.at(s).x, data.series.at(s).y, legends.value(s)});
    chart_.setSeries(series, styleFor(tab));
    if (data.incomplete)
        message(kInsufficient, PromptIcon::Information, QStringLiteral("Error generating graphs"));
}

void ChartController::selectRawTab()
{
    // The blocker stops currentChanged from re-entering performChartClickOperations. lastTab_ is
    // therefore set by hand.
    const QSignalBlocker block(&tabs_);
    tabs_.setCurrentIndex(int(ChartTab::Raw));
    lastTab_ = int(ChartTab::Raw);
}

// ---------------------------------------------------------------- formatting

void ChartController::formatChart(bool resetScale, const QString& kind, const QString& model)
{
    ChartFormatInput in;
    in.reset = resetScale;
    in.curTestType = p_.settings.curTestType;
    in.kind = kind;
    in.model = model;
    in.tab = tabShown();
    in.displayUnits = p_.settings.displayUnits;
    in.strokeLength = p_.host.strokeLength();
    in.gripTestMode = p_.settings.gripTester;
    in.gripTestDuration = p_.settings.gripTestDuration;
    in.zeroLeft = p_.settings.chartZeroLeft;
    // The current ranges and steps are handed in so the formatter can keep them when reset is
    // false, as after a zoom.
    in.x = {chart_.minimum(ChartAxis::X), chart_.maximum(ChartAxis::X), chart_.step(ChartAxis::X)};
    in.y = {chart_.minimum(ChartAxis::Y), chart_.maximum(ChartAxis::Y), chart_.step(ChartAxis::Y)};
    in.xReversed = chart_.reversed(ChartAxis::X);
    in.chartTitle = chart_.chartTitle();
    in.texts = texts();
    // The extents come from the series already written, so writeData must run before this call.
    in.dataX = extentOf(chart_, ChartAxis::X);
    in.dataY = extentOf(chart_, ChartAxis::Y);
    applyFormat(talvo::formatChart(in));
    // Score overlays are drawn after the new ranges are applied, so they are placed in the final
    // axis coordinates.
    if (in.tab == ChartTab::Score)
        drawScoreOverlays();
    chart_.setLegendShown(p_.settings.chartLegend);
}

void ChartController::applyFormat(const ChartFormat& f)
{
    // Each axis range is set before its step, and the chart is made visible first.
    chart_.setVisible(true);
    chart_.setGridShown(ChartAxis::X, f.xGrid);
    chart_.setRange(ChartAxis::X, f.x.min, f.x.max);
    chart_.setStep(ChartAxis::X, f.x.step);
    chart_.setReversed(ChartAxis::X, f.xReversed);
    chart_.setTitle(ChartAxis::X, f.xTitle);
    chart_.setGridShown(ChartAxis::Y, f.yGrid);
    chart_.setRange(ChartAxis::Y, f.y.min, f.y.max);
    chart_.setStep(ChartAxis::Y, f.y.step);
    chart_.setLabelFormat(ChartAxis::Y, f.yLabelFormat);
    chart_.setTitle(ChartAxis::Y, f.yTitle);
    chart_.setChartTitle(f.chartTitle);
}

} // namespace talvo
