#pragma once
// A working folder of its own for each test, a fake clock, a scripted prompter,
// programs started on it (or a main window made without one), stored tests,
// and helpers to look at or change the database behind the program's back.

#include "analysis/analysis.h"
#include "common/clock.h"
#include "fake_clock.h"
#include "sample_curves.h"
#include "scripted_prompter.h"
#include "test_files.h"
#include "test_services.h"
#include "results/filter_controls.h"
#include "results/filter_panel.h"
#include "results/list_filters.h"
#include "results/results_list.h"
#include "results/results_list_model.h"
#include "shell/builtin_texts.h"
#include "shell/main_window.h"
#include "shell/shell_parts.h"
#include "shell/program.h"
#include "store/settings_model.h"
#include "store/store.h"
#include "store/knife_test_writer.h"
#include "testinfo/new_test_panel.h"
#include "testinfo/testinfo_host.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <QtTest>

#include <functional>
#include <memory>
#include <stdexcept>

namespace talvo::testing {

struct WorkFolder {
    QTemporaryDir dir;
    QString previous = QDir::currentPath();
    WorkFolder() { QDir::setCurrent(dir.path()); }
    ~WorkFolder() { QDir::setCurrent(previous); }
    QString file(const QString& name) const { return dir.filePath(name); }
};

// Runs statements on a database file through a connection of its own.
inline bool execOn(const QString& path, const QStringList& statements, QString* error = nullptr)
{
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("test_edit"));
        db.setDatabaseName(path);
        if (!db.open()) {
            if (error) *error = db.lastError().text();
            ok = false;
        } else {
            for (const QString& s : statements) {
                QSqlQuery q(db);
                if (!q.exec(s)) {
                    if (error) *error = q.lastError().text() + QStringLiteral(" in ") + s;
                    ok = false;
                    break;
                }
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("test_edit"));
    return ok;
}

inline QVariant valueOn(const QString& path, const QString& select)
{
    QVariant v;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("test_read"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(select) && q.next())
                v = q.value(0);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("test_read"));
    return v;
}

// Texts of the boxes shown that start with the given words.
inline QStringList boxesStartingWith(const ScriptedPrompter& p, const QString& start)
{
    QStringList out;
    for (const QString& t : p.texts())
        if (t.startsWith(start))
            out << t;
    return out;
}

// Stores a test of the kind ("Sharpness", "Roughness", ...) by Ann with the
// samples as the tester dumped them; its TestID, or 0 when it was not stored.
inline qint64 storeTest(Program& program, const std::vector<DataPoint>& samples, const QString& kind, double score)
{
    NewTestRow row;
    row.TestRef = kind;
    row.TestDate = QDate(2026, 1, 14);
    row.TestTime = QTime(9, 0, 0);
    row.PersonID = QStringLiteral("Ann");
    row.Score = score;
    row.IgnorePeak = QStringLiteral("No");
    row.DeviceModelUsed = kind == QLatin1String("Roughness") ? QStringLiteral("RGS-85") : QStringLiteral("EDG520e");
    return insertTestWithPoints(program.store().database(), row, asDumpPoints(samples)).value_or(0);
}

// The analysis of points on their own, as a just-run test of the kind on an
// EDG520e (the ignore-tip box ticked or not): peaks and score curve made,
// then result(analysis, state) gives what the test wants of it.
template <typename Result>
auto analysedAlone(PointArray points, TestKind kind, bool ignoreTipBox, Result result)
{
    AnalysisState st;
    st.rawPoints = std::move(points);
    AnalysisContext ctx;
    ctx.curTestType = kind;
    ctx.newTestData = true;
    ctx.ignoreTipChecked = ignoreTipBox;
    ctx.defaultDevice = "EDG520e";
    SilentNotifier n;
    CurveAnalysis a(st, ctx, n);
    a.detectPeaks();
    a.generateScores(kind);
    return result(a, st);
}

// Opens the new-test panel's entry and fills every required field (all but
// the memo) with text, so that a save is not refused for its information.
inline void fillRequiredInfo(NewTestPanel& p, const QString& text = QStringLiteral("x"))
{
    p.enableTestInfoEntry();
    for (InfoField f : {InfoField::Person, InfoField::Blade, InfoField::BladeCondition, InfoField::Custom1,
                        InfoField::Custom2, InfoField::Custom3, InfoField::Custom4, InfoField::Custom5,
                        InfoField::Custom6, InfoField::Custom7, InfoField::Custom8, InfoField::Custom9})
        p.setFieldText(f, text);
}

// Ticks the stored test id in the program's results list, after showing the
// tests of its kind (the list's test-type filter) and nothing else ticked when
// only is true.
inline bool tickStoredTest(Program& program, qint64 id, const QString& kind, bool only = false);

// Program options with the test's scripted prompter and clock (looked up at
// each call, so they may be made after the program).
inline Program::Options testOptions(Program::Options o = {})
{
    static ForwardingTestServices forward;
    static Services services = forward.services();
    if (!o.prompter)
        o.prompter = &services.prompter;
    if (!o.clock)
        o.clock = &services.clock;
    return o;
}

// A program made with the test's services (and the options given) and started.
inline std::unique_ptr<Program> startProgram(Program::Options options = {})
{
    auto p = std::make_unique<Program>(testOptions(std::move(options)));
    p->start();
    return p;
}

// A program started on the prompter and clock given, its window not shown:
// every box of the start-up passes, later boxes only when scripted.
inline std::unique_ptr<Program> startHidden(ScriptedPrompter& prompter, Clock& clock)
{
    prompter.allowUnexpected();
    Program::Options o;
    o.prompter = &prompter;
    o.clock = &clock;
    o.showMainWindow = false;
    auto p = std::make_unique<Program>(std::move(o));
    p->start();
    prompter.clear();
    prompter.allowUnexpected(false);
    return p;
}

// One ordinary run that makes the working folder's database, with tests of
// the given kinds (TestIDs 1, 2, ...) and the settings the test asks for.
inline void prepareDatabase(const QStringList& kinds, const std::function<void(Store&)>& more = {})
{
    ScriptedPrompter prompter;
    prompter.allowUnexpected();
    auto p = startProgram();
    Database& db = p->store().database();
    QVERIFY(db.openDBaseConnection());
    for (int i = 0; i < kinds.size(); ++i) {
        NewTestRow r;
        r.TestRef = kinds[i];
        r.TestDate = QDate(2026, 2, 1 + i % 28);
        r.TestTime = QTime(9, i % 60, 0);
        r.PersonID = QStringLiteral("Person %1").arg(i % 3);
        r.Score = 7 + (i % 6) * 0.5;
        r.IgnorePeak = QStringLiteral("No");
        QVERIFY(insertTestWithPoints(db, r, std::vector<DataPoint>(3), 1).has_value());
    }
    if (more)
        more(p->store());
    p.reset();
}

// The default database of the working folder.
inline QString workDb()
{
    return QDir::current().absoluteFilePath(QStringLiteral("knifedata.tlv"));
}

// Makes the working folder's default database by one ordinary start that
// lets every box pass.
inline void createWorkingDatabase()
{
    ScriptedPrompter prompter;
    prompter.allowUnexpected();
    startProgram();
}

// Runs events until pred() holds or ms milliseconds have passed; says whether
// it holds.
inline bool waitFor(const std::function<bool()>& pred, int ms = 4000)
{
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return pred();
}

// A program started on a new database in a work folder of its own, with
// the test's clock and a prompter that lets every box pass.
class StartedProgram {
public:
    explicit StartedProgram(const QDateTime& now = QDateTime(QDate(2026, 1, 15), QTime(10, 0, 0)))
        : clock(now)
    {
        prompter.allowUnexpected();
        start();
    }
    Program& program() const { return *program_; }
    MainWindow* window() const { return window_; }

    // Forgets the boxes shown so far; from now on only the expected ones may show.
    void onlyScriptedBoxes()
    {
        prompter.clear();
        prompter.allowUnexpected(false);
    }
    // Ends the program; its window goes with it.
    void end()
    {
        window_ = nullptr;
        program_.reset();
    }
    // Starts a new program in the work folder.
    void start()
    {
        program_ = startProgram();
        window_ = program_->mainWindow();
    }

    WorkFolder folder;
    FakeClock clock;
    ScriptedPrompter prompter;

private:
    std::unique_ptr<Program> program_;
    MainWindow* window_ = nullptr;
};

// Services for a main window made without the program.
struct WindowServices {
    ForwardingTestServices forward;
    Services services = forward.services();
};

// The program's parts for tests: each call runs the function set for it, or
// does what the program does.
class ScriptedParts final : public ShellParts {
public:
    struct Calls {
        std::function<void()> applyLanguage, updateTestListHeaders, setColumnPositions, saveColumnPositions,
            setTestSettingsEnablingForDevice, disableListEdit, configurePorts, tabSpecificTasks;
        std::function<QWidget*(QWidget*)> makeOptionsWindow;
        std::function<bool(const QString&, const QStringList&)> startProgram;
    };
    ScriptedParts(const ShellPartsUses& uses, Calls calls) : ShellParts(uses), c_(std::move(calls)) {}

    void applyLanguage() override { run(c_.applyLanguage, [this] { ShellParts::applyLanguage(); }); }
    void updateTestListHeaders() override
    {
        run(c_.updateTestListHeaders, [this] { ShellParts::updateTestListHeaders(); });
    }
    void setColumnPositions() override { run(c_.setColumnPositions, [this] { ShellParts::setColumnPositions(); }); }
    void saveColumnPositions() override
    {
        run(c_.saveColumnPositions, [this] { ShellParts::saveColumnPositions(); });
    }
    void setTestSettingsEnablingForDevice() override
    {
        run(c_.setTestSettingsEnablingForDevice, [this] { ShellParts::setTestSettingsEnablingForDevice(); });
    }
    void disableListEdit() override { run(c_.disableListEdit, [this] { ShellParts::disableListEdit(); }); }
    void configurePorts() override { run(c_.configurePorts, [this] { ShellParts::configurePorts(); }); }
    void tabSpecificTasks() override { run(c_.tabSpecificTasks, [this] { ShellParts::tabSpecificTasks(); }); }
    QWidget* makeOptionsWindow(QWidget* parent) override
    {
        return c_.makeOptionsWindow ? c_.makeOptionsWindow(parent) : ShellParts::makeOptionsWindow(parent);
    }
    bool startProgram(const QString& program, const QStringList& args) override
    {
        return c_.startProgram ? c_.startProgram(program, args) : ShellParts::startProgram(program, args);
    }

private:
    static void run(const std::function<void()>& scripted, const std::function<void()>& otherwise)
    {
        if (scripted)
            scripted();
        else
            otherwise();
    }
    Calls c_;
};

inline std::function<std::unique_ptr<ProgramParts>(const ShellPartsUses&)> scriptedParts(ScriptedParts::Calls calls)
{
    return [calls](const ShellPartsUses& uses) { return std::make_unique<ScriptedParts>(uses, calls); };
}

// The texts of a window made without the program: the built-in English ones.
struct BuiltInEnglish final : Translator {
    QString text(const QString& key) const override { return builtInEnglishText(key); }
};

// The test information host of a window made without the program: no store.
struct BareTestInfoHost final : TestInfoHost {
    Store& store() const override { throw std::logic_error("a bare window has no store"); }
};

// A main window made without the program, on the settings given.
struct BareWindow {
    explicit BareWindow(SettingsModel settings = {}) : model(std::move(settings)) {}

    SettingsModel model;
    WindowServices ws;
    BuiltInEnglish english;
    Services services{ws.services.prompter, ws.services.clock, ws.services.feedback, english};
    BareTestInfoHost texts;
    MainWindow window{services, model, texts};
};

inline bool tickStoredTest(Program& program, qint64 id, const QString& kind, bool only)
{
    TestList& list = program.testList();
    list.filters().combo(ListFilter::TestType)->setCurrentText(kind);
    list.updateTestList();
    TestListModel& model = list.model();
    bool found = false;
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.testID(row) == id) {
            model.setTicked(row, true);
            found = true;
        } else if (only) {
            model.setTicked(row, false);
        }
    }
    return found;
}

} // namespace talvo::testing
