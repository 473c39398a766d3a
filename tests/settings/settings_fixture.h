/*
 * Each test gets a fresh SettingsWindowTest. SetUp points QSettings at a private folder and makes
 * a temporary folder the working folder. It then creates and seeds the database, fills the model
 * the way start-up does, and builds and shows the window, and TearDown undoes these steps in
 * reverse. The doubles are handed to the window through SettingsWindowParts, so a test clicks
 * controls found by object name and then reads the doubles' fields, the log, the database or the
 * files. services is built from the prompter, clock, feedback and translator declared above it,
 * and window is declared last, so it is destroyed before everything it refers to.
 */
#pragma once
// A settings window on its own: a temporary working folder with a test
// database, a program settings file of its own, the settings model, the
// services with a scripted prompter, and recording doubles for the program
// around the window (host, tester link, settings loader, launcher, file chooser).
// Every call of a double is also noted in one shared log, in order.

#include "fake_clock.h"
#include "recording_feedback.h"
#include "registered_test_store.h"
#include "scripted_prompter.h"
#include "test_files.h"

#include "common/services.h"
#include "instrument/link/link_config.h"
#include "settings/settings.h"
#include "store/database.h"
#include "store/schema.h"
#include "store/settings_model.h"
#include "store/settings_store.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace talvo::test {

// Getters return fields a test sets, and setters store the last value; most calls are also logged.
struct RecordingHost final : SettingsWindowHost {
    QStringList& log;
    explicit RecordingHost(QStringList& l) : log(l) {}

    bool startup = false;
    int defaultChartTab = 2;
    int multiTestRemaining = 1;
    // Stays empty until the window sets an acquisition interval.
    std::optional<int> interval;
    bool newTestMenu = true;
    // Empty until the window sets the list-edit links; then holds the last state and logs it.
    std::optional<bool> listEdit;
    // Returned as is by customLegendChoices, so a test can change the offered legends.
    QStringList legendChoices{QStringLiteral("Test ID"), QStringLiteral("Person"), QStringLiteral("Blade")};

    bool startupInProgress() const override { return startup; }
    void setDefaultChartTab(int tab) override { defaultChartTab = tab; log << QStringLiteral("setDefaultChartTab %1").arg(tab); }
    void showDefaultChartTab() override { log << QStringLiteral("showDefaultChartTab"); }
    // This setter and the next are not logged; only the last value is kept.
    void setMultiTestRemaining(int n) override { multiTestRemaining = n; }
    void setAcquisitionInterval(int ms) override { interval = ms; }
    void stopLiveForce() override { log << QStringLiteral("stopLiveForce"); }
    void updateTestModeLabel() override { log << QStringLiteral("updateTestModeLabel"); }
    void setRoughnessTaskText() override { log << QStringLiteral("setRoughnessTaskText"); }
    void setSharpnessTaskText() override { log << QStringLiteral("setSharpnessTaskText"); }
    void tabSpecificTasks() override { log << QStringLiteral("tabSpecificTasks"); }
    void setNewTestMenuEnabled(bool on) override { newTestMenu = on; }
    void setListEditLinksEnabled(bool on) override
    {
        listEdit = on;
        log << QStringLiteral("listEdit %1").arg(on);
    }
    void applyLanguage() override { log << QStringLiteral("applyLanguage"); }
    void updateTestListHeaders() override { log << QStringLiteral("updateTestListHeaders"); }
    QStringList customLegendChoices() override { return legendChoices; }
};

struct RecordingLink final : TesterLink {
    QStringList& log;
    explicit RecordingLink(QStringList& l) : log(l) {}

    LinkConfig cfg;
    bool serial = false;
    // False by default, so opening a port fails unless a test sets it.
    bool openResult = false;
    bool searching = false;
    QStringList sent;
    QList<int> opened;

    bool serialLinkInUse() const override { return serial; }
    void sendToDevice(const QString& cmd) override { sent << cmd; log << QStringLiteral("send ") + cmd; }
    bool openCommPort(int port) override
    {
        opened << port;
        log << QStringLiteral("openCommPort %1").arg(port);
        return openResult;
    }
    void findCommPort() override
    {
        // Toggles, so one call starts a search and the next stops it; the firmware test relies on
        // this to see a running search ended.
        searching = !searching;
        log << QStringLiteral("findCommPort");
    }
    bool portSearchRunning() const override { return searching; }
    void closePort() override { log << QStringLiteral("closePort"); }
    void configurePorts() override { log << QStringLiteral("configurePorts"); }
    // As the program's: the model of the window is stored.
    void applyDeviceModel() override
    {
        log << QStringLiteral("applyDeviceModel");
        // Only saves once SetUp has wired settingsStore.
        if (settingsStore)
            settingsStore->saveDefaultSetting(QStringLiteral("devicemodel"));
    }
    // Notes whether the settings' transaction was still open.
    void configureForDeviceModel() override
    {
        log << QStringLiteral("configureForDeviceModel");
        // False when no database is wired; stays empty until this is called.
        configuredInTransaction = database && database->inTransaction();
    }
    LinkConfig& config() override { return cfg; }
    SettingsStore* settingsStore = nullptr;   // where the model is stored
    const SqlConnection* database = nullptr;
    std::optional<bool> configuredInTransaction;
};

// Records the withSerialNumber flag of every settings load, in order.
struct RecordingLoader final : TesterSettingsLoader {
    QList<bool> loads;   // withSerialNumber of each load
    void loadEdgSettings(bool withSerialNumber) override { loads << withSerialNumber; }
};

struct RecordingLauncher final : ProgramLauncher {
    QStringList& log;
    explicit RecordingLauncher(QStringList& l) : log(l) {}
    struct Launch {
        QString program;
        QStringList args;
        QString workingFolder;
    };
    QList<Launch> launches;
    // True by default; a test sets it false to make starting fail.
    bool result = true;
    bool startProgram(const QString& program, const QStringList& args) override
    {
        launches << Launch{program, args, QDir::currentPath()};
        // Logs only the file name, so log entries do not depend on the temporary program folder.
        log << QStringLiteral("start ") + QFileInfo(program).fileName();
        return result;
    }
};

struct ScriptedChooser final : DatabaseFileChooser {
    QString answer;
    // Every call gets the same answer back.
    QStringList asked;   // title | filter | current
    QString chooseDatabaseFile(const QString& title, const QString& filter, const QString& current) override
    {
        asked << title + QLatin1Char('|') + filter + QLatin1Char('|') + current;
        return answer;
    }
};

class SettingsWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // All three temporary folders must exist, or the test stops before its body.
        ASSERT_TRUE(work_.isValid() && conf_.isValid() && programs_.isValid());
        // The program settings file of this test alone.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, conf_.path());
        // Saved so TearDown can restore the working folder.
        savedCwd_ = QDir::currentPath();
        // Tests build paths such as the loader's settings file from QDir::current, so they land in
        // this temporary folder.
        QDir::setCurrent(work_.path());
        store = std::make_unique<RegisteredTestStore>(model);
        dbPath_ = work_.filePath(QStringLiteral("knifedata.tlv"));
        QString error;
        // The database file must exist before the path is set and the row is seeded.
        ASSERT_TRUE(createDatabase(dbPath_, &error)) << error.toStdString();
        store->store.database().setPath(dbPath_);
        // These let the link's applyDeviceModel save to the test store and configureForDeviceModel
        // see the open transaction.
        link.settingsStore = &store->store.settings();
        link.database = &store->store.database();
        sql(QStringLiteral("UPDATE t_default_settings SET DeviceModel = 'EDG520e', SampleRate = 50, TestDuration = 10, "
                           "BrdNumber = 1, COMPortNum = 6, SharpScore = 800, VerySharpScore = 900, "
                           "ExtremelySharpScore = 950, CompanyName = 'Acme', SiteName = 'North', "
                           "DashboardUsername = 'realuser', DashboardPassword = 's3cret!', DisplayUnits = 'Metric', "
                           "CalibrationConst_C = 0, CalibrationMulti_m = 1, AdminPassword = ''"));
        // dbPath_ is already set, so the model's database path is the test database; the model is
        // filled before makeWindow passes it to the window.
        fillModelAsStartUp();
        makeWindow();
    }

    void TearDown() override
    {
        // The window goes first, while the store and doubles it refers to still exist.
        window.reset();
        while (!readOnly_.empty())   // the last locked first
            readOnly_.pop_back();
        store.reset();
        // The working folder is restored before the temporary folders are removed with the
        // fixture.
        QDir::setCurrent(savedCwd_);
    }

    // What start-up puts into the model.
    void fillModelAsStartUp()
    {
        // Starts from a default model, so fields not set below keep SettingsModel's defaults.
        model = SettingsModel();
        // These match the seeded row, where scores 800, 900 and 950 appear in the model as 8.00,
        // 9.00 and 9.50.
        model.curDeviceModel = model.defaultDevice = QStringLiteral("EDG520e");
        model.sampleFreq = QStringLiteral("50");
        model.gripTestDuration = QStringLiteral("10");
        model.boardNumText = QStringLiteral("1");
        model.commPortText = QStringLiteral("6");
        model.loadCellGain = QStringLiteral("1");
        model.loadCellOffset = QStringLiteral("0");
        model.sharpScoreText = QStringLiteral("8.00");
        model.verySharpScoreText = QStringLiteral("9.00");
        model.extremelySharpScoreText = QStringLiteral("9.50");
        model.acceptabilityLimit = QStringLiteral("6");
        model.language = QStringLiteral("EN-English");
        model.defaultChart = QStringLiteral("Score");
        model.customLegend = QStringLiteral("Test ID");
        model.databasePathText = dbPath_;
    }

    void makeWindow()
    {
        // Any earlier window is destroyed before a new one is built on the same model.
        window.reset();
        window = std::make_unique<SettingsWindow>(
            services, model, SettingsWindowParts{store->store, host, link, loader, launcher, chooser, programs_.path()});
        window->show();
        // Handles the events queued by show before the test touches the window.
        QCoreApplication::processEvents();
    }

    template <class T = QWidget>
    T* w(const char* name) const
    {
        T* c = window->findChild<T*>(QLatin1String(name));
        // A missing control fails the test with its name but is still returned as null.
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    QLineEdit* box(const char* name) const { return w<QLineEdit>(name); }
    QCheckBox* check(const char* name) const { return w<QCheckBox>(name); }
    QComboBox* combo(const char* name) const { return w<QComboBox>(name); }

    // The control loses the focus to another control of the window.
    static void leave(QWidget* control)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        // sendEvent delivers the focus-out at once, without moving the real focus.
        QCoreApplication::sendEvent(control, &out);
    }

    void sql(const QString& statement, const QVariantList& values = {})
    {
        // The connection is opened before every statement; a failure prints the statement and the
        // database error.
        ASSERT_TRUE(store->store.database().openDBaseConnection());
        QString error;
        ASSERT_TRUE(store->store.database().execBound(statement, values, &error)) << statement.toStdString() << ": " << error.toStdString();
    }
    QVariant stored(const QString& column)
    {
        EXPECT_TRUE(store->store.database().openDBaseConnection());
        QSqlQuery q = store->store.database().selectBound(QStringLiteral("SELECT %1 FROM t_default_settings").arg(column));
        // Reads the first row only; gives an invalid QVariant when the table has no row.
        return q.next() ? q.value(0) : QVariant();
    }

    // An outside program placed in the program folder.
    QString placeProgram(const QString& name)
    {
        const QString p = QDir(programs_.path()).filePath(name);
        // Any file with the program's name counts as present; its content is never run by the
        // double.
        EXPECT_TRUE(writeFile(p, "#!/bin/true\n"));
        return p;
    }

    // Makes a file read-only for this process (root included) until the end of
    // the test. False when that is not possible here.
    bool makeReadOnly(const QString& path)
    {
        // The file stays read-only while its ReadOnly object lives in readOnly_, which TearDown
        // empties.
        readOnly_.push_back(std::make_unique<ReadOnly>(path, QFile::ReadOwner));
        return readOnly_.back()->ok();
    }

    void setResetCode(const QString& code)
    {
        auto s = programSettings();
        // A null code removes the key, while an empty but non-null code is stored as an empty
        // value; sync writes it at once.
        if (code.isNull()) s->remove(QStringLiteral("admin/ResetCode"));
        else s->setValue(QStringLiteral("admin/ResetCode"), code);
        s->sync();
    }

    // Unlocks through the password window with the default password.
    void unlock()
    {
        EnterPasswordWindow* pw = window->enterPasswordWindow();
        pw->passwordBox()->setText(QStringLiteral("Kel7o"));
        // Asserts that OK is enabled for this text and that the model is unlocked after clicking
        // it.
        ASSERT_TRUE(pw->okButton()->isEnabled());
        pw->okButton()->click();
        ASSERT_TRUE(model.adminUnlocked);
    }

    // Kept by the fixture, so each folder is removed only after TearDown has run.
    QTemporaryDir work_, conf_, programs_;
    QString savedCwd_, dbPath_;
    std::vector<std::unique_ptr<ReadOnly>> readOnly_;

public:
    // Shared by reference with the host, link and launcher, so their calls interleave in one
    // order.
    QStringList log;
    SettingsModel model;
    std::unique_ptr<RegisteredTestStore> store;
    ScriptedPrompter prompter;
    FakeClock clock;
    RecordingFeedback feedback;
    TestTranslator texts{QString()};   // no text but those a test gives it
    // Refers to the members declared just above it, which are built first.
    Services services{prompter, clock, feedback, texts};
    RecordingHost host{log};
    RecordingLink link{log};
    RecordingLoader loader;
    RecordingLauncher launcher{log};
    ScriptedChooser chooser;
    // Built by makeWindow, not by the constructor.
    std::unique_ptr<SettingsWindow> window;
};

} // namespace talvo::test
