#pragma once
// The main window's side of the export module: the entry labels' captions of
// the new-test screen, the analysis context of the chart shown and the
// program's notifier, and the chart view's tabs and chart for printing.

#include "export/chart_printer.h"
#include "common/services.h"
#include "export/export_host.h"

namespace talvo {

struct SettingsModel;
class ChartController;
class MainWindow;
class RunController;

class ShellExportHost final : public ExportHost {
public:
    ShellExportHost(Services& services, SettingsModel& settings, RunController& controller, AnalysisNotifier& notifier,
                    MainWindow& window, ChartController& charts)
        : services_(services), settings_(settings), controller_(controller), notifier_(notifier), window_(window),
          charts_(charts)
    {
    }
    QString fieldCaption(const QString& labelControl) override;
    AnalysisContext analysisContext() override;
    AnalysisNotifier& analysisNotifier() override;

private:
    Services& services_;
    SettingsModel& settings_;
    RunController& controller_;
    AnalysisNotifier& notifier_;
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
