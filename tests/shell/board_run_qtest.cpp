// The board run in the program's windows, on a simulated board and the fake
// clock: the accept/reject window, the roughness screen with its preload
// gauge, a roughness test started from the Start button, and the live-force
// and motion controls of the "Manual Controls" tab. With TALVO_SCREENSHOT_DIR
// set, the decision window and the roughness screen are saved there as PNG.

#include "shell_fixture.h"

#include "fake_clock.h"
#include "simulated_daq_board.h"
#include "analysis/points.h"
#include "instrument/board/board_run.h"
#include "instrument/board/roughness_scan.h"
#include "instrument/run/run_controller.h"
#include "shell/accept_reject_window.h"
#include "shell/shell_instrument_host.h"
#include "shell/main_window.h"
#include "shell/motion_panel.h"
#include "shell/preload_gauge.h"
#include "store/settings_model.h"
#include "testinfo/new_test_page.h"
#include "testinfo/new_test_panel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>

#include <cmath>

using namespace talvo;
using namespace talvo::testing;

namespace {

// Grabs the widget every time, so a failed grab fails the test even without the variable set. The
// PNG is written only when TALVO_SCREENSHOT_DIR is set.
void saveShot(QWidget* w, const QString& name)
{
    const QString dir = qEnvironmentVariable("TALVO_SCREENSHOT_DIR");
    const QPixmap shot = w->grab();
    QVERIFY(!shot.isNull());
    if (!dir.isEmpty())
        QVERIFY(shot.save(QDir(dir).filePath(name)));
}

// Reads the widget's Window palette colour, which is how the tests check the decision colours.
QColor background(QWidget* w) { return w->palette().color(QPalette::Window); }

// A program on a simulated board.
struct BoardProgram {
    // Builds a program whose board factory keeps a raw pointer to the simulated board it hands
    // over. The program owns the board.
    BoardProgram(ScriptedPrompter& prompter, const QString& model)
    {
        Program::Options o;
        o.prompter = &prompter;
        o.clock = &clock;
        o.makeBoard = [this]() -> std::unique_ptr<DaqBoard> {
            auto b = std::make_unique<SimulatedDaqBoard>();
            board = b.get();
            return b;
        };
        program = std::make_unique<Program>(std::move(o));
        // board is used straight after construction, so this relies on the Program constructor
        // having called makeBoard.
        board->setClock(&clock);
        program->settings().curDeviceModel = model;
        program->settings().defaultDevice = model;
        program->start();
        w = program->mainWindow();
        // The start-up read the stored model; this test's model is the one in use.
        program->settings().curDeviceModel = model;
        program->settings().defaultDevice = model;
        program->controller().configurePorts();
    }
    void fillTestInfo()
    {
        NewTestPanel* p = w->newTestPanel();
        fillRequiredInfo(*p);
    }
    // Steps the fake clock in 0.1 s increments, processing events after each, and checks pred
    // before each step and once more at the end. With 5.0 seconds that is about 50 steps.
    bool advanceUntil(const std::function<bool()>& pred, double seconds)
    {
        for (double t = 0; t < seconds; t += 0.1) {
            if (pred())
                return true;
            clock.advance(0.1);
            QCoreApplication::processEvents();
        }
        return pred();
    }

    // Members are destroyed in reverse order, so the program goes before the clock it points at,
    // and the folder goes last.
    WorkFolder folder;
    FakeClock clock;
    SimulatedDaqBoard* board = nullptr;
    std::unique_ptr<Program> program;
    MainWindow* w = nullptr;
};

} // namespace

class BoardRunWindowsTest : public QObject {
    Q_OBJECT

private slots:
    // The decision window repaints on each decision whether shown or hidden, and it never blocks
    // the main window.
    void decisionWindowPaintsAcceptAndRejectWithoutBlocking()
    {
        ScriptedPrompter prompter;
        prompter.allowUnexpected();
        BoardProgram b(prompter, QStringLiteral("GRV-62"));
        auto* win = qobject_cast<AcceptDecisionWindow*>(b.w->secondaryWindow(QStringLiteral("frm_AcceptDecision")));
        QVERIFY(win);
        QCOMPARE(win->windowTitle(), QStringLiteral("Decision"));
        // Before any decision the window shows its preset captions, including "7.0 kg"; after a
        // decision the limit is written as "7".
        QCOMPARE(win->peakForceLabel()->text(), QStringLiteral("Peak Force = 6.53 kg"));
        QCOMPARE(win->decisionLabel()->text(), QStringLiteral("ACCEPT"));
        QCOMPARE(win->limitLabel()->text(), QStringLiteral("Below 7.0 kg limit"));
        QCOMPARE(win->okButton()->text(), QStringLiteral("OK"));
        QCOMPARE(win->decisionLabel()->font().family(), QStringLiteral("Arial"));

        SettingsModel& s = b.program->settings();
        s.acceptRejectMode = true;
        s.acceptLimit = 7.0f;
        ShellInstrumentHost& host = b.program->instrumentHost();
        QLineEdit* score = b.w->newTestPanel()->scoreBox();
        // A decision repaints the window while it is hidden.
        score->setText(QStringLiteral("6.99"));
        host.acceptDecision().makeAcceptRejectDecision(score->text());
        QVERIFY(!win->isVisible());
        QCOMPARE(win->windowTitle(), QStringLiteral("Accept"));
        QCOMPARE(win->peakForceLabel()->text(), QStringLiteral("Peak Force = 6.99 kg"));
        QCOMPARE(win->decisionLabel()->text(), QStringLiteral("ACCEPT"));
        QCOMPARE(win->limitLabel()->text(), QStringLiteral("Below 7 kg limit"));
        QCOMPARE(background(win), QColor(128, 255, 128));
        QCOMPARE(background(win->decisionLabel()), QColor(128, 255, 128));

        // Shown non-modal, with no active modal widget, so typing into the memo box still works.
        host.showAcceptRejectWindow();
        QVERIFY(win->isVisible());
        QCOMPARE(win->windowModality(), Qt::NonModal);
        QVERIFY(!QApplication::activeModalWidget());
        saveShot(win, QStringLiteral("decision-accept.png"));
        // The operator goes on working in the main window meanwhile.
        QTest::keyClicks(b.w->newTestPanel()->memoBox(), QStringLiteral("typed"));
        QCOMPARE(b.w->newTestPanel()->memoBox()->text(), QStringLiteral("typed"));

        // At the limit: rejected, on red, in the open window.
        score->setText(QStringLiteral("7"));
        host.acceptDecision().makeAcceptRejectDecision(score->text());
        QCOMPARE(host.acceptDecision().acceptDecisionResult(), QStringLiteral("Reject"));
        QCOMPARE(win->windowTitle(), QStringLiteral("Reject"));
        QCOMPARE(win->decisionLabel()->text(), QStringLiteral("REJECT"));
        QCOMPARE(win->limitLabel()->text(), QStringLiteral("Above 7 kg limit"));
        QCOMPARE(background(win), QColor(255, 128, 128));
        QCOMPARE(background(win->limitLabel()), QColor(255, 128, 128));
        saveShot(win, QStringLiteral("decision-reject.png"));

        // Out of acceptance mode: "N-A", the window keeps its last look.
        s.acceptRejectMode = false;
        score->setText(QStringLiteral("3.2"));
        host.acceptDecision().makeAcceptRejectDecision(score->text());
        QCOMPARE(host.acceptDecision().acceptDecisionResult(), QStringLiteral("N-A"));
        QCOMPARE(win->peakForceLabel()->text(), QStringLiteral("Peak Force = 3.2 kg"));
        QCOMPARE(win->decisionLabel()->text(), QStringLiteral("REJECT"));

        QTest::mouseClick(win->okButton(), Qt::LeftButton);
        QVERIFY(!win->isVisible());
    }

    // A timed grip test from the Start button to the stored test, with the
    // accept/reject decision stored with it.
    void gripTestIsStoredWithItsPointsAndDecision()
    {
        ScriptedPrompter prompter;
        prompter.allowUnexpected();
        BoardProgram b(prompter, QStringLiteral("EDG410c"));
        SettingsModel& s = b.program->settings();
        s.gripTester = true;
        s.gripTestDuration = QStringLiteral("2");
        s.autoSave = true;
        s.acceptRejectMode = true;
        s.acceptLimit = 7.0f;
        s.loadCellGainValue = 10.0f;
        s.loadCellOffsetValue = 0.0f;
        RunController& c = b.program->controller();
        // At 20 Hz with a 50 ms interval over a 2 s test, 2000 / 50 = 40 intervals plus the start
        // gives the 41 rows. The last row, SortKey 41, has Distance 2000.
        c.linkConfig().sampleRateHz = 20;
        c.boardRun().setAcquisitionInterval(50);
        // The raw force ranges from 0.2 to 0.5. At gain 10 that is at most 5 kg, below the 7 kg
        // limit.
        b.board->setForceProfile([](double ms) { return 0.2 + 0.3 * std::fabs(std::sin(ms / 150.0)); });
        b.fillTestInfo();
        QTest::mouseClick(b.w->newTestPanel()->startButton(), Qt::LeftButton);
        QCOMPARE(c.state(), RunState::BoardRun);
        QVERIFY(b.advanceUntil([&] { return c.state() == RunState::Idle; }, 5.0));
        const QString db = b.folder.file(QStringLiteral("knifedata.tlv"));
        QCOMPARE(valueOn(db, QStringLiteral("SELECT count(*) FROM t_KnifeTests")).toInt(), 1);
        QCOMPARE(valueOn(db, QStringLiteral("SELECT TestRef FROM t_KnifeTests")).toString(), QStringLiteral("Grip"));
        QCOMPARE(valueOn(db, QStringLiteral("SELECT count(*) FROM t_KnifeTestData")).toInt(), 41);
        QCOMPARE(valueOn(db, QStringLiteral("SELECT Distance FROM t_KnifeTestData WHERE SortKey = 41")).toInt(), 2000);
        const QString shown = b.w->newTestPanel()->scoreBox()->text();
        // The expected decision is worked out from the score shown, using the same below-7.0 rule.
        const QString decision = shown.toFloat() < 7.0f ? QStringLiteral("Accept") : QStringLiteral("Reject");
        QCOMPARE(valueOn(db, QStringLiteral("SELECT AcceptDecision FROM t_KnifeTests")).toString(), decision);
        QVERIFY(b.w->secondaryWindow(QStringLiteral("frm_AcceptDecision"))->isVisible());
    }

    void roughnessScreenShowsThePreloadGaugeAndRunsTheScanFromStart()
    {
        ScriptedPrompter prompter;
        prompter.allowUnexpected();
        BoardProgram b(prompter, QStringLiteral("RGS-85"));
        SettingsModel& s = b.program->settings();
        s.loadCellGainValue = 2.0f;
        s.loadCellOffsetValue = 0.0f;
        // 3.5 raw at gain 2 is 7.0 kg, inside the gauge's 6.8 to 7.2 band.
        b.board->setForceProfile([](double) { return 3.5; });   // 7.0 kg
        b.w->resize(1100, 820);
        // Tab 1 is chosen first so the roughness menu entry must itself switch to tab 0.
        b.w->testerTabs()->setCurrentIndex(1);
        b.w->menuAction(QStringLiteral("mnu_rough_test"))->trigger();
        NewTestPanel* p = b.w->newTestPanel();
        QCOMPARE(b.w->testerTabs()->currentIndex(), 0);
        QCOMPARE(p->frame()->title(),
                 QStringLiteral("Test Information: New Roughness Test (click Enable Info Boxes button to activate)"));
        QCOMPARE(p->startButton()->text(), QStringLiteral("Start ROUGH &Test"));
        QCOMPARE(p->newTestButton()->text(), QStringLiteral("Enable Info Boxes"));
        QVERIFY(p->retractButton()->isHidden());
        QVERIFY(p->ignoreTipBox()->isHidden());
        QVERIFY(b.w->newTestPage()->preloadButton()->isHidden());
        auto* gauge = b.w->findChild<PreloadGauge*>();
        QVERIFY(gauge && !gauge->isHidden());
        QCOMPARE(gauge->lowKg(), 6.8);
        QCOMPARE(gauge->highKg(), 7.2);
        RoughnessScan& scan = b.program->controller().boardRun().roughness();
        QVERIFY(scan.preloadTimerActive());
        // One 0.1 s step of the fake clock is enough for the gauge to get a preload reading.
        b.clock.advance(0.1);
        QVERIFY(gauge->preload().has_value());
        QVERIFY(qAbs(*gauge->preload() - 7.0) < 0.01);
        QVERIFY(gauge->inBand());
        QCoreApplication::processEvents();
        saveShot(b.w, QStringLiteral("roughness-screen.png"));
        b.fillTestInfo();
        // Leaving the tab stops the preload; coming back starts it again.
        b.w->testerTabs()->setCurrentIndex(1);
        QVERIFY(!scan.preloadTimerActive());
        b.w->testerTabs()->setCurrentIndex(0);
        QVERIFY(scan.preloadTimerActive());

        // The test: the controls are off while it runs, the window keeps painting.
        QTest::mouseClick(p->startButton(), Qt::LeftButton);
        QVERIFY(scan.running());
        QVERIFY(!p->startButton()->isEnabled());
        QVERIFY(!p->stopButton()->isEnabled());
        QVERIFY(!p->saveButton()->isEnabled());
        QVERIFY(!b.w->menuAction(QStringLiteral("mnu_rough_test"))->isEnabled());
        bool painted = false;
        // A zero-delay timer queued during the scan fires while the scan is still running, which
        // shows the event loop keeps turning.
        QTimer::singleShot(0, b.w, [&] { painted = true; });
        b.clock.advance(5.0);
        QCoreApplication::processEvents();
        QVERIFY(painted);
        QVERIFY(scan.running());
        saveShot(b.w, QStringLiteral("roughness-running.png"));
        // Cleared so that texts() afterwards holds only the prompts from the end of the scan.
        prompter.clear();
        QVERIFY(b.advanceUntil([&] { return !scan.running(); }, 8.0));
        // The finished scan leaves 5000 raw points in the analysis.
        QCOMPARE(b.program->analysis().rawPoints.size(), std::size_t(5000));
        // The save question came; its No keeps the test on screen, Save on.
        QVERIFY(prompter.texts().contains(QStringLiteral("Do you want to save this test?")));
        QVERIFY(p->saveButton()->isEnabled());
        QVERIFY(!p->stopButton()->isEnabled());
        QVERIFY(b.w->menuAction(QStringLiteral("mnu_rough_test"))->isEnabled());
        // After the scan the tester tabs are expected on index 5.
        QCOMPARE(b.w->testerTabs()->currentIndex(), 5);
    }

    // Test Sharpness from the roughness screen stops the preload sampling
    // itself: the tester tab does not change, so no tab change can.
    void testSharpnessStopsThePreloadWithoutATabChange()
    {
        ScriptedPrompter prompter;
        prompter.allowUnexpected();
        BoardProgram b(prompter, QStringLiteral("RGS-85"));
        b.w->menuAction(QStringLiteral("mnu_rough_test"))->trigger();
        RoughnessScan& scan = b.program->controller().boardRun().roughness();
        QVERIFY(scan.preloadTimerActive());
        QCOMPARE(b.w->testerTabs()->currentIndex(), 0);
        // The tab-change counter proves the preload is stopped by the menu action itself, not by a
        // tab switch, and that the run kind becomes sharpness.
        int tabChanges = 0;
        connect(b.w->testerTabs(), &QTabWidget::currentChanged, this, [&] { ++tabChanges; });
        b.w->menuAction(QStringLiteral("mnu_new_test"))->trigger();
        QCOMPARE(tabChanges, 0);
        QVERIFY(!scan.preloadTimerActive());
        QCOMPARE(b.program->controller().runKind(), TestKind::Sharpness);
    }

    // A roughness tester starts on the new-test tab in roughness mode, its preload sampled.
    void roughnessTesterStartsSamplingThePreload()
    {
        ScriptedPrompter prompter;
        prompter.allowUnexpected();
        WorkFolder folder;
        FakeClock clock;
        {
            Program::Options o;
            o.prompter = &prompter;
            o.clock = &clock;
            Program first(std::move(o));
            first.start();
        }
        QVERIFY(execOn(folder.file(QStringLiteral("knifedata.tlv")),
                       {QStringLiteral("UPDATE t_default_settings SET DeviceModel = 'RGS-85'")}));
        Program::Options o;
        o.prompter = &prompter;
        o.clock = &clock;
        SimulatedDaqBoard* board = nullptr;
        o.makeBoard = [&board]() -> std::unique_ptr<DaqBoard> {
            auto b = std::make_unique<SimulatedDaqBoard>();
            board = b.get();
            return b;
        };
        Program program(std::move(o));
        // As in BoardProgram, board was set by the factory while the program was being built.
        board->setClock(&clock);
        program.start();
        QCOMPARE(program.settings().curDeviceModel, QStringLiteral("RGS-85"));
        QCOMPARE(program.controller().runKind(), TestKind::Roughness);
        QCOMPARE(program.mainWindow()->testerTabs()->currentIndex(), 0);
        QVERIFY(program.controller().boardRun().roughness().preloadTimerActive());
        // One 0.1 s tick gives a stored preload reading.
        clock.advance(0.1);
        QVERIFY(program.controller().boardRun().roughness().lastPreloadKg().has_value());
    }

    // A board test whose save was declined, or refused for its information,
    // stays on screen and a later Save stores it. A roughness test refused
    // for its information gets the roughness screen again, its preload
    // sampled; a live force switched on before the scan is switched off,
    // and its button says so.
    void boardTestNotSavedAtItsStopIsSavedByALaterSave()
    {
        // Each case gives the model, whether it is a roughness scan, whether the save is refused
        // for missing information, and the rows and TestRef expected after the later Save. A 1 s
        // grip test at 50 ms gives 1000 / 50 + 1 = 21 rows.
        struct Case {
            const char* name;
            QString model;
            bool roughness;
            bool incomplete;   // else the save question is answered No
            int points;
            QString kind;
        };
        const Case cases[] = {
            {"roughness scan, No", QStringLiteral("RGS-85"), true, false, 4999, QStringLiteral("Roughness")},
            {"roughness scan, incomplete", QStringLiteral("RGS-85"), true, true, 4999, QStringLiteral("Roughness")},
            {"grip test, No", QStringLiteral("EDG410c"), false, false, 21, QStringLiteral("Grip")},
            {"grip test, incomplete", QStringLiteral("EDG410c"), false, true, 21, QStringLiteral("Grip")},
        };
        for (const Case& c : cases) {
            ScriptedPrompter prompter;
            prompter.allowUnexpected();
            BoardProgram b(prompter, c.model);
            SettingsModel& s = b.program->settings();
            s.loadCellGainValue = 2.0f;
            s.loadCellOffsetValue = 0.0f;
            RunController& ctl = b.program->controller();
            RoughnessScan& scan = ctl.boardRun().roughness();
            NewTestPanel* p = b.w->newTestPanel();
            QPushButton* liveForce = b.w->findChild<MotionPanel*>()->liveForceButton();
            // For roughness, live force is switched on before Start. The test then expects Start
            // to switch it off and the button to read "Measure LiveForce".
            if (c.roughness) {
                b.board->setForceProfile([](double ms) { return 0.6 + 1.5 * std::fabs(std::sin(ms / 90.0)); });
                b.w->menuAction(QStringLiteral("mnu_rough_test"))->trigger();
                liveForce->click();
                QVERIFY2(liveForce->text() == QStringLiteral("Stop LiveForce"), c.name);
            } else {
                s.gripTester = true;
                s.gripTestDuration = QStringLiteral("1");
                ctl.linkConfig().sampleRateHz = 20;
                ctl.boardRun().setAcquisitionInterval(50);
                b.board->setForceProfile([](double ms) { return 0.6 + 1.5 * std::fabs(std::sin(ms / 150.0)); });
            }
            b.fillTestInfo();
            // With auto-save on, no save question is asked and only the missing-information
            // refusal comes.
            s.autoSave = c.incomplete;   // else the save question comes, answered No
            prompter.clear();
            QTest::mouseClick(p->startButton(), Qt::LeftButton);
            if (c.roughness)
                QVERIFY2(liveForce->text() == QStringLiteral("Measure LiveForce"), c.name);
            if (c.incomplete)
                p->setFieldText(InfoField::Custom7, QString());   // emptied while the test runs
            QVERIFY2(b.advanceUntil([&] { return ctl.state() == RunState::Idle && !scan.running(); }, 15.0), c.name);
            const QString asked = c.incomplete ? QStringLiteral("Please enter ALL test information prior to saving")
                                               : QStringLiteral("Do you want to save this test?");
            QVERIFY2(prompter.texts().contains(asked), c.name);
            const QString db = b.folder.file(QStringLiteral("knifedata.tlv"));
            QCOMPARE(valueOn(db, QStringLiteral("SELECT count(*) FROM t_KnifeTests")).toInt(), 0);
            QVERIFY2(p->saveButton()->isEnabled(), c.name);
            // A refused roughness test goes back to the roughness screen with its preload sampled
            // and its caption shown. No "Incorrect Device" prompt appears on the way.
            if (c.roughness && c.incomplete) {
                QCOMPARE(ctl.runKind(), TestKind::Roughness);
                QVERIFY2(scan.preloadTimerActive(), c.name);
                QCOMPARE(p->frame()->title(), RoughnessScan::screen().frameCaption);
                QVERIFY2(p->ignoreTipBox()->isHidden(), c.name);
                for (const PromptRequest& r : prompter.shown())
                    QVERIFY2(r.title != QStringLiteral("Incorrect Device"), c.name);
            }

            // Once the information is filled again, Save stores the test with the case's row count
            // and kind, and the button reads "Test Saved".
            b.fillTestInfo();
            prompter.clear();
            QTest::mouseClick(p->saveButton(), Qt::LeftButton);
            QVERIFY2(!prompter.texts().join('\n').contains(QStringLiteral("cannot be saved")), c.name);
            QCOMPARE(valueOn(db, QStringLiteral("SELECT count(*) FROM t_KnifeTests")).toInt(), 1);
            QCOMPARE(valueOn(db, QStringLiteral("SELECT count(*) FROM t_KnifeTestData")).toInt(), c.points);
            QCOMPARE(valueOn(db, QStringLiteral("SELECT TestRef FROM t_KnifeTests")).toString(), c.kind);
            QCOMPARE(p->saveButton()->text(), QStringLiteral("Test Saved"));
            // Preload sampling from the roughness cases is stopped before this case's program goes
            // out of scope.
            scan.stopPreloadTimer();
        }
    }

    // On the "Manual Controls" tab, live force reads force and clamp position, motion choices
    // write port values, and stopping live force halts the motion. No unexpected prompts are
    // allowed here.
    void manualControlsDriveTheLiveForceAndTheMotion()
    {
        ScriptedPrompter prompter;
        BoardProgram b(prompter, QStringLiteral("GRV-62"));
        SettingsModel& s = b.program->settings();
        s.minTrav = 30;
        s.maxTrav = 150;
        s.loadCellGainValue = 10.0f;
        s.loadCellOffsetValue = 0.0f;
        b.board->setForceProfile([](double) { return 0.25; });   // 2.5 kg
        // The motor's third setting is scaled by 100 / voltsToPosition(timesCos45(1.0)), which the
        // test expects to read as a clamp position of 100.00 mm.
        b.board->setMotor(4, 12, 100.0 / voltsToPosition(timesCos45(1.0)), 1.0);
        b.w->testerTabs()->setCurrentIndex(3);
        auto* panel = b.w->findChild<MotionPanel*>();
        QVERIFY(panel && panel->isVisible());
        // On this model the live-force button is cb_preloading and starts with the caption
        // "Measure Preload".
        QCOMPARE(panel->liveForceButton()->objectName(), QStringLiteral("cb_preloading"));
        QCOMPARE(panel->liveForceButton()->text(), QStringLiteral("Measure Preload"));
        QTest::mouseClick(panel->liveForceButton(), Qt::LeftButton);
        BoardRun& run = b.program->controller().boardRun();
        QVERIFY(run.acquisitionActive());
        QCOMPARE(panel->liveForceButton()->text(), QStringLiteral("Stop LiveForce"));
        // 0.25 raw at gain 10 shows as 2.50 kgF after one 0.05 s step.
        b.clock.advance(0.05);
        QCOMPARE(panel->forceLabel()->text(), QStringLiteral("Force: 2.50 kgF"));
        QCOMPARE(panel->positionLabel()->text(), QStringLiteral("Clamp position: 100.00 mm"));
        // Capture is held back on this tab.
        QVERIFY(b.program->controller().flags().suppressCapture);

        // Each check writes the chosen motion's value to the port: 9 for index 2 and 12 for index
        // 1. The new-test page's preload button stays disabled meanwhile.
        panel->motionChoices()->setCurrentIndex(2);   // "Clamp"
        QTest::mouseClick(panel->checkMotionButton(), Qt::LeftButton);
        QCOMPARE(b.board->portWrites().back().value, std::int16_t(9));
        panel->motionChoices()->setCurrentIndex(1);   // "Blade Right/Down"
        QTest::mouseClick(panel->checkMotionButton(), Qt::LeftButton);
        QCOMPARE(b.board->portWrites().back().value, std::int16_t(12));
        QVERIFY(!b.w->newTestPage()->preloadButton()->isEnabled());
        saveShot(b.w, QStringLiteral("manual-controls.png"));
        // Without its ticks the motion has no guard: it stops with them.
        QTest::mouseClick(panel->liveForceButton(), Qt::LeftButton);
        QVERIFY(!run.acquisitionActive());
        QCOMPARE(panel->liveForceButton()->text(), QStringLiteral("Measure LiveForce"));
        QCOMPARE(b.board->portWrites().back().value, std::int16_t(0));
        QCOMPARE(b.board->motorDirection(), 0);
        QVERIFY2(prompter.clean(), qPrintable(prompter.unexpected().join('\n')));
    }
};

QTEST_MAIN(BoardRunWindowsTest)
#include "board_run_qtest.moc"
