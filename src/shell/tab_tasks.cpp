/*
 * Prepares the tester tab just shown. run() first puts the shared state back at rest: capture
 * allowed, the self-test count 1, the chart button hidden, preload sampling off. It then does the
 * tasks of the current tab: the new-test screen, the list's filter and best-result captions, the
 * manual controls or the graphs call. Two lookups find a list filter in the listFilters() table by
 * its label or by its control name.
 */
#include "shell/tab_tasks.h"

#include "instrument/board/board_run.h"
#include "instrument/run/run_controller.h"
#include "results/best_result_options.h"
#include "results/chart_view_page.h"
#include "results/filter_controls.h"
#include "results/filter_panel.h"
#include "results/list_filters.h"
#include "results/list_pages.h"
#include "shell/main_window.h"
#include "store/pick_lists.h"
#include "store/settings_model.h"
#include "testinfo/new_test_panel.h"
#include "testinfo/stored_test_editor.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace talvo {

std::optional<ListFilter> listFilterWithLabel(const QString& label)
{
    // The first entry whose label matches wins; no match gives nullopt.
    for (const ListFilterSpec& s : listFilters())
        if (label == QLatin1String(s.label))
            return s.filter;
    return std::nullopt;
}

std::optional<ListFilter> listFilterWithControl(const QString& control)
{
    // The same scan, matched on the control name.
    for (const ListFilterSpec& s : listFilters())
        if (control == QLatin1String(s.control))
            return s.filter;
    return std::nullopt;
}

TabTasks::TabTasks(MainWindow& window, const StoredTestEditor& editor, RunController& run, SettingsModel& settings,
                   PickLists& lists, TabTaskCalls& calls, const OtherTabWidgets& others)
    : window_(window), editor_(editor), run_(run), settings_(settings), lists_(lists), calls_(calls), others_(others)
{
}

void TabTasks::run()
{
    // These resets come before the switch, so every tab starts from the same state and only the
    // tab tasks below turn things back on.
    run_.suppressCapture(false);
    others_.selfTestCount.setText(QStringLiteral("1"));
    window_.chartPage()->chartitButton()->hide();
    calls_.preloadSampling(false);

    switch (window_.testerTabs()->currentIndex()) {
    case MainWindow::NewTestTab: newTestTab(); break;
    case MainWindow::ListTab: listTab(); break;
    case MainWindow::ManualTab: manualControlsTab(); break;
    case MainWindow::GraphsTab:
        calls_.graphsShown();
        break;
    // Any other index keeps only the resets above.
    default: break;   // the chart button stays hidden
    }
}

void TabTasks::newTestTab()
{
    // Preload sampling is switched on only for roughness tests, and only while no stored test is
    // being edited.
    if (settings_.curTestType == QLatin1String("Roughness") && !editor_.editing()) {
        calls_.preloadSampling(true);
    }
    window_.updateTestModeLabel();
    lists_.refreshListTables();
}

void TabTasks::listTab()
{
    const NewTestPanel* panel = window_.newTestPanel();
    TestListFilterPanel* filters = window_.selectionPage()->filters();
    auto caption = [panel](InfoField f) {
        // The ignore-tip field takes its caption from its check box. Any other field without a
        // label gives an empty caption.
        if (f == InfoField::IgnoreTip)
            return panel->ignoreTipBox()->text();
        const QLabel* l = panel->label(f);
        return l ? l->text() : QString();
    };
    // The search labels read like the entry labels (relabelled custom fields included).
    for (const InfoFieldSpec& spec : infoFields())
        if (const auto filter = listFilterWithLabel(QLatin1String(spec.filterLabel)))
            filters->setLabelCaption(*filter, caption(spec.field));
    // The best-result options take the captions of the person field and of custom fields 1, 3 and
    // 4.
    others_.bestResults.setCaptions(caption(InfoField::Person), caption(InfoField::Custom1),
                                    caption(InfoField::Custom3), caption(InfoField::Custom4));
    window_.fitCaptions();   // the options may need more room now
    // The start date is optional: its box shows.
    filters->startDate()->checkBox()->setVisible(true);
    lists_.refreshListTables();
}

void TabTasks::manualControlsTab()
{
    // Capture is suppressed on the manual controls, undoing the reset made in run().
    run_.suppressCapture(true);
    // The live-force button's caption is the board run's.
    run_.boardRun().manualControlsShown();
    // The tester calibrates itself on command; only the cadence tester offers it here.
    const bool temvix = settings_.curDeviceModel == QLatin1String("Temvix");
    for (QPushButton* b : {&others_.calib2kg, &others_.calibZero}) {
        b->setVisible(true);
        // The buttons are shown for every model but enabled only for "Temvix"; the label and frame
        // follow the same test.
        b->setEnabled(temvix);
    }
    others_.calibrationLabel.setEnabled(temvix);
    others_.calibrationFrame.setEnabled(temvix);
}

} // namespace talvo
