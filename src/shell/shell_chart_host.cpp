#include "shell_chart_host.h"

#include "export/export_panel.h"
#include "instrument/run/run_controller.h"
#include "results/chart_controller.h"
#include "results/chart_view_page.h"
#include "shell/analysis_bridge.h"
#include "shell/main_window.h"
#include "shell/program.h"
#include "testinfo/new_test_panel.h"
#include "export/export_page.h"
#include "results/list_pages.h"

#include <QPushButton>
#include <QTabWidget>

namespace talvo {

AnalysisContext ShellChartHost::analysisContext()
{
    const MainWindow* w = program_.mainWindow();
    const bool ignoreTip = w && w->newTestPanel() && w->newTestPanel()->ignoreTip();
    return analysisContextFor(program_.settings(), program_.controller().flags(), program_.services().translator,
                              ignoreTip);
}

bool ShellChartHost::suppressScoreZones()
{
    const MainWindow* w = program_.mainWindow();
    return w && w->exportPage() && w->exportPage()->panel()->suppressScoreZones();
}

int ShellChartHost::strokeLength() { return program_.controller().linkConfig().strokeLength; }

void ShellChartHost::showViewGraphsTab()
{
    if (MainWindow* w = program_.mainWindow())
        w->testerTabs()->setCurrentIndex(5);
}

void connectCharts(ChartController& charts, RunController& controller, MainWindow& window)
{
    const TestSelectionPage& selection = *window.selectionPage();
    QPushButton* chartit = window.chartPage()->chartitButton();
    for (QPushButton* b : {chartit, selection.updateGraphButton(), selection.updateGraphBottomButton()})
        QObject::connect(b, &QPushButton::clicked, &charts, [&charts] { charts.cbChartitClick(); });
    QObject::connect(&controller, &RunController::chartRedrawWanted, &charts, [&charts] { charts.showNewTest(); });
}

} // namespace talvo
