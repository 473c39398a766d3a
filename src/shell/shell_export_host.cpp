/*
 * Answers the export module from the main window: captions of the new-test entry labels, an
 * analysis context marked with whether the charts show a new test, the program's notifier, and the
 * chart page's tabs and chart for printing.
 */
#include "shell/shell_export_host.h"

#include "results/chart_controller.h"
#include "results/chart_view_page.h"
#include "shell/analysis_bridge.h"
#include "shell/main_window.h"
#include "testinfo/new_test_panel.h"
#include "testinfo/testinfo_fields.h"

#include <QLabel>
#include <QTabWidget>

namespace talvo {

QString ShellExportHost::fieldCaption(const QString& labelControl)
{
    // The first field whose labelControl, passed through qtext, equals the name gives the caption;
    // an unknown name or a field with no label gives an empty one.
    for (const InfoFieldSpec& spec : infoFields()) {
        if (qtext(spec.labelControl) != labelControl)
            continue;
        const QLabel* label = window_.newTestPanel()->label(spec.field);
        return label ? label->text() : QString();
    }
    return {};
}

AnalysisContext ShellExportHost::analysisContext()
{
    AnalysisContext ctx = windowAnalysisContext(settings_, controller_, services_.translator, window_);
    // newTestData follows the chart controller, whatever the shared context set.
    ctx.newTestData = charts_.showingNewTest();
    return ctx;
}

AnalysisNotifier& ShellExportHost::analysisNotifier() { return notifier_; }

int ShellCharts::currentChartTab() { return window_.chartPage()->chartTabs()->currentIndex(); }

QCustomPlot& ShellCharts::showChartTab(int tab)
{
    // The tab is switched first, so the chart returned is the one shown after the switch.
    window_.chartPage()->chartTabs()->setCurrentIndex(tab);
    return *window_.chartPage()->chart();
}

QCustomPlot& ShellCharts::visibleChart() { return *window_.chartPage()->chart(); }

} // namespace talvo
