#pragma once
// The main window's side of the export module: the entry labels' captions of
// the new-test screen, the analysis context and notifier of the program, and
// the chart view's tabs and chart for printing.

#include "export/chart_printer.h"
#include "export/export_host.h"

namespace talvo {

class Program;
class frmMain;

class ShellExportHost final : public ExportHost {
public:
    ShellExportHost(Program& program, frmMain& window) : program_(program), window_(window) {}
    QString fieldCaption(const QString& labelControl) override;
    AnalysisContext analysisContext() override;
    AnalysisNotifier& analysisNotifier() override;

private:
    Program& program_;
    frmMain& window_;
};

// The chart view of the main window: selecting a chart tab draws its chart.
class ShellCharts final : public PrintableCharts {
public:
    explicit ShellCharts(frmMain& window) : window_(window) {}
    int currentChartTab() override;
    QCustomPlot& showChartTab(int tab) override;
    QCustomPlot& visibleChart() override;

private:
    frmMain& window_;
};

} // namespace talvo
