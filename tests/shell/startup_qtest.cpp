// Start-up of the real main window on a fresh and on an existing database,
// the settings it reads, failing steps, bad input and the command-line switch.

#include "instrument/board/board_run.h"
#include "fake_clock.h"
#include "shell_fixture.h"

#include "instrument/link/link_config.h"
#include "instrument/run/run_controller.h"
#include "shell/main_window.h"
#include "shell/program.h"
#include "shell/shell_globals.h"
#include "shell/splash_window.h"
#include "shell/window_style.h"
#include "store/schema.h"
#include "store/settings_model.h"
#include "store/store_host.h"
#include "testinfo/new_test_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QProgressBar>
#include <QTabWidget>
#include <QTimer>

using namespace talvo;
using namespace talvo::testing;

namespace {

// The seven secondary windows every normal start is expected to make, hidden, as windows of their
// own; several tests loop over them.
const QStringList kSecondaryWindows = {
    QStringLiteral("frm_AcceptDecision"), QStringLiteral("frmAbout"), QStringLiteral("frmRoughAnalysis"),
    QStringLiteral("frmOptions"), QStringLiteral("frm_changepassword"), QStringLiteral("frm_EnterPassword"),
    QStringLiteral("FBorderDemo1")};

// Load-sequence failures each show a box with this prefix followed by the step name, so counting
// these boxes tells which steps failed.
QStringList formLoadErrors(const ScriptedPrompter& p)
{
    return boxesStartingWith(p, QStringLiteral("Form Load error while "));
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    // A new work folder holds neither config.dat nor a database. The clock and prompter declared
    // here are the test's services, which the options of startProgram use, so the clock's date
    // fixes the export range and the prompter records every box.
    void freshMachineGetsANewEmptyDatabase()
    {
        WorkFolder folder;
        FakeClock clock(QDateTime(QDate(2026, 5, 20), QTime(9, 30, 0)));
        ScriptedPrompter prompter;
        auto program = startProgram();
        QVERIFY2(prompter.clean(), qPrintable(prompter.unexpected().join('\n')));

        QVERIFY(QFile::exists(folder.file("knifedata.tlv")));
        // The path file is written with the database's absolute path and a CRLF line end.
        QCOMPARE(fileBytes(folder.file("config.dat")),
                 QByteArray("DatabasePath=") + folder.file("knifedata.tlv").toUtf8() + "\r\n");
        MainWindow* w = program->mainWindow();
        QVERIFY(w->isVisible());
        QVERIFY(!program->globals().startupInProgress);
        // The new database has no tests stored in it.
        QCOMPARE(valueOn(workDb(), "SELECT count(*) FROM t_KnifeTests").toInt(), 0);
        // An empty language setting is replaced by the first language and stored.
        QCOMPARE(program->settings().language, QStringLiteral("EN-English"));
        QCOMPARE(valueOn(workDb(), "SELECT Lang FROM t_default_settings").toString(), QStringLiteral("EN-English"));
        QCOMPARE(program->settings().sharpScoreText, QStringLiteral("8.00"));
        QCOMPARE(program->settings().curScoreType, QStringLiteral("Average"));
        QCOMPARE(program->settings().customLegend, QStringLiteral("Test ID"));
        // Export range: the last 60 days.
        auto* stop = w->findChild<QDateTimeEdit*>(QStringLiteral("DT_exportStop"));
        auto* start = w->findChild<QDateTimeEdit*>(QStringLiteral("DT_exportStart"));
        QVERIFY(stop && start);
        QCOMPARE(stop->date(), QDate(2026, 5, 20));
        // 20 May less 60 days: 20 days back to 30 April, 30 more to 31 March, 10 more to 21 March.
        QCOMPARE(start->date(), QDate(2026, 3, 21));
        QCOMPARE(w->testerTabs()->currentIndex(), 0);
        // The first of the seven tester tabs is current.
        QCOMPARE(w->testerTabs()->count(), 7);

        // Every secondary window exists, hidden.
        for (const QString& name : kSecondaryWindows) {
            QWidget* s = w->secondaryWindow(name);
            QVERIFY2(s, qPrintable(name));
            QVERIFY2(!s->isVisible(), qPrintable(name));
            QVERIFY(s->isWindow());
        }
        // The splash window is a child found by name, not one of the secondary windows.
        QVERIFY(w->findChild<SplashWindow*>(QStringLiteral("frmSplash")));
        QCOMPARE(w->secondaryWindow(QStringLiteral("frmRoughAnalysis"))->windowTitle(),
                 QStringLiteral("Roughness Analysis"));
    }

    // The second start must keep the path file byte for byte and the row inserted behind the
    // program's back.
    void secondRunReusesTheDatabase()
    {
        WorkFolder folder;
        FakeClock clock;
        createWorkingDatabase();
        const QByteArray pathFile = fileBytes(folder.file("config.dat"));
        QVERIFY(execOn(workDb(), {"INSERT INTO t_KnifeTests (TestRef, PersonID) VALUES ('Sharpness', 'Ann')"}));

        ScriptedPrompter prompter;
        auto program = startProgram();
        QVERIFY2(prompter.clean(), qPrintable(prompter.unexpected().join('\n')));
        QVERIFY(program->mainWindow()->isVisible());
        QCOMPARE(fileBytes(folder.file("config.dat")), pathFile);
        // Resetting the program ends it before the database is read through a separate connection.
        program.reset();
        QCOMPARE(valueOn(workDb(), "SELECT count(*) FROM t_KnifeTests").toInt(), 1);
        QCOMPARE(valueOn(workDb(), "SELECT PersonID FROM t_KnifeTests").toString(), QStringLiteral("Ann"));
    }

    // TopPosition 12 is read as a minTrav of 30, while 45 on the later start is kept as 45.
    // ScoreType '' becomes "Average", and the scores are stored in hundredths, so SharpScore 850
    // is read as 8.50.
    void settingsAndTheirConversions()
    {
        WorkFolder folder;
        FakeClock clock;
        createWorkingDatabase();
        QVERIFY(execOn(workDb(), {"UPDATE t_default_settings SET TopPosition = 12, MaxTravel = 240, "
                                  "ScoreType = '', COMPortNum = 7, SharpScore = 850, VerySharpScore = 0, "
                                  "CalibrationMulti_m = 2.5, CalibrationConst_C = -0.25, CustomLabel1 = 'Line', "
                                  "CustomLabel5 = 'Trouble', CustomLabel9 = 'Referred', AcceptLimitHigh = 7.5"}));
        {
            ScriptedPrompter prompter;
            auto program = startProgram();
            QVERIFY2(prompter.clean(), qPrintable(prompter.unexpected().join('\n')));
            QCOMPARE(program->settings().minTrav, std::int16_t(30));
            QCOMPARE(program->settings().maxTrav, std::int16_t(240));
            QCOMPARE(program->settings().curScoreType, QStringLiteral("Average"));
            QCOMPARE(program->settings().commPortNum, 7);
            QCOMPARE(program->settings().commPortText, QStringLiteral("7"));
            QCOMPARE(program->settings().sharpScoreText, QStringLiteral("8.50"));
            // Each setting is kept both as a number and as the text shown, with two decimals for
            // the scores and as written for the calibration values.
            QCOMPARE(program->settings().sharpThreshold, 8.5f);
            QCOMPARE(program->settings().loadCellGainValue, 2.5f);
            QCOMPARE(program->settings().loadCellGain, QStringLiteral("2.5"));
            QCOMPARE(program->settings().loadCellOffsetValue, -0.25f);
            QCOMPARE(program->settings().loadCellOffset, QStringLiteral("-0.25"));
            // A stored 0 reads as the default threshold.
            QCOMPARE(program->settings().verySharpScoreText, QStringLiteral("9.00"));
            // AcceptLimitHigh 7.5 gives the limit 7.5, its text "7.5" and, with two decimals, the
            // label's "7.50kg.".
            QCOMPARE(program->settings().acceptLimit, 7.5f);
            QCOMPARE(program->settings().acceptabilityLimit, QStringLiteral("7.5"));
            // The language is applied after this label is made: its leading text is the built-in English.
            QCOMPARE(program->settings().acceptabilityLimitHighLabel,
                     QStringLiteral("Upper acceptability limit = 7.50kg."));
            // Field 6 is labelled by CustomLabel5, field 5 by CustomLabel9.
            const QList<std::pair<const char*, const char*>> labels = {
                {"lbl_1", "Line"}, {"lbl_5", "Trouble"}, {"lbl_referred", "Referred"}};
            // Each label is looked up by name on the main window and must carry the stored
            // caption.
            for (const auto& [name, caption] : labels) {
                auto* label = program->mainWindow()->findChild<QLabel*>(QString::fromLatin1(name));
                QVERIFY2(label, name);
                QCOMPARE(label->text(), QString::fromLatin1(caption));
            }
        }
        // The thresholds were stored back at once, as hundredths.
        QCOMPARE(valueOn(workDb(), "SELECT SharpScore FROM t_default_settings").toDouble(), 850.0);
        // The very-sharp 0 was stored back as 900, the 9.00 default in hundredths.
        QCOMPARE(valueOn(workDb(), "SELECT VerySharpScore FROM t_default_settings").toDouble(), 900.0);
        // A second start with TopPosition 45 shows that the raise to 30 happens only for small
        // values.
        QVERIFY(execOn(workDb(), {"UPDATE t_default_settings SET TopPosition = 45"}));
        ScriptedPrompter prompter;
        auto program = startProgram();
        QCOMPARE(program->settings().minTrav, std::int16_t(45));
    }

    // Each row is one stored device model and what the start-up must make of it: the test kind,
    // the link's sample rate, the acquisition interval (1000 / rate: 500 Hz gives 2 ms, 20 Hz 50
    // ms, 50 Hz 20 ms), the opening tab, the stroke length, the grip-tester mode and the preload
    // controls.
    void deviceModels_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("testKind");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("stroke");     // 0: left as it was
        QTest::addColumn<bool>("grip");
        QTest::addColumn<QString>("preload"); // "shown", "hidden" or "" (left as it was)
        QTest::newRow("RGS-85") << "RGS-85" << "Roughness" << 500 << 2 << 0 << 220 << false << "";
        QTest::newRow("GRV-62") << "GRV-62" << "Sharpness" << 20 << 50 << 0 << 0 << true << "";
        // Only the MRX model opens on tab 1.
        QTest::newRow("EDG-MRX520") << "EDG-MRX520" << "Sharpness" << 50 << 20 << 1 << 300 << false << "hidden";
        QTest::newRow("EDG520e") << "EDG520e" << "Sharpness" << 50 << 20 << 0 << 300 << false << "hidden";
        QTest::newRow("EDG410") << "EDG410" << "Sharpness" << 50 << 20 << 0 << 220 << false << "shown";
        QTest::newRow("EDG410e") << "EDG410e" << "Sharpness" << 50 << 20 << 0 << 220 << false << "hidden";
        QTest::newRow("Temvix") << "Temvix" << "Cadence" << 50 << 20 << 0 << 20 << true << "hidden";
        QTest::newRow("TNX-275") << "TNX-275" << "Sharpness" << 50 << 20 << 0 << 0 << false << "";
        // An unknown model falls back to the same values as the TNX-275 row: 50 Hz, 20 ms, stroke
        // and preload left as they were.
        QTest::newRow("unknown model") << "XQ-9000" << "Sharpness" << 50 << 20 << 0 << 0 << false << "";
        // The quote is doubled in the UPDATE statement (see deviceModels) and the model must still
        // be read back exactly.
        QTest::newRow("model with a quote") << "EDG'410" << "Sharpness" << 50 << 20 << 0 << 0 << false << "";
    }
    // The model is stored behind the program's back, then a program is started with scripted parts
    // whose opening-tab hook counts its calls and records the tab current at that moment.
    void deviceModels()
    {
        QFETCH(QString, model);
        QFETCH(QString, testKind);
        QFETCH(int, rate);
        QFETCH(int, interval);
        QFETCH(int, tab);
        QFETCH(int, stroke);
        QFETCH(bool, grip);
        QFETCH(QString, preload);
        WorkFolder folder;
        FakeClock clock;
        createWorkingDatabase();
        QString error;
        QVERIFY2(execOn(workDb(), {QStringLiteral("UPDATE t_default_settings SET DeviceModel = '%1'")
                                   .arg(QString(model).replace("'", "''"))}, &error),
                 qPrintable(error));
        ScriptedPrompter prompter;
        prompter.allowUnexpected();   // board models may ask about the board number
        int tabTasks = 0;
        int tabSeen = -1;
        Program::Options o;
        // The hook needs the program to read the current tab, but the program exists only after it
        // is constructed, so it is built by hand, self is set, and only then is start called; with
        // startProgram the hook would run before self was set.
        Program* self = nullptr;
        ScriptedParts::Calls calls;
        calls.tabSpecificTasks = [&] {
            ++tabTasks;
            tabSeen = self->mainWindow()->testerTabs()->currentIndex();
        };
        // The stroke length a model leaves alone keeps what the link had.
        const std::int16_t strokeBefore = LinkConfig{}.strokeLength;
        o.makeParts = scriptedParts(calls);
        auto program = std::make_unique<Program>(testing::testOptions(std::move(o)));
        self = program.get();
        program->start();
        QVERIFY2(formLoadErrors(prompter).isEmpty(), qPrintable(prompter.texts().join('\n')));
        MainWindow* w = program->mainWindow();
        QCOMPARE(program->settings().curDeviceModel, model);
        QCOMPARE(program->settings().curTestType, testKind);
        QCOMPARE(int(program->controller().linkConfig().sampleRateHz), rate);
        QCOMPARE(program->controller().boardRun().acquisitionIntervalMs(), interval);
        // Setting the interval does not start acquisition.
        QVERIFY(!program->controller().boardRun().acquisitionActive());
        QCOMPARE(w->testerTabs()->currentIndex(), tab);
        // The opening tab is prepared once, after it is shown.
        QCOMPARE(tabTasks, 1);
        QCOMPARE(tabSeen, tab);
        // A stroke of 0 in the row means the model keeps the LinkConfig default read before the
        // start.
        QCOMPARE(int(program->controller().linkConfig().strokeLength), stroke ? stroke : int(strokeBefore));
        QCOMPARE(program->settings().gripTester, grip);
        // The settings window shows the mode the start-up set.
        auto* gripBox = w->secondaryWindow(QStringLiteral("frmOptions"))
                            ->findChild<QCheckBox*>(QStringLiteral("chk_griptester"));
        QVERIFY(gripBox);
        QCOMPARE(gripBox->isChecked(), grip);
        auto* preloadButton = w->findChild<QPushButton*>(QStringLiteral("cb_preload"));
        auto* preloadBox = w->findChild<QLineEdit*>(QStringLiteral("tb_preload"));
        QVERIFY(preloadButton && preloadBox);
        // The preload controls are checked only on rows that say "shown" or "hidden"; an empty
        // column leaves them untested.
        if (!preload.isEmpty()) {
            QCOMPARE(preloadButton->isVisible(), preload == QLatin1String("shown"));
            QCOMPARE(preloadBox->isVisible(), preload == QLatin1String("shown"));
        }
        QVERIFY(w->isVisible());
    }

    // A failure in each place of the load sequence names the step that was
    // set last; the rest of the sequence still runs and the window opens.
    void eachFailureNamesItsStep_data()
    {
        // Each row names one hook that throws, an optional settings change needed to reach that
        // hook at all, a command line, and the step name the single error box must carry.
        QTest::addColumn<QString>("failing");       // the hook that throws
        QTest::addColumn<QString>("settings");      // SET clause for t_default_settings, or ""
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QString>("step");
        // Making the options window fails while the step name still says "obtaining database
        // path", since the window-making sets no name of its own; the -disable_min switch also
        // checks that the switch is still applied after that failure.
        QTest::newRow("a secondary window") << "makeOptionsWindow" << "" << "-disable_min"
                                            << "obtaining database path";
        // disableListEdit is reached only when list editing is stored as off.
        QTest::newRow("list editing off") << "disableListEdit" << "EnableEditLists = 0" << ""
                                          << "setting defaults";
        QTest::newRow("language") << "ApplyLanguage" << "" << "" << "setting language";
        QTest::newRow("list headers") << "update_testlist_headers" << "" << ""
                                      << "setting list header and legend options";
        QTest::newRow("column order") << "SetColumnPositions" << "" << ""
                                      << "setting list header and legend options";
        QTest::newRow("ports") << "ConfigurePorts" << "" << "" << "configuring ports";
        // The steps after the timer set no name of their own.
        QTest::newRow("opening tab") << "TabSpecificTasks" << "" << "" << "setting timer";
        QTest::newRow("settings enabling") << "SetTestSettingsEnablingForDevice" << "" << ""
                                           << "setting timer";
        // The dashboard utility is started only when automatic upload is on.
        QTest::newRow("dashboard utility") << "startProgram" << "AutoUploadData = 1" << ""
                                           << "opening dashboard export utility";
    }
    // Every part hook is scripted so that only the one named by the row throws; the prompter
    // expects exactly one form-load box with that row's step name, and the start must still finish
    // with the window visible.
    void eachFailureNamesItsStep()
    {
        QFETCH(QString, failing);
        QFETCH(QString, settings);
        QFETCH(QString, commandLine);
        QFETCH(QString, step);
        WorkFolder folder;
        FakeClock clock;
        createWorkingDatabase();
        // A model without board or link questions of its own.
        QVERIFY(execOn(workDb(), {QStringLiteral("UPDATE t_default_settings SET EnableEditLists = 1, "
                                             "AutoUploadData = 0")}));
        // The row's own SET clause runs after the shared one, so it can turn a setting back, as
        // EnableEditLists = 0 does.
        if (!settings.isEmpty())
            QVERIFY(execOn(workDb(), {QStringLiteral("UPDATE t_default_settings SET ") + settings}));

        // failing is captured by value and compared with each hook's name, so at most one hook
        // throws, and it throws a runtime_error carrying that name.
        auto fail = [failing](const char* name) {
            if (failing == QLatin1String(name))
                throw std::runtime_error(name);
        };
        QStringList ran;
        Program::Options o;
        o.commandLine = commandLine;
        ScriptedParts::Calls calls;
        calls.makeOptionsWindow = [&](QWidget*) -> QWidget* {
            fail("makeOptionsWindow");
            return nullptr;
        };
        calls.disableListEdit = [&] { fail("disableListEdit"); };
        calls.applyLanguage = [&] { fail("ApplyLanguage"); };
        calls.updateTestListHeaders = [&] { fail("update_testlist_headers"); };
        calls.setColumnPositions = [&] { fail("SetColumnPositions"); };
        calls.configurePorts = [&] { fail("ConfigurePorts"); };
        calls.tabSpecificTasks = [&] { fail("TabSpecificTasks"); };
        // The enabling hook records its run before it may throw, so ran shows whether it was
        // reached in every row.
        calls.setTestSettingsEnablingForDevice = [&] {
            ran << "enabling";
            fail("SetTestSettingsEnablingForDevice");
        };
        // When not failing, the scripted start reports success, so the dashboard step adds no box
        // of its own.
        calls.startProgram = [&](const QString&, const QStringList&) {
            fail("startProgram");
            return true;
        };
        ScriptedPrompter prompter;
        // The one expected box is answered with OK; any further box would make the prompter
        // unclean.
        prompter.expect(PromptAnswer::Ok, QStringLiteral("Form Load error while ") + step);
        o.makeParts = scriptedParts(calls);
        auto program = startProgram(std::move(o));
        QVERIFY2(prompter.clean(), qPrintable(prompter.texts().join('\n') + prompter.unexpected().join('\n')));
        // Exactly one form-load box appears, so a failing step does not cascade into errors in
        // later steps.
        QCOMPARE(formLoadErrors(prompter), QStringList{QStringLiteral("Form Load error while ") + step});

        MainWindow* w = program->mainWindow();
        QVERIFY(w->isVisible());
        QVERIFY(!program->globals().startupInProgress);
        // The enabling hook ran exactly once in every row, also after an earlier hook threw, so
        // the load sequence went on past the failure.
        QCOMPARE(ran, QStringList{"enabling"});
        // The timer step still set the 20 ms interval whatever failed.
        QCOMPARE(program->controller().boardRun().acquisitionIntervalMs(), 20);
        // The windows that could be made were made, the failing one excepted.
        for (const QString& name : kSecondaryWindows)
            QCOMPARE(bool(w->secondaryWindow(name)),
                     !(failing == QLatin1String("makeOptionsWindow") && name == QLatin1String("frmOptions")));
        // The minimize result follows the command line alone; only the first row passes
        // -disable_min.
        QCOMPARE(minimizeRemoved(w), !commandLine.isEmpty());
    }

    // In the started program: the list combos offer the store's pick lists and
    // "Enable Info Boxes" copies the newest stored test.
    void newTestScreenOnAnExistingDatabase()
    {
        WorkFolder folder;
        FakeClock clock(QDateTime(QDate(2026, 5, 20), QTime(9, 30, 0)));
        createWorkingDatabase();
        // The people are inserted unsorted. The test dated 2 January is inserted first and the one
        // dated 1 January last, so the later checks show that the copy takes the row inserted last
        // (Bea, K2), not the later TestDate.
        QVERIFY(execOn(workDb(), {"INSERT INTO t_person (person_value) VALUES ('Bea')",
                                  "INSERT INTO t_person (person_value) VALUES ('Ann')",
                                  "INSERT INTO t_KnifeTests (TestRef, TestDate, PersonID, KnifeID, TaskID, "
                                  "Referredby, IgnorePeak, TestMemo, Score) VALUES ('Sharpness', '2026-01-02', "
                                  "'Ann', 'K1', 'Boning', 'Vet', 'No', 'old', 5)",
                                  "INSERT INTO t_KnifeTests (TestRef, TestDate, PersonID, KnifeID, TaskID, "
                                  "Referredby, IgnorePeak, TestMemo, Score) VALUES ('Sharpness', '2026-01-01', "
                                  "'Bea', 'K2', 'Trim', 'Doc', 'Yes', 'new', 7)"}));
        ScriptedPrompter prompter;
        auto program = startProgram();
        QVERIFY2(prompter.clean(), qPrintable(prompter.texts().join('\n') + prompter.unexpected().join('\n')));
        NewTestPanel* panel = program->mainWindow()->newTestPanel();
        QComboBox* person = panel->combo(InfoField::Person);
        QCOMPARE(person->objectName(), QStringLiteral("cbx_personID"));
        QStringList offered;
        for (int i = 0; i < person->count(); ++i)
            offered << person->itemText(i);
        QVERIFY2(offered.contains("Ann") && offered.contains("Bea"), qPrintable(offered.join(',')));
        // The offered names equal their sorted copy, though Bea was stored before Ann.
        QCOMPARE(offered, [&] { QStringList sorted = offered; sorted.sort(); return sorted; }());

        // 90 seconds on from 9:30:00 gives the 9:31:30 the new test's time must show.
        clock.advance(90);
        QTest::mouseClick(panel->newTestButton(), Qt::LeftButton);
        QCOMPARE(panel->fieldText(InfoField::Person), QStringLiteral("Bea"));
        QCOMPARE(panel->fieldText(InfoField::Blade), QStringLiteral("K2"));
        QCOMPARE(panel->fieldText(InfoField::Custom1), QStringLiteral("Trim"));
        QCOMPARE(panel->fieldText(InfoField::Custom5), QStringLiteral("Doc"));
        QCOMPARE(panel->fieldText(InfoField::Memo), QStringLiteral("new"));
        // The copied IgnorePeak 'Yes' ticks the ignore-tip box, while the score is left empty and
        // the date is the clock's day.
        QVERIFY(panel->ignoreTipBox()->isChecked());
        QCOMPARE(panel->scoreBox()->text(), QString());
        QCOMPARE(panel->testDate(), QDate(2026, 5, 20));
        QCOMPARE(panel->testTime(), QTime(9, 31, 30));
    }

    // Three bad values are stored at once. Every box is allowed so that the start runs through and
    // the form-load boxes can be counted afterwards, and the good values stored beside them must
    // still be read.
    void brokenSettingsGiveOneBoxEachAndTheRestIsRead()
    {
        WorkFolder folder;
        FakeClock clock;
        createWorkingDatabase();
        QVERIFY(execOn(workDb(), {"UPDATE t_default_settings SET BrdNumber = 'abc', COMPortNum = 9, "
                                  "TopPosition = 99999, AutoSave = 7, DeviceModel = 'EDG520e'"}));
        ScriptedPrompter prompter;
        prompter.allowUnexpected();
        auto program = startProgram();
        const QStringList errors = formLoadErrors(prompter);
        // AutoSave (not a check-box value) in "setting defaults"; mintrav out of
        // the 16-bit range in "configuring ports". (A board number that is not a
        // number is the settings store's own box; its default is used.)
        QCOMPARE(errors, (QStringList{"Form Load error while setting defaults",
                                      "Form Load error while configuring ports"}));
        // The unreadable board number falls back to 1 while the COM port and model next to it are
        // read as stored.
        QCOMPARE(program->settings().boardNum, 1);
        QCOMPARE(program->settings().commPortNum, 9);
        QCOMPARE(program->settings().curDeviceModel, QStringLiteral("EDG520e"));
        // The language is still set to the first language despite the failures.
        QCOMPARE(program->settings().language, QStringLiteral("EN-English"));
        QVERIFY(program->mainWindow()->isVisible());
        program.reset();
        // Nothing stored was changed by the failures.
        QCOMPARE(valueOn(workDb(), "SELECT BrdNumber FROM t_default_settings").toString(), QStringLiteral("abc"));
        QCOMPARE(valueOn(workDb(), "SELECT TopPosition FROM t_default_settings").toInt(), 99999);
    }

    // DefaultChart '7' and GraphZeroLeft 5 each give one critical "Error entering default data"
    // box but no form-load box.
    void badDefaultDataGetsItsOwnBox()
    {
        WorkFolder folder;
        FakeClock clock;
        createWorkingDatabase();
        QVERIFY(execOn(workDb(), {"UPDATE t_default_settings SET DefaultChart = '7', GraphZeroLeft = 5, "
                                  "DeviceModel = 'EDG520e'"}));
        ScriptedPrompter prompter;
        prompter.allowUnexpected();
        auto program = startProgram();
        const QStringList boxes = boxesStartingWith(prompter, QStringLiteral("Error entering default data"));
        QCOMPARE(boxes.size(), 2);   // the chart position and the check box, each once
        for (const PromptRequest& r : prompter.shown()) {
            if (!r.text.startsWith(QStringLiteral("Error entering default data")))
                continue;
            // All such boxes carry the same text, icon and title whichever value caused them.
            QCOMPARE(r.text, QStringLiteral("Error entering default data.  Please check data and data types"));
            QCOMPARE(r.icon, PromptIcon::Critical);
            QCOMPARE(r.title, QStringLiteral("Error Entering Default Data"));
        }
        QVERIFY(formLoadErrors(prompter).isEmpty());
        // The statements after the failing ones still ran.
        QCOMPARE(program->settings().defaultDevice, QStringLiteral("EDG520e"));
        // The EDG520e's stroke of 300, set after the failing statements, shows that they still
        // ran.
        QCOMPARE(program->controller().linkConfig().strokeLength, std::int16_t(300));
        // The chart tab is 2, not the stored '7'.
        QCOMPARE(program->settings().defaultChartTab, std::int16_t(2));
        QVERIFY(program->mainWindow()->isVisible());
    }

    // autoUpload and ask are stored, result is what the scripted start returns, and argument is
    // what the utility must be given: "-yes" when asking first, "-no" otherwise.
    void dashboardUtility_data()
    {
        QTest::addColumn<int>("autoUpload");
        QTest::addColumn<int>("ask");
        QTest::addColumn<bool>("starts");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("argument");
        QTest::newRow("asks first") << 1 << 1 << true << true << "-yes";
        QTest::newRow("uploads at once") << 1 << 0 << true << true << "-no";
        // The same settings as the row above, but the start reports failure, so only the status
        // line differs.
        QTest::newRow("not found") << 1 << 0 << true << false << "-no";
        QTest::newRow("upload off") << 0 << 1 << false << true << "";
    }
    // The scripted start appends the program path and then its arguments to started, so two
    // entries mean a path and one argument. Asking first adds no box in the program, since the
    // prompter must stay clean; it only changes the argument.
    void dashboardUtility()
    {
        QFETCH(int, autoUpload);
        QFETCH(int, ask);
        QFETCH(bool, starts);
        QFETCH(bool, result);
        QFETCH(QString, argument);
        WorkFolder folder;
        FakeClock clock;
        createWorkingDatabase();
        QVERIFY(execOn(workDb(), {QStringLiteral("UPDATE t_default_settings SET AutoUploadData = %1, "
                                             "AskBeforeUploading = %2").arg(autoUpload).arg(ask)}));
        ScriptedPrompter prompter;
        QStringList started;
        Program::Options o;
        ScriptedParts::Calls calls;
        calls.startProgram = [&](const QString& program, const QStringList& args) {
            started << program << args;
            return result;
        };
        o.makeParts = scriptedParts(calls);
        auto program = startProgram(std::move(o));
        QVERIFY2(prompter.clean(), qPrintable(prompter.texts().join('\n') + prompter.unexpected().join('\n')));
        if (!starts) {
            QVERIFY(started.isEmpty());
            return;
        }
        QCOMPARE(started.size(), 2);
        // The utility is looked for beside the program's own executable, not in the working
        // folder.
        QCOMPARE(started[0], QDir(QCoreApplication::applicationDirPath()).filePath("EDGTestDataExportUtility.exe"));
        QCOMPARE(started[1], argument);
        // A failed start is reported on the status line, with a leading space, instead of in a
        // box.
        QCOMPARE(program->mainWindow()->statusLine()->text(),
                 result ? QStringLiteral("Ready...") : QStringLiteral(" Dashboard export utility not found"));
    }

    // Three kinds of bad target for the path file: an absolute path to nothing, a file in the work
    // folder that is not a database, and an empty file in the work folder.
    void missingDatabaseGivesTheStoreBoxesAndEndsAtOnce_data()
    {
        QTest::addColumn<QByteArray>("target");   // what the path file points at
        QTest::addColumn<QByteArray>("content");  // the target's content ("" = no file)
        QTest::newRow("nowhere") << QByteArray("/nonexistent/folder/knifedata.tlv") << QByteArray();
        QTest::newRow("not a database") << QByteArray("notes.tlv") << QByteArray("These are my notes.\n");
        QTest::newRow("empty file") << QByteArray("empty.tlv") << QByteArray();
    }
    // The two store boxes are answered OK and then No, which must call immediateExit once, leave
    // the window hidden, and alter or create no file.
    void missingDatabaseGivesTheStoreBoxesAndEndsAtOnce()
    {
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, content);
        WorkFolder folder;
        FakeClock clock;
        QString path = QString::fromUtf8(target);
        // Relative targets are written into the work folder with the row's content; the absolute
        // one is left missing.
        if (!path.startsWith('/')) {
            path = folder.file(path);
            QVERIFY(writeFile(path, content));
        }
        const QByteArray pathFile = "DatabasePath=" + path.toUtf8() + "\r\n";
        QVERIFY(writeFile(folder.file("config.dat"), pathFile));

        ScriptedPrompter prompter;
        prompter.expect(PromptAnswer::Ok, QStringLiteral("Error opening database.  Please ensure that the correct database path is available."));
        prompter.expect(PromptAnswer::No, QStringLiteral("Do you want to find an alternative file now?"));
        int exits = 0;
        Program::Options o;
        o.immediateExit = [&] { ++exits; };
        auto program = startProgram(std::move(o));
        QVERIFY2(prompter.clean(), qPrintable(prompter.texts().join('\n') + prompter.unexpected().join('\n')));
        QCOMPARE(exits, 1);
        QVERIFY(program->exitedAtOnce());
        QVERIFY(!program->mainWindow()->isVisible());
        // Nothing was replaced or created.
        QCOMPARE(fileBytes(folder.file("config.dat")), pathFile);
        // A null content is the "nowhere" row, whose file is skipped because it does not exist,
        // and the "empty file" row, whose file exists and must still be empty.
        if (!content.isNull() || QFile::exists(path))
            QCOMPARE(fileBytes(path), content);
        // No default database is made in place of the missing one.
        QVERIFY(!QFile::exists(folder.file("knifedata.tlv")));
    }

    // Answering Yes to the alternative-file question calls browseDatabase once and ends the
    // program without the immediate exit, which tells this path from the No answer.
    void alternativeFileChosenEndsTheProgramForARestart()
    {
        WorkFolder folder;
        FakeClock clock;
        QVERIFY(writeFile(folder.file("config.dat"), "DatabasePath=/nonexistent/x.tlv\r\n"));
        ScriptedPrompter prompter;
        prompter.expect(PromptAnswer::Ok, QStringLiteral("Error opening database."));
        prompter.expect(PromptAnswer::Yes, QStringLiteral("Do you want to find an alternative file now?"));
        int browsed = 0;
        Program::Options o;
        o.browseDatabase = [&] { ++browsed; };
        auto program = startProgram(std::move(o));
        QVERIFY2(prompter.clean(), qPrintable(prompter.texts().join('\n') + prompter.unexpected().join('\n')));
        QCOMPARE(browsed, 1);
        QVERIFY(program->ended());
        QVERIFY(!program->exitedAtOnce());
        QVERIFY(!program->mainWindow()->isVisible());
    }

    // The path file holds bytes that are not text and only a lower-case key. The start must go on
    // silently with the default database, still holding its one row, and rewrite the path file to
    // the default path.
    void junkPathFileFallsBackToTheDefaultDatabase()
    {
        WorkFolder folder;
        FakeClock clock;
        createWorkingDatabase();
        QVERIFY(execOn(workDb(), {"INSERT INTO t_KnifeTests (TestRef) VALUES ('Sharpness')"}));
        // The explicit length keeps the leading null byte from ending the literal.
        QVERIFY(writeFile(folder.file("config.dat"),
                          QByteArray("\x00\xff\xfe junk\r\ndatabasepath=/elsewhere/x.tlv\r\n\x01\x02", 41)));
        ScriptedPrompter prompter;
        auto program = startProgram();
        QVERIFY2(prompter.clean(), qPrintable(prompter.texts().join('\n') + prompter.unexpected().join('\n')));
        QVERIFY(program->mainWindow()->isVisible());
        QCOMPARE(fileBytes(folder.file("config.dat")),
                 QByteArray("DatabasePath=") + folder.file("knifedata.tlv").toUtf8() + "\r\n");
        program.reset();
        QCOMPARE(valueOn(workDb(), "SELECT count(*) FROM t_KnifeTests").toInt(), 1);
    }

    // The switch is matched as a case-sensitive substring: it is found inside "x-disable_miny",
    // not in "-DISABLE_MIN", and shell characters in the command line are taken as plain text.
    void minimizeSwitch_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<bool>("removed");
        QTest::newRow("switch") << "-disable_min" << true;
        QTest::newRow("inside a word") << "x-disable_miny" << true;
        QTest::newRow("none") << "" << false;
        QTest::newRow("other case") << "-DISABLE_MIN" << false;
        QTest::newRow("garbage") << QString::fromUtf8("--weird \xc3\xa9 ;|& $(x) \"'") << false;
    }
    // With the switch, the minimize hint is cleared while the close hint stays, and the border's
    // minimize button is hidden too.
    void minimizeSwitch()
    {
        QFETCH(QString, commandLine);
        QFETCH(bool, removed);
        WorkFolder folder;
        FakeClock clock;
        ScriptedPrompter prompter;
        Program::Options o;
        o.commandLine = commandLine;
        auto program = startProgram(std::move(o));
        QVERIFY2(prompter.clean(), qPrintable(prompter.unexpected().join('\n')));
        MainWindow* w = program->mainWindow();
        QVERIFY(w->isVisible());
        QCOMPARE(minimizeRemoved(w), removed);
        QCOMPARE(bool(w->windowFlags() & Qt::WindowMinimizeButtonHint), !removed);
        QVERIFY(w->windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(w->borderHost()->border().minButton(), !removed);

        // A minimize that reaches the window anyway is undone when the switch is on.
        w->setWindowState(Qt::WindowMinimized);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // The state is checked only when the switch is on; without it the window may stay
        // minimized.
        if (removed)
            QVERIFY(!(w->windowState() & Qt::WindowMinimized));
    }

    // With the main window visible, closing a secondary window only hides it and keeps the same
    // object registered. Once the main window is hidden, closing the last visible window ends the
    // program and emits finished once.
    void hideOrEndRule()
    {
        WorkFolder folder;
        FakeClock clock;
        ScriptedPrompter prompter;
        auto program = startProgram();
        QSignalSpy finished(program.get(), &Program::finished);
        MainWindow* w = program->mainWindow();

        // With the main window visible, closing a secondary window hides it.
        for (const QString& name : kSecondaryWindows) {
            QWidget* s = w->secondaryWindow(name);
            s->show();
            // The close may be refused, returning false, as long as the window ends up hidden.
            QVERIFY(s->close() == false || !s->isVisible());
            QVERIFY2(!s->isVisible(), qPrintable(name));
            QVERIFY(w->isVisible());
            QCOMPARE(w->secondaryWindow(name), s);   // still there
        }
        QCOMPARE(finished.count(), 0);

        // Two secondary windows shown, main window hidden: the first close hides,
        // the last visible window's close ends the program.
        QWidget* about = w->secondaryWindow(QStringLiteral("frmAbout"));
        QWidget* options = w->secondaryWindow(QStringLiteral("frmOptions"));
        about->show();
        options->show();
        w->hide();
        // Options is closed while About is still visible, so it is only hidden.
        options->close();
        QVERIFY(!options->isVisible());
        QCOMPARE(finished.count(), 0);
        about->close();
        QCOMPARE(finished.count(), 1);
        QVERIFY(program->ended());
        QVERIFY(!about->isVisible());
        QVERIFY2(prompter.clean(), qPrintable(prompter.unexpected().join('\n')));
    }

    // EDG410 is chosen because its close asks for manual mode. saveColumnPositions throws on
    // purpose, yet the close must go on: one save attempt, one finished signal, and every window
    // hidden.
    void closingTheMainWindowEndsTheProgram()
    {
        WorkFolder folder;
        FakeClock clock;
        createWorkingDatabase();
        QVERIFY(execOn(workDb(), {"UPDATE t_default_settings SET DeviceModel = 'EDG410'"}));
        ScriptedPrompter prompter;
        prompter.allowUnexpected();
        int saved = 0;
        Program::Options o;
        ScriptedParts::Calls calls;
        calls.saveColumnPositions = [&] { ++saved; throw std::runtime_error("skipped"); };
        o.makeParts = scriptedParts(calls);
        auto program = startProgram(std::move(o));
        QSignalSpy finished(program.get(), &Program::finished);
        MainWindow* w = program->mainWindow();
        w->secondaryWindow(QStringLiteral("frmOptions"))->show();
        // Boxes of the start are dropped so that only the close's box is checked.
        prompter.clear();
        prompter.expect(PromptAnswer::Ok, QStringLiteral("Please ensure the EDG410 is in MANUAL mode prior to clicking OK."));
        QVERIFY(w->close());
        QVERIFY2(prompter.clean(), qPrintable(prompter.texts().join('\n') + prompter.unexpected().join('\n')));
        QCOMPARE(saved, 1);
        QCOMPARE(finished.count(), 1);
        QVERIFY(!w->isVisible());
        for (QWidget* s : w->secondaryWindows())
            QVERIFY2(!s->isVisible(), qPrintable(s->objectName()));
    }

    // The language hook asks the store host to quit in the middle of loading; the headers hook,
    // next in the sequence, must not run, and the program ends without showing its window.
    void quitRequestedByTheStoreDuringStartUpEndsAfterLoading()
    {
        WorkFolder folder;
        FakeClock clock;
        ScriptedPrompter prompter;
        QStringList order;
        Program* running = nullptr;
        Program::Options o;
        ScriptedParts::Calls calls;
        calls.applyLanguage = [&] {
            order << "language";
            running->storeHost().requestQuit();
        };
        calls.updateTestListHeaders = [&] { order << "headers"; };
        o.makeParts = scriptedParts(calls);
        auto program = std::make_unique<Program>(testing::testOptions(std::move(o)));
        // running must be set before start because the language hook uses it during start.
        running = program.get();
        program->start();
        QCOMPARE(order, QStringList{"language"});   // nothing more was loaded
        QVERIFY(program->ended());
        QVERIFY(!program->mainWindow()->isVisible());
    }

    // createBaseDatabase makes an older database. The start upgrades it behind the splash, tells
    // the user to restart, and ends before the language or anything later is loaded.
    void olderDatabaseIsUpgradedWithTheSplashAndTheProgramEnds()
    {
        WorkFolder folder;
        FakeClock clock;
        QString error;
        QVERIFY2(createBaseDatabase(workDb(), &error), qPrintable(error));
        // The person stored with two trailing blanks is read back from t_person as "Ann" after the
        // upgrade.
        QVERIFY(execOn(workDb(), {"INSERT INTO t_KnifeTests (TestRef, PersonID) VALUES ('Sharpness', 'Ann  ')"}));
        ScriptedPrompter prompter;
        prompter.expect(PromptAnswer::Ok, QStringLiteral("Database updated.  Please restart program to apply changes."));
        QStringList later;
        Program::Options o;
        ScriptedParts::Calls calls;
        calls.applyLanguage = [&] { later << "language"; };
        calls.saveColumnPositions = [&] { later << "column order saved"; };
        o.makeParts = scriptedParts(calls);
        auto program = startProgram(std::move(o));
        QVERIFY2(prompter.clean(), qPrintable(prompter.texts().join('\n') + prompter.unexpected().join('\n')));
        QCOMPARE(prompter.lastBox().title, QStringLiteral("Database Updated"));
        SplashWindow* s = program->mainWindow()->splash();
        QCOMPARE(s->statusText(), QStringLiteral("Updating... Step 11"));
        // 12 / 13 is about 0.9231, compared within 1e-4.
        QVERIFY(qAbs(s->progressFraction() - 12.0 / 13.0) < 1e-4);
        QVERIFY(!s->isVisible());
        // The upgrade's waits go through the fake clock, which records them instead of sleeping.
        QVERIFY(clock.totalPaused() >= 13);
        // The program ends for the restart: nothing after the check was loaded.
        QVERIFY(program->ended());
        QVERIFY(later.isEmpty());
        QVERIFY(!program->mainWindow()->isVisible());
        program.reset();
        // The upgrade marks the database with the running program's version, so the next start
        // below opens it normally.
        QCOMPARE(valueOn(workDb(), "SELECT UpdatedByVersion FROM t_default_settings").toString(), programVersion());
        QCOMPARE(valueOn(workDb(), "SELECT person_value FROM t_person").toString(), QStringLiteral("Ann"));

        // The next start finds the database current and opens normally.
        ScriptedPrompter again;
        auto second = startProgram();
        QVERIFY2(again.clean(), qPrintable(again.texts().join('\n') + again.unexpected().join('\n')));
        QVERIFY(second->mainWindow()->isVisible());
    }

    // A quit asked from inside the running program is deferred: right after the request the window
    // is still visible and finished has not been emitted.
    void quitRequestedWhileRunningClosesAfterTheCurrentEvent()
    {
        WorkFolder folder;
        FakeClock clock;
        ScriptedPrompter prompter;
        auto program = startProgram();
        QSignalSpy finished(program.get(), &Program::finished);
        program->storeHost().requestQuit();
        QVERIFY(program->mainWindow()->isVisible());   // not inside the running event
        QCOMPARE(finished.count(), 0);
        // QTRY_COMPARE runs events until finished has been emitted once, within its default
        // timeout.
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(!program->mainWindow()->isVisible());
    }

    // The store host's splash calls drive the main window's splash directly. The step number
    // appears in the status text, while the "fields" argument does not.
    void splashHooksDriveTheSplashWindow()
    {
        WorkFolder folder;
        FakeClock clock;
        ScriptedPrompter prompter;
        auto program = startProgram();
        StoreHost& host = program->storeHost();
        host.showSplash();
        SplashWindow* s = program->mainWindow()->splash();
        QVERIFY(s->isVisible());
        host.updateSplashProgress(QStringLiteral("fields"), 11);
        QCOMPARE(s->statusText(), QStringLiteral("Updating... Step 11"));
        host.hideSplash();
        QVERIFY(!s->isVisible());
    }
};

// Makes the application object and runs every private slot of the test class in turn.
QTEST_MAIN(StartupTest)
#include "startup_qtest.moc"
