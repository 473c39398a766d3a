// The application object wires the lower modules to the windows: the tester
// link answers the main window's Device Version button over a real
// pseudo-terminal, and the curve analysis shows its boxes and busy pointer
// through the prompt layer and the main window.

#include "export/export_page.h"
#include "instrument/board/board_run.h"
#include "fake_clock.h"
#include "shell_fixture.h"

#include "analysis/analysis_context.h"
#include "common/translator.h"
#include "results/chart_controller.h"
#include "results/chart_view_page.h"
#include "results/list_pages.h"
#include "results/results_list_model.h"
#include "results/results_list.h"
#include "results/filter_panel.h"
#include "export/export.h"
#include "instrument/run/run_controller.h"
#include "shell/analysis_bridge.h"
#include "shell/new_test_screen.h"
#include "shell/shell_instrument_host.h"
#include "shell/testinfo_editing.h"
#include "shell/main_window.h"
#include "shell/program.h"
#include "store/settings_model.h"
#include "store/settings_store.h"
#include "testinfo/new_test_page.h"
#include "testinfo/new_test_panel.h"
#include "sample_curves.h"
#include "tester_sim.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <qcustomplot.h>

using namespace talvo;
using namespace talvo::testing;

class WiringTest : public QObject {
    Q_OBJECT

private slots:
    // Runs a simulated tester on port 7 in a temporary folder. The port folder variable points the
    // program's port lookup at that folder, so the Device Version button talks to the simulator.
    void deviceVersionButtonAsksTheTesterOnTheStoredPort()
    {
        WorkFolder folder;
        QTemporaryDir ports;
        qputenv("TALVO_EDG_PORT_DIR", ports.path().toUtf8());
        sim::Options o;
        o.folder = ports.path().toStdString();
        // Matches commPortNum set on the program below.
        o.port = 7;
        sim::TesterSim tester(o);
        std::string error;
        QVERIFY2(tester.start(&error), error.c_str());

        // Boxes are allowed during start-up. The prompter is then cleared and made strict, so only
        // the expected box may appear.
        ScriptedPrompter prompter;
        prompter.allowUnexpected();
        Program program(testing::testOptions());
        program.start();
        program.settings().commPortNum = 7;
        program.settings().curDeviceModel = QStringLiteral("EDG520e");
        prompter.clear();
        prompter.allowUnexpected(false);
        prompter.expect(PromptAnswer::Ok, QStringLiteral("attached to Comm Port 7"));

        auto* button = program.mainWindow()->findChild<QPushButton*>(QStringLiteral("cb_get_version"));
        QVERIFY(button);
        button->click();
        // The reply comes back asynchronously, so the test polls until a box has been shown.
        QVERIFY(waitFor([&] { return !prompter.shown().isEmpty(); }));
        QVERIFY2(prompter.clean(), qPrintable(prompter.unexpected().join('\n')));
        QVERIFY(prompter.texts().first().contains(QStringLiteral("Talvo EDG520e V2.07 auto")));
        // The simulator received exactly "V", so one click sends one command.
        QCOMPARE(QString::fromStdString(tester.received()), QStringLiteral("V"));
        // The controller no longer waits for an identification once the reply has been handled.
        QVERIFY(!program.controller().flags().identAwaited);
        qunsetenv("TALVO_EDG_PORT_DIR");
    }

    // Before start() there is no main window. Each call must then raise exactly one box naming its
    // consequence, and saving must report failure.
    void functionsNotInTheProgramYetSaySoInABox()
    {
        WorkFolder folder;
        FakeClock clock;
        ScriptedPrompter prompter;
        prompter.allowUnexpected();
        Program program(testing::testOptions());
        ShellInstrumentHost& host = program.instrumentHost();
        // Before the main window exists there is no new-test screen to start or save a test.
        for (const auto& [consequence, call] : QList<std::pair<QString, std::function<void()>>>{
                 {QStringLiteral("The test has NOT been saved."), [&] { QVERIFY(!program.controller().saveTestData()); }},
                 {QStringLiteral("No test has been started."), [&] { host.startTest(); }}}) {
            // The prompter is reset and made strict for each case, so each call may bring only its
            // own box.
            prompter.clear();
            prompter.allowUnexpected(false);
            prompter.expect(PromptAnswer::Ok, consequence);
            call();
            QVERIFY2(prompter.clean(), qPrintable(consequence + prompter.unexpected().join('\n')));
        }
        // Start-up boxes are allowed again before start().
        prompter.allowUnexpected();
        program.start();
        // The accept/reject decision is there: out of acceptance mode it is "N-A", without a box.
        prompter.clear();
        // Out of acceptance mode, the decision gives "N-A" for the score box's text and raises no
        // box.
        host.acceptDecision().makeAcceptRejectDecision(program.mainWindow()->newTestPanel()->scoreBox()->text());
        QVERIFY(prompter.shown().isEmpty());
        QCOMPARE(host.acceptDecision().acceptDecisionResult(), QStringLiteral("N-A"));
        // The accept/reject window is there: it is shown.
        host.showAcceptRejectWindow();
        QVERIFY(prompter.shown().isEmpty());
        QVERIFY(program.mainWindow()->secondaryWindow(QStringLiteral("frm_AcceptDecision"))->isVisible());
    }

    void theTestersPeakListGoesToThePeakInfoFile()
    {
        // The fake clock's start time is the stamp in the file names below.
        StartedProgram started(QDateTime(QDate(2016, 11, 17), QTime(14, 30, 5)));
        started.onlyScriptedBoxes();
        Program& program = started.program();
        ScriptedPrompter& prompter = started.prompter;
        FakeClock& clock = started.clock;
        WorkFolder& folder = started.folder;
        // The export tab's destination starts as the program's working folder.
        program.instrumentHost().writePeakInfoFile(QStringLiteral("\r\nP 1 2\r\n"));
        QVERIFY(prompter.shown().isEmpty());
        // No test is ticked, so nothing follows "ID" but the dash and the clock's stamp.
        QCOMPARE(fileBytes(folder.file(QStringLiteral("EDG410-peakinfo-ID-161117_14-30.csv"))),
                 QByteArray("\r\nP 1 2\r\n\r\n"));

        // A folder that does not exist: reported once the reply has been handled.
        program.mainWindow()->exportPage()->panel()->setDestination(folder.file(QStringLiteral("missing")) + '/');
        prompter.expect(PromptAnswer::Ok, QStringLiteral("Error writing the peak information file."));
        program.instrumentHost().writePeakInfoFile(QStringLiteral("\r\nP 3 4\r\n"));
        // No box appears during the call. The error box shows only after the fake clock is
        // advanced by zero, once the reply has been handled.
        QVERIFY(prompter.shown().isEmpty());
        clock.advance(0);
        QVERIFY2(prompter.clean(), qPrintable(prompter.unexpected().join('\n')));
        // The error text contains the failing path.
        QVERIFY(prompter.texts().first().contains(QStringLiteral("missing")));
    }

    // The chart-data and peak-info files carry the test ticked first in the
    // list now: a sharpness and a wear test ticked together (which the chart
    // refuses) give the first one's ID, and so does a test ticked without
    // Update Graph.
    void theChartDataAndPeakInfoFilesCarryTheFirstTickedTest()
    {
        StartedProgram started(QDateTime(QDate(2016, 11, 17), QTime(14, 30, 5)));
        Program& program = started.program();
        ScriptedPrompter& prompter = started.prompter;
        WorkFolder& folder = started.folder;
        // Two stored tests of different types, each with a 400-point curve.
        const qint64 sharp = storeTest(program, makeSharpnessCurve(400, 1), QStringLiteral("Sharpness"), 8.0);
        const qint64 wear = storeTest(program, makeSharpnessCurve(400, 2), QStringLiteral("Wear"), 7.0);
        // Ticks and charts the sharpness test first, so the chart shows it throughout.
        QVERIFY(testing::tickStoredTest(program, sharp, QStringLiteral("Sharpness"), true));
        prompter.allowUnexpected();
        program.mainWindow()->selectionPage()->updateGraphButton()->click();   // test `sharp` charted
        TestList& list = program.testList();
        // Clearing the type filter and viewing all lists both stored tests.
        list.filters().combo(ListFilter::TestType)->setCurrentText(QString());
        list.filters().viewAllBox()->setChecked(true);
        list.updateTestList();
        TestListModel& model = list.model();
        QString firstTicked;
        // Ticks every row and remembers the first row's ID.
        for (int row = 0; row < model.rowCount(); ++row) {
            model.setTicked(row, true);
            if (firstTicked.isEmpty())
                firstTicked = QString::number(*model.testID(row));
        }
        QCOMPARE(model.rowCount(), 2);
        prompter.clear();
        // Both tests are ticked, so Update Graph refuses with a box and the chart keeps the
        // sharpness test.
        program.mainWindow()->selectionPage()->updateGraphButton()->click();
        QVERIFY(prompter.texts().join('\n').contains(QStringLiteral("incompatible test types")));
        program.exportTab().panel().setDestination(folder.file(QStringLiteral("out/")));
        // The destination folder is created only after it has been set, and before anything is
        // exported.
        QDir().mkpath(folder.file(QStringLiteral("out")));
        // Writes both files and checks each one. It copies them to the screenshot folder if that
        // is set, deletes them and returns their names in name order. Bad content is returned in
        // place of the names, so the QCOMPARE failure shows it.
        const auto exportBoth = [&] {
            program.exportTab().analysisExporter().popExportChartDataClick();
            program.instrumentHost().writePeakInfoFile(QStringLiteral("\r\nP 1 2\r\n"));
            QDir out(folder.file(QStringLiteral("out")));
            const QStringList files = out.entryList(QDir::Files, QDir::Name);
            for (const QString& f : files) {
                // What the chart shows: test `sharp`, 400 points, whatever is ticked now.
                const QByteArray bytes = fileBytes(out.filePath(f));
                if (f.startsWith(QStringLiteral("ChartData"))) {
                    const QList<QByteArray> lines = bytes.split('\n');
                    // A good chart file starts with the preload line and holds the column header.
                    // Its second-to-last line, the last being empty after the final newline,
                    // starts with "400," for the curve's 400th point.
                    if (!lines.first().startsWith("Preload = ") || !bytes.contains("\r\nDatapoint,Distance(inc. start flat),Force (raw)\r\n")
                        || !lines.at(lines.size() - 2).startsWith("400,"))
                        return QStringList{QString::fromLatin1(bytes.left(400))};
                } else if (bytes != QByteArray("\r\nP 1 2\r\n\r\n")) {
                    return QStringList{QString::fromLatin1(bytes)};
                }
                const QString keep = qEnvironmentVariable("TALVO_SCREENSHOT_DIR");
                if (!keep.isEmpty())
                    QFile::copy(out.filePath(f), QDir(keep).filePath(f));
                // Removed so the next call's listing holds only new files.
                out.remove(f);
            }
            return files;
        };
        // Both names carry the first ticked ID, and "ChartData" sorts before the peak-info name.
        QCOMPARE(exportBoth(), (QStringList{QStringLiteral("ChartData-ID%1-161117_14-30.csv").arg(firstTicked),
                                            QStringLiteral("EDG410-peakinfo-ID%1-161117_14-30.csv").arg(firstTicked)}));
        // Only the wear test is ticked, with no Update Graph. The names follow the tick, while the
        // content checks still pass on the charted 400 points.
        for (int row = 0; row < model.rowCount(); ++row)
            model.setTicked(row, *model.testID(row) == wear);
        QCOMPARE(exportBoth(), (QStringList{QStringLiteral("ChartData-ID%1-161117_14-30.csv").arg(wear),
                                            QStringLiteral("EDG410-peakinfo-ID%1-161117_14-30.csv").arg(wear)}));
    }

    void theExportTabIsOnTheFourthTesterTabAndEnabledByTheStartUp()
    {
        StartedProgram started;
        Program& program = started.program();
        MainWindow* w = program.mainWindow();
        // The export controls are looked up on tab 4's page. Five of them must be enabled after
        // start-up.
        QWidget* page = w->testerTabs()->widget(4);
        QCOMPARE(w->testerTabs()->tabText(4), QStringLiteral("Print / Export"));
        for (const char* name : {"Fme_Export", "opt_exportall", "opt_exportlisted", "opt_exportticked",
                                 "opt_export_daterange", "DT_exportStart", "DT_exportStop", "chk_exportData",
                                 "chk_exportInfo", "chk_WebExport", "chk_TestInfoOnly", "tb_export_destination",
                                 "cb_export", "fme_chtprintoption", "opt_printvisible", "opt_printselected",
                                 "chk_printraw", "chk_printcleaned", "chk_printscore", "chk_suppressScoreZones",
                                 "cb_print"})
            QVERIFY2(page->findChild<QWidget*>(QString::fromLatin1(name)), name);
        for (const char* name : {"Fme_Export", "opt_exportall", "opt_exportlisted", "opt_exportticked", "cb_export"})
            QVERIFY2(page->findChild<QWidget*>(QString::fromLatin1(name))->isEnabled(), name);
        // The peak-export button sits on tab 3, not on the export tab.
        QVERIFY(w->testerTabs()->widget(3)->findChild<QPushButton*>(QStringLiteral("cb_export_peaks")));
        // The destination starts as the current folder with a trailing slash.
        QCOMPARE(program.exportTab().panel().destination(), QDir::currentPath() + '/');
        // "Print" and "Export" of the File menu lead to it.
        for (const char* menu : {"mnu_Print_Graphs", "mnu_Export_data"}) {
            w->testerTabs()->setCurrentIndex(0);
            w->findChild<QAction*>(QString::fromLatin1(menu))->trigger();
            QCOMPARE(w->testerTabs()->currentIndex(), 4);
        }
    }

    void printingTakesTheMainWindowsChartAndShowsTheTabAgain()
    {
        WorkFolder folder;
        FakeClock clock;
        ScriptedPrompter prompter;
        prompter.allowUnexpected();
        const QString pdf = folder.file(QStringLiteral("charts.pdf"));
        Program::Options options;
        // The print target factory writes a PDF to the work folder. It ignores the widget it is
        // given.
        options.makePrintTarget = [pdf](QWidget*) { return std::make_unique<PdfPrintTarget>(pdf); };
        Program program(testing::testOptions(options));
        program.start();
        prompter.clear();
        prompter.allowUnexpected(false);
        MainWindow* w = program.mainWindow();
        // A test just run, charted.
        program.analysis().rawPoints = asDumpPoints(makeSharpnessCurve(600));
        program.charts()->showNewTest();
        w->chartPage()->chart()->resize(900, 520);
        // Chart tab 1 is chosen before printing, so the check after printing proves that tab is
        // shown again.
        w->chartPage()->chartTabs()->setCurrentIndex(1);
        QVERIFY2(prompter.shown().isEmpty(), qPrintable(prompter.texts().join('\n')));

        ExportPanel& panel = program.exportTab().panel();
        // Printing the selection with the three chart boxes ticked gives three pages.
        panel.optPrintSelected()->setChecked(true);
        for (QCheckBox* box : {panel.printRawBox(), panel.printCleanedBox(), panel.printScoreBox()})
            box->setChecked(true);
        panel.printButton()->click();
        QVERIFY2(prompter.shown().isEmpty(), qPrintable(prompter.texts().join('\n')));
        const QByteArray bytes = fileBytes(pdf);
        QVERIFY(bytes.startsWith("%PDF"));
        // Counting "/Type /Page" only when a newline or carriage return follows keeps "/Type
        // /Pages" out of the count.
        QCOMPARE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r"), 3);
        QCOMPARE(w->chartPage()->chartTabs()->currentIndex(), 1);
        // The old copy is removed first because QFile::copy does not overwrite.
        if (const QByteArray keep = qgetenv("TALVO_KEEP_PDF"); !keep.isEmpty()) {
            QFile::remove(QString::fromLocal8Bit(keep));
            QFile::copy(pdf, QString::fromLocal8Bit(keep));
        }

        // "Suppress coloured score zones": the score chart (and so its page) without bands.
        auto greenPixels = [chart = w->chartPage()->chart()] {
            const QImage img = chart->toPixmap(600, 400).toImage();
            int n = 0;
            for (int y = 0; y < img.height(); y += 2)
                for (int x = 0; x < img.width(); x += 2) {
                    const QColor c = img.pixelColor(x, y);
                    n += c.green() > c.red() + 20 && c.green() > c.blue() + 20;
                }
            return n;
        };
        // Tab 2 is the score chart with its bands. It has over 1000 green samples with zones and
        // none when they are suppressed, and unticking the box brings the bands back.
        w->chartPage()->chartTabs()->setCurrentIndex(2);
        QVERIFY(greenPixels() > 1000);
        panel.suppressScoreZonesBox()->setChecked(true);
        QCOMPARE(greenPixels(), 0);
        panel.suppressScoreZonesBox()->setChecked(false);
        QVERIFY(greenPixels() > 1000);
        QVERIFY2(prompter.shown().isEmpty(), qPrintable(prompter.texts().join('\n')));
    }

    void yesToTheSaveQuestionReachesTheProgramsSave()
    {
        StartedProgram started;
        Program& program = started.program();
        ScriptedPrompter& prompter = started.prompter;
        WorkFolder& folder = started.folder;
        // The dump is charted first: on the raw-data tab, since the score tab
        // would also report that two points give no knife score.
        program.mainWindow()->chartPage()->chartTabs()->setCurrentIndex(0);
        // Both answers store nothing, so the knife-test table stays empty. "No" brings only the
        // save question, and "Yes" brings two more boxes.
        for (PromptAnswer answer : {PromptAnswer::Yes, PromptAnswer::No}) {
            prompter.clear();
            prompter.allowUnexpected(false);
            prompter.expect(answer, QStringLiteral("Do you want to save this test?"));
            if (answer == PromptAnswer::Yes) {
                // Two points are too few to score (the analysis says so), and
                // the information fields are empty: nothing is stored.
                prompter.expect(PromptAnswer::Ok, QStringLiteral("insufficient information to calculate the Knife Score"));
                prompter.expect(PromptAnswer::Ok, QStringLiteral("Please enter ALL test information prior to saving"));
            }
            QString dump = QStringLiteral("00100,02000\r\n00200,02500\r\nZ\r\n");
            program.controller().processDeviceReply(dump, ReplyKind::Dump);
            QVERIFY2(prompter.clean(), qPrintable(prompter.unexpected().join('\n')));
            // The row count is read straight from the database file.
            QCOMPARE(valueOn(folder.file(QStringLiteral("knifedata.tlv")),
                             QStringLiteral("SELECT count(*) FROM t_KnifeTests")).toInt(), 0);
        }
    }

    void controllerFactsReachTheMainWindow()
    {
        StartedProgram started;
        Program& program = started.program();
        MainWindow* w = program.mainWindow();
        RunController& c = program.controller();
        NewTestPanel* panel = w->newTestPanel();
        QVERIFY(panel);

        // New test data switches the tester tabs to index 5.
        emit c.newTestDataReady();
        QCOMPARE(w->testerTabs()->currentIndex(), 5);

        // The run's buttons come whole: every one of them is set from the one value.
        RunButtons shown = c.buttons();
        // Three entries of a copy of the current buttons are changed, and one emit applies them
        // all.
        shown[RunButton::Start].caption = QStringLiteral("Connecting...");
        shown[RunButton::Stop].enabled = true;
        shown[RunButton::Retract].enabled = false;
        emit c.buttonsChanged(shown);
        QCOMPARE(panel->startButton()->text(), QStringLiteral("Connecting..."));
        QVERIFY(panel->stopButton()->isEnabled());
        QVERIFY(!panel->retractButton()->isEnabled());
        // Board hides the version button and Serial shows it again, while the preload button stays
        // hidden.
        emit c.linkControlsChanged(LinkControls::Board);
        QVERIFY(w->newTestPage()->versionButton()->isHidden());
        emit c.linkControlsChanged(LinkControls::Serial);
        QVERIFY(!w->newTestPage()->versionButton()->isHidden());
        QVERIFY(w->newTestPage()->preloadButton()->isHidden());
        // Preload is disabled through the same whole-row value.
        shown[RunButton::Preload].enabled = false;
        emit c.buttonsChanged(shown);
        QVERIFY(!w->newTestPage()->preloadButton()->isEnabled());
        emit c.chartTabWanted(0);
        QCOMPARE(w->chartPage()->chartTabs()->currentIndex(), 0);
        // A one-second acquisition timer is started, and the stop signal must leave acquisition
        // inactive.
        c.boardRun().acquisitionTimer().setInterval(1000);
        c.boardRun().acquisitionTimer().start();
        emit c.acquisitionStopWanted();
        QVERIFY(!c.boardRun().acquisitionActive());
    }

    // The run controller owns the buttons of the new-test screen: after a good
    // dump and a dropped one, while a stored test is edited and after its edit,
    // after a new test and after a language is applied, each widget shows what
    // it holds.
    void newTestButtonsShowTheControllersValue()
    {
        StartedProgram started;
        Program& program = started.program();
        ScriptedPrompter& prompter = started.prompter;
        MainWindow* w = program.mainWindow();
        RunController& c = program.controller();
        NewTestPanel* panel = w->newTestPanel();
        QVERIFY(panel);
        // Pairs each run button with its widget. Preload lives on the new-test page, not on the
        // panel.
        const std::pair<RunButton, QPushButton*> buttons[] = {
            {RunButton::Start, panel->startButton()},   {RunButton::Stop, panel->stopButton()},
            {RunButton::Save, panel->saveButton()},     {RunButton::Cancel, panel->cancelButton()},
            {RunButton::Retract, panel->retractButton()}, {RunButton::Preload, w->newTestPage()->preloadButton()},
        };
        // The enabled state must always match. A caption is compared only once the run holds one.
        auto agree = [&](const char* when) {
            for (const auto& [b, widget] : buttons) {
                const QString what = QStringLiteral("%1: %2").arg(QString::fromLatin1(when), widget->objectName());
                QVERIFY2(widget->isEnabled() == c.buttonEnabled(b), qPrintable(what));
                // A caption the run has not been given yet is the window's first.
                if (c.buttons()[b].caption)
                    QVERIFY2(widget->text() == c.buttonCaption(b), qPrintable(what + QLatin1Char(' ') + widget->text()));
            }
        };
        agree("start-up");

        // Each dump brings one expected box and the answer to give it. saveOn is whether Save ends
        // enabled.
        struct Case {
            const char* name;
            QString dump;
            const char* box;   // the one message box the dump brings
            PromptAnswer answer;
            bool saveOn;
        };
        // In the dropped dump, the second line's first field has four digits where the others have
        // five. That dump's box contains "damaged".
        const Case cases[] = {
            {"good", QStringLiteral("00100,02000\r\n00200,02500\r\nZ\r\n"), "Do you want to save this test?",
             PromptAnswer::No, true},
            {"dropped", QStringLiteral("01000,02000\r\n0110,02100\r\n01200,02200\r\nZ\r\n"), "damaged",
             PromptAnswer::Ok, false},
        };
        // The raw-data tab, so the score tab adds no box about too few points.
        program.mainWindow()->chartPage()->chartTabs()->setCurrentIndex(0);
        for (const Case& k : cases) {
            prompter.clear();
            prompter.expect(k.answer, QString::fromLatin1(k.box));
            QString dump = k.dump;
            c.processDeviceReply(dump, ReplyKind::Dump);
            QVERIFY2(prompter.clean(), qPrintable(QString::fromLatin1(k.name) + prompter.unexpected().join('\n')));
            // The good dump, answered No, leaves Save on. The dropped one leaves Save off.
            QCOMPARE(c.buttonEnabled(RunButton::Save), k.saveOn);
            agree(k.name);
        }
        // A new test: every button of the row is captioned and set by the run.
        w->menuAction(QStringLiteral("mnu_new_test"))->trigger();
        for (RunButton b : {RunButton::Start, RunButton::Stop, RunButton::Save, RunButton::Cancel})
            QVERIFY(!c.buttonCaption(b).isEmpty());
        agree("new test");

        // Editing a stored test: Save and Cancel are the edit's, on while it is
        // open and off once it has ended, in the run's state as on screen.
        prompter.clear();
        StoredTestEditor& editor = program.editing()->editor();
        const qint64 id = storeTest(program, makeSharpnessCurve(300), QStringLiteral("Sharpness"), 5.0);
        QVERIFY(editor.editTestInfo(qint32(id)));
        QVERIFY(c.buttonEnabled(RunButton::Save) && c.buttonEnabled(RunButton::Cancel));
        QCOMPARE(c.buttonCaption(RunButton::Cancel), QStringLiteral("&Cancel Edit"));
        agree("editing");
        panel->cancelButton()->click();
        QVERIFY(!editor.editing());
        QVERIFY(!c.buttonEnabled(RunButton::Save) && !c.buttonEnabled(RunButton::Cancel));
        QCOMPARE(c.buttonCaption(RunButton::Cancel), QStringLiteral("&Cancel Edit"));
        agree("edit cancelled");
        // Reopened, then left through the New Test menu, which also ends the edit and turns Cancel
        // off.
        QVERIFY(editor.editTestInfo(qint32(id)));
        w->menuAction(QStringLiteral("mnu_new_test"))->trigger();   // leaves the edit for a new test
        QVERIFY(!editor.editing());
        QVERIFY(!c.buttonEnabled(RunButton::Cancel));
        agree("new test after editing");
        QVERIFY2(prompter.clean(), qPrintable(prompter.unexpected().join('\n')));

        // A language captions the buttons: the run holds those captions, so the
        // next change of another button leaves them as the language gave them.
        program.settings().language = QStringLiteral("DE-German");
        program.parts().applyLanguage();
        const QString german = panel->startButton()->text();
        QVERIFY(!german.isEmpty());
        QCOMPARE(c.buttonCaption(RunButton::Start), german);
        agree("language");
        QVERIFY(editor.editTestInfo(qint32(id)));
        QCOMPARE(panel->startButton()->text(), german);
        agree("editing after the language");
    }

    void analysisBoxesAndPointerReachTheOperator()
    {
        StartedProgram started;
        started.onlyScriptedBoxes();
        Program& program = started.program();
        ScriptedPrompter& prompter = started.prompter;
        prompter.expect(PromptAnswer::Ok, QStringLiteral("No force data"));
        prompter.expect(PromptAnswer::Ok, QStringLiteral("plain text"));

        AnalysisNotifier& n = program.analysisNotifier();
        // Each message gives one box. The first carries its own title and icon, and the second has
        // an empty title and no icon.
        n.message({false, "Error calculating preload. No force data", "Preload Error", MessageIcon::Exclamation});
        n.message({true, "plain text", "", MessageIcon::None});
        QVERIFY2(prompter.clean(), qPrintable(prompter.unexpected().join('\n')));
        QCOMPARE(prompter.box(0).title, QStringLiteral("Preload Error"));
        QCOMPARE(prompter.box(0).icon, PromptIcon::Exclamation);
        QCOMPARE(prompter.box(1).title, QString()); // the program's title
        QCOMPARE(prompter.box(1).icon, PromptIcon::None);

        MainWindow* w = program.mainWindow();
        // Busy shows the wait cursor on the main window, and not busy restores the arrow.
        n.busy(true);
        QCOMPARE(w->cursor().shape(), Qt::WaitCursor);
        n.busy(false);
        QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);
    }

    void newTestScreenTakesTheSharedTranslatedTexts()
    {
        struct Bracketed final : Translator {
            QString text(const QString& key) const override { return QStringLiteral("<%1>").arg(key); }
        } bracketed;   // outlives the program that is given it
        StartedProgram started;
        Program& program = started.program();
        NewTestPanel* panel = program.mainWindow()->newTestPanel();

        // No language file loaded yet: the rewritten captions keep their English text.
        panel->enableInfoBoxes();
        QCOMPARE(panel->newTestButton()->text(), QStringLiteral("Enable Info Boxes"));
        QCOMPARE(panel->frame()->title(), QStringLiteral("Test Information"));
        program.newTestScreen()->newTestClicked();
        QCOMPARE(panel->stopButton()->text(), QStringLiteral("STO&P Test"));
        QCOMPARE(panel->saveButton()->text(), QStringLiteral("Sa&ve Test"));

        // After the translator is set, the next New Test click re-captions the panel with each
        // bracketed key.
        program.setTranslator(bracketed);
        program.newTestScreen()->newTestClicked();
        QCOMPARE(panel->newTestButton()->text(), QStringLiteral("<LVar_cb_newtest>"));
        QCOMPARE(panel->frame()->title(), QStringLiteral("<LVar_fme_TestInfoCaption_NewTest>"));
        // The run's captions of the row come from the same texts.
        QCOMPARE(panel->stopButton()->text(), QStringLiteral("<LVar_cb_stop>"));
        QCOMPARE(panel->saveButton()->text(), QStringLiteral("<LVar_cb_savedata>"));
    }

    void everyModuleTakesItsTextsFromTheProgramsTranslator()
    {
        TestTranslator language(QStringLiteral("<%1>"));   // outlives the program that is given it
        // Only "lbl_date" has a caption, so header 1 reads "Datum". Header 2's control name is
        // missing from the captions and keeps its English text rather than a bracketed key.
        language.captions.insert(QStringLiteral("lbl_date"), QStringLiteral("Datum"));
        StartedProgram started;
        Program& program = started.program();
        program.setTranslator(language);

        // The run's button captions, the new-test screen's, the list's captions by control name.
        program.controller().newTestScreen();
        NewTestPanel* panel = program.mainWindow()->newTestPanel();
        QCOMPARE(panel->startButton()->text(), QStringLiteral("<LVar_cb_start_sharp>"));
        QCOMPARE(panel->saveButton()->text(), QStringLiteral("<LVar_cb_savedata>"));
        program.testList().updateTestListHeaders();
        QCOMPARE(program.testList().model().headerData(1, Qt::Horizontal).toString(), QStringLiteral("Datum"));
        QCOMPARE(program.testList().model().headerData(2, Qt::Horizontal).toString(), QStringLiteral("Time"));
        // The texts of the analysis' messages.
        const AnalysisContext c =
            analysisContextFor(program.settings(), program.controller().flags().newTestData,
                               program.services().translator, false);
        QCOMPARE(c.preloadOutsideRangeMessage1, std::string("<Lvar_PreloadOutsideRangeMessage1>"));
    }

    // Builds the context from settings, a flag and a translator alone, with no program. The
    // trailing arguments are both true, and the ignore-tip and updating-scores fields both come
    // out true.
    void analysisContextFollowsTheSettings()
    {
        SettingsModel s;
        RunFlags f;
        s.curTestType = QStringLiteral("Roughness");
        s.wearTestMode = true;
        s.enableMultitest = true;
        s.defaultDevice = QStringLiteral("EDG410eQRTV");
        f.newTestData = true;
        const TestTranslator bracketed(QStringLiteral("<%1>"));
        const AnalysisContext c = analysisContextFor(s, f.newTestData, bracketed, true, true);
        QVERIFY(c.curTestType == TestKind::Roughness);
        QVERIFY(c.wearMode && c.multiTestEnabled && c.newTestData && c.ignoreTipChecked && c.updatingScores);
        QCOMPARE(c.defaultDevice, std::string("EDG410eQRTV"));
        // The preload warning's texts come from the program's translated texts.
        QCOMPARE(c.preloadOutsideRangeMessage1, std::string("<Lvar_PreloadOutsideRangeMessage1>"));
        QCOMPARE(c.preloadOutsideRangeMessage2, std::string("<Lvar_PreloadOutsideRangeMessage2>"));
        QCOMPARE(c.preloadOutsideRangeMessage3, std::string("<Lvar_PreloadOutsideRangeMessage3>"));
    }
};

QTEST_MAIN(WiringTest)
#include "wiring_qtest.moc"
