// A test captured and left unsaved (its save question answered No) while the
// operator works elsewhere in the program: whatever is done meanwhile, a later
// Save stores that test as it was captured: its points, its kind and its
// score. Every action of the table is tried on each kind of capture: a serial
// dump from the tester simulator, a sharpness stroke read through the board,
// and a roughness scan.

#include "fake_clock.h"
#include "run_until.h"
#include "shell_fixture.h"
#include "simulated_daq_board.h"
#include "tester_sim.h"

#include "analysis/analysis.h"
#include "common/numeric.h"
#include "export/export_panel.h"
#include "instrument/board/board_reader.h"
#include "instrument/board/board_run.h"
#include "instrument/board/motion.h"
#include "instrument/board/roughness_scan.h"
#include "instrument/link/port_map.h"
#include "instrument/run/run_context.h"
#include "instrument/run/run_controller.h"
#include "results/chart_controller.h"
#include "results/chart_store.h"
#include "results/list_pages.h"
#include "results/results_list_view.h"
#include "results/sql_panel.h"
#include "export/export_page.h"
#include "shell/main_window.h"
#include "shell/new_test_screen.h"
#include "store/new_test_record.h"
#include "testinfo/new_test_panel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <cmath>

using namespace talvo;
using namespace talvo::testing;

namespace {

enum class Capture { SerialDump, BoardStroke, RoughnessScan };

enum class Action {
    DeleteRow,                // a list row highlighted and deleted, nothing ticked
    DeleteRowTickedRebuilt,   // one test ticked, the list rebuilt, another row deleted
    UpdateGraph,              // a test ticked and charted
    UpdateScores,             // every stored test scored again
    ExportRawData,            // the raw-data files of the listed tests written
    TypedSql,                 // the operator's own SELECT listed
    KindFilter,               // another kind chosen in the list's test-kind filter
    Language,                 // another language chosen in the settings
    SettingsOk,               // the settings window opened and closed with OK
    RoughnessScreen,          // the roughness test set up (not started)
};

const char* nameOf(Capture c)
{
    switch (c) {
    case Capture::SerialDump: return "serial dump";
    case Capture::BoardStroke: return "board sharpness stroke";
    case Capture::RoughnessScan: return "roughness scan";
    }
    return "";
}

const char* nameOf(Action a)
{
    switch (a) {
    case Action::DeleteRow: return "delete a row";
    case Action::DeleteRowTickedRebuilt: return "delete a row, one ticked, list rebuilt";
    case Action::UpdateGraph: return "tick and Update Graph";
    case Action::UpdateScores: return "Update Scores";
    case Action::ExportRawData: return "export raw data";
    case Action::TypedSql: return "typed SQL";
    case Action::KindFilter: return "test-kind filter changed";
    case Action::Language: return "language changed";
    case Action::SettingsOk: return "settings window OK";
    case Action::RoughnessScreen: return "roughness test set up";
    }
    return "";
}

// The clamp's position sensor volts for a position in mm.
double positionVoltsFor(double mm) { return mm / voltsToPosition(timesCos45(1.0)); }

// The load cell's volts (10 kg a volt) that give a sample curve's forces, one
// sample every msPerSample.
std::function<double(double)> profileOf(std::vector<DataPoint> curve, double msPerSample)
{
    return [curve = std::move(curve), msPerSample](double ms) {
        const auto i = std::min(std::size_t(std::max(0.0, ms / msPerSample)), curve.size() - 1);
        return double(curve[i].force) / 10000.0;
    };
}

// What a captured test should be stored as.
struct Expected {
    PointArray points;   // as captured, index 0 included
    QString kind;
    double score = 0.0;
};

// One program on a fresh database with a tester for the capture: the
// simulator on a pseudo-terminal for serial dumps, a simulated board
// otherwise. Every box that no step scripts is answered No (or OK).
class Bench {
public:
    explicit Bench(Capture capture) : capture_(capture)
    {
        prompter.allowUnexpected();
        Program::Options o;
        o.prompter = &prompter;
        o.clock = &clock;
        o.makeBoard = [this]() -> std::unique_ptr<DaqBoard> {
            auto b = std::make_unique<SimulatedDaqBoard>();
            board_ = b.get();
            return b;
        };
        program_ = std::make_unique<Program>(std::move(o));
        board_->setClock(&clock);
        program_->start();
        switch (capture_) {
        case Capture::SerialDump: useSerialTester(); break;
        case Capture::BoardStroke: useModel(QStringLiteral("EDG410c")); break;
        case Capture::RoughnessScan: useModel(QStringLiteral("RGS-85")); break;
        }
        SettingsModel& s = program_->settings();
        s.loadCellGainValue = 10.0f;
        s.loadCellOffsetValue = 0.0f;
        s.minTrav = 30;
        s.maxTrav = 150;
        fillInfo();
    }

    Program& program() { return *program_; }
    MainWindow& window() { return *program_->mainWindow(); }
    NewTestPanel& panel() { return *window().newTestPanel(); }
    RunController& controller() { return program_->controller(); }
    TestList& list() { return program_->testList(); }

    // A stored sharpness test of another stroke (300 points, score 5.61).
    qint64 storeOldTest() { return storeTest(*program_, makeSharpnessCurve(300, 7), QStringLiteral("Sharpness"), 5.61); }

    // Runs a test whose save is declined; what it should be stored as.
    Expected captureUnsaved()
    {
        switch (capture_) {
        case Capture::SerialDump: runSerialTest(); break;
        case Capture::BoardStroke: runBoardStroke(); break;
        case Capture::RoughnessScan: runRoughnessScan(); break;
        }
        Expected e;
        e.points = program_->analysis().rawPoints;
        e.kind = capture_ == Capture::RoughnessScan ? QStringLiteral("Roughness") : QStringLiteral("Sharpness");
        e.score = scoreOf(e.points, capture_ == Capture::RoughnessScan ? TestKind::Roughness : TestKind::Sharpness);
        return e;
    }

    void act(Action a);

    // Save pressed; the TestID of the test it stored (0: none).
    qint64 save()
    {
        const qint64 before = lastTestID();
        QPushButton* save = panel().saveButton();
        if (!save->isEnabled())
            return 0;
        save->click();
        const qint64 after = lastTestID();
        return after > before ? after : 0;
    }

    // The stored points of a test, as their rows hold them.
    std::vector<StoredPoint> storedPoints(qint64 id)
    {
        std::vector<StoredPoint> points;
        ChartStore(program_->store().database()).readPoints(QString::number(id), points);
        return points;
    }
    QVariant column(qint64 id, const QString& name)
    {
        return valueOn(workDb(), QStringLiteral("SELECT %1 FROM t_KnifeTests WHERE TestID = %2").arg(name).arg(id));
    }

    WorkFolder folder;
    QTemporaryDir ports;
    FakeClock clock{QDateTime(QDate(2026, 1, 15), QTime(10, 0, 0))};
    ScriptedPrompter prompter;

private:
    qint64 lastTestID() { return valueOn(workDb(), QStringLiteral("SELECT max(TestID) FROM t_KnifeTests")).toLongLong(); }

    // The model as the settings hold it, stored as the settings window stores it.
    void useModel(const QString& model)
    {
        SettingsModel& s = program_->settings();
        s.curDeviceModel = model;
        s.defaultDevice = model;
        program_->store().settings().saveDefaultSetting(QStringLiteral("devicemodel"));
        program_->newTestScreen()->newTestClicked();
    }

    void useSerialTester()
    {
        sim::Options so;
        so.folder = ports.path().toStdString();
        so.port = 3;
        so.curve.points = 500;
        so.curve.flatPoints = 80;
        so.curve.cuts = 7;
        so.testMs = 50;
        so.retractMs = 50;
        tester_ = std::make_unique<sim::TesterSim>(so);
        std::string error;
        QVERIFY2(tester_->start(&error), error.c_str());
        controller().serialLink().setPortMap(PortMap(ports.path()));
        controller().serialLink().setDumpTimeoutMs(800);
        program_->settings().commPortNum = 3;
        program_->store().settings().saveDefaultSetting(QStringLiteral("commport"));
        useModel(QStringLiteral("EDG520e"));
    }

    void fillInfo()
    {
        NewTestPanel& p = panel();
        fillRequiredInfo(p);
    }

    bool advanceUntil(const std::function<bool()>& pred, double seconds)
    {
        for (double t = 0; t < seconds; t += 0.05) {
            if (pred())
                return true;
            clock.advance(0.05);
            QCoreApplication::processEvents();
        }
        return pred();
    }

    void runSerialTest()
    {
        window().testerTabs()->setCurrentIndex(MainWindow::NewTestTab);
        panel().startButton()->click();
        QVERIFY(runControllerUntil(controller(), clock, [&] {
            return controller().state() == RunState::Idle && !controller().flags().awaitingTestData
                   && panel().startButton()->isEnabled();
        }));
    }

    void runBoardStroke()
    {
        window().testerTabs()->setCurrentIndex(MainWindow::NewTestTab);
        board_->setMotor(4, 12, positionVoltsFor(100.0), positionVoltsFor(20.0));
        board_->setForceProfile(profileOf(makeSharpnessCurve(600, 3), 20.0));
        panel().startButton()->click();
        QVERIFY2(controller().state() == RunState::BoardRun, qPrintable(prompter.texts().join('\n')));
        controller().boardRun().cbChkMotionClick(MotionEntry::BladeDown);
        QVERIFY(advanceUntil([&] { return controller().state() == RunState::Idle; }, 5.0));
    }

    void runRoughnessScan()
    {
        board_->setForceProfile(profileOf(makeRoughnessScan(5000, 5), 2.0));
        window().menuAction(QStringLiteral("mnu_rough_test"))->trigger();
        fillInfo();
        RoughnessScan& scan = controller().boardRun().roughness();
        panel().startButton()->click();
        QVERIFY(scan.running());
        QVERIFY(advanceUntil([&] { return !scan.running() && controller().state() == RunState::Idle; }, 15.0));
        scan.stopPreloadTimer();
    }

    // The score the save gives the points captured, analysed on their own.
    double scoreOf(PointArray points, TestKind kind)
    {
        AnalysisState st;
        st.rawPoints = std::move(points);
        AnalysisContext ctx = analysisContextFor(program_->settings(), true, program_->services().translator, false);
        ctx.curTestType = kind;
        SilentNotifier n;
        CurveAnalysis a(st, ctx, n);
        a.detectPeaks();
        a.generateScores(kind);
        if (kind == TestKind::Roughness)
            return storedTwoDecimals(toSingle(a.averageScore()));
        return storedTwoDecimals(a.calculateKnifeScore(nullptr, std::string("Average")));
    }

    Capture capture_;
    SimulatedDaqBoard* board_ = nullptr;
    std::unique_ptr<sim::TesterSim> tester_;
    std::unique_ptr<Program> program_;
};

// The list shows every stored test, nothing ticked; the row of a test.
int showAllTests(TestList& list)
{
    list.filters().viewAllBox()->setChecked(true);
    list.updateTestList();
    for (int r = 0; r < list.model().rowCount(); ++r)
        list.model().setTicked(r, false);
    return list.model().rowCount();
}

int rowOf(TestList& list, qint64 id)
{
    for (int r = 0; r < list.model().rowCount(); ++r)
        if (list.model().testID(r) == id)
            return r;
    return -1;
}

// The test highlighted and deleted with Backspace, the question answered Yes.
void deleteWithBackspace(Bench& b, qint64 id)
{
    TestList& list = b.list();
    const int row = rowOf(list, id);
    QVERIFY(row >= 0);
    list.view().highlightRow(row);
    b.prompter.expect(PromptAnswer::Yes, QStringLiteral("Do you really want to delete Test %1?").arg(id));
    QTest::keyClick(&list.view(), Qt::Key_Backspace);
    QCOMPARE(rowOf(list, id), -1);
}

void Bench::act(Action a)
{
    MainWindow& w = window();
    TestList& l = list();
    switch (a) {
    case Action::DeleteRow: {
        const qint64 old = storeOldTest();
        w.testerTabs()->setCurrentIndex(MainWindow::ListTab);
        showAllTests(l);
        deleteWithBackspace(*this, old);
        break;
    }
    case Action::DeleteRowTickedRebuilt: {
        const qint64 ticked = storeOldTest();
        const qint64 deleted = storeOldTest();
        w.testerTabs()->setCurrentIndex(MainWindow::ListTab);
        showAllTests(l);
        l.model().setTicked(rowOf(l, ticked), true);
        // "View all Tests" off and on: the ticks are taken over by each rebuild.
        l.filters().viewAllBox()->setChecked(false);
        l.updateTestList();
        l.filters().viewAllBox()->setChecked(true);
        l.updateTestList();
        QCOMPARE(l.model().tickedTestIDs(), QList<qint64>{ticked});
        deleteWithBackspace(*this, deleted);
        break;
    }
    case Action::UpdateGraph: {
        const qint64 old = storeOldTest();
        w.testerTabs()->setCurrentIndex(MainWindow::ListTab);
        showAllTests(l);
        l.model().setTicked(rowOf(l, old), true);
        w.selectionPage()->updateGraphButton()->click();
        QCOMPARE(program_->charts()->chartState().tickedCount, 1);
        break;
    }
    case Action::UpdateScores:
        storeOldTest();
        // Asked first while the test on screen is not saved.
        if (controller().flags().newTestData)
            prompter.expect(PromptAnswer::Yes, QStringLiteral("Update the scores of all stored tests now?"));
        prompter.expect(PromptAnswer::Ok, QStringLiteral("All test scores have been updated"));
        w.menuAction(QStringLiteral("mnu_update_scores"))->trigger();
        break;
    case Action::ExportRawData: {
        storeOldTest();
        w.testerTabs()->setCurrentIndex(MainWindow::ListTab);
        showAllTests(l);
        ExportPanel* panel = w.exportPage()->panel();
        panel->findChild<QRadioButton*>(QStringLiteral("opt_exportlisted"))->setChecked(true);
        panel->findChild<QCheckBox*>(QStringLiteral("chk_exportData"))->setChecked(true);
        panel->findChild<QPushButton*>(QStringLiteral("cb_export"))->click();
        break;
    }
    case Action::TypedSql:
        storeOldTest();
        w.testerTabs()->setCurrentIndex(MainWindow::SqlTab);
        l.sqlPanel().findChild<QPlainTextEdit*>(QStringLiteral("tb_SQL"))->setPlainText(
            QStringLiteral("SELECT TestID, TestDate, TestTime, PersonID FROM t_KnifeTests ORDER BY TestID"));
        l.sqlPanel().listButton()->click();
        QVERIFY2(l.model().rowCount() > 0, qPrintable(prompter.texts().join('\n')));
        break;
    case Action::KindFilter:
        w.testerTabs()->setCurrentIndex(MainWindow::ListTab);
        l.filters().combo(ListFilter::TestType)->setCurrentText(QStringLiteral("Wear"));
        clock.advance(1.0);
        QCOMPARE(program_->settings().curTestType, QStringLiteral("Wear"));
        break;
    case Action::Language:
    case Action::SettingsOk: {
        QWidget* options = w.secondaryWindow(QStringLiteral("frmOptions"));
        w.menuAction(QStringLiteral("mnu_settings"))->trigger();
        QVERIFY(options->isVisible());
        if (a == Action::Language) {
            auto* language = options->findChild<QComboBox*>(QStringLiteral("cbx_language"));
            language->setCurrentIndex(language->findText(QStringLiteral("FR-French")));
            QCOMPARE(program_->settings().language, QStringLiteral("FR-French"));
        }
        options->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        QVERIFY(!options->isVisible());
        break;
    }
    case Action::RoughnessScreen:
        // A tester that is not a roughness tester asks first.
        if (capture_ != Capture::RoughnessScan)
            prompter.expect(PromptAnswer::Yes);
        w.menuAction(QStringLiteral("mnu_rough_test"))->trigger();
        QCOMPARE(controller().runKind(), TestKind::Roughness);
        controller().boardRun().roughness().stopPreloadTimer();
        break;
    }
    w.testerTabs()->setCurrentIndex(MainWindow::NewTestTab);
    QCoreApplication::processEvents();
}

} // namespace

class CapturedTestTest : public QObject {
    Q_OBJECT

private slots:
    void aCapturedTestIsStoredAsCapturedWhateverIsDoneMeanwhile_data()
    {
        QTest::addColumn<Capture>("capture");
        for (Capture c : {Capture::SerialDump, Capture::BoardStroke, Capture::RoughnessScan})
            QTest::newRow(nameOf(c)) << c;
    }

    void aCapturedTestIsStoredAsCapturedWhateverIsDoneMeanwhile()
    {
        QFETCH(Capture, capture);
        const Action actions[] = {Action::DeleteRow,     Action::DeleteRowTickedRebuilt, Action::UpdateGraph,
                                  Action::UpdateScores,  Action::ExportRawData,          Action::TypedSql,
                                  Action::KindFilter,    Action::Language,               Action::SettingsOk,
                                  Action::RoughnessScreen};
        QStringList failed;
        for (Action a : actions) {
            Bench b(capture);
            const QString name = QString::fromLatin1(nameOf(a));
            const Expected want = b.captureUnsaved();
            QVERIFY2(upperBound(want.points) > 100, qPrintable(name + QStringLiteral(": %1 points captured\n").arg(upperBound(want.points)) + b.prompter.texts().join('\n')));
            QVERIFY2(want.score > 0, qPrintable(name));
            QVERIFY2(b.panel().saveButton()->isEnabled(), qPrintable(name));
            b.act(a);
            if (QTest::currentTestFailed())
                return;
            const qint64 id = b.save();
            if (!id) {
                failed << name + QStringLiteral(": nothing stored");
                continue;
            }
            QStringList wrong;
            if (b.column(id, QStringLiteral("TestRef")).toString() != want.kind)
                wrong << QStringLiteral("kind %1").arg(b.column(id, QStringLiteral("TestRef")).toString());
            if (b.column(id, QStringLiteral("Score")).toDouble() != want.score)
                wrong << QStringLiteral("score %1 instead of %2")
                             .arg(b.column(id, QStringLiteral("Score")).toDouble())
                             .arg(want.score);
            // Stored from index 1 on, in whole units.
            const std::vector<StoredPoint> stored = b.storedPoints(id);
            bool same = stored.size() + 1 == want.points.size();
            for (std::size_t i = 0; same && i < stored.size(); ++i)
                same = stored[i].distance == std::nearbyint(want.points[i + 1].distance)
                       && stored[i].force == std::nearbyint(want.points[i + 1].force);
            if (!same)
                wrong << QStringLiteral("%1 points instead of the %2 captured")
                             .arg(stored.size())
                             .arg(want.points.size() - 1);
            if (!wrong.isEmpty())
                failed << name + QStringLiteral(": ") + wrong.join(QStringLiteral(", "));
        }
        QVERIFY2(failed.isEmpty(), qPrintable(failed.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(CapturedTestTest)
#include "captured_test_qtest.moc"
