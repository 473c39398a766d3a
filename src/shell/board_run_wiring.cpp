#include "board_run_wiring.h"

#include "instrument/board_run.h"
#include "instrument/roughness_scan.h"
#include "instrument/run_controller.h"
#include "shell/main_window.h"
#include "shell/motion_panel.h"
#include "shell/preload_gauge.h"
#include "shell/program.h"
#include "shell/shell_globals.h"
#include "store/settings_model.h"
#include "testinfo/new_test_panel.h"
#include "testinfo/test_info_check.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>

namespace talvo {

namespace {

constexpr int kManualControlsTab = 3;

QPushButton* controlButton(frmMain& w, BoardControl c)
{
    NewTestPanel* p = w.newTestPanel();
    switch (c) {
    case BoardControl::Start: return p->startButton();
    case BoardControl::Stop: return p->stopButton();
    case BoardControl::Save: return p->saveButton();
    case BoardControl::Cancel: return p->cancelButton();
    case BoardControl::Retract: return p->retractButton();
    case BoardControl::NewTest: return p->newTestButton();
    case BoardControl::Preload: return w.preloadButton();
    }
    return nullptr;
}

// Puts a widget at the top of a tab page, whatever layout the page has.
void addToPage(QWidget* page, QWidget* widget)
{
    if (auto* box = qobject_cast<QBoxLayout*>(page->layout())) {
        box->insertWidget(0, widget);
        return;
    }
    if (!page->layout()) {
        auto* box = new QVBoxLayout(page);
        box->setContentsMargins(12, 12, 12, 12);
        box->addWidget(widget);
        box->addStretch(1);
    }
}

MotionPanel* connectManualControls(BoardRun& run, frmMain& w)
{
    auto* panel = new MotionPanel;
    addToPage(w.testerTabs()->widget(kManualControlsTab), panel);
    QObject::connect(panel->liveForceButton(), &QPushButton::clicked, &run, [&run] { run.cbPreloadingClick(); });
    QObject::connect(w.preloadButton(), &QPushButton::clicked, &run, [&run] { run.cbPreloadClick(); });
    QObject::connect(panel->checkMotionButton(), &QPushButton::clicked, &run,
                     [&run, panel] { run.cbChkMotionClick(panel->selectedMotion()); });
    QObject::connect(&run, &BoardRun::liveForceCaptionChanged, panel->liveForceButton(), &QPushButton::setText);
    QObject::connect(&run, &BoardRun::liveReadingsChanged, panel, [panel](const QString& f, const QString& p) {
        panel->forceLabel()->setText(f);
        panel->positionLabel()->setText(p);
    });
    return panel;
}

void connectRunButtons(Program& program, BoardRun& run, frmMain& w)
{
    NewTestPanel* p = w.newTestPanel();
    QObject::connect(&run, &BoardRun::controlEnabledChanged, &w, [&w](BoardControl c, bool enabled) {
        if (QPushButton* b = controlButton(w, c))
            b->setEnabled(enabled);
    });
    QObject::connect(&run, &BoardRun::saveFocusWanted, p, [p] { p->saveButton()->setFocus(); });
    QObject::connect(&run, &BoardRun::testerTabWanted, w.testerTabs(), &QTabWidget::setCurrentIndex);
    QObject::connect(&run, &BoardRun::testStarted, p, [p, &program] {
        p->enableTestInfoEntry();
        p->timeEdit()->setTime(program.services().clock.now().time());
        p->scoreBox()->setText(QStringLiteral("0"));
    });
    // The board side of Start and Stop; the serial link's run control has its own.
    RunController& c = program.controller();
    QObject::connect(p->startButton(), &QPushButton::clicked, &run, [&program, &run, &c, &w] {
        if (c.linkConfig().serialLinkInUse)
            return;
        if (!checkTestDataValid(*w.newTestPanel())) {
            showIncompleteInfoMessage(program.services().prompter, IncompleteInfoCase::Testing);
            w.testerTabs()->setCurrentIndex(0);
            return;
        }
        run.startTest();
    });
    QObject::connect(p->stopButton(), &QPushButton::clicked, &run, [&run, &c] {
        if (!c.linkConfig().serialLinkInUse)
            run.cbStopClick();
    });
}

void connectRoughness(RoughnessScan& scan, frmMain& w)
{
    NewTestPanel* p = w.newTestPanel();
    auto* gauge = new PreloadGauge;
    gauge->hide();
    if (auto* box = qobject_cast<QBoxLayout*>(p->parentWidget()->layout()))
        box->insertWidget(box->indexOf(p) + 1, gauge);
    QObject::connect(w.roughTestAction(), &QAction::triggered, &scan, [&scan] { scan.mnuRoughTestClick(); });
    QObject::connect(&scan, &RoughnessScan::testerTabWanted, w.testerTabs(), &QTabWidget::setCurrentIndex);
    QObject::connect(&scan, &RoughnessScan::roughnessScreenWanted, p, [p, &w](const RoughnessScreen& s) {
        p->frame()->setTitle(s.frameCaption);
        p->startButton()->setText(s.startCaption);
        p->retractButton()->hide();
        p->newTestButton()->setText(s.newTestCaption);
        p->ignoreTipBox()->hide();
        w.setPreloadControlsVisible(false);
    });
    QObject::connect(&scan, &RoughnessScan::preloadGaugeShown, gauge, [gauge](double low, double high) {
        gauge->setAlarmBand(low, high);
        gauge->show();
    });
    QObject::connect(&scan, &RoughnessScan::preloadMeasured, gauge, &PreloadGauge::setPreload);
    QObject::connect(&scan, &RoughnessScan::testControlsEnabledChanged, &w, [&w](bool enabled) {
        // While the scan runs nothing may start, stop or save a test.
        for (BoardControl c : {BoardControl::Start, BoardControl::Save, BoardControl::Cancel, BoardControl::Retract,
                               BoardControl::NewTest})
            if (!enabled)
                controlButton(w, c)->setEnabled(false);
        controlButton(w, BoardControl::Stop)->setEnabled(enabled);
        w.roughTestAction()->setEnabled(enabled);
    });
}

// What the tester tabs switch for a board run: capture held back on the
// manual controls, the live-force caption there, and the preload sampling
// while the new-test tab shows a roughness test.
void connectTesterTabs(Program& program, BoardRun& run, MotionPanel* panel, frmMain& w)
{
    QObject::connect(w.testerTabs(), &QTabWidget::currentChanged, &run, [&program, &run, panel](int tab) {
        RoughnessScan& scan = run.roughness();
        scan.stopPreloadTimer();
        program.controller().flags().suppressCapture = tab == kManualControlsTab;
        if (tab == kManualControlsTab)
            panel->liveForceButton()->setText(run.acquisitionActive() ? QStringLiteral("Stop Measuring")
                                                                      : QStringLiteral("Measure Preload"));
        if (tab == 0 && program.settings().curTestType == QLatin1String("Roughness") && !program.globals().EditMode)
            scan.startPreloadTimer();
    });
}

} // namespace

void connectBoardRun(Program& program, frmMain& w)
{
    BoardRun& run = program.controller().boardRun();
    MotionPanel* panel = connectManualControls(run, w);
    connectRunButtons(program, run, w);
    connectRoughness(run.roughness(), w);
    connectTesterTabs(program, run, panel, w);
    QObject::connect(&w, &frmMain::acquisitionIntervalSet, &run, [&run](int ms) { run.setAcquisitionInterval(ms); });
}

} // namespace talvo
