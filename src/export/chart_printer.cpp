/*
 * Answers the Print button. It first checks that a chart has been drawn and that something is
 * chosen to print. It then prints the shown chart or each chosen tab in one job, shows the earlier
 * tab again and reports a failed print in a message box.
 */
#include "export/chart_printer.h"

#include "export/export_panel.h"
#include "export/print_target.h"

#include <QPushButton>

#include <exception>

namespace talvo {

ChartPrinter::ChartPrinter(Services& services, const AnalysisState& analysis, ExportPanel& panel,
                           PrintableCharts& charts, PrintTarget& target, QObject* parent)
    : QObject(parent), services_(services), analysis_(analysis), panel_(panel), charts_(charts), target_(target)
{
    connect(panel_.printButton(), &QPushButton::clicked, this, &ChartPrinter::cbPrintClick);
}

void ChartPrinter::cbPrintClick()
{
    // Remembered before printing, because printing chosen kinds switches tabs through
    // showChartTab.
    const int shownTab = charts_.currentChartTab();
    // Fewer than two raw points means no chart has been drawn yet.
    if (upperBound(analysis_.rawPoints) < 2) {
        noChart(QStringLiteral("Please graph a test before clicking the Print button"));
        return;
    }
    if (!panel_.printVisible() && panel_.chartsToPrint().isEmpty()) {
        noChart(QStringLiteral("Please select a chart before clicking the Print button"));
        return;
    }
    bool printed = false;
    // An exception while printing counts as a failed print, so the tab is still restored.
    try {
        printed = printPages();
    } catch (const std::exception&) {
        printed = false;
    }
    restoreTab(shownTab);
    if (!printed)
        printFailed();
}

// One job: the chart as shown, or the chosen kinds; false when the job could
// not be started or the printer failed (the job is then given up).
bool ChartPrinter::printPages()
{
    QString error;
    std::unique_ptr<PrintJob> job = target_.begin(&error);
    if (!job)
        return false;
    const bool pages = panel_.printVisible() ? printVisible(*job) : printSelected(*job);
    // The job is finished only when every page printed; otherwise it is aborted so no partial job
    // goes out.
    if (pages && job->finish())
        return true;
    job->abort();
    return false;
}

bool ChartPrinter::printVisible(PrintJob& job) { return job.printChart(charts_.visibleChart()); }

bool ChartPrinter::printSelected(PrintJob& job)
{
    // Each chosen tab is shown, which redraws its chart, before it is printed; the loop stops at
    // the first page that fails.
    for (ChartTab tab : panel_.chartsToPrint())
        if (!job.printChart(charts_.showChartTab(int(tab))))
            return false;
    return true;
}

void ChartPrinter::restoreTab(int tab)
{
    // Switches only when the tab differs, since showing a tab redraws its chart.
    if (charts_.currentChartTab() != tab)
        charts_.showChartTab(tab);
}

void ChartPrinter::noChart(const QString& text)
{
    services_.prompter.msgBox(text, PromptButtons::Ok, PromptIcon::Exclamation, QStringLiteral("No chart selected!"));
}

void ChartPrinter::printFailed()
{
    services_.prompter.msgBox(QStringLiteral("An error occurred while attempting to Print.\nPlease select a valid "
                                             "printer."),
                              PromptButtons::Ok, PromptIcon::Information, QStringLiteral("Print Cancelled"));
}

} // namespace talvo
