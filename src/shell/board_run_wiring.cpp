/*
 * Connects the board run and its roughness scan to the main window at start-up. connectBoardRun is
 * the single entry point: it wires the manual controls, then the roughness screen, then the
 * acquisition interval. The motion panel and the preload gauge are created here and inserted into
 * layouts the window already has. Many lambdas capture the run, the window or the panel by
 * reference, so these objects must stay alive as long as the connections.
 */
#include "board_run_wiring.h"

#include "instrument/board/board_run.h"
#include "instrument/board/roughness_scan.h"
#include "shell/main_window.h"
#include "shell/motion_panel.h"
#include "shell/preload_gauge.h"
#include "store/settings_model.h"
#include "testinfo/new_test_panel.h"
#include "shell/manual_controls_page.h"
#include "testinfo/new_test_page.h"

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

// Puts a widget at the top of a tab page, whatever layout the page has.
void addToPage(QWidget* page, QWidget* widget)
{
    // With a box layout the widget is inserted first, above everything the page already holds.
    if (auto* box = qobject_cast<QBoxLayout*>(page->layout())) {
        box->insertWidget(0, widget);
        return;
    }
    // A page without a layout gets a new vertical one, with the widget at the top and a stretch
    // below; a page with any other kind of layout is left as it is.
    if (!page->layout()) {
        auto* box = new QVBoxLayout(page);
        box->setContentsMargins(12, 12, 12, 12);
        box->addWidget(widget);
        box->addStretch(1);
    }
}

void connectManualControls(BoardRun& run, MainWindow& w)
{
    auto* panel = new MotionPanel;
    addToPage(w.manualControlsPage(), panel);
    QObject::connect(panel->liveForceButton(), &QPushButton::clicked, &run, [&run] { run.cbPreloadingClick(); });
    // PreLoad switches the same live force (both links); its box shows the force.
    QObject::connect(w.newTestPage()->preloadButton(), &QPushButton::clicked, &run, [&run] { run.cbPreloadClick(); });
    // The force is written with three decimals, e.g. 6.5 kg shows as 6.500.
    QObject::connect(&run, &BoardRun::liveForceRead, w.newTestPage()->preloadBox(),
                     [&w](double kg) { w.newTestPage()->preloadBox()->setText(QString::number(kg, 'f', 3)); });
    // The self-test restart of a tick reads the count the operator typed.
    QLineEdit* selfTestCount = w.manualControlsPage()->selfTestCountBox();
    // Seeded with the box's current text before the connection, so the run has a count even if the
    // operator never edits the box.
    run.setSelfTestCountText(selfTestCount->text());
    QObject::connect(selfTestCount, &QLineEdit::textChanged, &run, &BoardRun::setSelfTestCountText);
    QObject::connect(panel->checkMotionButton(), &QPushButton::clicked, &run,
                     [&run, panel] { run.cbChkMotionClick(panel->selectedMotion()); });
    // The caption is set once now and kept in step afterwards through liveForceCaptionChanged.
    panel->liveForceButton()->setText(run.liveForceCaption());
    QObject::connect(&run, &BoardRun::liveForceCaptionChanged, panel->liveForceButton(), &QPushButton::setText);
    QObject::connect(&run, &BoardRun::liveReadingsChanged, panel, [panel](const QString& f, const QString& p) {
        panel->forceLabel()->setText(f);
        panel->positionLabel()->setText(p);
    });
}

void connectRoughness(RoughnessScan& scan, MainWindow& w)
{
    NewTestPanel* p = w.newTestPanel();
    auto* gauge = new PreloadGauge;
    // Hidden until the scan emits preloadGaugeShown.
    gauge->hide();
    // Placed directly after the new-test panel in its parent's box layout; if that layout is not a
    // box layout, the gauge is not placed.
    if (auto* box = qobject_cast<QBoxLayout*>(p->parentWidget()->layout()))
        box->insertWidget(box->indexOf(p) + 1, gauge);
    // Looked up once here; testControlsEnabledChanged then enables and disables this same action.
    QAction* menu = w.menuAction(QStringLiteral("mnu_rough_test"));
    // The menu command reaches the scan through the menu commands (ProgramParts::roughTestClicked).
    QObject::connect(&scan, &RoughnessScan::testerTabWanted, w.testerTabs(), &QTabWidget::setCurrentIndex);
    // The roughness screen renames the frame and the new-test button and hides the retract,
    // ignore-tip and preload controls; nothing in this file shows them again.
    QObject::connect(&scan, &RoughnessScan::roughnessScreenWanted, p, [p, &w](const RoughnessScreen& s) {
        p->frame()->setTitle(s.frameCaption);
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
    // While the scan runs no other test can be set up (the run control
    // switches the test buttons).
    QObject::connect(&scan, &RoughnessScan::testControlsEnabledChanged, &w, [&w, menu, p](bool enabled) {
        p->newTestButton()->setEnabled(enabled);
        menu->setEnabled(enabled);
        if (QAction* sharp = w.menuAction(QStringLiteral("mnu_new_test")))
            sharp->setEnabled(enabled);
    });
}

} // namespace

void connectBoardRun(BoardRun& run, MainWindow& w)
{
    connectManualControls(run, w);
    connectRoughness(run.roughness(), w);
    // Each interval set on the window is passed to the run in milliseconds.
    QObject::connect(&w, &MainWindow::acquisitionIntervalSet, &run, [&run](int ms) { run.setAcquisitionInterval(ms); });
}

} // namespace talvo
