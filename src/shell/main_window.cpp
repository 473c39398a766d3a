#include "main_window.h"

#include "common/numeric.h"
#include "status_line.h"

#include "shell/main_layout.h"
#include "common/prompts.h"
#include "export/export_panel.h"
#include "results/filter_panel.h"
#include "results/sql_panel.h"
#include "results/test_list_view.h"
#include "results/best_result_options.h"
#include "shell/shell_globals.h"
#include "shell/splash_window.h"
#include "shell/split_handle.h"
#include "shell/testinfo_host.h"
#include "shell/window_style.h"
#include "store/settings_model.h"
#include "testinfo/new_test_panel.h"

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
#include <qcustomplot.h>

#include <cmath>

namespace talvo {
namespace {

constexpr int kProgressScale = 10000;

// A named action on a menu or on the menu bar itself.
template <class Host>
QAction* addNamedAction(Host* host, const QString& name, const QString& caption)
{
    QAction* a = host->addAction(caption);
    a->setObjectName(name);
    return a;
}

} // namespace

MainWindow::MainWindow(Services& services, SettingsModel& settings, ShellGlobals& globals, ProgramParts& parts,
                 QWidget* parent)
    : QMainWindow(parent), settings_(settings), globals_(globals), parts_(parts), services_(services), testInfoHost_(std::make_unique<ShellTestInfoHost>(globals))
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
        chosenTabsShare_ = 0;
        scaleMainForm();
    });

    lbl_statusbar_ = new StatusLine(QStringLiteral("Ready..."), client_);
    lbl_statusbar_->setObjectName(QStringLiteral("lbl_statusbar"));
    lbl_statusbar_->setFrameShape(QFrame::Panel);
    lbl_statusbar_->setFrameShadow(QFrame::Sunken);
    lbl_statusbar_->setFixedHeight(22);
    lbl_statusbar_->move(0, 0);

    ProgBar_export_ = new QProgressBar(client_);
    ProgBar_export_->setObjectName(QStringLiteral("ProgBar_export"));
    ProgBar_export_->setRange(0, kProgressScale);
    ProgBar_export_->setValue(0);
    ProgBar_export_->setTextVisible(false);
    ProgBar_export_->setFixedHeight(22);

    client_->installEventFilter(this);

    // A comfortable first size that fits the screen.
    QSize size(1120, 780);
    if (const QScreen* s = screen()) {
        const QRect avail = s->availableGeometry();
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
    options->setVisible(false);
    connect(options, &QAction::triggered, this, [this] { showSecondaryWindow(QStringLiteral("frmOptions")); });
    QAction* settings = addNamedAction(tools, QStringLiteral("mnu_settings"), QStringLiteral("Settings"));
    // "Settings" always shows the settings locked; the hidden "Options" as they are.
    connect(settings, &QAction::triggered, this, [this] {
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

    const QStringList captions = {
        QStringLiteral("New Test"), QStringLiteral("Select Tests to View"), QStringLiteral("Options"),
        QStringLiteral("Manual Controls"), QStringLiteral("Print / Export"), QStringLiteral("View Graphs"),
        QStringLiteral("Roughness Analysis")};
    QList<QWidget*> pages;
    for (int i = 0; i < captions.size(); ++i) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("SSTab_tester_page%1").arg(i));
        SSTab_tester_->addTab(page, captions[i]);
        pages << page;
    }

    // Tab 0: the test-mode label, the test information and the test buttons.
    {
        // The tab can be lower than its content (the tester tabs keep to their
        // minimum height on a low window): the content then scrolls instead of
        // being squeezed.
        auto* pageBox = new QVBoxLayout(pages[0]);
        pageBox->setContentsMargins(0, 0, 0, 0);
        auto* scroll = new QScrollArea(pages[0]);
        scroll->setObjectName(QStringLiteral("SSTab_tester_page0_scroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        pageBox->addWidget(scroll);
        auto* content = new QWidget;
        content->setObjectName(QStringLiteral("SSTab_tester_page0_content"));
        scroll->setWidget(content);
        // The tab page's own background shows through.
        scroll->viewport()->setAutoFillBackground(false);
        content->setAutoFillBackground(false);
        auto* box = new QVBoxLayout(content);
        box->setContentsMargins(8, 4, 8, 4);
        box->setSpacing(4);
        lbl_testmode_ = new QLabel(content);
        lbl_testmode_->setObjectName(QStringLiteral("lbl_testmode"));
        lbl_testmode_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont f = lbl_testmode_->font();
        f.setBold(true);
        lbl_testmode_->setFont(f);
        // The blade length the tester is told at the start, beside the test mode.
        cbx_TestLength_ = new QComboBox(content);
        cbx_TestLength_->setObjectName(QStringLiteral("cbx_TestLength"));
        cbx_TestLength_->addItems({QStringLiteral("Default length"), QStringLiteral("(1) Short blade"),
                                   QStringLiteral("(2) Medium blade"), QStringLiteral("(3) Long blade!")});
        cbx_TestLength_->setPlaceholderText(QStringLiteral("Default test length"));
        cbx_TestLength_->setCurrentIndex(-1);
        cbx_TestLength_->setToolTip(QStringLiteral("Are you testing a Long, Medium or Short blade?"));
        cbx_TestLength_->setMinimumContentsLength(16);
        auto* topRow = new QHBoxLayout;
        topRow->setContentsMargins(0, 0, 0, 0);
        topRow->addWidget(cbx_TestLength_);
        topRow->addWidget(lbl_testmode_, 1);
        box->addLayout(topRow);

        newTestPanel_ = new NewTestPanel(services_, *testInfoHost_, content);
        newTestPanel_->setObjectName(QStringLiteral("NewTestPanel"));
        box->addWidget(newTestPanel_, 1);

        cb_preload_ = new QPushButton(QStringLiteral("PreLoad"), content);
        cb_preload_->setObjectName(QStringLiteral("cb_preload"));
        tb_preload_ = new QLineEdit(content);
        tb_preload_->setObjectName(QStringLiteral("tb_preload"));
        tb_preload_->setReadOnly(true);
        tb_preload_->setMaximumWidth(80);
        cb_get_test_data_ = new QPushButton(QStringLiteral("Get Test Data"), content);
        cb_get_test_data_->setObjectName(QStringLiteral("cb_get_test_data"));
        cb_get_version_ = new QPushButton(QStringLiteral("Device Version"), content);
        cb_get_version_->setObjectName(QStringLiteral("cb_get_version"));
        if (QHBoxLayout* row = newTestPanel_->buttonRow()) {
            row->addWidget(cb_preload_);
            row->addWidget(tb_preload_);
            row->addWidget(cb_get_test_data_);
            row->addWidget(cb_get_version_);
        }
    }

    // Tab 1: the buttons that chart the ticked tests, and the list's filters
    // beside them.
    {
        cb_updategraph_ = new QPushButton(QStringLiteral("Graph Ticked Tests"), pages[1]);
        cb_updategraph_->setObjectName(QStringLiteral("cb_updategraph"));
        cb_updategraph_->move(8, 8);
        cb_updategraph_bottom_ = new QPushButton(QStringLiteral("&Update Graph"), pages[1]);
        cb_updategraph_bottom_->setObjectName(QStringLiteral("cb_updategraph_bottom"));
        listFilters_ = new TestListFilterPanel(pages[1]);
        // The best result charted beside the ticked tests, under the buttons
        // (placed with them by fitCaptions).
        fme_chartoptions_ = new BestResultOptions(pages[1]);
    }

    fitCaptions();

    // Tab 2: the list's SQL.
    {
        auto* box = new QVBoxLayout(pages[2]);
        listSqlPanel_ = new CustomSqlPanel(pages[2]);
        box->addWidget(listSqlPanel_);
    }

    // Tab 4: the export and print controls.
    {
        auto* box = new QVBoxLayout(pages[4]);
        box->setContentsMargins(0, 0, 0, 0);
        exportPanel_ = new ExportPanel(pages[4]);
        exportPanel_->setDefaultFolder(QDir::currentPath() + QLatin1Char('/'));
        box->addWidget(exportPanel_);
        box->addStretch(1);
    }

    // Tab 3: the manual controls of the run (self test, calibration).
    buildManualControls(pages[3]);

    // Tab 5: the chart view.
    buildChartView(pages[5]);

    connect(SSTab_tester_, &QTabWidget::currentChanged, this, [this](int) { tabSpecificTasks(); });
}

void MainWindow::buildManualControls(QWidget* page)
{
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(12, 12, 12, 12);
    auto* selfTestRow = new QHBoxLayout;
    cb_selftest_ = new QPushButton(QStringLiteral("Self Test"), page);
    cb_selftest_->setObjectName(QStringLiteral("cb_selftest"));
    tb_num_self_test_ = new QLineEdit(QStringLiteral("1"), page);
    tb_num_self_test_->setObjectName(QStringLiteral("tb_num_self_test"));
    tb_num_self_test_->setMaximumWidth(60);
    selfTestRow->addWidget(cb_selftest_);
    selfTestRow->addWidget(tb_num_self_test_);
    selfTestRow->addStretch(1);
    box->addLayout(selfTestRow);

    fme_calibration_ = new QGroupBox(QStringLiteral("Calibration"), page);
    fme_calibration_->setObjectName(QStringLiteral("fme_calibration"));
    auto* cal = new QHBoxLayout(fme_calibration_);
    lbl_calibration_ = new QLabel(QStringLiteral("Load cell:"), fme_calibration_);
    lbl_calibration_->setObjectName(QStringLiteral("lbl_calibration"));
    cb_calib_zero_ = new QPushButton(QStringLiteral("Zero"), fme_calibration_);
    cb_calib_zero_->setObjectName(QStringLiteral("cb_calib_zero"));
    cb_calib_2kg_ = new QPushButton(QStringLiteral("2 kg"), fme_calibration_);
    cb_calib_2kg_->setObjectName(QStringLiteral("cb_calib_2kg"));
    cal->addWidget(lbl_calibration_);
    cal->addWidget(cb_calib_zero_);
    cal->addWidget(cb_calib_2kg_);
    cal->addStretch(1);
    box->addWidget(fme_calibration_);

    // The peak table of the last analysis.
    auto* peaksRow = new QHBoxLayout;
    cb_export_peaks_ = new QPushButton(QStringLiteral("export peaks"), page);
    cb_export_peaks_->setObjectName(QStringLiteral("cb_export_peaks"));
    peaksRow->addWidget(cb_export_peaks_);
    peaksRow->addStretch(1);
    box->addLayout(peaksRow);
    box->addStretch(1);
}

QAction* MainWindow::menuAction(const QString& name) const { return findChild<QAction*>(name); }

void MainWindow::buildChartView(QWidget* page)
{
    SSTab_chart_ = new QTabWidget(page);
    SSTab_chart_->setObjectName(QStringLiteral("SSTab_chart"));
    SSTab_chart_->addTab(new QWidget, QStringLiteral("Ra&w Test Data"));
    SSTab_chart_->addTab(new QWidget, QStringLiteral(" C&lean Test Data"));
    SSTab_chart_->addTab(new QWidget, QStringLiteral("&Score"));

    // One chart serves all three chart tabs: it sits above the tab pages.
    fme_charts_ = new QGroupBox(SSTab_chart_);
    fme_charts_->setObjectName(QStringLiteral("fme_charts"));
    fme_charts_->setFlat(false);
    cht_eddata_ = new QCustomPlot(fme_charts_);
    cht_eddata_->setObjectName(QStringLiteral("cht_eddata"));
    cht_eddata_->xAxis->setLabel(QStringLiteral("Distance (mm)"));
    cht_eddata_->yAxis->setLabel(QStringLiteral("Force (kg)"));
    cht_eddata_->setBackground(palette().base());
    cb_chartit_ = new QPushButton(QStringLiteral("&Update Graph"), fme_charts_);
    cb_chartit_->setObjectName(QStringLiteral("cb_chartit"));
    cb_chartit_->hide();
    fme_charts_->raise();
    page->installEventFilter(this);
}

// ---------------------------------------------------------------- feedback

// The status line is a quarter of the window wide: a longer text ends in "…"
// where it is cut and shows whole in its tooltip.
void MainWindow::updateStatusBar(const QString& msg)
{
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
    const float f = toSingle(fraction);
    if (!std::isfinite(f)) {
        ProgBar_export_->setValue(0);
        return;
    }
    ProgBar_export_->setValue(qBound(0, int(std::lround(double(f) * kProgressScale)), kProgressScale));
}

void MainWindow::resetProgressBar() { ProgBar_export_->setValue(0); }

double MainWindow::progressFraction() const
{
    return double(ProgBar_export_->value()) / double(ProgBar_export_->maximum());
}

void MainWindow::updateTestModeLabel()
{
    QString text = settings_.wearTestMode ? QStringLiteral("Wear mode = ON   |   ")
                                          : QStringLiteral("Wear mode = OFF   |   ");
    text += QStringLiteral("Multi-test (") + settings_.cyclesMultitest
          + (settings_.enableMultitest ? QStringLiteral(") = ON") : QStringLiteral(") = OFF"));
    lbl_testmode_->setText(text);
}

void MainWindow::tabSpecificTasks()
{
    // The tab tasks exist once the program has built its parts; a tab shown
    // before that (while the window is put together) needs nothing.
    parts_.tabSpecificTasks();
}

void MainWindow::fitCaptions()
{
    // The list tab's left column: the two buttons and the best-result options
    // under them, as wide as the widest needs (the options' layout is brought
    // up to date with their captions first).
    if (QLayout* l = fme_chartoptions_->layout())
        l->activate();
    const int widest = qMax(qMax(130, cb_updategraph_->sizeHint().width()),
                            qMax(cb_updategraph_bottom_->sizeHint().width(), fme_chartoptions_->sizeHint().width()));
    cb_updategraph_->resize(widest, qMax(24, cb_updategraph_->sizeHint().height()));
    cb_updategraph_bottom_->resize(widest, qMax(21, cb_updategraph_bottom_->sizeHint().height()));
    fme_chartoptions_->resize(widest, fme_chartoptions_->sizeHint().height());
    fme_chartoptions_->move(cb_updategraph_->x(), cb_updategraph_->geometry().bottom() + 12);
    listFilters_->setLeft(cb_updategraph_->x() + widest + 8);
    if (isVisible())
        scaleMainForm();
}

void MainWindow::showSerialControls()
{
    cb_get_test_data_->setVisible(true);
    cb_get_version_->setVisible(true);
    cb_preload_->setVisible(false);
    tb_preload_->setVisible(false);
}

void MainWindow::showDaqControls()
{
    cb_get_test_data_->setVisible(false);
    cb_get_version_->setVisible(false);
}

// ---------------------------------------------------------------- layout

double MainWindow::dotsPerInch() const
{
    const int dpi = client_->logicalDpiY();
    return dpi > 0 ? double(dpi) : 96.0;
}

void MainWindow::scaleMainForm()
{
    const double dpi = dotsPerInch();
    auto tw = [dpi](int px) { return pixelsToTwips(px, dpi); };
    auto px = [dpi](double twips) { return twipsToPixels(twips, dpi); };
    auto nonNeg = [](int v) { return v < 0 ? 0 : v; };

    MainFormLayoutInput in;
    in.W = tw(client_->width());
    in.H = tw(client_->height());
    in.statusHeight = tw(lbl_statusbar_->height());
    in.statusLeft = tw(lbl_statusbar_->x());
    in.updateGraphWidth = tw(cb_updategraph_->width());
    in.listHeight = tw(lbx_tests_->height());
    in.chosenTabsShare = chosenTabsShare_;
    const MainFormLayout l = computeMainFormLayout(in);

    SSTab_tester_->setGeometry(0, 0, nonNeg(px(l.testerTabsWidth)), nonNeg(px(l.testerTabsHeight)));
    lbx_tests_->setGeometry(lbx_tests_->x(), px(l.listTop), nonNeg(px(l.listWidth)), nonNeg(px(l.listHeight)));
    lbl_statusbar_->setGeometry(px(l.statusLeft), px(l.statusTop), nonNeg(px(l.statusWidth)),
                                lbl_statusbar_->height());
    ProgBar_export_->setGeometry(px(l.progressLeft), px(l.progressTop), nonNeg(px(l.progressWidth)),
                                 ProgBar_export_->height());

    spl_chartlist_->setGeometry(0, px(l.testerTabsHeight) - SplitHandle::kThickness, nonNeg(px(l.testerTabsWidth)),
                                SplitHandle::kThickness);
    spl_chartlist_->raise();

    layout_ = l;
    layoutChartView();

    // The second "Update Graph" button: relative to the tester tabs' own top.
    if (QWidget* p = cb_updategraph_bottom_->parentWidget()) {
        const int offset = p->mapTo(SSTab_tester_, QPoint(0, 0)).y();
        cb_updategraph_bottom_->setGeometry(cb_updategraph_->x(), px(l.updateGraphBottomTop) - offset,
                                            cb_updategraph_bottom_->width(),
                                            px(l.updateGraphBottomHeight));
    }
}

// The operator moved the split to tabsBottom (px): the share is kept as laid
// out, within the bounds the layout sets.
void MainWindow::moveChartListSplit(int tabsBottom)
{
    const double height = client_->height();
    if (height <= 0)
        return;
    chosenTabsShare_ = std::max(1.0, double(tabsBottom)) / height;
    scaleMainForm();
    chosenTabsShare_ = twipsToPixels(layout_.testerTabsHeight, dotsPerInch()) / height;
}

void MainWindow::layoutChartView()
{
    // The chart view inside the tester tabs, sized by the same rules. Those
    // heights count from the tester tabs' own top, while the chart's page
    // starts lower (below the tester tabs' bar): the heights lose that offset.
    // Each part keeps a margin inside its holder, so the frame is seen whole.
    const double dpi = dotsPerInch();
    auto px = [dpi](double twips) { return twipsToPixels(twips, dpi); };
    auto nonNeg = [](int v) { return v < 0 ? 0 : v; };
    const MainFormLayout& l = layout_;
    QWidget* page = SSTab_chart_->parentWidget();
    const int offset = qMax(0, page->mapTo(SSTab_tester_, QPoint(0, 0)).y());
    const int margin = px(kLayoutMargin);
    const int tabsW = nonNeg(qMin(px(l.chartTabWidth), page->width() - 2));
    const int tabsH = nonNeg(qMin(px(l.chartTabHeight) - offset, page->height() - 2));
    SSTab_chart_->setGeometry(1, 1, tabsW, tabsH);
    const int barH = SSTab_chart_->tabBar()->sizeHint().height();
    const int frameX = px(3 * kLayoutMargin);
    const int frameY = barH + margin;
    const int frameW = nonNeg(qMin(px(l.chartFrameWidth), tabsW - frameX - margin));
    const int frameH = nonNeg(qMin(px(l.chartFrameHeight) - offset, tabsH - frameY - margin));
    fme_charts_->setGeometry(frameX, frameY, frameW, frameH);
    const int chartX = px(4 * kLayoutMargin);
    const int chartY = margin;
    cht_eddata_->setGeometry(chartX, chartY, nonNeg(qMin(px(l.chartWidth), frameW - chartX - margin)),
                             nonNeg(qMin(px(l.chartHeight) - offset, frameH - chartY - margin)));
    cb_chartit_->move(px(l.chartitLeft), chartY);
}

// ---------------------------------------------------------------- events

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == client_ && event->type() == QEvent::Resize) {
        // Not while minimised (no inner height).
        if (client_->height() > 0 && !isMinimized())
            scaleMainForm();
        return false;
    }
    if (SSTab_chart_ && watched == SSTab_chart_->parentWidget() && event->type() == QEvent::Resize) {
        // The chart's page gets its size when it is first shown.
        layoutChartView();
        return false;
    }
    if (event->type() == QEvent::Close && !unloading_) {
        // The hide-or-end rule of the secondary windows.
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && secondary_.contains(w)) {
            if (visibleWindowCount() > 1) {
                event->ignore();
                w->hide();
                return true;
            }
            w->hide();
            close();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && minimizeRemoved(this)
        && (windowState() & Qt::WindowMinimized) && !restoringFromMinimize_) {
        // Without a minimize button the window may not be minimised by any route.
        restoringFromMinimize_ = true;
        QTimer::singleShot(0, this, [this] {
            setWindowState(windowState() & ~Qt::WindowMinimized);
            restoringFromMinimize_ = false;
        });
    }
}

int MainWindow::visibleWindowCount()
{
    int n = 0;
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
    unloading_ = true;
    // The column order is stored only when it was read at start-up: a load
    // cut short (a restart after the upgrade, a database that cannot be
    // opened) would otherwise overwrite the stored order with the design order.
    try {
        if (!loadStopped_)
            parts_.saveColumnPositions();
    } catch (...) {
    }
    unloadAll();
    if (settings_.curDeviceModel == QLatin1String("EDG410"))
        services_.prompter.msgBox(QStringLiteral("Please ensure the EDG410 is in MANUAL mode prior to clicking OK."));
    event->accept();
    emit programEnded();
}

void MainWindow::unloadAll()
{
    for (const QPointer<QWidget>& w : secondary_)
        if (w)
            w->hide();
    if (splash_)
        splash_->hide();
}

// ---------------------------------------------------------------- secondary windows

QWidget* MainWindow::secondaryWindow(const QString& name) const
{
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
    w->setWindowFlag(Qt::Window, true);
    w->hide();
    w->installEventFilter(this);
    secondary_ << w;
    return w;
}

void MainWindow::showSecondaryWindow(const QString& name)
{
    QWidget* w = secondaryWindow(name);
    if (!w)
        return;
    w->show();
    w->raise();
    w->activateWindow();
}

SplashWindow* MainWindow::splash()
{
    if (!splash_)
        splash_ = new SplashWindow(this);
    return splash_;
}

} // namespace talvo
