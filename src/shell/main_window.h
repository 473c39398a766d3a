#pragma once
// The main window MainWindow: the menus, the tester tabs, the results list, the
// status line and the progress bar. Each tester tab is a page class of its own
// module (the new test, the list's selection and SQL, the manual controls, the
// export, the chart view); the window composes them and lays them out on
// resize (scaleMainForm). It is the program's feedback sink (status line, busy
// pointer, progress bar), carries out the widget work of the start-up
// sequence, runs the shutdown and owns the secondary windows.

#include "shell/main_layout.h"
#include "common/feedback.h"
#include "common/services.h"
#include "shell/startup_view.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QTabWidget;
class QAction;

namespace talvo {

struct SettingsModel;
class ChartViewPage;
class ExportPage;
class ListSqlPage;
class ManualControlsPage;
class NewTestPage;
class NewTestPanel;
class TestInfoHost;
class TestListView;
class TestSelectionPage;
class WindowStyleHost;
class SplashWindow;
class SplitHandle;

class MainWindow : public QMainWindow, public Feedback, public StartupView {
    Q_OBJECT
public:
    // The tester tabs, in the order they are shown.
    enum TesterTab { NewTestTab, ListTab, SqlTab, ManualTab, PrintExportTab, GraphsTab };

    MainWindow(Services& services, SettingsModel& settings, TestInfoHost& testInfoHost, QWidget* parent = nullptr);
    ~MainWindow() override;

    // ---- status line, pointer, progress bar ----
    void updateStatusBar(const QString& msg) override;   // " " + msg
    void statusBarReady() override;                      // "Ready..."
    void showHourglass() override;
    void showDefaultPointer() override;
    void setProgressBar(double fraction) override;       // 0..1
    void resetProgressBar() override;
    double progressFraction() const;

    // The new-test screen's test-mode label from the settings model.
    void updateTestModeLabel();

    // ---- start-up (the widget work of the start-up sequence) and shutdown ----
    void createSecondaryWindows(SecondaryWindowMaker& maker,
                                const std::function<void(const Statement&)>& run) override;
    void hideMinimizeButton() override;
    void bindPickLists() override;
    void applyCustomLabels() override;
    void setInfoFieldTooltips() override;
    void setExportRange(const QDateTime& start, const QDateTime& stop) override;
    void setAcquisitionInterval(int ms) override;
    void setNewTestDateTime(const QDateTime& when) override;
    void clearListStartDate() override;
    void showChartTab(int tab) override;
    void setPreloadControlsVisible(bool visible) override;
    void showOpeningTab(int tab) override;
    // The tester tab just shown is to be prepared (start-up, tab changes): tabTasksWanted.
    void tabSpecificTasks() override;
    // The program is ending while it loads (the database could not be opened,
    // an upgrade asks for a restart): the column order is not stored on close.
    void stopLoading() { loadStopped_ = true; }

    // ---- secondary windows (made at start-up, the window-style host with the window; kept until the end) ----
    QWidget* secondaryWindow(const QString& name) const;
    QList<QWidget*> secondaryWindows() const;
    // Shows a secondary window modeless and brings it to the front.
    void showSecondaryWindow(const QString& name);
    SplashWindow* splash();                 // created on demand when not there yet
    WindowStyleHost* borderHost() const { return borderHost_; }
    // Windows of the program that are visible now, this one included.
    static int visibleWindowCount();

    // ---- layout ----
    void scaleMainForm();
    double dotsPerInch() const;

    // ---- controls ----
    QTabWidget* testerTabs() const { return SSTab_tester_; }
    TestListView* testList() const { return lbx_tests_; }
    QLabel* statusLine() const { return lbl_statusbar_; }
    QProgressBar* progressBar() const { return ProgBar_export_; }
    // The pages of the tester tabs, each with its own controls.
    NewTestPage* newTestPage() const { return newTestPage_; }
    TestSelectionPage* selectionPage() const { return selectionPage_; }
    ListSqlPage* sqlPage() const { return sqlPage_; }
    ManualControlsPage* manualControlsPage() const { return manualPage_; }
    ExportPage* exportPage() const { return exportPage_; }
    ChartViewPage* chartPage() const { return chartPage_; }
    // A menu-bar or menu action by its control name (mnu_new_test ...).
    QAction* menuAction(const QString& name) const;
    NewTestPanel* newTestPanel() const;
    QWidget* clientArea() const { return client_; }
    // The bar between the tester tabs (with the chart) and the list.
    SplitHandle* chartListSplit() const { return spl_chartlist_; }   // spl_chartlist

    // The captions were set again (a language applied): the buttons placed by
    // hand take the width their captions need, and what sits beside them moves.
    void fitCaptions();

signals:
    // The main window has been unloaded: the program ends.
    void programEnded();
    // The start-up set the acquisition timer's interval (the board run keeps the timer).
    void acquisitionIntervalSet(int ms);
    // The tester tab shown wants its tasks run.
    void tabTasksWanted();
    // The window is being unloaded after a complete load: the list's column
    // order is to be stored.
    void columnOrderToBeSaved();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildTesterTabs();
    QWidget* addSecondary(QWidget* w);
    void layoutChartView();
    void moveChartListSplit(int tabsBottom);
    void unloadAll();

    SettingsModel& settings_;
    // The program's prompter, clock and feedback, given to the modules on the tabs.
    Services& services_;
    TestInfoHost& testInfoHost_;

    QWidget* client_ = nullptr;
    QTabWidget* SSTab_tester_ = nullptr;
    TestListView* lbx_tests_ = nullptr;
    QLabel* lbl_statusbar_ = nullptr;
    QProgressBar* ProgBar_export_ = nullptr;
    NewTestPage* newTestPage_ = nullptr;
    TestSelectionPage* selectionPage_ = nullptr;
    ListSqlPage* sqlPage_ = nullptr;
    ManualControlsPage* manualPage_ = nullptr;
    ExportPage* exportPage_ = nullptr;
    ChartViewPage* chartPage_ = nullptr;
    SplitHandle* spl_chartlist_ = nullptr;
    double chosenTabsShare_ = 0;   // the operator's split; 0: the usual one

    MainFormLayout layout_;   // the last layout, in twips
    QList<QPointer<QWidget>> secondary_;
    QPointer<SplashWindow> splash_;
    WindowStyleHost* borderHost_ = nullptr;
    bool unloading_ = false;
    bool loadStopped_ = false;
    bool restoringFromMinimize_ = false;
};

} // namespace talvo
