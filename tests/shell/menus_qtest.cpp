// The main window's menu commands: the tab each shows, the outside programs
// started by absolute path from the program folder (with a message when one
// is missing), the user manual and the updates page opened through the
// desktop, the database maintenance with its status texts, the About and
// settings windows, the port search, the new-test screen, and the menu bar's
// access keys taking precedence over those of the controls.

#include "fake_clock.h"
#include "shell_fixture.h"
#include "instrument/board/board_run.h"
#include "instrument/board/roughness_scan.h"
#include "instrument/run/run_controller.h"

#include "instrument/run/run_controller.h"
#include "results/filter_controls.h"
#include "results/filter_panel.h"
#include "results/list_pages.h"
#include "shell/desktop.h"
#include "shell/main_window.h"
#include "shell/menu_commands.h"
#include "shell/testinfo_editing.h"
#include "store/settings_model.h"
#include "store/knife_test_writer.h"
#include "analysis/points.h"
#include "store/store.h"
#include "testinfo/new_test_panel.h"

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QSqlQuery>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>

using namespace talvo;
using namespace talvo::testing;

namespace {

// Records each URL the program asks the desktop to open instead of opening it; succeeds decides
// what openUrl reports, so a test can make opening fail.
struct RecordingDesktop final : Desktop {
    bool openUrl(const QUrl& url) override
    {
        opened << url;
        return succeeds;
    }
    QList<QUrl> opened;
    bool succeeds = true;
};

// Every feedback call in order.
struct FeedbackLog final : Feedback {
    void updateStatusBar(const QString& msg) override { log << QStringLiteral("status ") + msg; }
    void statusBarReady() override { log << QStringLiteral("ready"); }
    void showHourglass() override { log << QStringLiteral("busy"); }
    void showDefaultPointer() override { log << QStringLiteral("pointer"); }
    // Progress calls are not logged, so the log holds only status texts, busy, ready and pointer.
    void setProgressBar(double) override {}
    void resetProgressBar() override {}
    QStringList log;
};

// A started program with temporary program, port and work folders, where outside programs and the
// desktop are recorded instead of run.
struct Started {
    WorkFolder folder;
    QTemporaryDir programFolder;
    QTemporaryDir ports;
    FakeClock clock;
    ScriptedPrompter prompter;
    RecordingDesktop desktop;
    QList<std::pair<QString, QStringList>> started;
    bool startSucceeds = true;
    std::unique_ptr<Program> program;

    Started()
    {
        // Set before the program starts so the variable names an empty temporary folder; the
        // destructor unsets it so it does not carry into later tests in the same process.
        qputenv("TALVO_EDG_PORT_DIR", ports.path().toUtf8());
        // The full and brief language files are copied from the test executable's folder into the
        // program folder, where menu commands read texts such as the roughness prompt's title.
        for (const QString& f : {QStringLiteral("language_full.txt"), QStringLiteral("language.dat")})
            QFile::copy(QCoreApplication::applicationDirPath() + QLatin1Char('/') + f, programFolder.filePath(f));
        Program::Options o;
        o.programFolder = programFolder.path();
        o.desktop = &desktop;
        ScriptedParts::Calls calls;
        // Replaces starting a process: each call is recorded with its path and arguments and
        // reports startSucceeds.
        calls.startProgram = [this](const QString& p, const QStringList& args) {
            started.append({p, args});
            return startSucceeds;
        };
        o.makeParts = scriptedParts(calls);
        program = std::make_unique<Program>(testing::testOptions(std::move(o)));
        program->start();
        // Any prompt during the start-up fails the fixture, since the tests count on a clean
        // prompter.
        QVERIFY2(prompter.clean(), qPrintable(prompter.texts().join('\n')));
        prompter.clear();
        started.clear();   // the dashboard utility of the start-up
    }
    ~Started() { qunsetenv("TALVO_EDG_PORT_DIR"); }
    MainWindow* main() const { return program->mainWindow(); }
    // Fires the menu action with that object name, as choosing it from the menu would.
    void trigger(const QString& item) { main()->menuAction(item)->trigger(); }
    // Creates an empty file of that name in the program folder and returns its path; the menu
    // commands start or open it once it exists, so an empty file is enough.
    QString placeProgram(const QString& name)
    {
        QFile f(programFolder.filePath(name));
        f.open(QIODevice::WriteOnly);
        return f.fileName();
    }
};

} // namespace

class MenusTest : public QObject {
    Q_OBJECT

private slots:
    // Each menu item's object name against the index of the tab it must bring forward.
    void itemsShowTheirTabs_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("tab");
        QTest::newRow("Print") << "mnu_Print_Graphs" << 4;
        QTest::newRow("Export") << "mnu_Export_data" << 4;
        QTest::newRow("View Tests") << "mnu_view_graphs" << 5;
        QTest::newRow("Manual Controls") << "mnu_manual_controls" << 3;
        QTest::newRow("SQL") << "mnu_sql" << 2;
        QTest::newRow("Find Tests") << "mnu_search_tests" << 1;
        QTest::newRow("Test Sharpness") << "mnu_new_test" << 0;
    }
    void itemsShowTheirTabs()
    {
        QFETCH(QString, item);
        QFETCH(int, tab);
        Started s;
        // No row uses tab 6, so each case starts on tab 6 and the switch to the expected tab is
        // always a real change.
        s.main()->testerTabs()->setCurrentIndex(tab == 6 ? 0 : 6);
        s.trigger(item);
        QCOMPARE(s.main()->testerTabs()->currentIndex(), tab);
        QVERIFY2(s.prompter.clean(), qPrintable(s.prompter.texts().join('\n')));
    }

    // With the current kind Wear, Find Tests leaves the Test Type filter showing Wear.
    void findTestsFiltersByTheCurrentKind()
    {
        Started s;
        s.program->settings().curTestType = QStringLiteral("Wear");
        s.trigger(QStringLiteral("mnu_search_tests"));
        const FilterCombo* kind = s.main()->selectionPage()->filters()->combo(ListFilter::TestType);
        QCOMPARE(kind->currentText(), QStringLiteral("Wear"));
    }

    void outsideProgramsStartByAbsolutePath_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("args");
        QTest::newRow("Dashboard Export") << "mnu_dashboardexport" << "EDGTestDataExportUtility.exe" << QStringList{"-u"};
        QTest::newRow("Compact Database") << "mnu_compactdbase" << "EDG_CompactDatabase" << QStringList{};
        QTest::newRow("Backup / Restore") << "mnuBackupRestore" << "Talvo Database Utility.exe" << QStringList{};
    }
    void outsideProgramsStartByAbsolutePath()
    {
        QFETCH(QString, item);
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        // One program runs three cases in turn: file missing, file present, start failing.
        Started s;
        // Missing: said so, nothing started.
        s.prompter.expect(PromptAnswer::Ok, QStringLiteral("\"%1\" was not found").arg(program));
        s.trigger(item);
        QVERIFY(s.started.isEmpty());
        // There: started from the program folder with its arguments.
        const QString path = s.placeProgram(program);
        s.trigger(item);
        QCOMPARE(s.started.size(), 1);
        QCOMPARE(s.started[0].first, path);
        // The path handed over is absolute, the program folder joined with the name, whatever the
        // current directory is.
        QVERIFY(QFileInfo(s.started[0].first).isAbsolute());
        QCOMPARE(s.started[0].second, args);
        // Could not be started: said so.
        s.startSucceeds = false;
        s.prompter.expect(PromptAnswer::Ok, QStringLiteral("could not be started"));
        s.trigger(item);
        QVERIFY2(s.prompter.clean(), qPrintable(s.prompter.unexpected().join('\n')));
    }

    // Only the upper-case codes FR and SW pick a translated manual; DE and a lower-case fr both
    // get the default EDG410e.pdf.
    void userManualFollowsTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("file");
        QTest::newRow("French") << "FR-French" << "EDG410e_FR.pdf";
        QTest::newRow("Swedish") << "SW-Swedish" << "EDG410e_SW.pdf";
        QTest::newRow("German") << "DE-German" << "EDG410e.pdf";
        QTest::newRow("fr in lower case") << "fr-French" << "EDG410e.pdf";
    }
    void userManualFollowsTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, file);
        Started s;
        s.program->settings().language = language;
        // Before the PDF exists: one message and nothing handed to the desktop.
        s.prompter.expect(PromptAnswer::Ok, QStringLiteral("The user manual was not found"));
        s.trigger(QStringLiteral("mnu_UserManual"));
        QVERIFY(s.desktop.opened.isEmpty());
        const QString path = s.placeProgram(file);
        s.trigger(QStringLiteral("mnu_UserManual"));
        QCOMPARE(s.desktop.opened, QList<QUrl>{QUrl::fromLocalFile(path)});
        // The desktop refusing the URL brings its own message.
        s.desktop.succeeds = false;
        s.prompter.expect(PromptAnswer::Ok, QStringLiteral("could not be opened"));
        s.trigger(QStringLiteral("mnu_UserManual"));
        QVERIFY2(s.prompter.clean(), qPrintable(s.prompter.unexpected().join('\n')));
    }

    // Only the URL's path is checked, not its host.
    void downloadsOpensTheUpdatesPage()
    {
        Started s;
        s.trigger(QStringLiteral("mnu_Downloads"));
        QCOMPARE(s.desktop.opened.size(), 1);
        QCOMPARE(s.desktop.opened[0].path(), QStringLiteral("/client-area/software-updates/"));
        QVERIFY(s.prompter.clean());
    }

    void aboutAndSettingsWindowsOpen()
    {
        Started s;
        s.trigger(QStringLiteral("mnu_about"));
        QVERIFY(s.main()->secondaryWindow(QStringLiteral("frmAbout"))->isVisible());
        // Opening the settings window locks admin again and hides the Options menu item, even when
        // admin was unlocked before.
        s.program->settings().adminUnlocked = true;
        s.trigger(QStringLiteral("mnu_settings"));
        QVERIFY(s.main()->secondaryWindow(QStringLiteral("frmOptions"))->isVisible());
        QVERIFY(!s.program->settings().adminUnlocked);
        QVERIFY(!s.main()->menuAction(QStringLiteral("mnu_options"))->isVisible());
    }

    void connectToEdgStartsAndStopsThePortSearch()
    {
        Started s;
        // Prompts the port search may raise with an empty port folder are allowed, since only the
        // running state is checked.
        s.prompter.allowUnexpected();
        // The same item toggles: the first trigger starts the search, the second stops it.
        s.trigger(QStringLiteral("mnu_ConnectToEDG"));
        QVERIFY(s.program->controller().portSearchRunning());
        s.trigger(QStringLiteral("mnu_ConnectToEDG"));
        QVERIFY(!s.program->controller().portSearchRunning());
    }

    void checkDatabaseShowsWhatItDoes()
    {
        Started s;
        FeedbackLog log;
        // The program's feedback goes through a relay; pointing it at the log records the
        // maintenance calls, and it is pointed back at the main window afterwards.
        auto& relay = dynamic_cast<FeedbackRelay&>(s.program->services().feedback);
        relay.setTarget(&log);
        log.log.clear();   // what the relay passes on when it is given a target
        s.trigger(QStringLiteral("mnu_check_dbase"));
        relay.setTarget(s.main());
        // The status text and busy pointer come first, then ready and the normal pointer once the
        // check is done.
        QCOMPARE(log.log, (QStringList{"status Checking Database...", "busy", "ready", "pointer"}));
        QVERIFY2(s.prompter.clean(), qPrintable(s.prompter.texts().join('\n')));
    }

    void updateScoresAndDeleteAllTests()
    {
        Started s;
        NewTestRow row;
        row.TestRef = QStringLiteral("Sharpness");
        row.TestDate = QDate(2026, 1, 2);
        // A test without points is left as it is.
        QVERIFY(insertTestWithPoints(s.program->store().database(), row, std::vector<DataPoint>(1), 1));
        s.prompter.expect(PromptAnswer::Ok, QStringLiteral("All test scores have been updated"));
        s.trigger(QStringLiteral("mnu_update_scores"));
        // Delete All is declined with Cancel, so the one test remains.
        s.prompter.expect(PromptAnswer::Cancel, QStringLiteral("Are you sure you want to Delete ALL Tests?"));
        s.trigger(QStringLiteral("mnu_delete_all_tests"));
        QVERIFY2(s.prompter.clean(), qPrintable(s.prompter.texts().join('\n') + s.prompter.unexpected().join('\n')));
        QSqlQuery q = s.program->store().database().selectBound(QStringLiteral("SELECT count(*) FROM t_KnifeTests"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
    }

    // The menu item reaches the roughness set-up with the language file's
    // texts; declining it leaves the test kind as it was.
    void roughnessTestAsksInTheLanguageOfTheFile()
    {
        Started s;
        const QString kindBefore = s.program->settings().curTestType;
        // Starts on tab 1; after the prompt is declined the window is on tab 0.
        s.program->mainWindow()->testerTabs()->setCurrentIndex(1);
        s.prompter.expect(PromptAnswer::No,
                          QStringLiteral("The device model chosen in the settings is not a roughness tester."));
        s.trigger(QStringLiteral("mnu_rough_test"));
        QVERIFY2(s.prompter.clean(), qPrintable(s.prompter.unexpected().join('\n')));
        QCOMPARE(s.prompter.box(0).title, QStringLiteral("Roughness Test"));
        QCOMPARE(s.program->settings().curTestType, kindBefore);
        QCOMPARE(s.program->mainWindow()->testerTabs()->currentIndex(), 0);
    }

    // Device model against the test kind the new-test screen takes on and whether the wrong-device
    // warning appears: Temvix gives Cadence, TNX-275 warns, and an empty model gives Sharpness
    // without a warning.
    void testSharpnessSetsUpTheNewTestScreen_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("warned");
        QTest::newRow("EDG410e") << "EDG410e" << "Sharpness" << false;
        QTest::newRow("Temvix") << "Temvix" << "Cadence" << false;
        QTest::newRow("TNX-275") << "TNX-275" << "Sharpness" << true;
        QTest::newRow("no model yet") << "" << "Sharpness" << false;
    }
    void testSharpnessSetsUpTheNewTestScreen()
    {
        QFETCH(QString, model);
        QFETCH(QString, kind);
        QFETCH(bool, warned);
        Started s;
        SettingsModel& m = s.program->settings();
        // Both the current and the default device get the row's model.
        m.curDeviceModel = m.defaultDevice = model;
        // Roughness, which no row expects, so the kind must be changed by the menu command.
        m.curTestType = QStringLiteral("Roughness");
        // A stored test is being edited: Start is hidden, the frame shows the test.
        StoredTestEditor& editor = s.program->editing()->editor();
        const qint64 id = storeTest(*s.program, makeSharpnessCurve(300), QStringLiteral("Sharpness"), 5.0);
        QVERIFY(editor.editTestInfo(qint32(id)));
        NewTestPanel* p = s.main()->newTestPanel();
        QVERIFY(p->startButton()->isHidden());
        QCOMPARE(p->frame()->title(), QStringLiteral("(TestID: %1)").arg(id));
        // Starts away from tab 0 with the roughness preload timer running, so the menu is seen to
        // return to tab 0 and stop the timer.
        s.main()->testerTabs()->setCurrentIndex(2);
        s.program->controller().boardRun().roughness().startPreloadTimer();
        // Only the warning row expects a prompt; its title is checked once it is answered.
        if (warned)
            s.prompter.expect(PromptAnswer::Ok);
        s.trigger(QStringLiteral("mnu_new_test"));
        QVERIFY2(s.prompter.clean(), qPrintable(s.prompter.unexpected().join('\n')));
        if (warned)
            QCOMPARE(s.prompter.lastBox().title, QStringLiteral("Incorrect Device"));
        QCOMPARE(m.curTestType, kind);
        QVERIFY(!editor.editing());
        QCOMPARE(s.main()->testerTabs()->currentIndex(), 0);
        QVERIFY(!s.program->controller().boardRun().roughness().preloadTimerActive());
        QVERIFY(!p->startButton()->isHidden());
        // The & marks T as the button's access key, the same letter as the Test Sharpness menu
        // item; the caption keeps its trailing space.
        QCOMPARE(p->startButton()->text(), QStringLiteral("Start &Test "));
        QCOMPARE(p->frame()->title(), QStringLiteral("Test Information"));
    }

    void menuBarAccessKeysComeFirst()
    {
        Started s;
        MainWindow* w = s.main();
        // Shown and made active because key shortcuts reach only an active window.
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QPushButton* start = w->newTestPanel()->startButton();
        QCOMPARE(start->text(), QStringLiteral("Start &Test "));
        QSignalSpy sharpness(w->menuAction(QStringLiteral("mnu_new_test")), &QAction::triggered);
        // Focus inside the new-test panel, where the Start button's own Alt+T competes with the
        // menu's.
        w->newTestPanel()->memoBox()->setFocus();
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(w, Qt::Key_T, Qt::AltModifier);
        // All three presses reach the menu item and none moves focus to Start.
        QCOMPARE(sharpness.size(), 3);
        QVERIFY(!start->hasFocus());
        // Alt+V (View Tests) is not Save's, which is off here anyway.
        QTest::keyClick(w, Qt::Key_V, Qt::AltModifier);
        // Tab 5 is View Tests, as in itemsShowTheirTabs.
        QCOMPARE(w->testerTabs()->currentIndex(), 5);
    }
};

// Runs each private slot, a data-driven one once for each of its rows.
QTEST_MAIN(MenusTest)
#include "menus_qtest.moc"
