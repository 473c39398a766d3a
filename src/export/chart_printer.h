#pragma once
// The "Print" command of the export tab: prints either the chart as shown
// (one page, not redrawn) or the chosen chart kinds, one page each in the
// order raw, cleaned, score, in one job. The chart tab shown before the print
// is shown again afterwards, also when the print failed or was cancelled.
// The charts come from the program through PrintableCharts, the pages go to
// a PrintTarget.

#include "analysis/points.h"
#include "common/services.h"

#include <QObject>

class QCustomPlot;

namespace talvo {

class ExportPanel;
class PrintJob;
class PrintTarget;

class PrintableCharts {
public:
    virtual ~PrintableCharts() = default;
    // The chart tab shown now (0 raw, 1 cleaned, 2 score).
    virtual int currentChartTab() = 0;
    // Shows a chart tab, which draws its chart afresh, and gives the chart.
    virtual QCustomPlot& showChartTab(int tab) = 0;
    // The chart as the operator sees it now (zoom and edits included).
    virtual QCustomPlot& visibleChart() = 0;
};

class ChartPrinter : public QObject {
    Q_OBJECT
public:
    ChartPrinter(Services& services, const AnalysisState& analysis, ExportPanel& panel, PrintableCharts& charts,
                 PrintTarget& target, QObject* parent = nullptr);

    // The print (the Print button).
    void cbPrintClick();

private:
    bool printPages();
    bool printVisible(PrintJob& job);
    bool printSelected(PrintJob& job);
    void noChart(const QString& text);
    void printFailed();
    void restoreTab(int tab);

    Services& services_;
    const AnalysisState& analysis_;
    ExportPanel& panel_;
    PrintableCharts& charts_;
    PrintTarget& target_;
};

} // namespace talvo
