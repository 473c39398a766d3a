/*
 * Builds and runs the main window: a menu bar of named actions, the tester tabs with their pages,
 * the results list, a draggable split, a status line and a progress bar on a plain client widget.
 * An event filter on the client lays the controls out on every resize through scaleMainForm.
 * scaleMainForm converts pixel sizes to twips, calls computeMainFormLayout, places the controls
 * and keeps the result in layout_ for the chart view and the split. Secondary windows registered
 * by addSecondary are filtered too: closing one hides it while another window is visible, and ends
 * the program otherwise. closeEvent hides every secondary window before programEnded is emitted.
 */
#include "main_window.h"

#include "common/numeric.h"
#include "status_line.h"

#include "shell/main_layout.h"
#include "common/prompts.h"
#include "export/export_page.h"
#include "results/chart_view_page.h"
#include "results/list_pages.h"
#include "results/results_list_view.h"
#include "shell/manual_controls_page.h"
#include "shell/splash_window.h"
#include "shell/split_handle.h"
#include "testinfo/testinfo_host.h"
#include "shell/window_style.h"
#include "store/settings_model.h"
#include "testinfo/new_test_page.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace talvo {
namespace {

// The bar runs from 0 to 10000, so a fraction of 0.25 shows as 2500.
constexpr int kProgressScale = 10000;

// A named action on a menu or on the menu bar itself.
template <class Host>
QAction* addNamedAction(Host* host, const QString& name, const QString& caption)
{
    QAction* a = host->addAction(caption);
    // The object name lets lookups by name, such as those of the language code, reach the action.
    a->setObjectName(name);
    return a;
}

} // namespace

MainWindow::MainWindow(Services& services, SettingsModel& settings, TestInfoHost& testInfoHost, QWidget* parent)
    : QMainWindow(parent), settings_(settings), services_(services), testInfoHost_(testInfoHost)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kProgramTitle);

    buildMenus();

    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("frmMainClient"));
    setCentralWidget(client_);

    buildTesterTabs();

    lbx_tests_ = new TestListView(client_);

    spl_chartlist_ = new SplitHandle(client_);
    connect(spl_chartlist_, &SplitHandle::moved, this, &MainWindow::moveChartListSplit);
    connect(spl_chartlist_, &SplitHandle::resetWanted, this, [this] {
        // A share of 0 returns the tabs to their default height in testerTabsHeightFor.
        chosenTabsShare_ = 0;
        scaleMainForm();
    });

    lbl_statusbar_ = new StatusLine(QStringLiteral("Ready..."), client_);
    lbl_statusbar_->setObjectName(QStringLiteral("lbl_statusbar"));
    lbl_statusbar_->setFrameShape(QFrame::Panel);
    lbl_statusbar_->setFrameShadow(QFrame::Sunken);
    lbl_statusbar_->setFixedHeight(22);
    // scaleMainForm reads the status line's current x as its left edge, so this start position is
    // the left edge that every layout keeps.
    lbl_statusbar_->move(0, 0);

    ProgBar_export_ = new QProgressBar(client_);
    ProgBar_export_->setObjectName(QStringLiteral("ProgBar_export"));
    ProgBar_export_->setRange(0, kProgressScale);
    ProgBar_export_->setValue(0);
    ProgBar_export_->setTextVisible(false);
    ProgBar_export_->setFixedHeight(22);

    // Every resize of the client reaches eventFilter, which lays the controls out.
    client_->installEventFilter(this);

    // The hidden window that owns the frame's minimize function.
    borderHost_ = new WindowStyleHost(this, this);
    // Registered like any secondary window: hidden, made top-level and subject to the close rule
    // in eventFilter.
    addSecondary(borderHost_);

    // A comfortable first size that fits the screen.
    QSize size(1120, 780);
    if (const QScreen* s = screen()) {
        const QRect avail = s->availableGeometry();
        // Leaves 40 × 60 px of the available area free; on a 1024 × 740 area the window becomes
        // 984 × 680.
        size = size.boundedTo(avail.size() - QSize(40, 60));
        resize(size);
        move(avail.center() - rect().center());
    } else {
        resize(size);
    }
}

MainWindow::~MainWindow() = default;

void MainWindow::buildMenus()
{
    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnu_file"));
    // Print and Export lead to the "Print / Export" tab (the menu commands).
    addNamedAction(file, QStringLiteral("mnu_Print_Graphs"), QStringLiteral("&Print"));
    addNamedAction(file, QStringLiteral("mnu_dashboardexport"), QStringLiteral("&Dashboard Export"));
    addNamedAction(file, QStringLiteral("mnu_Export_data"), QStringLiteral("&Export"));
    addNamedAction(file, QStringLiteral("mnu_compactdbase"), QStringLiteral("&Compact Database"));
    addNamedAction(file, QStringLiteral("mnuBackupRestore"), QStringLiteral("&Backup / Restore"));
    file->addSeparator();
    QAction* exit = addNamedAction(file, QStringLiteral("mnu_Exit_application"), QStringLiteral("E&xit"));
    connect(exit, &QAction::triggered, this, &QWidget::close);

    addNamedAction(bar, QStringLiteral("mnu_new_test"), QStringLiteral("&Test Sharpness"));
    addNamedAction(bar, QStringLiteral("mnu_rough_test"), QStringLiteral("&Roughness Test"));
    addNamedAction(bar, QStringLiteral("mnu_search_tests"), QStringLiteral("Fin&d Tests"));
    addNamedAction(bar, QStringLiteral("mnu_view_graphs"), QStringLiteral("&View Tests"));
    addNamedAction(bar, QStringLiteral("mnu_manual_controls"), QStringLiteral("&Manual Controls"));

    QMenu* tools = bar->addMenu(QStringLiteral("T&ools"));
    tools->setObjectName(QStringLiteral("mnu_tools"));
    QAction* options = addNamedAction(tools, QStringLiteral("mnu_options"), QStringLiteral("Options"));
    // Hidden from the menu; unlike Settings, it leaves adminUnlocked as it is.
    options->setVisible(false);
    connect(options, &QAction::triggered, this, [this] { showSecondaryWindow(QStringLiteral("frmOptions")); });
    QAction* settings = addNamedAction(tools, QStringLiteral("mnu_settings"), QStringLiteral("Settings"));
    // "Settings" always shows the settings locked; the hidden "Options" as they are.
    connect(settings, &QAction::triggered, this, [this] {
        // Cleared before the window is shown, so the settings open locked.
        settings_.adminUnlocked = false;
        showSecondaryWindow(QStringLiteral("frmOptions"));
    });
    addNamedAction(tools, QStringLiteral("mnu_ConnectToEDG"), QStringLiteral("Connect to EDG"));
    addNamedAction(tools, QStringLiteral("mnu_sql"), QStringLiteral("&SQL"));
    addNamedAction(tools, QStringLiteral("mnu_check_dbase"), QStringLiteral("Check &Database"));
    addNamedAction(tools, QStringLiteral("mnu_update_scores"), QStringLiteral("Update Scores"));
    addNamedAction(tools, QStringLiteral("mnu_delete_all_tests"), QStringLiteral("Delete ALL Tests"));

    QMenu* help = bar->addMenu(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("mnu_help"));
    addNamedAction(help, QStringLiteral("mnu_UserManual"), QStringLiteral("User Manual"));
    addNamedAction(help, QStringLiteral("mnu_Downloads"), QStringLiteral("Downloads"));
    addNamedAction(help, QStringLiteral("mnu_about"), QStringLiteral("About"));
}

void MainWindow::buildTesterTabs()
{
    SSTab_tester_ = new QTabWidget(client_);
    SSTab_tester_->setObjectName(QStringLiteral("SSTab_tester"));
    SSTab_tester_->setDocumentMode(false);

    newTestPage_ = new NewTestPage(services_, testInfoHost_);
    selectionPage_ = new TestSelectionPage;
    sqlPage_ = new ListSqlPage;
    exportPage_ = new ExportPage(QDir::currentPath() + QLatin1Char('/'));
    manualPage_ = new ManualControlsPage;
    chartPage_ = new ChartViewPage(SSTab_tester_);

    const QList<std::pair<QWidget*, QString>> pages = {
        {newTestPage_, QStringLiteral("New Test")},
        {selectionPage_, QStringLiteral("Select Tests to View")},
        {sqlPage_, QStringLiteral("Options")},
        {manualPage_, QStringLiteral("Manual Controls")},
        {exportPage_, QStringLiteral("Print / Export")},
        {chartPage_, QStringLiteral("View Graphs")},
        {new QWidget, QStringLiteral("Roughness Analysis")}};
    for (int i = 0; i < pages.size(); ++i) {
        // The pages are named SSTab_tester_page0 to SSTab_tester_page6 in tab order.
        pages[i].first->setObjectName(QStringLiteral("SSTab_tester_page%1").arg(i));
        SSTab_tester_->addTab(pages[i].first, pages[i].second);
    }
    // fitCaptions lays out the window only once it is visible, so during construction it only fits
    // the selection page's captions.
    fitCaptions();
    layoutChartView();

    connect(SSTab_tester_, &QTabWidget::currentChanged, this, [this](int) { tabSpecificTasks(); });
}

QAction* MainWindow::menuAction(const QString& name) const { return findChild<QAction*>(name); }

// ---------------------------------------------------------------- feedback

// The status line is a quarter of the window wide: a longer text ends in "…"
// where it is cut and shows whole in its tooltip.
void MainWindow::updateStatusBar(const QString& msg)
{
    // The leading space keeps the text off the frame; the tooltip holds the whole message without
    // it.
    lbl_statusbar_->setText(QStringLiteral(" ") + msg);
    lbl_statusbar_->setToolTip(msg.trimmed());
}

void MainWindow::statusBarReady()
{
    lbl_statusbar_->setText(QStringLiteral("Ready..."));
    lbl_statusbar_->setToolTip(QString());
}

void MainWindow::showHourglass() { setCursor(Qt::WaitCursor); }

void MainWindow::showDefaultPointer() { setCursor(Qt::ArrowCursor); }

void MainWindow::setProgressBar(double fraction)
{
    // The fraction passes through toSingle, and a non-finite result empties the bar.
    const float f = toSingle(fraction);
    if (!std::isfinite(f)) {
        ProgBar_export_->setValue(0);
        return;
    }
    // Clamped to the bar's range: 0.5 gives 5000, 1.7 gives 10000, and −0.2 gives 0.
    ProgBar_export_->setValue(qBound(0, int(std::lround(double(f) * kProgressScale)), kProgressScale));
}

void MainWindow::resetProgressBar() { ProgBar_export_->setValue(0); }

double MainWindow::progressFraction() const
{
    // The maximum is kProgressScale, so a value of 2500 reads back as 0.25.
    return double(ProgBar_export_->value()) / double(ProgBar_export_->maximum());
}

NewTestPanel* MainWindow::newTestPanel() const { return newTestPage_->panel(); }

void MainWindow::updateTestModeLabel()
{
    // The page shows the mode from these three settings.
    newTestPage_->showTestMode(settings_.wearTestMode, settings_.cyclesMultitest, settings_.enableMultitest);
}

// The work for the new tab is left to whatever handles tabTasksWanted.
void MainWindow::tabSpecificTasks() { emit tabTasksWanted(); }

void MainWindow::fitCaptions()
{
    selectionPage_->fitCaptions();
    if (isVisible())
        scaleMainForm();
}

// ---------------------------------------------------------------- layout

double MainWindow::dotsPerInch() const
{
    const int dpi = client_->logicalDpiY();
    // A resolution of 0 or less falls back to 96 dpi, which avoids dividing by zero in the
    // conversions.
    return dpi > 0 ? double(dpi) : 96.0;
}

void MainWindow::scaleMainForm()
{
    const double dpi = dotsPerInch();
    auto tw = [dpi](int px) { return pixelsToTwips(px, dpi); };
    auto px = [dpi](double twips) { return twipsToPixels(twips, dpi); };
    // The layout can give negative sizes in a small window; sizes are clamped to 0, but positions
    // are not.
    auto nonNeg = [](int v) { return v < 0 ? 0 : v; };

    MainFormLayoutInput in;
    in.W = tw(client_->width());
    in.H = tw(client_->height());
    in.statusHeight = tw(lbl_statusbar_->height());
    in.statusLeft = tw(lbl_statusbar_->x());
    in.updateGraphWidth = tw(selectionPage_->updateGraphButton()->width());
    in.listHeight = tw(lbx_tests_->height());
    in.chosenTabsShare = chosenTabsShare_;
    const MainFormLayout l = computeMainFormLayout(in);

    SSTab_tester_->setGeometry(0, 0, nonNeg(px(l.testerTabsWidth)), nonNeg(px(l.testerTabsHeight)));
    // The list keeps its x; only its top and size follow the layout.
    lbx_tests_->setGeometry(lbx_tests_->x(), px(l.listTop), nonNeg(px(l.listWidth)), nonNeg(px(l.listHeight)));
    // The status line and the bar keep their fixed 22 px height.
    lbl_statusbar_->setGeometry(px(l.statusLeft), px(l.statusTop), nonNeg(px(l.statusWidth)),
                                lbl_statusbar_->height());
    ProgBar_export_->setGeometry(px(l.progressLeft), px(l.progressTop), nonNeg(px(l.progressWidth)),
                                 ProgBar_export_->height());

    // The handle's bottom edge sits on the tabs' bottom edge, and raise keeps it above the tabs
    // and the list.
    spl_chartlist_->setGeometry(0, px(l.testerTabsHeight) - SplitHandle::kThickness, nonNeg(px(l.testerTabsWidth)),
                                SplitHandle::kThickness);
    spl_chartlist_->raise();

    // Kept for layoutChartView and for moveChartListSplit, which reads the height actually laid
    // out.
    layout_ = l;
    layoutChartView();

    // The second "Update Graph" button: relative to the tester tabs' own top.
    selectionPage_->placeBottomButton(px(l.updateGraphBottomTop), px(l.updateGraphBottomHeight), SSTab_tester_);
}

// The operator moved the split to tabsBottom (px): the share is kept as laid
// out, within the bounds the layout sets.
void MainWindow::moveChartListSplit(int tabsBottom)
{
    const double height = client_->height();
    if (height <= 0)
        return;
    // The share is the dragged position over the client height, taking at least 1 px.
    chosenTabsShare_ = std::max(1.0, double(tabsBottom)) / height;
    scaleMainForm();
    // The share is recomputed from the clamped height. At 96 dpi, dragging to 650 of 700 px with a
    // 22 px status line gives 595 px, so the share becomes 0.85 rather than 0.93.
    chosenTabsShare_ = twipsToPixels(layout_.testerTabsHeight, dotsPerInch()) / height;
}

void MainWindow::layoutChartView()
{
    // The chart view inside the tester tabs, sized by the same rules.
    const double dpi = dotsPerInch();
    auto px = [dpi](double twips) { return twipsToPixels(twips, dpi); };
    const MainFormLayout& l = layout_;
    ChartViewSizes sizes;
    sizes.tabsWidth = px(l.chartTabWidth);
    sizes.tabsHeight = px(l.chartTabHeight);
    // The frame sits 3 M in from the chart tabs, and the chart 4 M.
    sizes.frameLeft = px(3 * kLayoutMargin);
    sizes.frameWidth = px(l.chartFrameWidth);
    sizes.frameHeight = px(l.chartFrameHeight);
    sizes.chartLeft = px(4 * kLayoutMargin);
    sizes.chartWidth = px(l.chartWidth);
    sizes.chartHeight = px(l.chartHeight);
    sizes.chartitLeft = px(l.chartitLeft);
    sizes.margin = px(kLayoutMargin);
    chartPage_->setSizes(sizes);
}

// ---------------------------------------------------------------- events

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == client_ && event->type() == QEvent::Resize) {
        // Not while minimised (no inner height).
        if (client_->height() > 0 && !isMinimized())
            scaleMainForm();
        // Returning false lets the client handle its resize as usual.
        return false;
    }
    // While unloading_ is set, secondary windows close without this rule.
    if (event->type() == QEvent::Close && !unloading_) {
        // The hide-or-end rule of the secondary windows.
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && secondary_.contains(w)) {
            // The closing window is still visible and counts itself, so more than 1 means another
            // window remains and the program goes on.
            if (visibleWindowCount() > 1) {
                event->ignore();
                w->hide();
                return true;
            }
            w->hide();
            // The last visible window ends the program by closing the main window.
            close();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // minimizeRemoved tells whether the frame has no minimize function. The flag keeps a second
    // state change from scheduling another restore before the first has run.
    if (event->type() == QEvent::WindowStateChange && minimizeRemoved(this)
        && (windowState() & Qt::WindowMinimized) && !restoringFromMinimize_) {
        // Without a minimize button the window may not be minimised by any route.
        restoringFromMinimize_ = true;
        // The state is restored after the current event is handled, and the flag is then cleared.
        QTimer::singleShot(0, this, [this] {
            setWindowState(windowState() & ~Qt::WindowMinimized);
            restoringFromMinimize_ = false;
        });
    }
}

int MainWindow::visibleWindowCount()
{
    int n = 0;
    // Counts visible top-level windows other than popups, tooltips, the desktop and sub-windows.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible())
            continue;
        switch (w->windowType()) {
        case Qt::Popup:
        case Qt::ToolTip:
        case Qt::Desktop:
        case Qt::SubWindow:
            continue;
        default:
            ++n;
        }
    }
    return n;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The close is never cancelled; failures on the way out are skipped.
    if (unloading_) {
        event->accept();
        return;
    }
    // Set first, so that the secondary windows hidden or closed below bypass the close rule.
    unloading_ = true;
    // The column order is stored only when it was read at start-up: a load
    // cut short (a restart after the upgrade, a database that cannot be
    // opened) would otherwise overwrite the stored order with the design order.
    if (!loadStopped_)
        emit columnOrderToBeSaved();
    unloadAll();
    // For this device model, the prompt comes before the close is accepted.
    if (settings_.curDeviceModel == QLatin1String("EDG410"))
        services_.prompter.msgBox(QStringLiteral("Please ensure the EDG410 is in MANUAL mode prior to clicking OK."));
    event->accept();
    emit programEnded();
}

void MainWindow::unloadAll()
{
    // QPointer turns destroyed windows into null, and they are skipped.
    for (const QPointer<QWidget>& w : secondary_)
        if (w)
            w->hide();
    if (splash_)
        splash_->hide();
}

// ---------------------------------------------------------------- secondary windows

QWidget* MainWindow::secondaryWindow(const QString& name) const
{
    // The first window whose object name matches exactly, with letter case counting, is returned.
    for (const QPointer<QWidget>& w : secondary_)
        if (w && w->objectName() == name)
            return w;
    return nullptr;
}

QList<QWidget*> MainWindow::secondaryWindows() const
{
    QList<QWidget*> out;
    for (const QPointer<QWidget>& w : secondary_)
        if (w)
            out << w;
    return out;
}

QWidget* MainWindow::addSecondary(QWidget* w)
{
    // Made a top-level window and hidden until showSecondaryWindow. The filter applies the close
    // rule in eventFilter.
    w->setWindowFlag(Qt::Window, true);
    w->hide();
    w->installEventFilter(this);
    secondary_ << w;
    return w;
}

void MainWindow::showSecondaryWindow(const QString& name)
{
    QWidget* w = secondaryWindow(name);
    // An unregistered name does nothing.
    if (!w)
        return;
    w->show();
    w->raise();
    w->activateWindow();
}

SplashWindow* MainWindow::splash()
{
    // Created on first request with the main window as its parent; later calls return the same
    // splash.
    if (!splash_)
        splash_ = new SplashWindow(this);
    return splash_;
}

} // namespace talvo
