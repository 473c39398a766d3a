#pragma once
// The program's side of the charts: ShellChartHost answers what the charts ask
// (the analysis context, the stroke length, the graphs tab), ListTickedTests
// gives them the results list's ticked rows and best-result values, and
// connectCharts ties the chart buttons and the run controller's new-test
// signal to the charts.

#include "common/services.h"
#include "results/chart_host.h"
#include "results/ticked_tests.h"

namespace talvo {

struct SettingsModel;
class ChartController;
class RunController;
class MainWindow;
class TestList;
class TestListFilterPanel;

class ShellChartHost final : public ChartHost {
public:
    ShellChartHost(Services& services, SettingsModel& settings, RunController& controller, MainWindow& window)
        : services_(services), settings_(settings), controller_(controller), window_(window)
    {
    }

    AnalysisContext analysisContext() override;
    int strokeLength() override;
    // The "Print / Export" tab's "Suppress coloured score zones" box.
    bool suppressScoreZones() override;
    void showViewGraphsTab() override;

private:
    Services& services_;
    SettingsModel& settings_;
    RunController& controller_;
    MainWindow& window_;
};

// The ticked rows of the results list and the values of its filters.
class ListTickedTests final : public TickedTestSource {
public:
    ListTickedTests(const TestList& list, const TestListFilterPanel& filters) : list_(list), filters_(filters) {}
    QList<TickedRow> tickedRows(const QString& legendColumn) const override;
    QString bestResultValue(BestCurveMode mode) const override;

private:
    const TestList& list_;
    const TestListFilterPanel& filters_;
};

// The three chart buttons (cb_chartit, cb_updategraph, cb_updategraph_bottom)
// and a dump that arrived (the run controller's chart redraw).
void connectCharts(ChartController& charts, RunController& controller, MainWindow& window);

} // namespace talvo
