#include "main_window.h"

#include "shell/main_layout.h"
#include "common/prompts.h"
#include "results/filter_panel.h"
#include "results/sql_panel.h"
#include "results/test_list_view.h"
#include "shell/shell_globals.h"
#include "shell/splash_window.h"
#include "shell/testinfo_host.h"
#include "shell/window_style.h"
#include "store/settings_model.h"
#include "testinfo/new_test_panel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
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

frmMain::frmMain(SettingsModel& settings, ShellGlobals& globals, ProgramParts& parts, QWidget* parent)
    : QMainWindow(parent), settings_(settings), globals_(globals), parts_(parts),
      services_{prompter(), clock(), *this}, testInfoHost_(std::make_unique<ShellTestInfoHost>(globals))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kProgramTitle);

    buildMenus();

    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("frmMainClient"));
    setCentralWidget(client_);

    buildTesterTabs();

    lbx_tests_ = new TestListView(client_);

    lbl_statusbar_ = new QLabel(QStringLiteral("Ready..."), client_);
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

frmMain::~frmMain()
{
    if (&feedback() == static_cast<Feedback*>(this))
        installFeedback(nullptr);
}

void frmMain::buildMenus()
{
    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnu_file"));
    addNamedAction(file, QStringLiteral("mnu_Print_Graphs"), QStringLiteral("&Print"));
    addNamedAction(file, QStringLiteral("mnu_dashboardexport"), QStringLiteral("&Dashboard Export"));
    addNamedAction(file, QStringLiteral("mnu_Export_data"), QStringLiteral("&Export"));
    addNamedAction(file, QStringLiteral("mnu_compactdbase"), QStringLiteral("&Compact Database"));
    addNamedAction(file, QStringLiteral("mnuBackupRestore"), QStringLiteral("&Backup / Restore"));
    file->addSeparator();
    QAction* exit = addNamedAction(file, QStringLiteral("mnu_Exit_application"), QStringLiteral("E&xit"));
    connect(exit, &QAction::triggered, this, &QWidget::close);

    addNamedAction(bar, QStringLiteral("mnu_new_test"), QStringLiteral("&Test Sharpness"));
    mnu_rough_test_ = addNamedAction(bar, QStringLiteral("mnu_rough_test"), QStringLiteral("&Roughness Test"));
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

void frmMain::buildTesterTabs()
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
        box->addWidget(lbl_testmode_);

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
        cb_updategraph_->resize(cb_updategraph_->sizeHint().expandedTo(QSize(130, 24)));
        cb_updategraph_->move(8, 8);
        cb_updategraph_bottom_ = new QPushButton(QStringLiteral("&Update Graph"), pages[1]);
        cb_updategraph_bottom_->setObjectName(QStringLiteral("cb_updategraph_bottom"));
        cb_updategraph_bottom_->resize(cb_updategraph_bottom_->sizeHint().expandedTo(QSize(130, 21)));
        listFilters_ = new TestListFilterPanel(pages[1], cb_updategraph_->x() + cb_updategraph_->width() + 8);
    }

    // Tab 2: the list's SQL.
    {
        auto* box = new QVBoxLayout(pages[2]);
        listSqlPanel_ = new CustomSqlPanel(pages[2]);
        box->addWidget(listSqlPanel_);
    }

    // Tab 4: the export date range.
    {
        auto* form = new QFormLayout(pages[4]);
        form->setContentsMargins(12, 12, 12, 12);
        form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
        DT_exportStart_ = new QDateTimeEdit(pages[4]);
        DT_exportStart_->setObjectName(QStringLiteral("DT_exportStart"));
        DT_exportStart_->setCalendarPopup(true);
        DT_exportStart_->setDisplayFormat(QStringLiteral("M/d/yyyy"));
        DT_exportStop_ = new QDateTimeEdit(pages[4]);
        DT_exportStop_->setObjectName(QStringLiteral("DT_exportStop"));
        DT_exportStop_->setCalendarPopup(true);
        DT_exportStop_->setDisplayFormat(QStringLiteral("M/d/yyyy"));
        form->addRow(QStringLiteral("From"), DT_exportStart_);
        form->addRow(QStringLiteral("To"), DT_exportStop_);
    }

    // Tab 5: the chart view.
    buildChartView(pages[5]);

    connect(SSTab_tester_, &QTabWidget::currentChanged, this, [this](int) { tabSpecificTasks(); });
}

void frmMain::buildChartView(QWidget* page)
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

void frmMain::UpdateStatusBar(const QString& msg) { lbl_statusbar_->setText(QStringLiteral(" ") + msg); }

void frmMain::StatusBarReady() { lbl_statusbar_->setText(QStringLiteral("Ready...")); }

void frmMain::ShowHourglass() { setCursor(Qt::WaitCursor); }

void frmMain::ShowDefaultPointer() { setCursor(Qt::ArrowCursor); }

void frmMain::SetProgressBar(double fraction)
{
    const float f = float(fraction);
    if (!std::isfinite(f)) {
        ProgBar_export_->setValue(0);
        return;
    }
    ProgBar_export_->setValue(qBound(0, int(std::lround(double(f) * kProgressScale)), kProgressScale));
}

void frmMain::ResetProgressBar() { ProgBar_export_->setValue(0); }

double frmMain::progressFraction() const
{
    return double(ProgBar_export_->value()) / double(ProgBar_export_->maximum());
}

void frmMain::UpdateTestModeLabel()
{
    QString text = settings_.wearTestMode ? QStringLiteral("Wear mode = ON   |   ")
                                          : QStringLiteral("Wear mode = OFF   |   ");
    text += QStringLiteral("Multi-test (") + settings_.cyclesMultitest
          + (settings_.enableMultitest ? QStringLiteral(") = ON") : QStringLiteral(") = OFF"));
    lbl_testmode_->setText(text);
}

void frmMain::tabSpecificTasks()
{
    if (parts_.tabSpecificTasks())
        return;
    if (SSTab_tester_->currentIndex() == 0)
        UpdateTestModeLabel();
}

void frmMain::showSerialControls()
{
    cb_get_test_data_->setVisible(true);
    cb_get_version_->setVisible(true);
    cb_preload_->setVisible(false);
    tb_preload_->setVisible(false);
}

void frmMain::showDaqControls()
{
    cb_get_test_data_->setVisible(false);
    cb_get_version_->setVisible(false);
}

// ---------------------------------------------------------------- layout

double frmMain::dotsPerInch() const
{
    const int dpi = client_->logicalDpiY();
    return dpi > 0 ? double(dpi) : 96.0;
}

void frmMain::ScaleMainForm()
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
    const MainFormLayout l = computeMainFormLayout(in);

    SSTab_tester_->setGeometry(0, 0, nonNeg(px(l.testerTabsWidth)), nonNeg(px(l.testerTabsHeight)));
    lbx_tests_->setGeometry(lbx_tests_->x(), px(l.listTop), nonNeg(px(l.listWidth)), nonNeg(px(l.listHeight)));
    lbl_statusbar_->setGeometry(px(l.statusLeft), px(l.statusTop), nonNeg(px(l.statusWidth)),
                                lbl_statusbar_->height());
    ProgBar_export_->setGeometry(px(l.progressLeft), px(l.progressTop), nonNeg(px(l.progressWidth)),
                                 ProgBar_export_->height());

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

void frmMain::layoutChartView()
{
    // The chart view inside the tester tabs: sized by the same rules, kept
    // within the tab page that holds it.
    const double dpi = dotsPerInch();
    auto px = [dpi](double twips) { return twipsToPixels(twips, dpi); };
    auto nonNeg = [](int v) { return v < 0 ? 0 : v; };
    const MainFormLayout& l = layout_;
    QWidget* page = SSTab_chart_->parentWidget();
    const int tabsW = nonNeg(qMin(px(l.chartTabWidth), page->width() - 2));
    const int tabsH = nonNeg(qMin(px(l.chartTabHeight), page->height() - 2));
    SSTab_chart_->setGeometry(1, 1, tabsW, tabsH);
    const int barH = SSTab_chart_->tabBar()->sizeHint().height();
    const int frameX = px(3 * kLayoutMargin);
    const int frameY = barH + px(kLayoutMargin);
    fme_charts_->setGeometry(frameX, frameY, nonNeg(qMin(px(l.chartFrameWidth), tabsW - frameX)),
                             nonNeg(qMin(px(l.chartFrameHeight), tabsH - frameY - 2)));
    const int chartX = px(4 * kLayoutMargin);
    const int chartY = px(kLayoutMargin);
    cht_eddata_->setGeometry(chartX, chartY,
                             nonNeg(qMin(px(l.chartWidth), fme_charts_->width() - chartX)),
                             nonNeg(qMin(px(l.chartHeight), fme_charts_->height() - chartY)));
    cb_chartit_->move(px(l.chartitLeft), chartY);
}

// ---------------------------------------------------------------- events

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == client_ && event->type() == QEvent::Resize) {
        // Not while minimised (no inner height).
        if (client_->height() > 0 && !isMinimized())
            ScaleMainForm();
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

void frmMain::changeEvent(QEvent* event)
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

int frmMain::visibleWindowCount()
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

void frmMain::closeEvent(QCloseEvent* event)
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
        msgBox(QStringLiteral("Please ensure the EDG410 is in MANUAL mode prior to clicking OK."));
    event->accept();
    emit programEnded();
}

void frmMain::unloadAll()
{
    for (const QPointer<QWidget>& w : secondary_)
        if (w)
            w->hide();
    if (splash_)
        splash_->hide();
}

// ---------------------------------------------------------------- secondary windows

QWidget* frmMain::secondaryWindow(const QString& name) const
{
    for (const QPointer<QWidget>& w : secondary_)
        if (w && w->objectName() == name)
            return w;
    return nullptr;
}

QList<QWidget*> frmMain::secondaryWindows() const
{
    QList<QWidget*> out;
    for (const QPointer<QWidget>& w : secondary_)
        if (w)
            out << w;
    return out;
}

QWidget* frmMain::addSecondary(QWidget* w)
{
    w->setWindowFlag(Qt::Window, true);
    w->hide();
    w->installEventFilter(this);
    secondary_ << w;
    return w;
}

void frmMain::showSecondaryWindow(const QString& name)
{
    QWidget* w = secondaryWindow(name);
    if (!w)
        return;
    w->show();
    w->raise();
    w->activateWindow();
}

frmSplash* frmMain::splash()
{
    if (!splash_)
        splash_ = new frmSplash(this);
    return splash_;
}

} // namespace talvo
