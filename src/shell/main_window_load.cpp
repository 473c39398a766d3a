// The main window's load sequence and its default data.

#include "main_window.h"

#include "common/numeric.h"
#include "analysis/points.h"
#include "instrument/link_config.h"
#include "instrument/run_flags.h"
#include "instrument/transitional.h"
#include "common/clock.h"
#include "common/prompts.h"
#include "shell/shell_globals.h"
#include "shell/splash_window.h"
#include "common/text_conversion.h"
#include "shell/window_style.h"
#include "store/database.h"
#include "store/path_file.h"
#include "store/pick_lists.h"
#include "store/schema.h"
#include "store/settings_model.h"
#include "store/settings_store.h"
#include "testinfo/new_test_panel.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <exception>
#include <functional>

namespace talvo {
namespace {

// In this file only the first entry is read, as the value written back when the stored "language"
// setting is empty.
const QString kLanguages[] = {QStringLiteral("EN-English"), QStringLiteral("FR-French"),
                              QStringLiteral("DE-German"), QStringLiteral("ES-Espanol"),
                              QStringLiteral("PR-Portuguese"), QStringLiteral("IT-Italian")};
// Chart names by their stored index 0 to 2; EnterDefaultData picks one from the "chart" setting,
// and an index of -1 leaves the default chart empty.
const QString kDefaultCharts[] = {QStringLiteral("Raw Data"), QStringLiteral("Clean Data"),
                                  QStringLiteral("Score")};

// Runs statements under a step name; a statement that fails is reported with
// the step's name and the next one runs.
class LoadSequence {
public:
    // The stop flag is held by reference, so a stop raised after the sequence is built (Form_Load
    // binds loadStopped_) makes every later run return without running its statement.
    LoadSequence(Feedback& fb, const bool& stopped) : fb_(fb), stopped_(stopped) {}
    // The name stays in force for every later run until the next call, and it is the text shown in
    // the error box of any statement that fails under it.
    void step(const QString& name) { step_ = name; }
    void run(const std::function<void()>& statement)
    {
        if (stopped_)
            return;
        // Any exception is caught, whatever its type, and reported as "Form Load error while "
        // plus the step name. The progress bar is reset, and the caller's next statement still
        // runs.
        try {
            statement();
        } catch (...) {
            msgBox(QStringLiteral("Form Load error while ") + step_);
            fb_.ResetProgressBar();
        }
    }

private:
    Feedback& fb_;
    const bool& stopped_;
    QString step_;
};

// A failing statement of EnterDefaultData gets its own box and the next runs.
void defaultDataStatement(const std::function<void()>& statement)
{
    // Unlike LoadSequence there is no stop flag and no step name: every failure shows the same
    // critical box, and the caller goes on with its next statement.
    try {
        statement();
    } catch (...) {
        msgBox(QStringLiteral("Error entering default data.  Please check data and data types"),
               PromptButtons::Ok, PromptIcon::Critical, QStringLiteral("Error Entering Default Data"));
    }
}

} // namespace

void frmMain::Form_Load(const QString& commandLine)
{
    // Every statement below goes through seq, so once loadStopped_ is set the remaining statements
    // are skipped, while the plain assignments to StartupInProgress still run.
    LoadSequence seq(*this, loadStopped_);
    ShellGlobals& g = globals_;
    SettingsModel& m = settings_;

    // The path file read and the database opened and closed once (steps 1 and 4).
    const auto readPathAndTestOpen = [&seq] {
        // The step name is set inside the lambda, so a failure on the second call (step 4) is
        // again reported as "obtaining database path".
        seq.step(QStringLiteral("obtaining database path"));
        seq.run([] {
            // A false return is turned into an exception so that the box names the step; the open
            // and close below still run, because each statement stands alone.
            if (!ReadConfigFile())
                throw std::runtime_error("path file");
        });
        seq.run([] { OpenDBaseConnection(); });
        seq.run([] { CloseDBaseConnection(); });
    };

    // 1. The database path, and the database opened once.
    g.StartupInProgress = true;
    readPathAndTestOpen();

    // 2. The secondary windows, hidden; each one on its own, so that a window
    // that cannot be made does not keep the others from being made.
    createSecondaryWindows([&seq](const std::function<void()>& make) { seq.run(make); });

    // 3. The minimize switch.
    seq.run([this, &commandLine] {
        // Without the command-line switch nothing changes. A missing window-style host is raised
        // as an error, and since no new step was named it is reported as "Form Load error while
        // obtaining database path".
        if (!commandLineDisablesMinimize(commandLine))
            return;
        if (!borderHost_)
            throw std::runtime_error("no window-style host");
        borderHost_->ShowMinimizeButton(false);
    });

    // 4. The path once more.
    readPathAndTestOpen();

    // 5. Schema check and null repair.
    seq.step(QStringLiteral("performing database checks"));
    // The schema check and the null repair are separate statements, so a failed check still lets
    // the repair of t_KnifeTests run.
    seq.run([] { UpdateDatabase(true); });
    seq.run([] { RemoveNullValues(QStringLiteral("t_KnifeTests")); });

    // 6. Pick lists.
    seq.step(QStringLiteral("performing initial list update"));
    seq.run([] { RefreshListTables(); });
    // The pick lists are refreshed first and then bound; when there is no new-test panel the
    // binding is skipped without an error box.
    seq.run([this] {
        if (newTestPanel_)
            newTestPanel_->bindPickLists();
    });

    // 7. Settings into the settings model and the globals.
    seq.step(QStringLiteral("setting defaults"));
    // Each setting is read in its own statement, so an unreadable value leaves the earlier ones
    // set and the later ones still read.
    seq.run([&] { m.curDeviceModel = GetDefaultSetting(QStringLiteral("devicemodel")); });
    seq.run([&] { m.boardNum = textToInt16(GetDefaultSetting(QStringLiteral("BoardNum"))); });
    seq.run([&] { m.commPortNum = textToInt16(GetDefaultSetting(QStringLiteral("commport"))); });
    // The test type starts as "Sharpness"; step 11 may change it to "Roughness" from the model
    // table.
    seq.run([&] { m.curTestType = QStringLiteral("Sharpness"); });
    seq.run([&] {
        g.AcceptRejectFlag = GetDefaultSetting(QStringLiteral("AcceptRejectMode"));
        // The flag is kept twice: as text in the globals and as a checkbox value in the settings
        // model.
        m.acceptRejectMode = textToCheckBox(g.AcceptRejectFlag);
    });
    seq.run([&] { m.autoSave = textToCheckBox(GetDefaultSetting(QStringLiteral("AutoSave"))); });
    seq.run([&] { m.displayUnits = GetDefaultSetting(QStringLiteral("DisplayUnits")); });
    seq.run([&] { m.autoUploadData = textToCheckBox(GetDefaultSetting(QStringLiteral("AutoUploadData"))); });
    seq.run([&] {
        m.askBeforeUploading = textToCheckBox(GetDefaultSetting(QStringLiteral("AskBeforeUploading")));
    });
    seq.run([&] { m.showMinMaxScore = textToCheckBox(GetDefaultSetting(QStringLiteral("ShowMinMaxScore"))); });
    seq.run([&] {
        m.enableEditLists = textToCheckBox(GetDefaultSetting(QStringLiteral("EnableEditLists")));
        // When list editing is off, the disable hook is called; when it is on, nothing is switched
        // back on here.
        if (!m.enableEditLists)
            callHook(hooks_.disableListEdit);
    });
    seq.run([&] { m.gripTestDuration = GetDefaultSetting(QStringLiteral("TestDuration")); });
    seq.run([&] { m.sampleFreq = GetDefaultSetting(QStringLiteral("SampleRate")); });
    seq.run([&] {
        m.curScoreType = GetDefaultSetting(QStringLiteral("ScoreType"));
        // An empty score type falls back to "Average", and scoreType always ends equal to
        // curScoreType.
        if (m.curScoreType.isEmpty())
            m.curScoreType = QStringLiteral("Average");
        m.scoreType = m.curScoreType;
    });
    seq.run([&] {
        g.AcceptLimit = textToSingle(GetDefaultSetting(QStringLiteral("AcceptLimitHigh")));
        // The label is the translated caption, " = ", the limit formatted by formatFixed with 2
        // places, and "kg.".
        m.acceptabilityLimitHighLabel = translated(QStringLiteral("Lvar_acceptlimit_high_label"))
                                      + QStringLiteral(" = ")
                                      + QString::fromStdString(formatFixed(g.AcceptLimit, 2))
                                      + QStringLiteral("kg.");
        m.acceptabilityLimit = singleToText(g.AcceptLimit);
    });
    seq.run([this] {
        if (newTestPanel_)
            newTestPanel_->applyCustomLabels();
    });
    seq.run([&] {
        m.language = GetDefaultSetting(QStringLiteral("language"));
        // On an empty setting the first language is taken and stored at once, so later loads and
        // EnterDefaultData read a value.
        if (m.language.isEmpty()) {
            m.language = kLanguages[0];
            SaveDefaultSetting(QStringLiteral("language"));
        }
    });
    seq.run([this] {
        const QDateTime now = clock().now();
        DT_exportStop_->setDateTime(now);
        // The export range ends now and starts 60 days earlier; both ends come from a single clock
        // reading.
        DT_exportStart_->setDateTime(now.addDays(-60));
    });

    // 8. Language and the tooltips that follow the labels.
    seq.step(QStringLiteral("setting language"));
    // The language is applied before the tooltips are set, because the tooltips follow the labels
    // that the language sets.
    seq.run([this] { callHook(hooks_.ApplyLanguage); });
    seq.run([this] {
        if (newTestPanel_)
            newTestPanel_->SetInfoFieldTooltips(this);
    });

    // 9. Results list headers, column order and the legend.
    seq.step(QStringLiteral("setting list header and legend options"));
    seq.run([this] { callHook(hooks_.update_testlist_headers); });
    // Headers are set before the column positions, which are placed on those headers.
    seq.run([this] { callHook(hooks_.SetColumnPositions); });
    seq.run([&] {
        m.customLegend = GetDefaultSetting(QStringLiteral("customlegend"));
        if (m.customLegend.isEmpty()) {
            // Without a choices hook the only choice is "Test ID"; when the hook returns an empty
            // list, value(0) yields an empty legend, which is still saved.
            const QStringList choices = hooks_.customLegendChoices ? hooks_.customLegendChoices()
                                                                   : QStringList{QStringLiteral("Test ID")};
            m.customLegend = choices.value(0);
            SaveDefaultSetting(QStringLiteral("customlegend"));
        }
    });

    // 10. Score thresholds, stored back at once.
    seq.step(QStringLiteral("setting score settings for score graph"));
    // Member pointers let one loop read, store and format all three score thresholds.
    struct Threshold {
        const char* key;
        float SettingsModel::*value;
        QString SettingsModel::*text;
    };
    const Threshold thresholds[] = {
        {"SharpScore", &SettingsModel::sharpThreshold, &SettingsModel::sharpScoreText},
        {"VerySharpScore", &SettingsModel::verySharpThreshold, &SettingsModel::verySharpScoreText},
        {"ExtremelySharpScore", &SettingsModel::extremelySharpThreshold,
         &SettingsModel::extremelySharpScoreText}};
    for (const Threshold& t : thresholds) {
        // t is captured by reference; this holds because run calls the statement before the loop
        // moves on.
        seq.run([&] {
            const QString key = QString::fromLatin1(t.key);
            const double v = textToDouble(GetDefaultSetting(key));
            m.*(t.value) = float(v);
            SaveDefaultSetting(key);
            // The text is formatted from the value after it is narrowed to float, so text and
            // number agree; for example "2.5" is stored as 2.5f and formatted with two places.
            m.*(t.text) = QString::fromStdString(formatFixed(double(float(v)), 2));
        });
    }

    // 11. The link to the tester.
    seq.step(QStringLiteral("configuring ports"));
    // The ports are configured before the model row is read; a failure here is reported as
    // "configuring ports" and the model values still load.
    seq.run([this] { callHook(hooks_.ConfigurePorts); });
    seq.run([&] {
        // The per-model start-up values live in the link's model table.
        const ModelRow* row = findModelRow(m.curDeviceModel);
        // An unknown model gets 50 Hz; a row that asks for roughness changes the test type set in
        // step 7.
        linkConfig().sampleRateHz = row ? row->startupSampleRate : 50;
        if (row && row->startupRoughness)
            m.curTestType = QStringLiteral("Roughness");
    });
    seq.run([&] { g.MaxTrav = textToInt16(GetDefaultSetting(QStringLiteral("maxtrav"))); });
    seq.run([&] {
        g.MinTrav = textToInt16(GetDefaultSetting(QStringLiteral("mintrav")));
        // The lower travel limit is held at 30 or more; for example a stored 10 becomes 30.
        if (g.MinTrav < 30)
            g.MinTrav = 30;
    });
    seq.run([&] { linkConfig().loadCellGain = textToSingle(GetDefaultSetting(QStringLiteral("calibration_const_m"))); });
    seq.run([&] { linkConfig().loadCellOffset = textToSingle(GetDefaultSetting(QStringLiteral("calibration_const_C"))); });
    seq.run([&] { g.MultiTestRemaining = 1; });
    seq.run([this] {
        // The ticked tests are cleared only when analysis data exists; otherwise this step does
        // nothing.
        if (analysis_) {
            analysis_->TickedTests.clear();
            analysis_->TickedCount = 0;
        }
    });

    // 12. The acquisition timer (off).
    seq.step(QStringLiteral("setting timer"));
    seq.run([&] {
        // A zero rate is raised as an error, so the box reads "setting timer" and the interval is
        // left as it was.
        if (linkConfig().sampleRateHz == 0)
            throw std::runtime_error("division by zero");
        // For example 50 Hz gives 1000 / 50 = 20 ms; when clng32 yields no value, the interval is
        // 0.
        const auto interval = clng32(1000.0 / double(linkConfig().sampleRateHz));
        // Only the interval is set; the timer is stopped, so the load leaves acquisition idle.
        tmrConvert_->setInterval(interval ? *interval : 0);
        tmrConvert_->stop();
    });

    // 13. Default data.
    seq.run([this] { EnterDefaultData(); });

    // 14. The opening tab.
    seq.run([&] {
        // Model EDG-MRX520 opens on tab 1 and every other model on tab 0. The blocker keeps the
        // tab change from emitting signals, so the tab's tasks are run by the explicit call that
        // follows.
        const int tab = m.curDeviceModel == QLatin1String("EDG-MRX520") ? 1 : 0;
        const QSignalBlocker block(SSTab_tester_);
        SSTab_tester_->setCurrentIndex(tab);
    });
    seq.run([this] { TabSpecificTasks(); });

    // 15. The settings window follows the device.
    seq.run([this] { callHook(hooks_.SetTestSettingsEnablingForDevice); });

    // 16. The dashboard upload utility.
    seq.run([&] {
        if (m.autoUploadData) {
            // The step name changes only when the utility is started, so only a failure while
            // starting it names this step.
            seq.step(QStringLiteral("opening dashboard export utility"));
            startDashboardUtility();
        }
    });

    // 17.
    g.StartupInProgress = false;
}

void frmMain::startDashboardUtility()
{
    // The utility is looked for next to the program's own executable.
    const QString program = QDir(QCoreApplication::applicationDirPath())
                                .filePath(QStringLiteral("EDGTestDataExportUtility.exe"));
    // The single argument passes on askBeforeUploading: "-yes" when set, otherwise "-no".
    const QStringList args{settings_.askBeforeUploading ? QStringLiteral("-yes") : QStringLiteral("-no")};
    bool started = false;
    // A startProgram hook takes the place of launching. Without the hook, the program is started
    // detached, and only when the file exists.
    if (hooks_.startProgram)
        started = hooks_.startProgram(program, args);
    else if (QFileInfo(program).isFile())
        started = QProcess::startDetached(program, args);
    // A failed start only updates the status line; no box is shown and no error is raised.
    if (!started)
        UpdateStatusBar(QStringLiteral("Dashboard export utility not found"));
}

void frmMain::EnterDefaultData()
{
    ShellGlobals& g = globals_;
    SettingsModel& m = settings_;

    // 1. Date and time of the new test; the list's start date empty.
    defaultDataStatement([this] {
        if (newTestPanel_)
            newTestPanel_->setTestDateTime(clock().now());
    });
    defaultDataStatement([this] {
        // The start-date box is looked up by object name; when it is not found nothing is cleared.
        if (auto* d = findChild<QDateTimeEdit*>(QStringLiteral("tb_startdate_view")))
            d->clear();
    });

    // 2. Settings-window boxes.
    defaultDataStatement([&] {
        // The texts come from the numbers read in Form_Load step 7, so this must run after those
        // reads.
        m.boardNumText = QString::number(m.boardNum);
        m.commPortText = QString::number(m.commPortNum);
    });
    // The language is read again from the store, after step 7 may have saved the fallback.
    defaultDataStatement([&] { m.language = GetDefaultSetting(QStringLiteral("language")); });
    defaultDataStatement([&] { m.defaultDevice = m.curDeviceModel; });

    // 3. Default chart.
    defaultDataStatement([&] {
        const std::int16_t index = textToInt16(GetDefaultSetting(QStringLiteral("chart")));
        // For example 1 gives "Clean Data" and chart tab 1, and -1 gives an empty default chart
        // and tab 2. Any value outside -1 to 2 throws before either field changes.
        if (index < -1 || index > 2)
            throw ConversionError("invalid list position");
        m.defaultChart = index >= 0 ? kDefaultCharts[index] : QString();
        g.DefaultChartTab = index < 0 ? 2 : index;
    });

    // 4. More settings-window boxes.
    defaultDataStatement([&] { m.chartZeroLeft = textToCheckBox(GetDefaultSetting(QStringLiteral("GraphZeroLeft"))); });
    defaultDataStatement([&] { m.gripTestDuration = GetDefaultSetting(QStringLiteral("TestDuration")); });
    defaultDataStatement([&] { m.sampleFreq = GetDefaultSetting(QStringLiteral("SampleRate")); });
    defaultDataStatement([&] {
        // The texts show the load-cell values that Form_Load step 11 put into the link
        // configuration.
        m.loadCellOffset = singleToText(linkConfig().loadCellOffset);
        m.loadCellGain = singleToText(linkConfig().loadCellGain);
    });

    // 5. Run state back to rest.
    defaultDataStatement([&] {
        g.SuppressCapture = false;
        g.SelfTestStroke = false;
    });
    defaultDataStatement([this] { callHook(hooks_.disable_exportoptions); });
    defaultDataStatement([] {
        runFlags().newTestData = false;
        runFlags().awaitingTestData = false;
    });
    defaultDataStatement([this] {
        if (analysis_) {
            // Both lists are reset to two default entries each, not emptied; without analysis data
            // this is skipped.
            analysis_->RawPoints.assign(2, DataPoint{});
            analysis_->TickedTests.assign(2, TestRecord{});
        }
    });

    // 6. Chart tab and the new-test screen.
    defaultDataStatement([&] { SSTab_chart_->setCurrentIndex(g.DefaultChartTab); });
    // The new-test menu action is run through its hook, so the window opens on the new-test
    // screen.
    defaultDataStatement([this] { callHook(hooks_.mnu_new_test_Click); });

    // 7. Per-model start-up values.
    defaultDataStatement([&] {
        // Only the values a model row carries are applied. An unknown model clears the grip-tester
        // flag and leaves the stroke length and the preload controls as they were.
        const ModelRow* row = findModelRow(m.curDeviceModel);
        if (row && row->startupStrokeLength)
            linkConfig().strokeLength = *row->startupStrokeLength;
        const bool grip = row && row->startupGripTester;
        m.gripTester = grip;
        if (hooks_.setGripTesterBox)
            hooks_.setGripTesterBox(grip);
        if (row && row->startupPreloadVisible) {
            cb_preload_->setVisible(*row->startupPreloadVisible);
            tb_preload_->setVisible(*row->startupPreloadVisible);
        }
    });
}

// Each window is made through run, so a window that throws does not keep the windows after it from
// being made.
void frmMain::createSecondaryWindows(const std::function<void(const std::function<void()>&)>& run)
{
    auto plain = [this](const QString& name, const QString& caption) {
        auto* w = new QWidget(this, Qt::Window);
        w->setObjectName(name);
        w->setWindowTitle(caption);
        w->resize(360, 200);
        return w;
    };
    auto make = [&](const std::function<QWidget*(QWidget*)>& factory, const QString& name,
                    const QString& caption) {
        // A name already present is skipped, so a repeated call makes no second window.
        if (secondaryWindow(name))
            return;
        // A window comes from its factory when there is one; a missing factory, or one that
        // returns null, gives a plain 360 by 200 window with the given name and caption.
        QWidget* w = factory ? factory(this) : nullptr;
        if (!w)
            w = plain(name, caption);
        if (w->objectName().isEmpty())
            w->setObjectName(name);
        addSecondary(w);
    };

    run([&] {
        make(hooks_.makeAcceptDecisionWindow, QStringLiteral("frm_AcceptDecision"), QStringLiteral("Decision"));
    });
    // The accept/reject window brings the About window with it.
    run([&] { make(hooks_.makeAboutWindow, QStringLiteral("frmAbout"), QStringLiteral("About ") + kProgramTitle); });
    run([&] { make({}, QStringLiteral("frmRoughAnalysis"), QStringLiteral("Roughness Analysis")); });
    run([&] { make(hooks_.makeOptionsWindow, QStringLiteral("frmOptions"), QStringLiteral("Settings")); });
    run([&] {
        make(hooks_.makeChangePasswordWindow, QStringLiteral("frm_changepassword"), QStringLiteral("Change Password"));
    });
    run([&] {
        make(hooks_.makeEnterPasswordWindow, QStringLiteral("frm_EnterPassword"),
             QStringLiteral("Password required to access Admin Settings"));
    });
    run([&] {
        // The window-style host is made only once and is kept with the secondary windows.
        if (!borderHost_) {
            borderHost_ = new FBorderDemo1(this, this);
            addSecondary(borderHost_);
        }
    });
    // The splash is made last; splash() creates it only when it is not there yet.
    run([&] { splash(); });
}

} // namespace talvo
