// The settings window in the program: made at start-up with its password
// windows, opened locked from the Tools menu, reached by the tester link's
// hooks, switching the main window's list-editing links and acquisition timer,
// and starting outside programs in the working folder.

#include "instrument/board/board_run.h"
#include "fake_clock.h"
#include "shell_fixture.h"

#include "instrument/run/run_controller.h"
#include "settings/settings_host.h"
#include "settings/settings_window.h"
#include "shell/main_window.h"
#include "shell/shell_parts.h"
#include "shell/program.h"
#include "store/settings_model.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace talvo;
using namespace talvo::testing;

namespace {

// The program's second start, on the database the first one made.
struct Started : StartedProgram {
    // The base constructor has already started one program with every box allowed, which made the
    // work folder's database; ending it, then restricting the prompter before starting again,
    // makes any unscripted box of this second start count against prompter.clean(). Swapping
    // onlyScriptedBoxes and start would let the second start's boxes pass unnoticed.
    Started()
    {
        end();
        onlyScriptedBoxes();
        start();
    }
    // Looks the window up by object name on the current main window at each call, so it follows a
    // restart; qobject_cast yields null when that window is missing or is not a SettingsWindow,
    // which is why the tests check the pointer before use.
    SettingsWindow* settings() const
    {
        return qobject_cast<SettingsWindow*>(window()->secondaryWindow(QStringLiteral("frmOptions")));
    }
};

} // namespace

class SettingsPartTest : public QObject {
    Q_OBJECT

private slots:
    // The password windows are registered with the main window under their own names and are the
    // very objects the settings window hands out, so either lookup reaches the same window; all of
    // it is made at start-up without showing the settings.
    void settingsAndPasswordWindowsAreMadeAtStartUp()
    {
        Started s;
        QVERIFY(s.prompter.clean());
        SettingsWindow* options = s.settings();
        QVERIFY(options);
        QCOMPARE(s.window()->secondaryWindow(QStringLiteral("frm_EnterPassword")), options->enterPasswordWindow());
        QCOMPARE(s.window()->secondaryWindow(QStringLiteral("frm_changepassword")), options->changePasswordWindow());
        QVERIFY(!options->isVisible());
    }

    // The company box is the lock indicator: disabled while locked, enabled once the entered
    // password is accepted through the OK button.
    void toolsMenuShowsTheSettingsLocked()
    {
        Started s;
        SettingsWindow* options = s.settings();
        QAction* settings = s.window()->findChild<QAction*>(QStringLiteral("mnu_settings"));
        QAction* hidden = s.window()->findChild<QAction*>(QStringLiteral("mnu_options"));
        QVERIFY(settings && hidden);
        settings->trigger();
        QVERIFY(options->isVisible());
        auto* company = options->findChild<QLineEdit*>(QStringLiteral("tb_Company"));
        QVERIFY(!company->isEnabled());

        // The password is typed and confirmed through the password window's own box and button, as
        // an operator would.
        options->enterPasswordWindow()->passwordBox()->setText(QStringLiteral("Kel7o"));
        options->enterPasswordWindow()->okButton()->click();
        QVERIFY(company->isEnabled());
        options->hide();
        hidden->trigger();   // "Options" keeps the lock state
        QVERIFY(company->isEnabled());
        options->hide();
        settings->trigger();   // "Settings" locks first
        // Re-locking clears the program-wide adminUnlocked flag as well as the window's boxes.
        QVERIFY(!s.program().settings().adminUnlocked);
        QVERIFY(!company->isEnabled());
        QVERIFY2(s.prompter.clean(), qPrintable(s.prompter.unexpected().join('\n')));
    }

    // Each change arrives from outside the window, through the settings model's setters or the run
    // controller's signals, and the window is expected to follow at once without being shown.
    void testerLinkSignalsReachTheWindow()
    {
        Started s;
        SettingsWindow* options = s.settings();
        RunController& c = s.program().controller();
        // The port found and the grip-tester mode come through the settings.
        s.program().settings().setCommPortText(QStringLiteral("9"));
        QCOMPARE(options->findChild<QLineEdit*>(QStringLiteral("tb_commportnum"))->text(), QStringLiteral("9"));
        emit c.findCommPortCaptionChanged(QStringLiteral("Stop Search"));
        QCOMPARE(options->findChild<QPushButton*>(QStringLiteral("cb_findCommPort"))->text(), QStringLiteral("Stop Search"));
        // Board link controls hide the find-port button; Serial controls show it again, so the two
        // emits check both directions.
        emit c.linkControlsChanged(LinkControls::Board);
        QVERIFY(options->findChild<QPushButton*>(QStringLiteral("cb_findCommPort"))->isHidden());
        emit c.linkControlsChanged(LinkControls::Serial);
        QVERIFY(!options->findChild<QPushButton*>(QStringLiteral("cb_findCommPort"))->isHidden());
        s.program().settings().setGripTester(true);
        QVERIFY(options->findChild<QCheckBox*>(QStringLiteral("chk_griptester"))->isChecked());
    }

    // The DeviceModel change is written through execOn's separate connection, behind the program's
    // back; only reading the setting through the store brings it into the program, so the window
    // must react to a read and not only to its own edits.
    void aSettingTheStoreReadsBackShowsInTheWindow()
    {
        Started s;
        auto* grip = s.settings()->findChild<QCheckBox*>(QStringLiteral("chk_griptester"));
        QVERIFY(grip && !grip->isChecked());
        QString error;
        QVERIFY2(execOn(workDb(), {QStringLiteral("UPDATE t_default_settings SET DeviceModel = 'GRV-62'")}, &error),
                 qPrintable(error));
        // The grip tester's model read back ticks the window's box, with its handling.
        QCOMPARE(s.program().store().settings().getDefaultSetting(QStringLiteral("devicemodel")),
                 QStringLiteral("GRV-62"));
        QVERIFY(grip->isChecked());
        // Ticking the box through the read also enables the grip-test duration box and sets the
        // program's gripTester flag.
        QVERIFY(s.settings()->findChild<QLineEdit*>(QStringLiteral("tb_griptestduration"))->isEnabled());
        QVERIFY(s.program().settings().gripTester);
        QVERIFY2(s.prompter.clean(), qPrintable(s.prompter.unexpected().join('\n')));
    }

    // The links are labels made here under the client area with the names listEditLinkNames gives;
    // the window's two switches and the parts' disableListEdit all reach them, which shows both
    // paths find the links by those names.
    void listEditingSwitchesTheMainWindowsLinks()
    {
        Started s;
        QList<QLabel*> links;
        for (const QString& name : listEditLinkNames()) {
            auto* l = new QLabel(name, s.window()->clientArea());
            l->setObjectName(name);
            links << l;
        }
        s.settings()->disableListEdit();
        for (QLabel* l : links) QVERIFY2(!l->isEnabled(), qPrintable(l->objectName()));
        s.settings()->enableListEdit();
        for (QLabel* l : links) QVERIFY2(l->isEnabled(), qPrintable(l->objectName()));
        s.program().parts().disableListEdit();
        for (QLabel* l : links) QVERIFY2(!l->isEnabled(), qPrintable(l->objectName()));
    }

    // The interval starts at 20 so a change is visible. A rate of 3 gives 1000 / 3 = 333 ms after
    // truncation; a rate of 0 is not taken and the 333 stays, with no division by zero.
    void sampleRateSetsTheAcquisitionTimer()
    {
        Started s;
        BoardRun& run = s.program().controller().boardRun();
        run.setAcquisitionInterval(20);
        // A rate is taken when the operator has finished typing it (Enter here).
        auto* rate = s.settings()->findChild<QLineEdit*>(QStringLiteral("tb_samplefreq"));
        rate->setText(QStringLiteral("3"));
        emit rate->returnPressed();
        QCOMPARE(run.acquisitionIntervalMs(), 333);
        rate->setText(QStringLiteral("0"));
        emit rate->returnPressed();
        QCOMPARE(run.acquisitionIntervalMs(), 333);
    }

    // Unlocking first makes the model combo editable; the prompter is cleared and allowed to
    // record any box, so the loop can check afterwards that none of them said the feature was not
    // available.
    void f9StartsTheSettingsLoadWithTheIdentification()
    {
        Started s;
        SettingsWindow* options = s.settings();
        options->show();
        options->enterPasswordWindow()->passwordBox()->setText(QStringLiteral("Kel7o"));
        options->enterPasswordWindow()->okButton()->click();
        auto* models = options->findChild<QComboBox*>(QStringLiteral("Cbx_defaultdevice"));
        models->setEditText(QStringLiteral("EDG520e"));
        s.prompter.clear();
        s.prompter.allowUnexpected();
        QKeyEvent f9(QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier);
        // F9 is sent straight to the combo's line edit, where the operator would be typing the
        // model name.
        QCoreApplication::sendEvent(models->lineEdit(), &f9);
        // The tester is asked who it is; the settings follow its identification.
        QVERIFY(s.program().controller().flags().loadSettingsPending);
        QVERIFY(s.program().controller().flags().startAfterIdent);
        for (const QString& t : s.prompter.texts())
            QVERIFY2(!t.contains(QStringLiteral("not available")), qPrintable(t));
    }

    // Only the MRX model disables the new-test action; switching back to EDG520e and calling the
    // same parts method enables it again, so the method sets the state both ways.
    void mrxModelDisablesTheSharpnessMenu()
    {
        Started s;
        QAction* newTest = s.window()->findChild<QAction*>(QStringLiteral("mnu_new_test"));
        s.program().settings().defaultDevice = QStringLiteral("EDG-MRX520");
        s.program().parts().setTestSettingsEnablingForDevice();
        QVERIFY(!newTest->isEnabled());
        s.program().settings().defaultDevice = QStringLiteral("EDG520e");
        s.program().parts().setTestSettingsEnablingForDevice();
        QVERIFY(newTest->isEnabled());
    }

    // The marker lies in the current folder, which is the fixture's work folder. A bare name and a
    // path to a missing file are both refused; the script, given by full path, writes its working
    // folder and its arguments there.
    void outsideProgramsStartInTheWorkingFolder()
    {
        Started s;
        QTemporaryDir programs;
        const QString marker = QDir::current().filePath(QStringLiteral("started-in.txt"));
        const QString script = programs.filePath(QStringLiteral("tool"));
        QVERIFY(writeFile(script, "#!/bin/sh\npwd > started-in.txt\necho \"$@\" >> started-in.txt\n"));
        QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(!s.program().parts().startProgram(QStringLiteral("tool"), {}));                  // never by name alone
        QVERIFY(!s.program().parts().startProgram(programs.filePath(QStringLiteral("none")), {}));
        // "a b" stays one argument, so echo prints "-u a b" on one line.
        QVERIFY(s.program().parts().startProgram(script, {QStringLiteral("-u"), QStringLiteral("a b")}));
        // The program starts detached from the test; waitFor runs events for up to 4000 ms until
        // the script has written both of its lines.
        QVERIFY(waitFor([&] { return fileBytes(marker).count('\n') >= 2; }));
        QCOMPARE(fileBytes(marker), QDir::currentPath().toUtf8() + "\n-u a b\n");
    }
};

// Makes the application object and runs every private slot of the test class in turn.
QTEST_MAIN(SettingsPartTest)
#include "settings_part_qtest.moc"
