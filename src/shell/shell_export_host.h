#pragma once
// The main window's side of the export module: the entry labels' captions of
// the new-test screen, the analysis context of the chart shown and the
// program's notifier, and the chart view's tabs and chart for printing.

#include "export/chart_printer.h"
#include "export/export_host.h"

namespace talvo {

class ChartController;
class Program;
class MainWindow;

class ShellExportHost final : public ExportHost {
public:
    ShellExportHost(Program& program, MainWindow& window, ChartController& charts)
        : program_(program), window_(window), charts_(charts)
    {
    }
    QString fieldCaption(const QString& labelControl) override;
    AnalysisContext analysisContext() override;
    AnalysisNotifier& analysisNotifier() override;

private:
    Program& program_;
    MainWindow& window_;
    ChartController& charts_;
};

// The chart view of the main window: selecting a chart tab draws its chart.
class ShellCharts final : public PrintableCharts {
public:
    explicit ShellCharts(MainWindow& window) : window_(window) {}
    int currentChartTab() override;
    QCustomPlot& showChartTab(int tab) override;
    QCustomPlot& visibleChart() override;

private:
    MainWindow& window_;
};

} // namespace talvo
