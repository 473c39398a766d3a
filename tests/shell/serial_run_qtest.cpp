// The program runs a test from Start to the stored row: the real program
// objects (new-test screen, run controller, serial link, framer, analysis,
// store) against the tester simulator over a pseudo-terminal, with scripted
// answers to every box. Our side runs on the fake clock; the simulator keeps
// real time.

#include "fake_clock.h"
#include "run_until.h"
#include "other_program_lock.h"
#include "shell_fixture.h"

#include "instrument/board/board_run.h"
#include "tester_sim.h"

#include "analysis/analysis.h"
#include "instrument/run/run_controller.h"
#include "results/chart_view_page.h"
#include "shell/main_window.h"
#include "shell/manual_controls_page.h"
#include "shell/motion_panel.h"
#include "shell/new_test_screen.h"
#include "shell/shell_settings_host.h"
#include "shell/program.h"
#include "store/database.h"
#include "store/new_test_record.h"
#include "store/settings_model.h"
#include "store/store.h"
#include "testinfo/new_test_page.h"
#include "testinfo/new_test_panel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

using namespace talvo;
using namespace talvo::testing;
using talvo::sim::Fault;

namespace {

// Each simulated test sends this many records, so each stored test adds exactly this many rows to
// t_KnifeTestData and totals such as 3 * kPoints count stored tests.
constexpr int kPoints = 300;

// One program with a simulated tester on COM3 and a fresh database.
struct RunBench {
    // The program is started hidden on the scripted prompter and fake clock, then the simulator is
    // built from options that tune may change; the program is then pointed at it and the new-test
    // screen opened with complete information.
    explicit RunBench(const std::function<void(sim::Options&)>& tune = {}, const QString& model = QStringLiteral("EDG520e"))
    {
        program = startHidden(prompter, clock);

        sim::Options so;
        so.folder = ports.path().toStdString();
        // Port 3 matches commPortNum set below, and both sides use the same temporary folder
        // through the port map, which is how the program finds the simulator's pseudo-terminal.
        so.port = 3;
        so.curve.points = kPoints;
        so.curve.flatPoints = 60;
        so.curve.cuts = 6;
        // Short test and retract times keep each run brief, since the simulator runs in real time
        // while the program's side runs on the fake clock.
        so.testMs = 50;
        so.retractMs = 50;
        if (tune) tune(so);
        // The curve is copied after tune has run, so analyse() recomputes results from the curve
        // the simulator really sends.
        curve = so.curve;
        tester = std::make_unique<sim::TesterSim>(so);
        std::string error;
        // Each test checks started before going on; the error text is not used.
        started = tester->start(&error);

        RunController& c = program->controller();
        c.serialLink().setPortMap(PortMap(ports.path()));
        c.serialLink().setDumpTimeoutMs(800);
        SettingsModel& s = program->settings();
        s.curDeviceModel = model;
        s.defaultDevice = model;
        s.commPortNum = 3;
        // The new-test screen is opened before fillInfo(), which then fills in its fields.
        program->newTestScreen()->newTestClicked();
        fillInfo();
    }
    MainWindow& window() { return *program->mainWindow(); }
    NewTestPanel& panel() { return *window().newTestPanel(); }
    RunController& controller() { return program->controller(); }
    // The database file lives in the work folder; rows(), points() and value() read it through
    // their own connection.
    QString db() const { return folder.file(QStringLiteral("knifedata.tlv")); }
    QVariant value(const QString& sql) const { return valueOn(db(), sql); }
    int rows() const { return value(QStringLiteral("SELECT count(*) FROM t_KnifeTests")).toInt(); }
    int points() const { return value(QStringLiteral("SELECT count(*) FROM t_KnifeTestData")).toInt(); }

    // The blade name holds an apostrophe and double quotes so the stored KnifeID can show that
    // such text reaches the row unchanged.
    void fillInfo()
    {
        NewTestPanel& p = panel();
        p.enableTestInfoEntry();
        p.setFieldText(InfoField::Person, QStringLiteral("Ann"));
        p.setFieldText(InfoField::Blade, QStringLiteral("O'Hara's \"boning\" knife"));
        p.setFieldText(InfoField::BladeCondition, QStringLiteral("New"));
        const InfoField custom[] = {InfoField::Custom1, InfoField::Custom2, InfoField::Custom3,
                                    InfoField::Custom4, InfoField::Custom5, InfoField::Custom6,
                                    InfoField::Custom7, InfoField::Custom8, InfoField::Custom9};
        // Custom fields 1 to 9 get "value 1" to "value 9"; the first full test finds "value 1" in
        // TaskID and "value 9" in SteelMethod.
        for (int i = 0; i < 9; ++i)
            p.setFieldText(custom[i], QStringLiteral("value %1").arg(i + 1));
        // The memo is left empty, which is allowed at Start; the stored TestMemo then reads " ".
        p.setFieldText(InfoField::Memo, QString());
    }
    // Returns what runControllerUntil returns, with realMs passed on as its bound; the tests treat
    // false as a run that never reached pred.
    bool runUntil(const std::function<bool()>& pred, int realMs = 20000)
    {
        return testing::runControllerUntil(controller(), clock, pred, realMs);
    }
    // idle() is what Get Test Data waits for; runOver() also needs Start enabled again, meaning
    // the screen is ready for the next test.
    bool idle() { return controller().state() == RunState::Idle && !controller().flags().awaitingTestData; }
    bool runOver() { return idle() && panel().startButton()->isEnabled(); }
    // Multi-test on with the given count of tests, as the settings window leaves it.
    void multiTest(int count)
    {
        SettingsModel& s = program->settings();
        s.enableMultitest = true;
        s.cyclesMultitest = QString::number(count);
        controller().multiTestSettingsChanged();
    }
    // The prompter's unexpected boxes are joined line by line for QVERIFY2 failure messages.
    QString unexpected() const { return prompter.unexpected().join('\n'); }

    WorkFolder folder;
    QTemporaryDir ports;
    FakeClock clock;
    ScriptedPrompter prompter;
    sim::Curve curve;
    std::unique_ptr<sim::TesterSim> tester;
    std::unique_ptr<Program> program;
    bool started = false;
};

// What the analysis gives for a curve of the simulator, as the row keeps it.
struct Scored {
    // All six values are rounded to two decimals, the way the stored row keeps them, so they can
    // be compared exactly with the database.
    double score, preload, maxForce, avgForce, tip, nonTip;
};
// The simulator's curve is rebuilt record by record, with its cut peak raised by peakStep for each
// earlier test to follow peakStepPerTest; for example testIndex 2 with peakStep 400 raises it by
// 800.
Scored analyse(const sim::Curve& curve, int testIndex = 0, int peakStep = 0)
{
    sim::Curve c = curve;
    c.cutPeak += peakStep * testIndex;
    PointArray raw(1);
    for (int i = 0; i < c.points; ++i) {
        const auto [pos, force] = sim::curveRecord(c, i);
        DataPoint p;
        // Positions are scaled by 1000/100, so the stored Distance is the simulator's position
        // times 10, as the SortKey 5 check below expects; forces keep their value.
        p.distance = float(pos / 100.0 * 1000.0);
        p.force = float(force / 1000.0 * 1000.0);
        raw.push_back(p);
    }
    return analysedAlone(std::move(raw), TestKind::Sharpness, false, [](CurveAnalysis& a, const AnalysisState& st) {
        const float score = a.calculateKnifeScore(nullptr, std::string("Average"));
        // The preload is divided by 1000 and passed through float before rounding, matching how
        // PreLoadForce is compared.
        const float preload = a.calculatePreload(1);
        const PeakForces f = peakForcesOf(st.peakPoints);
        return Scored{storedTwoDecimals(score), storedTwoDecimals(double(float(preload / 1000.0))),
                      storedTwoDecimals(f.maxForce), storedTwoDecimals(f.avgForce), storedTwoDecimals(st.lastTipScore),
                      storedTwoDecimals(st.lastNonTipScore)};
    });
}

} // namespace

class TestRunTest : public QObject {
    Q_OBJECT

private slots:
    // A fresh bench shows only Start enabled, on tab 0, with no test length chosen.
    void newTestScreenStartsReady()
    {
        RunBench b;
        QVERIFY(b.started);
        NewTestPanel& p = b.panel();
        QVERIFY(p.startButton()->isEnabled());
        QVERIFY(!p.stopButton()->isEnabled());
        QVERIFY(!p.cancelButton()->isEnabled());
        QVERIFY(!p.saveButton()->isEnabled());
        QCOMPARE(p.startButton()->text(), QStringLiteral("Start &Test "));
        QCOMPARE(b.window().testerTabs()->currentIndex(), 0);
        QCOMPARE(b.window().newTestPage()->testLengthList()->placeholderText(), QStringLiteral("Default test length"));
        QCOMPARE(b.window().newTestPage()->testLengthList()->currentIndex(), -1);   // "T": no entry chosen
    }

    void oneSharpnessTestFromStartToTheStoredRow()
    {
        RunBench b;
        QVERIFY(b.started);
        ScriptedPrompter& pr = b.prompter;
        // The three boxes are scripted in the order they come: save, then retract, then the safety
        // box of the retract.
        pr.expect(PromptAnswer::Yes, QStringLiteral("Do you want to save this test?"));
        pr.expect(PromptAnswer::Yes, QStringLiteral("Test has been saved.  Would you like to retract the blade now?"));
        pr.expect(PromptAnswer::Ok, QStringLiteral("CLEAR OF THE BLADE"));
        b.window().newTestPage()->testLengthList()->setCurrentIndex(2);
        b.panel().startButton()->click();
        // The caption changes at the click itself, before any event of the run is handled.
        QCOMPARE(b.panel().startButton()->text(), QStringLiteral("Connecting..."));
        QVERIFY(!b.panel().startButton()->isEnabled());
        QVERIFY(b.runUntil([&] { return b.controller().state() == RunState::Running; }));
        QCOMPARE(b.panel().startButton()->text(), QStringLiteral("Sharpness Testing..."));
        QVERIFY(b.panel().stopButton()->isEnabled());
        QCOMPARE(b.window().statusLine()->text(), QStringLiteral(" Running Test..."));
        // Waits until all three scripted answers are used up and the screen is ready again.
        QVERIFY(b.runUntil([&] { return pr.remaining() == 0 && b.runOver(); }));
        QVERIFY2(pr.clean(), qPrintable(b.unexpected()));
        QCOMPARE(pr.box(0).title, QStringLiteral("Save Data"));
        QCOMPARE(pr.box(1).title, QStringLiteral("Retract the blade?"));
        // The whole command sequence the simulator received in this run, compared as one string.
        QCOMPARE(QString::fromStdString(b.tester->received()), QStringLiteral("VT2DRR"));

        // One row with its points.
        QCOMPARE(b.rows(), 1);
        // The expected values come from the same curve and the same rounding, so the stored
        // numbers are compared exactly.
        const Scored want = analyse(b.curve);
        const QString row = QStringLiteral("SELECT %1 FROM t_KnifeTests");
        QCOMPARE(b.value(row.arg("TestRef")).toString(), QStringLiteral("Sharpness"));
        QCOMPARE(b.value(row.arg("TestType")).toString(), QStringLiteral("Standard Mode"));
        QCOMPARE(b.value(row.arg("AcceptDecision")).toString(), QStringLiteral("N-A"));
        QCOMPARE(b.value(row.arg("TestMemo")).toString(), QStringLiteral(" "));
        QCOMPARE(b.value(row.arg("KnifeID")).toString(), QStringLiteral("O'Hara's \"boning\" knife"));
        QCOMPARE(b.value(row.arg("PersonID")).toString(), QStringLiteral("Ann"));
        QCOMPARE(b.value(row.arg("TaskID")).toString(), QStringLiteral("value 1"));
        QCOMPARE(b.value(row.arg("SteelMethod")).toString(), QStringLiteral("value 9"));
        QCOMPARE(b.value(row.arg("DeviceModelUsed")).toString(), QStringLiteral("EDG520e"));
        QCOMPARE(b.value(row.arg("IgnorePeak")).toString(), QStringLiteral("No"));
        QCOMPARE(b.value(row.arg("ScoreType")).toString(), QStringLiteral("Average"));
        QCOMPARE(b.value(row.arg("TestDate")).toString(), QStringLiteral("2026-01-15"));
        QVERIFY(want.score > 0);
        QCOMPARE(b.value(row.arg("Score")).toDouble(), want.score);
        QCOMPARE(b.value(row.arg("PreLoadForce")).toDouble(), want.preload);
        QCOMPARE(b.value(row.arg("MaxForce")).toDouble(), want.maxForce);
        QCOMPARE(b.value(row.arg("AvgForce")).toDouble(), want.avgForce);
        QCOMPARE(b.value(row.arg("TipScore")).toDouble(), want.tip);
        QCOMPARE(b.value(row.arg("NonTipScore")).toDouble(), want.nonTip);
        // Count, smallest key 1, largest key equal to the count, distinct keys equal to the count
        // and TestID 1 together mean keys 1 to 300 with no gap or duplicate, all tied to the one
        // test.
        QCOMPARE(b.value(QStringLiteral("SELECT count(*) || ',' || min(SortKey) || ',' || max(SortKey) || ',' || "
                                        "count(DISTINCT SortKey) || ',' || min(TestID) FROM t_KnifeTestData"))
                     .toString(),
                 QStringLiteral("%1,1,%1,%1,1").arg(kPoints));
        // Record index 4 is stored under SortKey 5, since keys start at 1.
        const auto [p5, f5] = sim::curveRecord(b.curve, 4);
        QCOMPARE(b.value(QStringLiteral("SELECT Distance || ',' || Force FROM t_KnifeTestData WHERE SortKey = 5")).toString(),
                 QStringLiteral("%1,%2").arg(p5 * 10).arg(f5));

        // The screen: the score shown, the test locked, Save says so, Start offered.
        QCOMPARE(b.panel().scoreBox()->text().toDouble(), want.score);
        QCOMPARE(b.panel().saveButton()->text(), QStringLiteral("Test Saved"));
        QVERIFY(!b.panel().frame()->isEnabled());
        QVERIFY(!b.panel().cancelButton()->isEnabled());
        QCOMPARE(b.panel().startButton()->text(), QStringLiteral("Start Test"));
        // After the save the window is on tab 5.
        QCOMPARE(b.window().testerTabs()->currentIndex(), 5);
    }

    void incompleteInformationAtStartAndAtSave()
    {
        RunBench b;
        QVERIFY(b.started);
        ScriptedPrompter& pr = b.prompter;
        // Emptying one custom field is enough to refuse the Start.
        b.panel().setFieldText(InfoField::Custom7, QString());
        pr.expect(PromptAnswer::Ok, QStringLiteral("Please enter ALL test information prior to testing\r\n"
                                                   "Note: Memo field can be left blank"));
        b.panel().startButton()->click();
        QVERIFY(b.runUntil([&] { return pr.remaining() == 0 && b.runOver(); }));
        QVERIFY2(pr.clean(), qPrintable(b.unexpected()));
        QCOMPARE(pr.box(0).title, QStringLiteral("Incomplete Test Info"));
        QCOMPARE(pr.box(0).icon, PromptIcon::Information);
        QCOMPARE(b.panel().startButton()->text(), QStringLiteral("Start &Test "));
        // The refusal happens before anything is sent, so the simulator never started a test.
        QCOMPARE(b.tester->testsStarted(), 0);

        // Filled in: the test runs; emptied again before the save: nothing stored.
        b.panel().setFieldText(InfoField::Custom7, QStringLiteral("value 7"));
        // The test now runs and No leaves it unsaved on screen, with Save enabled.
        pr.expect(PromptAnswer::No, QStringLiteral("Do you want to save this test?"));
        b.panel().startButton()->click();
        QVERIFY(b.runUntil([&] { return pr.remaining() == 0 && b.runOver(); }));
        // Emptying Person after the run makes the later Save refuse instead.
        b.panel().setFieldText(InfoField::Person, QString());
        pr.expect(PromptAnswer::Ok, QStringLiteral("Please enter ALL test information prior to saving"));
        QVERIFY(b.panel().saveButton()->isEnabled());
        QCOMPARE(b.window().testerTabs()->currentIndex(), int(MainWindow::GraphsTab));   // the dump is charted
        b.panel().saveButton()->click();
        QVERIFY2(pr.clean(), qPrintable(b.unexpected()));
        QCOMPARE(pr.lastBox().title, QStringLiteral("Incomplete Save Data"));
        // Neither the row nor its points are written when Save is refused.
        QCOMPARE(b.rows(), 0);
        QCOMPARE(b.points(), 0);
        QVERIFY(!b.panel().scoreBox()->text().isEmpty());   // scored before the check

        // The refusal sets the new-test screen up again, for the operator to complete the information.
        QCOMPARE(b.window().testerTabs()->currentIndex(), int(MainWindow::NewTestTab));
        QCOMPARE(b.panel().frame()->title(), QStringLiteral("Test Information"));
        QCOMPARE(b.panel().startButton()->text(), QStringLiteral("Start &Test "));
        QCOMPARE(b.panel().cancelButton()->text(), QStringLiteral("&Cancel Test"));
        QVERIFY(!b.panel().cancelButton()->isEnabled());
        QVERIFY(!b.panel().retractButton()->isHidden());
        QVERIFY(!b.panel().ignoreTipBox()->isHidden());
        QCOMPARE(b.controller().runKind(), TestKind::Sharpness);

        // The test is still there to be saved once the information is complete.
        QVERIFY(b.panel().saveButton()->isEnabled());
        // Completing Person again lets the same test on screen be saved, stored under the new
        // name.
        b.panel().setFieldText(InfoField::Person, QStringLiteral("Bob"));
        pr.expect(PromptAnswer::No, QStringLiteral("Would you like to retract the blade now?"));
        b.panel().saveButton()->click();
        QVERIFY2(pr.clean(), qPrintable(b.unexpected()));
        QCOMPARE(b.rows(), 1);
        QCOMPARE(b.value(QStringLiteral("SELECT PersonID FROM t_KnifeTests")).toString(), QStringLiteral("Bob"));
    }

    // A test left unsaved by No can be saved later; once saved, Save asks before storing it again.
    void noThenSaveAndTheAlreadySavedQuestion()
    {
        RunBench b;
        QVERIFY(b.started);
        ScriptedPrompter& pr = b.prompter;
        pr.expect(PromptAnswer::No, QStringLiteral("Do you want to save this test?"));
        b.panel().startButton()->click();
        QVERIFY(b.runUntil([&] { return pr.remaining() == 0 && b.runOver(); }));
        QCOMPARE(b.rows(), 0);
        QVERIFY(b.panel().saveButton()->isEnabled());
        // Update Scores says that the test on screen is not saved only while it is not.
        QAction* updateScores = b.window().menuAction(QStringLiteral("mnu_update_scores"));
        // Update Scores warns while the test on screen is unsaved; No here runs nothing.
        pr.expect(PromptAnswer::No, QStringLiteral("The test on screen has not been saved."));
        updateScores->trigger();
        QVERIFY2(pr.clean(), qPrintable(b.unexpected()));

        pr.expect(PromptAnswer::No, QStringLiteral("Would you like to retract the blade now?"));
        b.panel().saveButton()->click();
        QCOMPARE(b.rows(), 1);
        QCOMPARE(b.panel().saveButton()->text(), QStringLiteral("Test Saved"));
        // Once the test is saved the same menu entry updates the scores without the warning.
        pr.expect(PromptAnswer::Ok, QStringLiteral("All test scores have been updated"));
        updateScores->trigger();
        QVERIFY2(pr.clean(), qPrintable(b.unexpected()));

        // Again: asked first; No stores nothing more.
        pr.expect(PromptAnswer::No, QStringLiteral("This test has already been saved.\r\n\nAre you sure you want to save it again?"));
        b.panel().saveButton()->click();
        QVERIFY2(pr.clean(), qPrintable(b.unexpected()));
        // The repeat-save question offers Yes and No only.
        QCOMPARE(pr.lastBox().buttons, PromptButtons::YesNo);
        QCOMPARE(b.rows(), 1);
        // Yes stores it once more.
        pr.expect(PromptAnswer::Yes, QStringLiteral("This test has already been saved."));
        pr.expect(PromptAnswer::No, QStringLiteral("Would you like to retract the blade now?"));
        b.panel().saveButton()->click();
        QVERIFY2(pr.clean(), qPrintable(b.unexpected()));
        QCOMPARE(b.rows(), 2);
        // The second save stores the full set of points again, so two tests give 2 * kPoints.
        QCOMPARE(b.points(), 2 * kPoints);
    }

    // Each Start clears the score of the test before and takes Cancel away
    // while the test runs; the caption names the mode. No keeps the test
    // savable with Cancel on; once it is stored, Cancel is off again.
    void startClearsTheScoreAndCancelFollowsTheRun()
    {
        RunBench b;
        QVERIFY(b.started);
        ScriptedPrompter& pr = b.prompter;
        NewTestPanel& p = b.panel();
        // Each case runs in wear mode or not and names the caption Start must show while the test
        // runs.
        struct Case {
            bool wear;
            QString caption;
        };
        const Case cases[] = {{false, QStringLiteral("Sharpness Testing...")}, {true, QStringLiteral("Wear Testing...")}};
        for (const Case& c : cases) {
            b.program->settings().wearTestMode = c.wear;
            p.scoreBox()->setText(QStringLiteral("8.5"));   // what the test before showed
            QString captionRunning, scoreRunning;
            // Starting at true makes the check below fail if the Running state was never caught.
            bool cancelRunning = true;
            pr.expect(PromptAnswer::No, QStringLiteral("Do you want to save this test?"));
            p.startButton()->click();
            QVERIFY(b.runUntil([&] {
                // The caption, score and Cancel are captured only at the first moment of Running,
                // while captionRunning is still empty.
                if (b.controller().state() == RunState::Running && captionRunning.isEmpty()) {
                    captionRunning = p.startButton()->text();
                    scoreRunning = p.scoreBox()->text();
                    cancelRunning = p.cancelButton()->isEnabled();
                }
                return pr.remaining() == 0 && b.runOver();
            }));
            QVERIFY2(pr.clean(), qPrintable(b.unexpected()));
            QCOMPARE(captionRunning, c.caption);
            QCOMPARE(scoreRunning, QStringLiteral("0"));
            QVERIFY(!cancelRunning);
            // No: the test stays on screen, savable, and can be cancelled.
            QVERIFY(p.cancelButton()->isEnabled());
            QVERIFY(p.saveButton()->isEnabled());
        }
        // Both tests were answered No, so nothing is stored yet.
        QCOMPARE(b.rows(), 0);
        pr.expect(PromptAnswer::No, QStringLiteral("Would you like to retract the blade now?"));
        // Save stores only the test still on screen, the second one, which ran in wear mode.
        p.saveButton()->click();
        QVERIFY2(pr.clean(), qPrintable(b.unexpected()));
        QCOMPARE(b.rows(), 1);
        QCOMPARE(b.value(QStringLiteral("SELECT TestRef FROM t_KnifeTests")).toString(), QStringLiteral("Wear"));
        QVERIFY(!p.cancelButton()->isEnabled());
    }

    // A tester that ends its test with "E" has retracted by itself: the
    // stored test is confirmed in a one-second pop-up, no retract is asked.
    void anEndReportIsConfirmedByAPopupWithoutTheRetractQuestion()
    {
        // With endReport "E" the simulator reports that it retracted the blade itself.
        RunBench b([](sim::Options& o) { o.endReport = "E"; });
        QVERIFY(b.started);
        ScriptedPrompter& pr = b.prompter;
        pr.expect(PromptAnswer::Yes, QStringLiteral("Do you want to save this test?"));
        pr.expectPopup(QStringLiteral("Test has been saved."));
        b.panel().startButton()->click();
        QVERIFY(b.runUntil([&] { return pr.remaining() == 0 && b.runOver(); }));
        QVERIFY2(pr.clean(), qPrintable(b.unexpected()));
        QCOMPARE(pr.popups().size(), 1);
        const PromptRequest& popup = pr.popups()[0];
        QCOMPARE(popup.text, QStringLiteral("Test has been saved."));
        QCOMPARE(popup.title, QStringLiteral("Save Successful"));
        // The pop-up is shown for one second rather than waiting for an answer.
        QCOMPARE(popup.seconds, 1.0);
        QCOMPARE(pr.lastBox().kind, PromptRequest::Kind::Popup);   // nothing asked after it
        QCOMPARE(b.rows(), 1);
        // No retract command reached the tester.
        QVERIFY(!QString::fromStdString(b.tester->received()).contains(QLatin1Char('R')));
        QCOMPARE(b.panel().startButton()->text(), QStringLiteral("Start Test"));
    }

    // With auto-save the row is stored without the save question; only the retract question
    // remains.
    void autoSaveAskNoSaveQuestion()
    {
        RunBench b;
        QVERIFY(b.started);
        b.program->settings().autoSave = true;
        b.prompter.expect(PromptAnswer::No, QStringLiteral("Would you like to retract the blade now?"));
        b.panel().startButton()->click();
        QVERIFY(b.runUntil([&] { return b.prompter.remaining() == 0 && b.runOver(); }));
        QVERIFY2(b.prompter.clean(), qPrintable(b.unexpected()));
        QCOMPARE(b.rows(), 1);
    }

    void threeCycleMultiTestStoresThreeDifferentRows()
    {
        // peakStepPerTest makes each test's curve differ, so the three rows must hold three
        // different MaxForce values.
        RunBench b([](sim::Options& o) {
            o.endReport = "E";
            o.peakStepPerTest = 400;
        });
        QVERIFY(b.started);
        b.multiTest(3);
        QStringList statuses;
        // The status line is recorded each time a command starting with 'T' is sent, giving one
        // line per test of the sequence.
        QObject::connect(&b.controller(), &RunController::commandSent, [&](const QString& cmd) {
            if (cmd.startsWith(QLatin1Char('T')))
                statuses << b.window().statusLine()->text();
        });
        b.prompter.expect(PromptAnswer::Ok, QStringLiteral("Multi-Testing Complete"));
        // The results list's rebuild left waiting by start-up is done first.
        b.clock.advance(1.0);
        QCoreApplication::processEvents();
        b.panel().startButton()->click();
        QVERIFY(b.runUntil([&] { return b.prompter.remaining() == 0 && b.runOver(); }));
        QVERIFY2(b.prompter.clean(), qPrintable(b.unexpected()));
        // The completion box is the only box in the whole sequence.
        QCOMPARE(b.prompter.shown().size(), 1);
        QCOMPARE(statuses, (QStringList{" Running Test 1 of 3...", " Running Test 2 of 3...", " Running Test 3 of 3..."}));
        QCOMPARE(b.rows(), 3);
        QCOMPARE(b.points(), 3 * kPoints);
        QCOMPARE(b.value(QStringLiteral("SELECT count(DISTINCT MaxForce) FROM t_KnifeTests")).toInt(), 3);
        // Row TestID k + 1 holds test k of the sequence, whose curve analyse() raises by 400 per
        // earlier test.
        for (int k = 0; k < 3; ++k)
            QCOMPARE(b.value(QStringLiteral("SELECT MaxForce FROM t_KnifeTests WHERE TestID = %1").arg(k + 1)).toDouble(),
                     analyse(b.curve, k, 400).maxForce);
        QCOMPARE(b.window().statusLine()->text(), QStringLiteral("Ready..."));
        QCOMPARE(b.tester->testsStarted(), 3);
    }

    // Another program holds the database's write lock while test 2 of a
    // sequence of 4 is saved: a lock that ends within the save's bound makes
    // it wait and every test is stored; one that lasts stops the sequence with
    // test 2 kept on screen, and Save stores it once the lock is gone.
    void multiTestSaveWaitsForAnotherProgramOrStopsTheSequence()
    {
        // Each case gives the database's busy retry settings and whether the other program's lock
        // ends.
        struct Case {
            const char* name;
            BusyRetry retry;
            bool lockEnds;
        };
        // The first case's retry bound outlasts the 8 s lock; the second's is shorter, so its save
        // gives up.
        const Case cases[] = {
            {"the lock ends after 8 s", {20, 1000, 15000}, true},
            {"the lock lasts", {20, 1000, 3000}, false},
        };
        for (const Case& c : cases) {
            RunBench b([](sim::Options& o) {
                o.endReport = "E";
                o.peakStepPerTest = 400;
            });
            QVERIFY(b.started);
            ScriptedPrompter& pr = b.prompter;
            b.program->store().database().setBusyRetry(c.retry);
            b.multiTest(4);
            b.clock.advance(1.0);   // the results list's rebuild left waiting by start-up
            QCoreApplication::processEvents();

            // The lock is taken when test 2's data is asked for.
            OtherProgramLock locker(b.db());
            QVERIFY(locker.isOpen());
            // guard is the context of the connection and the delayed calls, so they end with this
            // loop pass; it is declared after the bench and the lock, and so is destroyed before
            // them.
            QObject guard;
            int dumps = 0;
            bool locked = false;
            QObject::connect(&b.controller(), &RunController::commandSent, &guard, [&](const QString& cmd) {
                // Only the second "D" command, test 2's dump, takes the lock.
                if (cmd != QLatin1String("D") || ++dumps != 2)
                    return;
                locked = locker.lock();
                if (c.lockEnds)
                    b.clock.callAfter(8000, &guard, [&] { locker.commit(); });
                // Save pressed while the save waits: the test is not stored twice.
                b.clock.callAfter(2000, &guard, [&] { b.panel().saveButton()->click(); });
            });

            if (c.lockEnds) {
                pr.expect(PromptAnswer::Ok, QStringLiteral("Multi-Testing Complete"));
            } else {
                // A lasting lock ends the sequence with an error box instead of the completion
                // box.
                pr.expect(PromptAnswer::Ok, QStringLiteral("Error Saving Data: "));
            }
            b.panel().startButton()->click();
            QVERIFY2(b.runUntil([&] { return pr.remaining() == 0 && b.runOver(); }), c.name);
            QVERIFY2(locked, c.name);
            QVERIFY2(pr.clean(), qPrintable(c.name + b.unexpected()));
            // One box in all, whichever way the case goes; the Save click during the wait adds
            // none.
            QCOMPARE(pr.shown().size(), 1);

            if (!c.lockEnds) {
                QVERIFY2(pr.lastBox().text.contains(QStringLiteral("another program using it")),
                         qPrintable(pr.lastBox().text));
                QVERIFY2(pr.lastBox().text.contains(QStringLiteral("The multi-test sequence has stopped.")),
                         qPrintable(pr.lastBox().text));
                // No next test took the place of the one not stored.
                QCOMPARE(b.tester->testsStarted(), 2);
                // Test 1 was stored before the lock; test 2 stays unsaved on screen.
                QCOMPARE(b.rows(), 1);
                QVERIFY(b.panel().saveButton()->isEnabled());
                QVERIFY(!b.controller().flags().testSaved);
                // Releasing the lock lets the same Save store test 2 with its own curve.
                locker.rollback();
                b.panel().saveButton()->click();
                QVERIFY2(pr.clean(), qPrintable(b.unexpected()));
            }
            // Four tests when the lock ends, two when the sequence stopped at test 2.
            const int stored = c.lockEnds ? 4 : 2;
            QCOMPARE(b.tester->testsStarted(), stored);
            QCOMPARE(b.rows(), stored);
            QCOMPARE(b.points(), stored * kPoints);
            for (int k = 0; k < stored; ++k)
                QCOMPARE(b.value(QStringLiteral("SELECT MaxForce FROM t_KnifeTests WHERE TestID = %1").arg(k + 1))
                             .toDouble(),
                         analyse(b.curve, k, 400).maxForce);
            if (!c.lockEnds) {
                // The sequence has stopped: the next Start begins a whole new one.
                pr.expect(PromptAnswer::Ok, QStringLiteral("Multi-Testing Complete"));
                b.panel().startButton()->click();
                QVERIFY2(b.runUntil([&] { return pr.remaining() == 0 && b.runOver(); }), c.name);
                QVERIFY2(pr.clean(), qPrintable(c.name + b.unexpected()));
                // The new sequence runs all four tests again, adding to the two already stored.
                QCOMPARE(b.tester->testsStarted(), 2 + 4);
                QCOMPARE(b.rows(), 2 + 4);
            }
        }
    }

    // While Save waits for another program's write, the operator's Start, Get
    // Test Data and Cancel leave the test being saved alone: it is stored
    // once, with the points it was scored on, when the database is free again.
    void runButtonsWaitForASaveUnderWay()
    {
        struct Case {
            const char* name;
            // Each case names the button pressed while the save waits for the lock.
            std::function<QPushButton*(RunBench&)> button;
        };
        const Case cases[] = {
            {"Start", [](RunBench& b) { return b.panel().startButton(); }},
            {"Get Test Data", [](RunBench& b) { return b.window().newTestPage()->getTestDataButton(); }},
            {"Cancel", [](RunBench& b) { return b.panel().cancelButton(); }},
        };
        for (const Case& c : cases) {
            RunBench b;
            QVERIFY(b.started);
            ScriptedPrompter& pr = b.prompter;
            b.program->store().database().setBusyRetry({20, 1000, 3000});   // a lock that lasts fails within 3 s
            // The test is run and left unsaved so the Save below has something to store.
            pr.expect(PromptAnswer::No, QStringLiteral("Do you want to save this test?"));
            b.panel().startButton()->click();
            QVERIFY2(b.runUntil([&] { return pr.remaining() == 0 && b.runOver(); }), c.name);
            // The button is checked usable before the save starts, so its click below would act if
            // nothing held it back.
            QVERIFY2(c.button(b)->isEnabled(), c.name);

            OtherProgramLock locker(b.db());
            QVERIFY(locker.lock());
            QObject guard;
            // The click is scheduled to land while the Save below is still waiting for the lock.
            b.clock.callAfter(1000, &guard, [&] { c.button(b)->click(); });
            pr.expect(PromptAnswer::Ok, QStringLiteral("Error Saving Data: "));
            b.panel().saveButton()->click();
            QVERIFY2(pr.clean(), qPrintable(c.name + b.unexpected()));
            // The run is where the failed save left it: the test on screen, savable.
            QVERIFY2(b.idle(), c.name);
            QVERIFY2(b.panel().saveButton()->isEnabled(), c.name);
            // The click during the wait started no further test.
            QCOMPARE(b.tester->testsStarted(), 1);
            QCOMPARE(b.rows(), 0);

            // After the lock ends, the same test is saved with all its points and the MaxForce of
            // its own curve.
            locker.rollback();
            pr.expect(PromptAnswer::No, QStringLiteral("Would you like to retract the blade now?"));
            b.panel().saveButton()->click();
            QVERIFY2(b.runUntil([&] { return pr.remaining() == 0 && b.runOver(); }), c.name);
            QVERIFY2(pr.clean(), qPrintable(c.name + b.unexpected()));
            QCOMPARE(b.tester->testsStarted(), 1);
            QCOMPARE(b.rows(), 1);
            QCOMPARE(b.points(), kPoints);
            QCOMPARE(b.value(QStringLiteral("SELECT MaxForce FROM t_KnifeTests")).toDouble(), analyse(b.curve).maxForce);
        }
    }

    // The window closed while Save waits for another program's write: the
    // program ends once the save has ended and told its outcome, never in
    // the middle of it (a box or a wait would no longer run then).
    void closingTheWindowDuringASaveEndsTheProgramAfterIt()
    {
        struct Case {
            const char* name;
            // Whether the lock is committed before the window closes.
            bool lockEnds;
        };
        // The lock ends between the window's close and the save's next try, or lasts.
        const Case cases[] = {{"the lock ends", true}, {"the lock lasts", false}};
        for (const Case& c : cases) {
            RunBench b;
            QVERIFY(b.started);
            ScriptedPrompter& pr = b.prompter;
            // With this retry bound the save is still waiting when the window is closed at 1800.
            b.program->store().database().setBusyRetry({20, 1000, 15000});
            pr.expect(PromptAnswer::No, QStringLiteral("Do you want to save this test?"));
            b.panel().startButton()->click();
            QVERIFY2(b.runUntil([&] { return pr.remaining() == 0 && b.runOver(); }), c.name);

            OtherProgramLock locker(b.db());
            QVERIFY(locker.lock());
            QObject guard;
            if (c.lockEnds)
                b.clock.callAfter(1500, &guard, [&] { locker.commit(); });
            b.clock.callAfter(1800, &guard, [&] { b.window().close(); });
            // Start at 0 and -1 so the checks below fail if finished is never emitted.
            int ends = 0, rowsAtEnd = -1;
            qsizetype boxesAtEnd = -1;
            // The rows and the number of boxes shown are recorded at the moment the program ends.
            QObject::connect(b.program.get(), &Program::finished, &guard, [&] {
                ++ends;
                rowsAtEnd = b.rows();
                boxesAtEnd = pr.shown().size();
            });
            if (c.lockEnds) {
                pr.expect(PromptAnswer::No, QStringLiteral("Would you like to retract the blade now?"));
            } else {
                // The column order written at the close meets the lock too, and says so.
                pr.expect(PromptAnswer::Ok, QStringLiteral("field: ListColumnOrder"));
                pr.expect(PromptAnswer::Ok, QStringLiteral("Error Saving Data: "));
            }
            b.panel().saveButton()->click();
            QVERIFY2(pr.clean(), qPrintable(c.name + b.unexpected()));
            // The program ends exactly once.
            QCOMPARE(ends, 1);
            // One stored row when the lock ended, none when it lasted.
            QCOMPARE(rowsAtEnd, c.lockEnds ? 1 : 0);
            QCOMPARE(boxesAtEnd, pr.shown().size());   // the save's box came before the end
            QVERIFY2(b.program->ended(), c.name);
            if (c.lockEnds)
                QCOMPARE(b.points(), kPoints);
            // Ends the other program's transaction before the bench and the lock go away.
            locker.rollback();
        }
    }

    // Save pressed again in the gap of a multi-test sequence while another
    // program writes: the next test starts once that save has ended.
    void multiTestGapWaitsForASaveUnderWay()
    {
        RunBench b([](sim::Options& o) {
            o.endReport = "E";
            o.peakStepPerTest = 400;
        });
        QVERIFY(b.started);
        ScriptedPrompter& pr = b.prompter;
        // The retry bound is long enough to outlast the 3 s lock below.
        b.program->store().database().setBusyRetry({20, 1000, 15000});
        b.multiTest(2);
        b.clock.advance(1.0);   // the results list's rebuild left waiting by start-up
        QCoreApplication::processEvents();

        b.panel().startButton()->click();
        // Waits until test 1 is stored and the controller sits in the gap before test 2.
        QVERIFY(b.runUntil([&] { return b.rows() == 1 && b.controller().state() == RunState::MultiTestWait; }));
        OtherProgramLock locker(b.db());
        QVERIFY(locker.lock());
        QObject guard;
        b.clock.callAfter(3000, &guard, [&] { locker.commit(); });
        // The gap ends while this save waits for the lock.
        QVERIFY(b.panel().saveButton()->isEnabled());
        // Saving test 1 again waits for the lock and stores it as a second row before the sequence
        // goes on.
        b.panel().saveButton()->click();
        QCOMPARE(b.rows(), 2);

        pr.expect(PromptAnswer::Ok, QStringLiteral("Multi-Testing Complete"));
        QVERIFY(b.runUntil([&] { return pr.remaining() == 0 && b.runOver(); }));
        QVERIFY2(pr.clean(), qPrintable(b.unexpected()));
        // Test 2 ran once, after that save, and is row 3.
        QCOMPARE(b.tester->testsStarted(), 2);
        QCOMPARE(b.rows(), 3);
        QCOMPARE(b.points(), 3 * kPoints);
        // Row 3 holds the second test of the sequence (index 1); rows 1 and 2 are both test 1.
        QCOMPARE(b.value(QStringLiteral("SELECT MaxForce FROM t_KnifeTests WHERE TestID = 3")).toDouble(),
                 analyse(b.curve, 1, 400).maxForce);
    }

    void failedSaveSaysSoStoresNothingAndCanBeRepeated()
    {
        RunBench b;
        QVERIFY(b.started);
        ScriptedPrompter& pr = b.prompter;
        Database& db = b.program->store().database();
        db.setBusyRetry({20, 250, 1000});   // a lock that lasts fails within a second
        QVERIFY(db.openDBaseConnection());
        struct Failure {
            QString name;
            std::function<void()> setUp, tearDown;
        };
        // Runs a statement on the program's own connection and fails the test with its text if it
        // fails.
        auto run = [&db](const QString& sql) { QVERIFY2(db.execBound(sql), qPrintable(sql)); };
        // The current size of the file in pages; allowing one page more leaves too little room for
        // the test's rows.
        const int pages = b.value(QStringLiteral("PRAGMA page_count")).toInt();
        // Another program holds the database locked while the test is saved.
        std::optional<OtherProgramLock> locker;
        // Three ways for the save to fail: points refused by a trigger, a full database and
        // another program's lock.
        const QList<Failure> failures = {
            {QStringLiteral("points refused"),
             [&] { run(QStringLiteral("CREATE TRIGGER no_points BEFORE INSERT ON t_KnifeTestData "
                                      "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END")); },
             [&] { run(QStringLiteral("DROP TRIGGER no_points")); }},
            {QStringLiteral("full disk"), [&] { run(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 1)); },
             [&] { run(QStringLiteral("PRAGMA max_page_count = 1073741823")); }},
            {QStringLiteral("locked database"),
             [&] {
                 locker.emplace(b.db());
                 QVERIFY(locker->lock());
             },
             [&] { locker.reset(); }},
        };
        pr.expect(PromptAnswer::No, QStringLiteral("Do you want to save this test?"));
        b.panel().startButton()->click();
        QVERIFY(b.runUntil([&] { return pr.remaining() == 0 && b.runOver(); }));
        // For each failure the save shows the error box, stores neither row nor points and leaves
        // the test on screen, savable and not marked saved.
        for (const Failure& f : failures) {
            f.setUp();
            pr.expect(PromptAnswer::Ok, QStringLiteral("Error Saving Data: "));
            b.panel().saveButton()->click();
            QVERIFY2(pr.clean(), qPrintable(f.name + b.unexpected()));
            QCOMPARE(pr.lastBox().title, QStringLiteral("Data Save Error"));
            QCOMPARE(pr.lastBox().icon, PromptIcon::Exclamation);
            QCOMPARE(b.rows(), 0);
            QCOMPARE(b.points(), 0);
            // Still on screen, still savable, not taken for saved.
            QVERIFY(b.panel().saveButton()->isEnabled());
            QVERIFY(b.panel().frame()->isEnabled());
            QVERIFY(!b.controller().flags().testSaved);
            f.tearDown();
        }
        // With all failures removed the same test saves once.
        pr.expect(PromptAnswer::No, QStringLiteral("Would you like to retract the blade now?"));
        b.panel().saveButton()->click();
        QVERIFY2(pr.clean(), qPrintable(b.unexpected()));
        QCOMPARE(b.rows(), 1);
        QCOMPARE(b.points(), kPoints);
        // The points belong to the stored row's own TestID, though earlier tries failed.
        QCOMPARE(b.value(QStringLiteral("SELECT min(TestID) FROM t_KnifeTestData")).toInt(),
                 b.value(QStringLiteral("SELECT TestID FROM t_KnifeTests")).toInt());
    }

    void faultDuringARunStoresNothingAndTheNextStartWorks()
    {
        // The fault is placed in the first test only, so the second Start runs normally.
        RunBench b([](sim::Options& o) {
            o.fault = Fault::BadNumber;
            o.faultAt = 123;
            o.faultOnTest = 1;
        });
        QVERIFY(b.started);
        // Auto-save is on, so a damaged test would be stored without a question if it were
        // accepted.
        b.program->settings().autoSave = true;
        b.prompter.expect(PromptAnswer::Ok, QStringLiteral("damaged"));
        b.panel().startButton()->click();
        QVERIFY(b.runUntil([&] { return b.prompter.remaining() == 0 && b.runOver(); }));
        QVERIFY2(b.prompter.clean(), qPrintable(b.unexpected()));
        QCOMPARE(b.rows(), 0);
        // The damaged test cannot be saved afterwards either.
        QVERIFY(!b.panel().saveButton()->isEnabled());
        b.prompter.expect(PromptAnswer::No, QStringLiteral("Would you like to retract the blade now?"));
        b.panel().startButton()->click();
        QVERIFY(b.runUntil([&] { return b.prompter.remaining() == 0 && b.runOver(); }));
        QVERIFY2(b.prompter.clean(), qPrintable(b.unexpected()));
        QCOMPARE(b.rows(), 1);
        QCOMPARE(b.points(), kPoints);
    }

    void acceptanceModeStoresTheDecisionWithTheTest()
    {
        // The first test's dump is cut short; the second is complete.
        RunBench b([](sim::Options& o) {
            o.fault = Fault::CutDump;
            o.faultAt = 50;
            o.faultOnTest = 1;
        });
        QVERIFY(b.started);
        b.program->settings().acceptRejectMode = true;
        b.program->settings().acceptLimit = 7.0f;
        b.prompter.expect(PromptAnswer::Ok, QStringLiteral("stopped before it was complete"));
        b.panel().startButton()->click();
        QVERIFY(b.runUntil([&] { return b.prompter.remaining() == 0 && b.runOver(); }));
        // The lost test gets no decision and no row.
        QVERIFY2(b.prompter.clean(), qPrintable(b.unexpected()));   // no decision for a lost test
        QCOMPARE(b.rows(), 0);

        // The decision on the shown result is made before the test is stored, and stored with it.
        b.prompter.expect(PromptAnswer::No, QStringLiteral("Would you like to retract the blade now?"));
        b.panel().startButton()->click();
        QVERIFY(b.runUntil([&] { return b.prompter.remaining() == 0 && b.runOver(); }));
        QVERIFY2(b.prompter.clean(), qPrintable(b.unexpected()));
        QCOMPARE(b.rows(), 1);
        const QString shown = b.panel().scoreBox()->text();
        // The shown score is judged against the limit of 7: below it is Accept, otherwise Reject,
        // so a shown 6.2 gives Accept.
        const QString decision = shown.toFloat() < 7.0f ? QStringLiteral("Accept") : QStringLiteral("Reject");
        QCOMPARE(b.value(QStringLiteral("SELECT TestType || ',' || AcceptDecision FROM t_KnifeTests")).toString(),
                 QStringLiteral("Acceptance Mode,") + decision);
        QWidget* window = b.window().secondaryWindow(QStringLiteral("frm_AcceptDecision"));
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), decision);
        // The chart page is left on its first tab.
        QCOMPARE(b.window().chartPage()->chartTabs()->currentIndex(), 0);

        // Without a positive limit nothing is judged: "N-A", and one warning.
        b.program->settings().acceptLimit = 0.0f;
        // A limit of 0 gives one warning before the test is stored with "N-A".
        b.prompter.expect(PromptAnswer::Ok, QStringLiteral("No upper acceptability limit above 0 kg is set"));
        b.prompter.expect(PromptAnswer::No, QStringLiteral("Would you like to retract the blade now?"));
        b.panel().startButton()->click();
        QVERIFY(b.runUntil([&] { return b.prompter.remaining() == 0 && b.runOver(); }));
        QVERIFY2(b.prompter.clean(), qPrintable(b.unexpected()));
        QCOMPARE(b.rows(), 2);
        // Ordering by TestID descending reads the newest row.
        QCOMPARE(b.value(QStringLiteral("SELECT AcceptDecision FROM t_KnifeTests ORDER BY TestID DESC")).toString(),
                 QStringLiteral("N-A"));
    }

    void cadenceTestStoresNoScore()
    {
        // The simulator runs as a Temvix tester and the program is set to the same model.
        RunBench b([](sim::Options& o) { o.temvix = true; }, QStringLiteral("Temvix"));
        QVERIFY(b.started);
        b.program->settings().autoSave = true;
        // The sample rate and duration show up in the start string the simulator records,
        // "R100M20T".
        b.program->settings().sampleFreq = QStringLiteral("100");
        b.program->settings().gripTestDuration = QStringLiteral("20");
        b.panel().scoreBox()->setText(QStringLiteral("8.5"));   // what an earlier test showed
        b.prompter.expect(PromptAnswer::No, QStringLiteral("Would you like to retract the blade now?"));
        b.panel().startButton()->click();
        QVERIFY(b.runUntil([&] { return b.prompter.remaining() == 0 && b.runOver(); }));
        QVERIFY2(b.prompter.clean(), qPrintable(b.unexpected()));
        QCOMPARE(QString::fromStdString(b.tester->lastTemvixStart()), QStringLiteral("R100M20T"));
        QCOMPARE(b.value(QStringLiteral("SELECT TestRef || ',' || Score || ',' || MaxForce FROM t_KnifeTests")).toString(),
                 QStringLiteral("Cadence,0,0"));
        QCOMPARE(b.points(), kPoints);
    }

    void theOtherButtonsReachTheTester()
    {
        RunBench b;
        QVERIFY(b.started);
        MainWindow& w = b.window();
        ScriptedPrompter& pr = b.prompter;
        // Reads the whole sequence of commands the simulator has received so far.
        auto received = [&] { return QString::fromStdString(b.tester->received()); };

        // Get Test Data: the dump and the save question.
        pr.expect(PromptAnswer::No, QStringLiteral("Do you want to save this test?"));
        w.newTestPage()->getTestDataButton()->click();
        QVERIFY(b.runUntil([&] { return pr.remaining() == 0 && b.idle(); }));
        // Get Test Data sends only the dump command.
        QCOMPARE(received(), QStringLiteral("D"));

        // Retract, with its safety box.
        pr.expect(PromptAnswer::Ok, QStringLiteral("CLEAR OF THE BLADE"));
        b.panel().retractButton()->click();
        QVERIFY(b.runUntil([&] { return received() == QStringLiteral("DRR") && b.runOver(); }));

        // Self Test with the count box.
        w.manualControlsPage()->selfTestCountBox()->setText(QStringLiteral("1"));
        w.manualControlsPage()->selfTestButton()->click();
        // The status line is set at the click, before the self test runs.
        QCOMPARE(w.statusLine()->text(), QStringLiteral(" Self Testing...  Test 1 of 1"));
        QVERIFY(b.runUntil([&] { return received() == QStringLiteral("DRRF"); }));

        // Start, then Stop.
        b.tester->setFault(Fault::Silence);
        b.panel().startButton()->click();
        QVERIFY(b.runUntil([&] { return received().endsWith(QLatin1Char('V')); }));
        b.panel().stopButton()->click();
        QVERIFY(b.runUntil([&] { return received().endsWith(QLatin1Char('S')); }));
        QVERIFY(b.panel().startButton()->isEnabled());
        QVERIFY(b.panel().cancelButton()->isEnabled());
        // The fault is removed so the calibration steps get answers.
        b.tester->setFault(Fault::None);

        // The calibration buttons.
        pr.expect(PromptAnswer::Ok, QStringLiteral("Calibration Zero complete"));
        w.manualControlsPage()->calibZeroButton()->click();
        QVERIFY(b.runUntil([&] { return pr.remaining() == 0; }));
        pr.expect(PromptAnswer::Ok, QStringLiteral("Calibration 2 kg complete"));
        w.manualControlsPage()->calib2kgButton()->click();
        QVERIFY(b.runUntil([&] { return pr.remaining() == 0; }));
        // The two calibrations leave "0" and "2" as the last commands.
        QVERIFY(received().endsWith(QStringLiteral("02")));

        // PreLoad on a serial tester: live force, shown in the preload box.
        BoardRun& run = b.controller().boardRun();
        run.setAcquisitionInterval(20);
        // The preload button is enabled by hand so the click reaches it.
        w.newTestPage()->preloadButton()->setEnabled(true);
        w.newTestPage()->preloadButton()->click();
        QVERIFY(run.acquisitionActive());
        QVERIFY(b.controller().flags().liveForceOn);
        // The acquisition timer ticks on the program's clock, moved on here
        // with real time so that the tester can answer each request before
        // the next one clears what came in.
        QElapsedTimer sinceTick;
        sinceTick.start();
        QVERIFY(b.runUntil([&] {
            // The program's clock moves 0.02 for each 20 ms of real time, matching the 20
            // acquisition interval.
            if (sinceTick.elapsed() >= 20) {
                b.clock.advance(0.02);
                sinceTick.restart();
            }
            return !w.newTestPage()->preloadBox()->text().isEmpty();
        }));
        // Live force sends 'G' requests to the tester.
        QVERIFY(received().contains(QLatin1Char('G')));
        // A second click ends the acquisition and clears the flag.
        w.newTestPage()->preloadButton()->click();
        QVERIFY(!run.acquisitionActive());
        QVERIFY(!b.controller().flags().liveForceOn);
        QVERIFY2(pr.clean(), qPrintable(b.unexpected()));
    }

    // A tester may end a retract with its end report "E" before the "F":
    // the retract is over then, and Start starts the next test. Start pressed
    // while the retract still runs says why nothing starts.
    void startWorksAfterARetractEndedWithAnEndReport()
    {
        RunBench b([](sim::Options& o) {
            o.retractMs = 1000;
            o.retractReport = "bare-E";
            // The retract takes 1000 and ends with a bare "E", so the retract is over before its
            // "F".
            o.gapMs = 300;   // the "F" comes well after the "E"
        });
        QVERIFY(b.started);
        ScriptedPrompter& pr = b.prompter;
        pr.expect(PromptAnswer::No, QStringLiteral("Do you want to save this test?"));
        b.panel().startButton()->click();
        QVERIFY(b.runUntil([&] { return pr.remaining() == 0 && b.runOver(); }));

        pr.expect(PromptAnswer::Ok, QStringLiteral("CLEAR OF THE BLADE"));
        // Start pressed during the retract gets this box after the safety box.
        pr.expect(PromptAnswer::Ok, QStringLiteral("The blade is being retracted."));
        b.panel().retractButton()->click();
        // Start stays enabled during the retract; pressing it explains why nothing starts.
        QVERIFY(b.panel().startButton()->isEnabled());
        b.panel().startButton()->click();
        QVERIFY2(pr.clean(), qPrintable(b.unexpected()));
        QCOMPARE(pr.lastBox().title, QStringLiteral("Tester Busy"));

        // Waits up to 5000 of real time for the retract to end.
        QVERIFY(b.runUntil([&] { return b.runOver(); }, 5000));
        QVERIFY(!b.panel().stopButton()->isEnabled());
        QCOMPARE(b.window().statusLine()->text(), QStringLiteral("Ready..."));

        pr.expect(PromptAnswer::No, QStringLiteral("Do you want to save this test?"));
        b.panel().startButton()->click();
        QVERIFY(b.runUntil([&] { return pr.remaining() == 0 && b.runOver() && b.tester->testsStarted() == 2; }));
        QVERIFY2(pr.clean(), qPrintable(b.unexpected()));
        // Test, dump, retract, then the next test and dump, as one string.
        QCOMPARE(QString::fromStdString(b.tester->received()), QStringLiteral("VTTDRRVTTD"));
    }

    // A tester that ends its tests with "F" does not retract the blade by
    // itself: after each test of a sequence the operator is asked for the
    // retract, whose end starts the next test; the last test ends the sequence.
    void multiTestOnATesterThatDoesNotRetractGoesOnAfterEachRetract()
    {
        RunBench b;
        QVERIFY(b.started);
        b.multiTest(3);
        ScriptedPrompter& pr = b.prompter;
        b.clock.advance(1.0);   // the results list's rebuild left waiting by start-up
        QCoreApplication::processEvents();
        // Without "E" the tester leaves the blade out, so after test 1 the operator is told to
        // retract.
        pr.expect(PromptAnswer::Ok, QStringLiteral("The tester ended test 1 of 3 without retracting the blade"));
        b.panel().startButton()->click();
        QVERIFY(b.runUntil([&] { return pr.remaining() == 0 && b.runOver(); }));
        QVERIFY2(pr.clean(), qPrintable(b.unexpected()));
        QCOMPARE(pr.lastBox().title, QStringLiteral("Multi-Test"));
        QCOMPARE(b.rows(), 1);
        QCOMPARE(b.window().statusLine()->text(), QStringLiteral(" Test 1 of 3 done: retract the blade to go on..."));
        QVERIFY(b.panel().stopButton()->isEnabled());
        // Stop and Retract stay usable in the pause between tests.
        QVERIFY(b.panel().retractButton()->isEnabled());

        pr.expect(PromptAnswer::Ok, QStringLiteral("The tester ended test 2 of 3 without retracting the blade"));
        b.panel().retractButton()->click();   // no safety box in a sequence
        QVERIFY(b.runUntil([&] { return pr.remaining() == 0 && b.runOver() && b.tester->testsStarted() == 2; }));
        QVERIFY2(pr.clean(), qPrintable(b.unexpected()));

        pr.expect(PromptAnswer::Ok, QStringLiteral("Multi-Testing Complete"));
        // The second retract starts test 3, whose end completes the sequence.
        b.panel().retractButton()->click();
        QVERIFY(b.runUntil([&] { return pr.remaining() == 0 && b.runOver() && b.tester->testsStarted() == 3; }));
        QVERIFY2(pr.clean(), qPrintable(b.unexpected()));
        QCOMPARE(b.rows(), 3);
        QCOMPARE(b.window().statusLine()->text(), QStringLiteral("Ready..."));
        // Each test is followed by a retract except the last.
        QCOMPARE(QString::fromStdString(b.tester->received()), QStringLiteral("VTTDRRTTDRRTTD"));
    }

    // Whatever switches the live force off leaves its button saying so, and
    // the button then does what it says.
    void everySwitchOffOfTheLiveForceShowsOnItsButton()
    {
        struct Case {
            const char* name;
            // Each case switches live force off in its own way.
            std::function<void(RunBench&)> switchOff;
        };
        const Case cases[] = {
            {"Self Test",
             [](RunBench& b) {
                 b.window().manualControlsPage()->selfTestCountBox()->setText(QStringLiteral("1"));
                 b.window().manualControlsPage()->selfTestButton()->click();
             }},
            {"a test's start", [](RunBench& b) { b.program->newTestScreen()->startTest(); }},
            {"the settings window before the firmware loader",
             [](RunBench& b) {
                 Program& p = *b.program;
                 // A settings host is built only to call stopLiveForce(), the step the settings
                 // window takes before the firmware loader.
                 ShellSettingsHost(p.services(), p.settings(), p.globals(), p.controller(), *p.mainWindow(), p.parts())
                     .stopLiveForce();
             }},
        };
        for (const Case& c : cases) {
            RunBench b;
            QVERIFY(b.started);
            // The cases may show boxes that are not scripted.
            b.prompter.allowUnexpected();
            BoardRun& run = b.controller().boardRun();
            run.setAcquisitionInterval(20);
            // The live-force button is found through its MotionPanel.
            auto* button = b.window().findChild<MotionPanel*>()->liveForceButton();
            button->click();
            QVERIFY2(run.acquisitionActive(), c.name);
            QCOMPARE(button->text(), QStringLiteral("Stop LiveForce"));
            c.switchOff(b);
            QVERIFY2(!run.acquisitionActive(), c.name);
            QVERIFY2(!b.controller().flags().liveForceOn, c.name);
            QVERIFY2(button->text() == QStringLiteral("Measure LiveForce"), c.name);
            button->click();
            QVERIFY2(run.acquisitionActive() && b.controller().flags().liveForceOn, c.name);
            QVERIFY2(button->text() == QStringLiteral("Stop LiveForce"), c.name);
            // Live force is switched off again before the bench is destroyed.
            run.switchLiveForceOff();
        }
    }

    void testSharpnessMenuReconfiguresTheLinkAfterRoughness()
    {
        RunBench b;
        QVERIFY(b.started);
        RunController& c = b.controller();
        c.setRunKind(TestKind::Roughness);
        b.prompter.allowUnexpected();   // the board is not there: its questions
        // Configuring the ports for a roughness run leaves the serial link unused.
        c.configurePorts();
        // The boxes asked for the missing board are dropped before the strict part.
        b.prompter.clear();
        b.prompter.allowUnexpected(false);
        QVERIFY(!c.linkConfig().serialLinkInUse);
        // New Test switches back to the serial link and to a sharpness run.
        b.window().menuAction(QStringLiteral("mnu_new_test"))->trigger();
        QVERIFY(c.linkConfig().serialLinkInUse);
        QCOMPARE(c.runKind(), TestKind::Sharpness);
        // A results-list filter kind does not reach the run.
        b.program->settings().curTestType = QStringLiteral("Grip");
        // The information is filled in again after New Test reopened the screen.
        b.fillInfo();
        b.prompter.expect(PromptAnswer::Yes, QStringLiteral("Do you want to save this test?"));
        b.prompter.expect(PromptAnswer::No, QStringLiteral("Would you like to retract the blade now?"));
        b.panel().startButton()->click();
        QVERIFY(b.runUntil([&] { return b.prompter.remaining() == 0 && b.runOver(); }));
        QVERIFY2(b.prompter.clean(), qPrintable(b.unexpected()));
        QCOMPARE(b.value(QStringLiteral("SELECT TestRef FROM t_KnifeTests")).toString(), QStringLiteral("Sharpness"));
        // The stored test carries a real force, not the 0 a cadence test stores.
        QVERIFY(b.value(QStringLiteral("SELECT MaxForce FROM t_KnifeTests")).toDouble() > 0);
    }
};

QTEST_MAIN(TestRunTest)
#include "serial_run_qtest.moc"
