#pragma once
// The charts of the main window: the chart tabs SSTab_chart (raw data, cleaned
// data, score) over the one chart cht_eddata. Charts the ticked tests — loaded
// from the database and analysed afresh on every update, with the best stored
// result beside them when one is chosen — or the test just run; formats the
// chart for the tab, kind and units; draws the score zones, bands and caption;
// follows the chart's zoom and double-click.
//
// The charts keep an analysis state of their own. The test just run is charted
// from a copy of the program's points, so charting never changes what a save of
// that test stores.

#include "analysis/analysis_context.h"
#include "analysis/points.h"
#include "common/services.h"
#include "results/chart_adapter.h"
#include "results/chart_format.h"

#include <QObject>

#include <set>
#include <string>

class QCustomPlot;
class QTabWidget;

namespace talvo {

struct SettingsModel;
class AnalysisNotifier;
class BestResultOptions;
class ChartHost;
class ChartStore;
class TickedTestSource;

// What the charts work with; every part outlives the controller.
struct ChartParts {
    Services& services;
    const SettingsModel& settings;
    const AnalysisState& runState;        // the program's: the test just run
    AnalysisNotifier& notifier;           // the analysis' boxes and pointer
    ChartHost& host;
    ChartStore& store;
    TickedTestSource& ticked;             // the results list
    const BestResultOptions& bestOptions; // fme_chartoptions
};

class ChartController : public QObject {
    Q_OBJECT
public:
    ChartController(ChartParts parts, QCustomPlot& plot, QTabWidget& chartTabs, QObject* parent = nullptr);
    ~ChartController() override;

    // cb_chartit, cb_updategraph, cb_updategraph_bottom: the ticked tests charted
    // afresh with reset ranges (the test just run leaves the chart).
    void cbChartitClick();
    // The ticked tests charted: the incompatible-kinds and no-ticks messages, the
    // points loaded, the comparison test added, the data written and formatted.
    void chartit(bool resetScale);
    // The chart tab changed from previousTab: redraw for the tab now shown.
    void performChartClickOperations(int previousTab);
    // A test's data arrived in the program's rawPoints: chart it on the tab shown.
    void showNewTest();
    // The analysis and the data of the tab shown (Update_Chart) for a test kind.
    void updateChart(const QString& kind);
    // formatchart: ranges, titles and, on the score tab, the overlays.
    void formatChart(bool resetScale, const QString& kind, const QString& model);
    // Double-click: the ranges reset for the kind, tab and units, and redrawn.
    void resetChartZoom();
    // After a zoom: the overlays drawn again for the new ranges.
    void redrawChartOverlays();
    // The "View Graphs" tab came to the front: an empty chart takes the settings of now.
    void viewGraphsShown();

    bool showingNewTest() const { return showingNewTest_; }
    // The charted set: tickedTests (with the comparison test), rawPoints, the
    // analysis arrays and the ticked scores.
    const AnalysisState& chartState() const { return state_; }
    ChartAdapter& chart() { return chart_; }
    ChartTab tabShown() const;

private:
    // The analysis' boxes, each text shown once per charting: the tests are
    // analysed again for every tab, zoom reset and redraw, and the operator is
    // told each thing once, when they are charted (Update Graph, or the test
    // just run arrives).
    class OncePerCharting final : public AnalysisNotifier {
    public:
        explicit OncePerCharting(AnalysisNotifier& shown) : shown_(shown) {}
        void message(const AnalysisMessage& msg) override;
        void busy(bool on) override;
        void newCharting() { told_.clear(); }

    private:
        AnalysisNotifier& shown_;
        std::set<std::string> told_;
    };

    // chart_controller.cpp
    AnalysisContext analysisContext() const;
    ChartTexts texts() const;
    void loadTickedPoints();
    void addComparisonTest();
    void analyse(const QString& kind);
    void writeData();
    void selectRawTab();
    void message(const QString& text, PromptIcon icon, const QString& title = {});
    void applyFormat(const ChartFormat& f);
    // chart_overlays.cpp
    void clearChartAnnotations();
    void drawScoreOverlays();
    void shadeScoreBands();
    void drawScoreZones();
    void showScoreOnChart();

    ChartParts p_;
    OncePerCharting notifier_;
    ChartAdapter chart_;
    QTabWidget& tabs_;
    AnalysisState state_;
    bool showingNewTest_ = false;
    int lastTab_ = 0;
};

} // namespace talvo
