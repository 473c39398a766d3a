// Saving the test just run, on the program's own objects: the points are put
// in place as a finished run leaves them, and the program's save (what the
// Save button and the end of a run call) scores, shows and stores them. Each
// case looks at the stored row, the score box and the boxes shown.

#include "shell_fixture.h"
#include "run_button_changes.h"

#include "analysis/analysis.h"
#include "instrument/board/board_run.h"
#include "instrument/run/run_controller.h"
#include "settings/settings_window.h"
#include "shell/shell_instrument_host.h"
#include "shell/main_window.h"
#include "shell/new_test_screen.h"
#include "store/new_test_record.h"
#include "testinfo/new_test_page.h"
#include "testinfo/new_test_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace talvo;
using namespace talvo::testing;

namespace {

// A started program on a fresh database, its new-test screen filled in.
struct SaveBench {
    SaveBench()
    {
        program = startHidden(prompter, clock);
        SettingsModel& s = program->settings();
        s.curDeviceModel = QStringLiteral("EDG520e");
        s.defaultDevice = QStringLiteral("EDG520e");
        program->newTestScreen()->newTestClicked();
        NewTestPanel& p = panel();
        fillRequiredInfo(p);
    }
    NewTestPanel& panel() { return *program->mainWindow()->newTestPanel(); }
    RunController& controller() { return program->controller(); }

    // A run of the kind has captured these points, on screen and not saved yet.
    void holdTest(TestKind kind, const PointArray& points)
    {
        controller().setRunKind(kind);
        controller().beginCapture();
        program->analysis().rawPoints = points;
    }
    // The save of the test held; true when it was stored.
    bool save() { return program->controller().saveTestData(); }

    QString db() const { return folder.file(QStringLiteral("knifedata.tlv")); }
    QVariant value(const QString& sql) const { return valueOn(db(), sql); }
    QVariant lastRow(const QString& column) const
    {
        return value(QStringLiteral("SELECT %1 FROM t_KnifeTests ORDER BY TestID DESC LIMIT 1").arg(column));
    }
    int rows() const { return value(QStringLiteral("SELECT count(*) FROM t_KnifeTests")).toInt(); }
    int points() const { return value(QStringLiteral("SELECT count(*) FROM t_KnifeTestData")).toInt(); }
    QString unexpected() const { return prompter.unexpected().join('\n'); }
    SettingsWindow* settingsWindow() const
    {
        return qobject_cast<SettingsWindow*>(program->mainWindow()->secondaryWindow(QStringLiteral("frmOptions")));
    }
    // While the first box whose text holds words is on screen, the run's save
    // runs (a multi-test run or an automatic save goes on under a box); what
    // it returned, nullopt when no such box came.
    std::optional<bool>* saveUnderBox(const QString& words)
    {
        underBox.reset();
        prompter.onShow = [this, words] {
            if (underBox || !prompter.lastBox().text.contains(words)) return;
            underBox = false;   // a box of the save itself does not start it again
            underBox = save();
        };
        return &underBox;
    }
    std::optional<bool> underBox;

    WorkFolder folder;
    FakeClock clock{QDateTime(QDate(2026, 1, 15), QTime(10, 0, 0))};
    ScriptedPrompter prompter;
    std::unique_ptr<Program> program;
};

const QString kRetract = QStringLiteral("Test has been saved.  Would you like to retract the blade now?");

// The result of a sharpness stroke as the analysis gives it on its own, with
// the ignore-tip box ticked or not, for the score type ("Average": the knife
// score, "Peak": the highest clean force), to two decimals.
double resultOf(const PointArray& points, bool ignoreTipBox, const char* scoreType)
{
    return analysedAlone(points, TestKind::Sharpness, ignoreTipBox, [scoreType](CurveAnalysis& a, const AnalysisState&) {
        return storedTwoDecimals(a.calculateKnifeScore(nullptr, std::string(scoreType)));
    });
}

} // namespace

class TestSaveTest : public QObject {
    Q_OBJECT

private slots:
    // The settings window's roughness-tester, grip-tester and wear-mode boxes
    // turn the stored kind into "Roughness", "Grip" and "Wear" in that order:
    // the last ticked box decides.
    void storedKindFollowsTheLastTickedBox()
    {
        struct Case {
            bool rough, grip, wear;
            const char* ref;
        };
        const Case cases[] = {
            {false, false, false, "Sharpness"}, {true, false, false, "Roughness"}, {false, true, false, "Grip"},
            {false, false, true, "Wear"},       {true, true, false, "Grip"},       {false, true, true, "Wear"},
            {true, false, true, "Wear"},        {true, true, true, "Wear"},
        };
        SaveBench b;
        const PointArray stroke = asDumpPoints(makeSharpnessCurve(300));
        for (const Case& c : cases) {
            const QString name = QStringLiteral("rough %1 grip %2 wear %3").arg(c.rough).arg(c.grip).arg(c.wear);
            SettingsModel& s = b.program->settings();
            s.roughnessTester = c.rough;
            s.gripTester = c.grip;
            s.wearTestMode = c.wear;
            b.holdTest(TestKind::Sharpness, stroke);
            b.prompter.expect(PromptAnswer::No, kRetract);
            QVERIFY2(b.save(), qPrintable(name));
            QVERIFY2(b.prompter.clean(), qPrintable(name + b.unexpected()));
            QCOMPARE(b.lastRow(QStringLiteral("TestRef")).toString(), QString::fromLatin1(c.ref));
        }
    }

    // Ignore Tip is stored as "Yes" and takes the tip out of the knife score
    // both shown and stored. The stored score is always the knife score
    // ("Average"): with the score type "Peak" the score box shows the peak
    // force instead.
    void theStoredScoreIsTheKnifeScoreOfTheTipChoice()
    {
        SaveBench b;
        const PointArray stroke = asDumpPoints(makeSharpnessCurve(400, 3));
        const double withTip = resultOf(stroke, false, "Average");
        const double withoutTip = resultOf(stroke, true, "Average");
        const double peak = resultOf(stroke, false, "Peak");
        QVERIFY2(withTip != withoutTip, "the stroke's tip must weigh in its score");
        QVERIFY(peak != withTip && peak != withoutTip);
        struct Case {
            bool ignore;
            const char* scoreType;
            double shown, stored;
        };
        const Case cases[] = {
            {false, "Average", withTip, withTip},
            {true, "Average", withoutTip, withoutTip},
            {false, "Peak", peak, withTip},
            {true, "Peak", peak, withoutTip},
        };
        for (const Case& c : cases) {
            const QString name = QStringLiteral("ignore %1, %2: ").arg(c.ignore).arg(QLatin1String(c.scoreType));
            b.panel().ignoreTipBox()->setChecked(c.ignore);
            b.program->settings().curScoreType = QString::fromLatin1(c.scoreType);
            b.holdTest(TestKind::Sharpness, stroke);
            b.prompter.expect(PromptAnswer::No, kRetract);
            QVERIFY2(b.save(), qPrintable(name));
            QVERIFY2(b.prompter.clean(), qPrintable(name + b.unexpected()));
            QCOMPARE(b.lastRow(QStringLiteral("IgnorePeak")).toString(),
                     c.ignore ? QStringLiteral("Yes") : QStringLiteral("No"));
            QCOMPARE(b.lastRow(QStringLiteral("ScoreType")).toString(), QString::fromLatin1(c.scoreType));
            QCOMPARE(b.panel().scoreBox()->text().toDouble(), c.shown);
            QCOMPARE(b.lastRow(QStringLiteral("Score")).toDouble(), c.stored);
        }
    }

    // Fewer than two samples: nothing to score, nothing stored.
    void aDumpOfLessThanTwoPointsIsNotStored()
    {
        SaveBench b;
        for (const int n : {0, 1}) {
            std::vector<DataPoint> samples(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i) {
                samples[std::size_t(i)].distance = 1000.0f;
                samples[std::size_t(i)].force = 2500.0f;
            }
            b.prompter.clear();
            b.panel().scoreBox()->setText(QStringLiteral("0"));
            b.holdTest(TestKind::Sharpness, asDumpPoints(samples));
            b.prompter.expect(PromptAnswer::Ok, QStringLiteral("There is no test data to save!"));
            QVERIFY(!b.save());
            QVERIFY2(b.prompter.clean(), qPrintable(b.unexpected()));
            QCOMPARE(b.prompter.box(0).title, QStringLiteral("No Test Data"));
            QCOMPARE(b.prompter.box(0).icon, PromptIcon::Information);
            QCOMPARE(b.prompter.box(0).buttons, PromptButtons::Ok);
            QCOMPARE(b.rows(), 0);
            QCOMPARE(b.points(), 0);
            QCOMPARE(b.panel().scoreBox()->text(), QStringLiteral("0"));
            QVERIFY(!b.controller().flags().testSaved);
        }
    }

    // A roughness scan is scored by its mean score, which the score box
    // shows and the row keeps (as re-scoring gives it); it is stored with the
    // one-second confirmation and no retract question.
    void aRoughnessSaveShowsItsMeanScoreAndSaysSavedInAPopup()
    {
        SaveBench b;
        std::vector<DataPoint> scan = makeRoughnessScan();
        PointArray points(scan.begin(), scan.end());   // the scan fills from index 0
        const double mean = analysedAlone(points, TestKind::Roughness, false,
                                          [](CurveAnalysis& a, const AnalysisState&) { return a.averageScore(); });
        QVERIFY(mean > 0);

        b.holdTest(TestKind::Roughness, points);
        b.prompter.expectPopup(QStringLiteral("Test has been saved."));
        QVERIFY(b.save());
        QVERIFY2(b.prompter.clean(), qPrintable(b.unexpected()));
        QCOMPARE(b.prompter.popups().size(), 1);
        QCOMPARE(b.prompter.popups()[0].text, QStringLiteral("Test has been saved."));
        QCOMPARE(b.prompter.popups()[0].title, QStringLiteral("Save Successful"));
        QCOMPARE(b.prompter.popups()[0].seconds, 1.0);
        QCOMPARE(b.prompter.shown().size(), 1);   // the pop-up alone
        QCOMPARE(b.panel().scoreBox()->text(), QString::number(mean));
        QCOMPARE(b.lastRow(QStringLiteral("Score")).toDouble(), storedTwoDecimals(mean));
        QCOMPARE(b.lastRow(QStringLiteral("TestRef")).toString(), QStringLiteral("Roughness"));
        QCOMPARE(b.points(), 4999);   // index 0 is not stored
    }

    // The save switches the acquisition timer off: no live reading may
    // tick in while the test is scored and stored.
    void saveStopsTheLiveForce()
    {
        SaveBench b;
        BoardRun& run = b.controller().boardRun();
        MainWindow& w = *b.program->mainWindow();
        w.newTestPage()->preloadButton()->setEnabled(true);
        w.newTestPage()->preloadButton()->click();
        QVERIFY(run.acquisitionActive());
        b.holdTest(TestKind::Sharpness, asDumpPoints(makeSharpnessCurve(300)));
        bool tickingWhileAsked = true;
        b.prompter.expect(PromptAnswer::No, kRetract);
        onRunButtonChanges(b.controller(), [&](RunButton button, const RunButtonState& before,
                                               const RunButtonState& after) {
            if (button == RunButton::Save && after.caption != before.caption)
                tickingWhileAsked = run.acquisitionActive();
        });
        QVERIFY(b.save());
        QVERIFY2(b.prompter.clean(), qPrintable(b.unexpected()));
        QVERIFY(!tickingWhileAsked);
        QVERIFY(!run.acquisitionActive());
    }

    // A box shown while the settings are being written (here the store's own
    // message about a setting it could not write) lets the run go on. A save
    // made meanwhile is never reported stored when the settings' rollback
    // then takes it away: it is refused with a message, the test stays on
    // screen, and Save stores it once the box is gone.
    void aSaveUnderABoxOfAFailingApplyIsRefusedNotLost()
    {
        SaveBench b;
        SettingsWindow* options = b.settingsWindow();
        QVERIFY(options);
        QString error;
        QVERIFY2(execOn(b.db(), {QStringLiteral("CREATE TRIGGER fail_units BEFORE UPDATE OF DisplayUnits ON "
                                                "t_default_settings BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END")},
                        &error),
                 qPrintable(error));
        auto* units = options->findChild<QComboBox*>(QStringLiteral("cbx_DisplayUnits"));
        units->setCurrentIndex(units->currentIndex() == 0 ? 1 : 0);
        b.holdTest(TestKind::Sharpness, asDumpPoints(makeSharpnessCurve(300)));
        const std::optional<bool>* saved = b.saveUnderBox(QStringLiteral("field: DisplayUnits"));
        // The save's box comes first: it is shown while the store's box is open.
        b.prompter.expect(PromptAnswer::Ok, QStringLiteral("the test was not written"))
            .expect(PromptAnswer::Ok, QStringLiteral("field: DisplayUnits"))
            .expect(PromptAnswer::Ok, QStringLiteral("none of them have been changed"));
        QVERIFY(!options->apply());
        b.prompter.onShow = nullptr;
        QVERIFY(saved->has_value());
        QCOMPARE(b.rows(), **saved ? 1 : 0);   // what the run was told is what the file holds
        QVERIFY2(!**saved, "the save under the box was reported stored");
        QVERIFY2(b.prompter.clean(), qPrintable(b.unexpected()));
        QVERIFY(b.prompter.texts().join('\n').contains(QStringLiteral("still on screen and can be saved again")));
        QVERIFY(b.controller().flags().newTestData);

        b.prompter.clear();
        b.prompter.expect(PromptAnswer::No, kRetract);
        QVERIFY(b.save());
        QVERIFY2(b.prompter.clean(), qPrintable(b.unexpected()));
        QCOMPARE(b.rows(), 1);
        QCOMPARE(b.points(), 300);
    }

    // Apply asks the link's questions for a board model (a board that does not
    // answer here) after the settings are stored: a save made while one is
    // open is stored at once, and Apply keeps every setting.
    void applyAsksTheBoardQuestionsAfterTheSettingsAreStored()
    {
        SaveBench b;
        SettingsWindow* options = b.settingsWindow();
        QVERIFY(options);
        options->findChild<QComboBox*>(QStringLiteral("Cbx_defaultdevice"))->setEditText(QStringLiteral("GRV-62"));
        b.holdTest(TestKind::Sharpness, asDumpPoints(makeSharpnessCurve(300)));
        const std::optional<bool>* saved = b.saveUnderBox(QStringLiteral("Is the Board Number correct"));
        b.prompter.expect(PromptAnswer::No, kRetract)
            .expect(PromptAnswer::Yes, QStringLiteral("Is the Board Number correct for the PCMCIA Card?"))
            .expect(PromptAnswer::Ok, QStringLiteral("Error configuring ports."))
            .expect(PromptAnswer::Ok, QStringLiteral("Error updating and/or validating default device"));
        QVERIFY(options->apply());
        QVERIFY2(b.prompter.clean(), qPrintable(b.unexpected()));
        b.prompter.onShow = nullptr;
        QVERIFY2(saved->has_value(), qPrintable(b.prompter.texts().join('\n')));
        QVERIFY2(**saved, qPrintable(b.prompter.texts().join('\n')));
        QCOMPARE(b.rows(), 1);
        QCOMPARE(b.points(), 300);
        QCOMPARE(b.value(QStringLiteral("SELECT DeviceModel FROM t_default_settings")).toString(),
                 QStringLiteral("GRV-62"));
        QCOMPARE(b.program->settings().curDeviceModel, QStringLiteral("GRV-62"));
    }
};

QTEST_MAIN(TestSaveTest)
#include "run_save_qtest.moc"
