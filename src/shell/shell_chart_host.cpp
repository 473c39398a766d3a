/*
 * Answers the charts' questions from the main window, the run controller and the settings, and
 * wires what makes the charts redraw. The analysis context comes from the shared
 * windowAnalysisContext helper, the stroke length from the controller's link configuration, and
 * score-zone suppression from the export page's panel.
 */
#include "shell_chart_host.h"

#include "export/export_panel.h"
#include "instrument/run/run_controller.h"
#include "results/chart_controller.h"
#include "results/chart_view_page.h"
#include "shell/analysis_bridge.h"
#include "shell/main_window.h"
#include "results/best_result.h"
#include "results/filter_panel.h"
#include "results/results_list.h"
#include "export/export_page.h"
#include "results/list_pages.h"

#include <QPushButton>
#include <QTabWidget>

namespace talvo {

AnalysisContext ShellChartHost::analysisContext()
{
    return windowAnalysisContext(settings_, controller_, services_.translator, window_);
}

bool ShellChartHost::suppressScoreZones() { return window_.exportPage()->panel()->suppressScoreZones(); }

int ShellChartHost::strokeLength() { return controller_.linkConfig().strokeLength; }

void ShellChartHost::showViewGraphsTab() { window_.testerTabs()->setCurrentIndex(MainWindow::GraphsTab); }

// The ticked rows of the results list, in the order shown.
QList<TickedRow> ListTickedTests::tickedRows(const QString& legendColumn) const
{
    return list_.tickedRows(legendColumn);
}

// The text of the list's filter that the best-result mode compares.
QString ListTickedTests::bestResultValue(BestCurveMode mode) const
{
    // A mode with no filter behind it gives an empty value, and the filter values are not read.
    const std::optional<ListFilter> filter = bestCurveSource(mode);
    if (!filter)
        return {};
    // Leading and trailing blanks of the filter's text are dropped.
    return filters_.values()[*filter].trimmed();
}

void connectCharts(ChartController& charts, RunController& controller, MainWindow& window)
{
    const TestSelectionPage& selection = *window.selectionPage();
    QPushButton* chartit = window.chartPage()->chartitButton();
    // All three buttons call cbChartitClick, whichever of them is pressed.
    for (QPushButton* b : {chartit, selection.updateGraphButton(), selection.updateGraphBottomButton()})
        QObject::connect(b, &QPushButton::clicked, &charts, [&charts] { charts.cbChartitClick(); });
    // The context object is charts, so Qt drops these connections when the chart controller is
    // destroyed.
    QObject::connect(&controller, &RunController::chartRedrawWanted, &charts, [&charts] { charts.showNewTest(); });
}

} // namespace talvo
