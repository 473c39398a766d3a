#pragma once
// The program's side of the charts: ShellChartHost answers what the charts ask
// (the analysis context, the stroke length, the graphs tab),
// and connectCharts ties the chart buttons and the run controller's new-test
// signal to the charts.

#include "results/chart_host.h"

namespace talvo {

class ChartController;
class Program;
class RunController;
class MainWindow;

class ShellChartHost final : public ChartHost {
public:
    explicit ShellChartHost(Program& program) : program_(program) {}

    AnalysisContext analysisContext() override;
    int strokeLength() override;
    // The "Print / Export" tab's "Suppress coloured score zones" box.
    bool suppressScoreZones() override;
    void showViewGraphsTab() override;

private:
    Program& program_;
};

// The three chart buttons (cb_chartit, cb_updategraph, cb_updategraph_bottom)
// and a dump that arrived (the run controller's chart redraw).
void connectCharts(ChartController& charts, RunController& controller, MainWindow& window);

} // namespace talvo
