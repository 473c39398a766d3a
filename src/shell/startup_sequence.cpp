#include "startup_sequence.h"

#include "analysis/points.h"
#include "common/numeric.h"
#include "common/text_conversion.h"
#include "instrument/link_config.h"
#include "instrument/run_flags.h"
#include "instrument/transitional.h"
#include "shell/program_parts.h"
#include "shell/shell_globals.h"
#include "shell/startup_view.h"
#include "shell/window_style.h"
#include "store/database.h"
#include "store/path_file.h"
#include "store/pick_lists.h"
#include "store/schema.h"
#include "store/settings_model.h"
#include "store/settings_store.h"
#include "store/settings_table.h"

#include <QCoreApplication>
#include <QDir>

#include <stdexcept>

namespace talvo {
namespace {

const QString kLanguages[] = {QStringLiteral("EN-English"), QStringLiteral("FR-French"),
                              QStringLiteral("DE-German"), QStringLiteral("ES-Espanol"),
                              QStringLiteral("PR-Portuguese"), QStringLiteral("IT-Italian")};
const QString kDefaultCharts[] = {QStringLiteral("Raw Data"), QStringLiteral("Clean Data"),
                                  QStringLiteral("Score")};

} // namespace

StartupSequence::StartupSequence(Services& services, SettingsModel& settings, ShellGlobals& globals,
                                 AnalysisState& analysis, ProgramParts& parts, StartupView& view)
    : services_(services), settings_(settings), globals_(globals), analysis_(analysis), parts_(parts), view_(view)
{
}

void StartupSequence::statement(const Statement& s)
{
    if (stopped_)
        return;
    try {
        s();
    } catch (...) {
        services_.prompter.msgBox(QStringLiteral("Form Load error while ") + step_);
        services_.feedback.ResetProgressBar();
    }
}

void StartupSequence::defaultDataStatement(const Statement& s)
{
    try {
        s();
    } catch (...) {
        services_.prompter.msgBox(QStringLiteral("Error entering default data.  Please check data and data types"),
                                  PromptButtons::Ok, PromptIcon::Critical,
                                  QStringLiteral("Error Entering Default Data"));
    }
}

void StartupSequence::readSetting(const QString& key, const std::function<void(const QString&)>& apply)
{
    statement([&] { apply(GetDefaultSetting(key)); });
}

void StartupSequence::run(const QString& commandLine)
{
    globals_.StartupInProgress = true;
    obtainDatabasePath();
    loadSecondaryWindows();
    applyMinimizeSwitch(commandLine);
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
    globals_.StartupInProgress = false;
}

// The path file read and the database opened and closed once.
void StartupSequence::obtainDatabasePath()
{
    step(QStringLiteral("obtaining database path"));
    statement([] {
        if (!ReadConfigFile())
            throw std::runtime_error("path file");
    });
    statement([] { OpenDBaseConnection(); });
    statement([] { CloseDBaseConnection(); });
}

// Each window on its own, so that one that cannot be made does not keep the
// others from being made.
void StartupSequence::loadSecondaryWindows()
{
    view_.createSecondaryWindows([this](const Statement& make) { statement(make); });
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
    statement([] { UpdateDatabase(true); });
    statement([] { RemoveNullValues(QStringLiteral("t_KnifeTests")); });
}

void StartupSequence::performInitialListUpdate()
{
    step(QStringLiteral("performing initial list update"));
    statement([] { RefreshListTables(); });
    statement([this] { view_.bindPickLists(); });
}

// Settings into the settings model and the globals.
void StartupSequence::settingDefaults()
{
    SettingsModel& m = settings_;
    ShellGlobals& g = globals_;
    step(QStringLiteral("setting defaults"));
    readSetting(QStringLiteral("devicemodel"), [&](const QString& v) { m.curDeviceModel = v; });
    readSetting(QStringLiteral("BoardNum"), [&](const QString& v) { m.boardNum = textToInt16(v); });
    readSetting(QStringLiteral("commport"), [&](const QString& v) { m.commPortNum = textToInt16(v); });
    statement([&] { m.curTestType = QStringLiteral("Sharpness"); });
    readSetting(QStringLiteral("AcceptRejectMode"), [&](const QString& v) { m.acceptRejectMode = acceptRejectModeFromText(v); });
    readSetting(QStringLiteral("AutoSave"), [&](const QString& v) { m.autoSave = textToCheckBox(v); });
    readSetting(QStringLiteral("DisplayUnits"), [&](const QString& v) { m.displayUnits = v; });
    readSetting(QStringLiteral("AutoUploadData"), [&](const QString& v) { m.autoUploadData = textToCheckBox(v); });
    readSetting(QStringLiteral("AskBeforeUploading"),
                [&](const QString& v) { m.askBeforeUploading = textToCheckBox(v); });
    readSetting(QStringLiteral("ShowMinMaxScore"), [&](const QString& v) { m.showMinMaxScore = textToCheckBox(v); });
    readSetting(QStringLiteral("EnableEditLists"), [&](const QString& v) {
        m.enableEditLists = textToCheckBox(v);
        if (!m.enableEditLists)
            parts_.disableListEdit();
    });
    readSetting(QStringLiteral("TestDuration"), [&](const QString& v) { m.gripTestDuration = v; });
    readSetting(QStringLiteral("SampleRate"), [&](const QString& v) { m.sampleFreq = v; });
    readSetting(QStringLiteral("ScoreType"), [&](const QString& v) {
        m.curScoreType = v.isEmpty() ? QStringLiteral("Average") : v;
        m.scoreType = m.curScoreType;
    });
    readSetting(QStringLiteral("AcceptLimitHigh"), [&](const QString& v) {
        g.AcceptLimit = textToSingle(v);
        m.acceptLimit = g.AcceptLimit;
        m.acceptabilityLimitHighLabel = translated(QStringLiteral("Lvar_acceptlimit_high_label"))
                                      + QStringLiteral(" = ")
                                      + QString::fromStdString(formatFixed(g.AcceptLimit, 2))
                                      + QStringLiteral("kg.");
        m.acceptabilityLimit = singleToText(g.AcceptLimit);
    });
    statement([this] { view_.applyCustomLabels(); });
    readSetting(QStringLiteral("language"), [&](const QString& v) {
        m.language = v;
        if (m.language.isEmpty()) {
            m.language = kLanguages[0];
            SaveDefaultSetting(QStringLiteral("language"));
        }
    });
    statement([this] {
        const QDateTime now = services_.clock.now();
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
    readSetting(QStringLiteral("customlegend"), [this](const QString& v) {
        settings_.customLegend = v;
        if (settings_.customLegend.isEmpty()) {
            settings_.customLegend = parts_.customLegendChoices().value(0);
            SaveDefaultSetting(QStringLiteral("customlegend"));
        }
    });
}

// Score thresholds, stored back at once.
void StartupSequence::settingScoreSettings()
{
    step(QStringLiteral("setting score settings for score graph"));
    struct Threshold {
        const char* key;
        float SettingsModel::*value;
        QString SettingsModel::*text;
    };
    const Threshold thresholds[] = {
        {"SharpScore", &SettingsModel::sharpThreshold, &SettingsModel::sharpScoreText},
        {"VerySharpScore", &SettingsModel::verySharpThreshold, &SettingsModel::verySharpScoreText},
        {"ExtremelySharpScore", &SettingsModel::extremelySharpThreshold, &SettingsModel::extremelySharpScoreText}};
    for (const Threshold& t : thresholds) {
        const QString key = QString::fromLatin1(t.key);
        readSetting(key, [&](const QString& text) {
            const double v = textToDouble(text);
            settings_.*(t.value) = float(v);
            SaveDefaultSetting(key);
            settings_.*(t.text) = QString::fromStdString(formatFixed(double(float(v)), 2));
        });
    }
}

// The link to the tester, travel limits and the load-cell constants.
void StartupSequence::configuringPorts()
{
    SettingsModel& m = settings_;
    ShellGlobals& g = globals_;
    step(QStringLiteral("configuring ports"));
    statement([this] { parts_.configurePorts(); });
    statement([&] {
        // The per-model start-up values live in the link's model table.
        const ModelRow* row = findModelRow(m.curDeviceModel);
        linkConfig().sampleRateHz = row ? row->startupSampleRate : 50;
        if (row && row->startupRoughness)
            m.curTestType = QStringLiteral("Roughness");
    });
    readSetting(QStringLiteral("maxtrav"), [&](const QString& v) { g.MaxTrav = textToInt16(v); });
    readSetting(QStringLiteral("mintrav"), [&](const QString& v) {
        g.MinTrav = textToInt16(v);
        if (g.MinTrav < 30)
            g.MinTrav = 30;
    });
    readSetting(QStringLiteral("calibration_const_m"),
                [](const QString& v) { linkConfig().loadCellGain = textToSingle(v); });
    readSetting(QStringLiteral("calibration_const_C"),
                [](const QString& v) { linkConfig().loadCellOffset = textToSingle(v); });
    statement([] { runFlags().multiTestRemaining = 1; });
    statement([this] {
        analysis_.TickedTests.clear();
        analysis_.TickedCount = 0;
    });
}

// The acquisition timer, off.
void StartupSequence::settingTimer()
{
    step(QStringLiteral("setting timer"));
    statement([this] {
        if (linkConfig().sampleRateHz == 0)
            throw std::runtime_error("division by zero");
        const auto interval = clng32(1000.0 / double(linkConfig().sampleRateHz));
        view_.setAcquisitionInterval(interval ? *interval : 0);
    });
}

void StartupSequence::enterDefaultData()
{
    ShellGlobals& g = globals_;
    SettingsModel& m = settings_;

    // Date and time of the new test; the list's start date empty.
    defaultDataStatement([this] { view_.setNewTestDateTime(services_.clock.now()); });
    defaultDataStatement([this] { view_.clearListStartDate(); });

    // Settings-window boxes.
    defaultDataStatement([&] {
        m.boardNumText = QString::number(m.boardNum);
        m.commPortText = QString::number(m.commPortNum);
    });
    defaultDataStatement([&] { m.language = GetDefaultSetting(QStringLiteral("language")); });
    defaultDataStatement([&] { m.defaultDevice = m.curDeviceModel; });

    // The default chart.
    defaultDataStatement([&] {
        const std::int16_t index = textToInt16(GetDefaultSetting(QStringLiteral("chart")));
        if (index < -1 || index > 2)
            throw ConversionError("invalid list position");
        m.defaultChart = index >= 0 ? kDefaultCharts[index] : QString();
        g.DefaultChartTab = index < 0 ? 2 : index;
    });

    // More settings-window boxes.
    defaultDataStatement([&] { m.chartZeroLeft = textToCheckBox(GetDefaultSetting(QStringLiteral("GraphZeroLeft"))); });
    defaultDataStatement([&] { m.gripTestDuration = GetDefaultSetting(QStringLiteral("TestDuration")); });
    defaultDataStatement([&] { m.sampleFreq = GetDefaultSetting(QStringLiteral("SampleRate")); });
    defaultDataStatement([&] {
        m.loadCellOffset = singleToText(linkConfig().loadCellOffset);
        m.loadCellGain = singleToText(linkConfig().loadCellGain);
    });

    // Run state back to rest.
    defaultDataStatement([&] {
        g.SuppressCapture = false;
        g.SelfTestStroke = false;
    });
    defaultDataStatement([this] { parts_.disableExportOptions(); });
    defaultDataStatement([] {
        runFlags().newTestData = false;
        runFlags().awaitingTestData = false;
    });
    defaultDataStatement([this] {
        analysis_.RawPoints.assign(2, DataPoint{});
        analysis_.TickedTests.assign(2, TestRecord{});
    });

    // The chart tab and the new-test screen.
    defaultDataStatement([&] { view_.showChartTab(g.DefaultChartTab); });
    defaultDataStatement([this] { parts_.newTestClicked(); });

    // Per-model start-up values.
    defaultDataStatement([&] {
        const ModelRow* row = findModelRow(m.curDeviceModel);
        if (row && row->startupStrokeLength)
            linkConfig().strokeLength = *row->startupStrokeLength;
        const bool grip = row && row->startupGripTester;
        m.gripTester = grip;
        parts_.setGripTesterBox(grip);
        if (row && row->startupPreloadVisible)
            view_.setPreloadControlsVisible(*row->startupPreloadVisible);
    });
}

// The test list for the MRX tester, else the new-test tab.
void StartupSequence::showOpeningTab()
{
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
        if (!settings_.autoUploadData)
            return;
        step(QStringLiteral("opening dashboard export utility"));
        const QString program = QDir(QCoreApplication::applicationDirPath())
                                    .filePath(QStringLiteral("EDGTestDataExportUtility.exe"));
        const QStringList args{settings_.askBeforeUploading ? QStringLiteral("-yes") : QStringLiteral("-no")};
        if (!parts_.startProgram(program, args))
            services_.feedback.UpdateStatusBar(QStringLiteral("Dashboard export utility not found"));
    });
}

} // namespace talvo
