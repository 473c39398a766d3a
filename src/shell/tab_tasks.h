#pragma once
// TabSpecificTasks: prepares the tester tab that has just been shown. Every
// time: capture suppression off, the self-test count back to 1, the chart
// button hidden, the roughness preload timer stopped. Then by tab: the new-test
// tab restarts the preload timer for a roughness test (not while a stored test
// is edited), refreshes the test-mode label and the pick lists; the list tab
// copies the entry labels' captions onto the search labels and the best-result
// options and re-reads the pick lists; the manual-controls tab suppresses
// capture, names the live-force button after the acquisition timer and opens
// the calibration controls for the cadence tester only; the graphs tab tells
// the chart it is shown.

#include <QString>

#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace talvo {

class BestResultOptions;
class PickLists;
class MainWindow;
class RunController;
class StoredTestEditor;
struct SettingsModel;
enum class ListFilter;

// Controls of the tabs that other parts of the program build.
struct OtherTabWidgets {
    QLineEdit& selfTestCount;        // tb_num_self_test
    QPushButton& calib2kg;           // cb_calib_2kg
    QPushButton& calibZero;          // cb_calib_zero
    QLabel& calibrationLabel;        // lbl_calibration
    QGroupBox& calibrationFrame;     // fme_calibration
    BestResultOptions& bestResults;  // fme_chartoptions (opt_psn_best ...)
};

// What the tab tasks switch or read elsewhere in the program.
class TabTaskCalls {
public:
    virtual ~TabTaskCalls() = default;
    // The chart's view call when the graphs tab is shown.
    virtual void graphsShown() = 0;
    // The roughness preload sampling switched on or off.
    virtual void preloadSampling(bool on) = 0;
};

class TabTasks {
public:
    static constexpr int kPreloadIntervalMs = 100;

    TabTasks(MainWindow& window, const StoredTestEditor& editor, RunController& run, SettingsModel& settings, PickLists& lists,
             TabTaskCalls& calls, const OtherTabWidgets& others);

    // TabSpecificTasks for the tab the tester tabs show now.
    void run();

private:
    void newTestTab();
    void listTab();
    void manualControlsTab();

    MainWindow& window_;
    const StoredTestEditor& editor_;
    RunController& run_;
    SettingsModel& settings_;
    PickLists& lists_;
    TabTaskCalls& calls_;
    OtherTabWidgets others_;
};

// The results list's filter whose label (or control) has the given name.
std::optional<ListFilter> listFilterWithLabel(const QString& label);
std::optional<ListFilter> listFilterWithControl(const QString& control);

} // namespace talvo
