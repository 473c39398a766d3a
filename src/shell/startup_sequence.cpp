/*
 * Runs the program's start-up as a fixed series of named steps, from finding the database through
 * settings, link and timer to the opening tab and the export utility. Each statement passes
 * through statement(), which skips it once stop() has been called and turns any exception into a
 * message naming the current step before going on. Default-data statements report failures in a
 * box of their own. Settings are read through the store into the shared settings model, which
 * later steps then read.
 */
#include "startup_sequence.h"

#include "common/numeric.h"
#include "common/text_conversion.h"
#include "instrument/link/link_config.h"
#include "instrument/run/run_controller.h"
#include "shell/localisation.h"
#include "shell/program_parts.h"
#include "shell/shell_globals.h"
#include "shell/startup_view.h"
#include "shell/window_style.h"
#include "store/settings_model.h"
#include "store/store.h"

#include <QCoreApplication>
#include <QDir>

#include <stdexcept>

namespace talvo {
namespace {

// The first entry is the language stored when none is set.
const QString kLanguages[] = {QStringLiteral("EN-English"), QStringLiteral("FR-French"),
                              QStringLiteral("DE-German"), QStringLiteral("ES-Espanol"),
                              QStringLiteral("PR-Portuguese"), QStringLiteral("IT-Italian")};

} // namespace

StartupSequence::StartupSequence(Services& services, Store& store, RunController& controller, ShellGlobals& globals,
                                 ProgramParts& parts, StartupView& view)
    : services_(services), store_(store), controller_(controller),
      settings_(store.settings().model()), globals_(globals), parts_(parts), view_(view)
{
}

void StartupSequence::statement(const Statement& s)
{
    // The flag is checked on every statement, so stop() cuts a step short at its next statement,
    // not only between steps.
    if (stopped_)
        return;
    try {
        s();
    } catch (...) {
        // step_ is the name last given to step(). Steps that set none report under the name before
        // them: the secondary windows and the minimize switch under "obtaining database path", the
        // default data and the opening tab under "setting timer".
        services_.prompter.msgBox(QStringLiteral("Form Load error while ") + step_);
        services_.feedback.resetProgressBar();
    }
}

void StartupSequence::defaultDataStatement(const Statement& s)
{
    // The stop flag is not checked here. Once enterDefaultData has begun under statement(), all
    // its statements run even after stop(). Every exception is caught here, so the enclosing
    // statement never reports one.
    try {
        s();
    } catch (...) {
        services_.prompter.msgBox(QStringLiteral("Error entering default data.  Please check data and data types"),
                                  PromptButtons::Ok, PromptIcon::Critical,
                                  QStringLiteral("Error Entering Default Data"));
    }
}

void StartupSequence::load(const QString& key)
{
    // One statement per key: a key that fails is reported and the keys after it still load.
    statement([&] { store_.settings().loadIntoModel(key); });
}

void StartupSequence::run(const QString& commandLine)
{
    // Stays set for the whole run, steps skipped after stop() included, and is cleared at the end.
    globals_.startupInProgress = true;
    obtainDatabasePath();
    loadSecondaryWindows();
    applyMinimizeSwitch(commandLine);
    // The path is obtained a second time; each pass reads the path file and opens and closes the
    // database once.
    obtainDatabasePath();
    performDatabaseChecks();
    performInitialListUpdate();
    settingDefaults();
    settingLanguage();
    settingListHeaderAndLegendOptions();
    settingScoreSettings();
    configuringPorts();
    settingTimer();
    statement([this] { enterDefaultData(); });
    showOpeningTab();
    followDeviceInSettings();
    openingDashboardExportUtility();
    globals_.startupInProgress = false;
}

// The path file read and the database opened and closed once.
void StartupSequence::obtainDatabasePath()
{
    step(QStringLiteral("obtaining database path"));
    statement([this] {
        // A failed read is thrown so it is reported like any other failure. The open and close are
        // separate statements and still run.
        if (!store_.pathFile().readConfigFile())
            throw std::runtime_error("path file");
    });
    statement([this] { store_.database().openDBaseConnection(); });
    statement([this] { store_.database().closeDBaseConnection(); });
}

// Each window on its own, so that one that cannot be made does not keep the
// others from being made.
void StartupSequence::loadSecondaryWindows()
{
    view_.createSecondaryWindows(parts_, [this](const Statement& make) { statement(make); });
}

void StartupSequence::applyMinimizeSwitch(const QString& commandLine)
{
    statement([this, &commandLine] {
        if (commandLineDisablesMinimize(commandLine))
            view_.hideMinimizeButton();
    });
}

void StartupSequence::performDatabaseChecks()
{
    step(QStringLiteral("performing database checks"));
    statement([this] { store_.schema().updateDatabase(true); });
    statement([this] { store_.schema().removeNullValues(QStringLiteral("t_KnifeTests")); });
}

void StartupSequence::performInitialListUpdate()
{
    step(QStringLiteral("performing initial list update"));
    // The store's list tables are refreshed before the view binds its pick lists to them.
    statement([this] { store_.pickLists().refreshListTables(); });
    statement([this] { view_.bindPickLists(); });
}

// Settings into the settings model.
void StartupSequence::settingDefaults()
{
    SettingsModel& m = settings_;
    step(QStringLiteral("setting defaults"));
    load(QStringLiteral("devicemodel"));
    load(QStringLiteral("BoardNum"));
    load(QStringLiteral("commport"));
    statement([&] { m.curTestType = QStringLiteral("Sharpness"); });
    for (const char* key : {"AcceptRejectMode", "AutoSave", "DisplayUnits", "AutoUploadData", "AskBeforeUploading",
                            "ShowMinMaxScore"})
        load(QString::fromLatin1(key));
    statement([&] {
        store_.settings().loadIntoModel(QStringLiteral("EnableEditLists"));
        // Loading and the check share one statement, so a failed load also skips disableListEdit.
        if (!m.enableEditLists)
            parts_.disableListEdit();
    });
    for (const char* key : {"TestDuration", "SampleRate", "ScoreType"})
        load(QString::fromLatin1(key));
    statement([&] {
        store_.settings().loadIntoModel(QStringLiteral("AcceptLimitHigh"));
        // The label is derived in the same statement, right after AcceptLimitHigh is loaded, from
        // m.acceptLimit.
        m.acceptabilityLimitHighLabel = acceptabilityLimitLabel(services_.translator, m.acceptLimit);
    });
    statement([this] { view_.applyCustomLabels(); });
    statement([&] {
        store_.settings().loadIntoModel(QStringLiteral("language"));
        // An empty stored language becomes "EN-English", and that value is written back as the
        // stored setting.
        if (m.language.isEmpty()) {
            m.language = kLanguages[0];
            store_.settings().saveDefaultSetting(QStringLiteral("language"));
        }
    });
    statement([this] {
        const QDateTime now = services_.clock.now();
        // The export range runs from 60 days before the clock's now up to now.
        view_.setExportRange(now.addDays(-60), now);
    });
}

// The language, and the tooltips that follow the labels.
void StartupSequence::settingLanguage()
{
    step(QStringLiteral("setting language"));
    statement([this] { parts_.applyLanguage(); });
    statement([this] { view_.setInfoFieldTooltips(); });
}

// Results list headers, column order and the legend.
void StartupSequence::settingListHeaderAndLegendOptions()
{
    step(QStringLiteral("setting list header and legend options"));
    statement([this] { parts_.updateTestListHeaders(); });
    statement([this] { parts_.setColumnPositions(); });
    statement([this] {
        store_.settings().loadIntoModel(QStringLiteral("customlegend"));
        if (settings_.customLegend.isEmpty()) {
            // value(0) gives an empty text when there are no choices, in which case the legend
            // stays empty yet is still saved.
            settings_.customLegend = parts_.customLegendChoices().value(0);
            store_.settings().saveDefaultSetting(QStringLiteral("customlegend"));
        }
    });
}

// Score thresholds, stored back at once.
void StartupSequence::settingScoreSettings()
{
    step(QStringLiteral("setting score settings for score graph"));
    for (const char* key : {"SharpScore", "VerySharpScore", "ExtremelySharpScore"}) {
        // Each key gets its own statement, run at once; the key, taken by reference, still holds
        // while it runs.
        statement([&] {
            store_.settings().loadIntoModel(QString::fromLatin1(key));
            // Saving right after loading writes the value now in the model back as the stored
            // setting.
            store_.settings().saveDefaultSetting(QString::fromLatin1(key));
        });
    }
}

// The link to the tester, travel limits and the load-cell constants.
void StartupSequence::configuringPorts()
{
    SettingsModel& m = settings_;
    step(QStringLiteral("configuring ports"));
    statement([this] { parts_.configurePorts(); });
    statement([&] {
        // The per-model start-up values live in the link's model table.
        const ModelRow* row = findModelRow(m.curDeviceModel);
        // With no row for the model the rate is 50 Hz. The run kind changes only when the row asks
        // for roughness; otherwise it is left as it was.
        controller_.linkConfig().sampleRateHz = row ? row->startupSampleRate : 50;
        if (row && row->startupRoughness)
            controller_.setRunKind(TestKind::Roughness);   // the test kind follows
    });
    for (const char* key : {"maxtrav", "mintrav", "calibration_const_m", "calibration_const_C"})
        load(QString::fromLatin1(key));
    statement([this] { controller_.setMultiTestRemaining(1); });
}

// The acquisition timer, off.
void StartupSequence::settingTimer()
{
    step(QStringLiteral("setting timer"));
    statement([this] {
        const LinkConfig& link = controller_.linkConfig();
        // A zero rate is thrown so the step reports it instead of dividing. For 50 Hz the interval
        // is 1000 / 50 = 20 ms.
        if (link.sampleRateHz == 0)
            throw std::runtime_error("division by zero");
        const auto interval = clng32(1000.0 / double(link.sampleRateHz));
        // When clng32 gives no value, the interval is 0.
        view_.setAcquisitionInterval(interval ? *interval : 0);
    });
}

void StartupSequence::enterDefaultData()
{
    SettingsModel& m = settings_;

    // Date and time of the new test; the list's start date empty.
    defaultDataStatement([this] { view_.setNewTestDateTime(services_.clock.now()); });
    defaultDataStatement([this] { view_.clearListStartDate(); });

    // Settings-window boxes.
    defaultDataStatement([&] {
        // The loaded numbers are copied into the text the settings window's boxes show.
        m.boardNumText = QString::number(m.boardNum);
        m.commPortText = QString::number(m.commPortNum);
    });
    defaultDataStatement([this] { store_.settings().loadIntoModel(QStringLiteral("language")); });
    // The default device follows the model currently set.
    defaultDataStatement([&] { m.defaultDevice = m.curDeviceModel; });

    // The default chart.
    defaultDataStatement([this] { store_.settings().loadIntoModel(QStringLiteral("chart")); });

    // More settings-window boxes.
    for (const char* key : {"GraphZeroLeft", "TestDuration", "SampleRate"})
        defaultDataStatement([&] { store_.settings().loadIntoModel(QString::fromLatin1(key)); });
    defaultDataStatement([&] {
        // The load-cell numbers become the text of their boxes.
        m.loadCellOffset = singleToText(m.loadCellOffsetValue);
        m.loadCellGain = singleToText(m.loadCellGainValue);
    });

    // Run state back to rest.
    defaultDataStatement([this] { controller_.resetForStartup(); });
    defaultDataStatement([this] { parts_.disableExportOptions(); });

    // The chart tab and the new-test screen.
    defaultDataStatement([&] { view_.showChartTab(m.defaultChartTab); });
    defaultDataStatement([this] { parts_.newTestClicked(); });

    // Per-model start-up values.
    defaultDataStatement([&] {
        const ModelRow* row = findModelRow(m.curDeviceModel);
        // The stroke length and the preload controls change only when the row gives a value. The
        // grip tester is switched off when there is no row or the row does not set it.
        if (row && row->startupStrokeLength)
            controller_.linkConfig().strokeLength = *row->startupStrokeLength;
        const bool grip = row && row->startupGripTester;
        m.setGripTester(grip);
        if (row && row->startupPreloadVisible)
            view_.setPreloadControlsVisible(*row->startupPreloadVisible);
    });
}

// The test list for the MRX tester, else the new-test tab.
void StartupSequence::showOpeningTab()
{
    // Tab 1 for the model "EDG-MRX520", tab 0 for any other model, an empty one included. The tab
    // tasks are run by the next statement, because showOpeningTab does not run them.
    statement([this] { view_.showOpeningTab(settings_.curDeviceModel == QLatin1String("EDG-MRX520") ? 1 : 0); });
    statement([this] { view_.tabSpecificTasks(); });
}

void StartupSequence::followDeviceInSettings()
{
    statement([this] { parts_.setTestSettingsEnablingForDevice(); });
}

void StartupSequence::openingDashboardExportUtility()
{
    statement([this] {
        // Without auto upload the statement returns before the step is even named.
        if (!settings_.autoUploadData)
            return;
        step(QStringLiteral("opening dashboard export utility"));
        const QString program = QDir(QCoreApplication::applicationDirPath())
                                    .filePath(QStringLiteral("EDGTestDataExportUtility.exe"));
        // The utility's single argument is "-yes" when the operator is to be asked before
        // uploading, otherwise "-no".
        const QStringList args{settings_.askBeforeUploading ? QStringLiteral("-yes") : QStringLiteral("-no")};
        if (!parts_.startProgram(program, args))
            services_.feedback.updateStatusBar(QStringLiteral("Dashboard export utility not found"));
    });
}

} // namespace talvo
