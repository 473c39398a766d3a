// Every box the store shows, word for word: text, buttons, icon and title, in
// the order the operator sees them.

#include "store_fixture.h"

#include "analysis/analysis.h"
#include "common/numeric.h"
#include "sample_curves.h"
#include "store/pick_lists.h"
#include "store/rescore.h"
#include "store/knife_test_writer.h"

#include <functional>

using namespace talvo;
using namespace talvo::test;

namespace {

// One expected box; when textIsPrefix is set, the shown text must start with text and be strictly
// longer than it, so some description has to follow.
struct Box {
    QString text;
    PromptButtons buttons = PromptButtons::Ok;
    PromptIcon icon = PromptIcon::None;
    QString title;              // empty: the program's own title
    bool textIsPrefix = false;  // the box goes on with the engine's description
};

// Re-exports the fixture's protected accessors as public so the scenario lambdas, which only get a
// reference to the test, can reach the database, settings, schema and lists.
class StoreBoxesTest : public StoreTest {
public:
    using StoreTest::db;
    using StoreTest::path;
    using StoreTest::pickLists;
    using StoreTest::schema;
    using StoreTest::services;
    using StoreTest::settings;
    using StoreTest::sql;
    // Lets a scenario plant a value in the settings model before it acts, as the failing-save
    // scenario does.
    SettingsModel& model() { return model_; }
    // Each scenario works on a file of its own.
    void makeCurrent() { makeCurrentDatabase(dbName_); }
    // Builds the older base database, the one the upgrade scenario brings up to date.
    void makeBase() { makeBaseDatabase(dbName_); }

    // A clean program state between scenarios.
    void reset(int scenario)
    {
        // The store is renewed first so the next scenario's database name and prepare step start
        // from a fresh program state.
        renewStore();
        prompter_.clear();
        // Scenario 3, for example, works on "scenario3.tlv", so no scenario reads a file an
        // earlier one left behind.
        dbName_ = QStringLiteral("scenario%1.tlv").arg(scenario);
    }

private:
    QString dbName_;
};

// One row of the table: an optional prepare step, the act whose boxes are checked, the replies
// queued for those boxes in order, and the boxes expected.
struct Scenario {
    const char* name;
    std::function<void(StoreBoxesTest&)> prepare;  // may be empty
    std::function<void(StoreBoxesTest&)> act;
    QList<PromptAnswer> answers;
    QList<Box> boxes;
};

// Ends with a blank line because the engine's description follows; the scenario marks it as a
// prefix.
const QString kOpenError =
    QStringLiteral("Error opening database.  Please ensure that the correct database path is available.\n\n");
const QString kFindAlternative = QStringLiteral("Do you want to find an alternative file now?");
const QString kReadCheck = QStringLiteral("Error refreshing tables.  Checking Database...");
const QString kReadChecked = QStringLiteral(
    "Database has been updated and checked.  Please restart the program to enable the updated functionality.");
const QString kReadAgain = QStringLiteral(
    "Error refreshing tables.  Restart the software and if the problem repeats check that the operating software is "
    "installed correctly");
const QString kRefreshCheck = QStringLiteral(
    "Error refreshing tables.  Checking Database...\nPlease try again and if the problem persists contact your "
    "software vendor");
const QString kRefreshAgain =
    QStringLiteral("Error refreshing tables.  Check that the operating software is installed correctly.");

TEST_F(StoreBoxesTest, EveryBoxIsShownWordForWord)
{
    const Scenario scenarios[] = {
        {"a database that cannot be opened",
         [](StoreBoxesTest& t) { t.db().setPath(t.path(QStringLiteral("gone.tlv"))); },
         [](StoreBoxesTest& t) { t.db().openDBaseConnection(); },
         {PromptAnswer::Ok, PromptAnswer::No},
         {{kOpenError, PromptButtons::Ok, PromptIcon::None, {}, true},
          {kFindAlternative, PromptButtons::YesNo, PromptIcon::None, {}}}},
        {"a settings read that fails, twice",
         [](StoreBoxesTest& t) { t.makeCurrent(); },
         [](StoreBoxesTest& t) {
             t.settings().getDefaultSetting(QStringLiteral("DeviceModel"));  // keys match with case
             t.settings().getDefaultSetting(QStringLiteral("DeviceModel"));
         },
         {},
         {{kReadCheck, PromptButtons::Ok, PromptIcon::Information, {}},
          {kReadChecked, PromptButtons::Ok, PromptIcon::None, {}},
          {kReadAgain, PromptButtons::Ok, PromptIcon::None, {}}}},
        {"a settings save that fails",
         [](StoreBoxesTest& t) {
             t.makeCurrent();
             // The expected box names the field CalibrationConst_C and its UPDATE statement,
             // although the key passed to the save is calibration_const_C; the engine's
             // description follows that text.
             t.model().loadCellOffset = QStringLiteral("12,5");
         },
         [](StoreBoxesTest& t) { t.settings().saveDefaultSetting(QStringLiteral("calibration_const_C")); },
         {},
         {{QStringLiteral("field: CalibrationConst_C; sql: UPDATE t_default_settings SET CalibrationConst_C = ?\n"),
           PromptButtons::Ok, PromptIcon::None, {}, true}}},
        {"an upgrade",
         [](StoreBoxesTest& t) { t.makeBase(); },
         [](StoreBoxesTest& t) { t.schema().updateDatabase(true); },
         {},
         {{QStringLiteral("Database updated.  Please restart program to apply changes."), PromptButtons::Ok,
           PromptIcon::None, QStringLiteral("Database Updated")}}},
        {"a null repair that fails",
         [](StoreBoxesTest& t) { t.makeCurrent(); },
         [](StoreBoxesTest& t) { t.schema().removeNullValues(QStringLiteral("t_nothing")); },
         {},
         {{QStringLiteral("Error removing Null values from test info table"), PromptButtons::Ok, PromptIcon::None, {}}}},
        {"a list refresh that fails, twice",
         [](StoreBoxesTest& t) {
             t.makeCurrent();
             // With one list table gone the refresh fails; the first failure shows the Information
             // box that checks the database, the second a plain box.
             t.sql(QStringLiteral("DROP TABLE t_custom6"));
         },
         [](StoreBoxesTest& t) {
             t.pickLists().refreshListTables();
             t.pickLists().refreshListTables();
         },
         {},
         {{kRefreshCheck, PromptButtons::Ok, PromptIcon::Information, {}},
          {kRefreshAgain, PromptButtons::Ok, PromptIcon::None, {}}}},
        {"deleting all tests",
         [](StoreBoxesTest& t) { t.makeCurrent(); },
         [](StoreBoxesTest& t) { t.pickLists().deleteAllTests(); },
         {PromptAnswer::Ok, PromptAnswer::Ok},
         {{QStringLiteral("Are you sure you want to Delete ALL Tests?  This process cannot be undone."),
           PromptButtons::OkCancel, PromptIcon::None, QStringLiteral("WARNING: Delete ALL Tests")},
          {QStringLiteral("ALL tests deleted!"), PromptButtons::Ok, PromptIcon::None, {}}}},
        {"re-scoring",
         [](StoreBoxesTest& t) {
             t.makeCurrent();
             ASSERT_TRUE(t.db().openDBaseConnection());
             NewTestRow r;
             r.TestRef = QStringLiteral("Sharpness");
             std::vector<DataPoint> pts(1);
             // pts already holds one default point at index 0; each curve point is rounded through
             // clng32 to a whole number before it is appended.
             for (DataPoint p : makeSharpnessCurve(800, 3)) {
                 p.distance = float(*clng32(p.distance));
                 p.force = float(*clng32(p.force));
                 pts.push_back(p);
             }
             ASSERT_TRUE(insertTestWithPoints(t.db(), r, pts, 1));
         },
         [](StoreBoxesTest& t) {
             AnalysisState st;
             AnalysisContext ctx;
             SilentNotifier note;
             // Re-scores every stored test; only the final Information box with its own title is
             // expected, nothing per test.
             Rescorer(t.db(), t.services(), st, ctx, note).updateAllScores();
         },
         {},
         {{QStringLiteral("All test scores have been updated"), PromptButtons::Ok, PromptIcon::Information,
           QStringLiteral("Test Data Saved")}}},
    };

    // Pre-incremented in reset(++index), so the first scenario is number 1.
    int index = 0;
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        reset(++index);
        if (s.prepare) s.prepare(*this);
        // Cleared again after prepare, so boxes raised while setting up are not counted against
        // the act.
        prompter_.clear();
        // Replies are queued in the order the boxes will appear; allowUnexpected lets the act run
        // on, so the count check below catches a missing or extra box and prints every text,
        // separated by "---".
        for (PromptAnswer a : s.answers) prompter_.expect(a);
        prompter_.allowUnexpected();
        s.act(*this);
        const QList<PromptRequest>& shown = prompter_.shown();
        // ASSERT rather than EXPECT: with a wrong count the per-box loop would index past the end
        // of s.boxes.
        ASSERT_EQ(shown.size(), s.boxes.size()) << prompter_.texts().join(QStringLiteral("\n---\n")).toStdString();
        for (int i = 0; i < shown.size(); ++i) {
            SCOPED_TRACE(i);
            const Box& want = s.boxes[i];
            const PromptRequest& got = shown[i];
            if (want.textIsPrefix) {
                EXPECT_TRUE(got.text.startsWith(want.text)) << got.text.toStdString();
                // Guards against a box that shows the prefix alone, with nothing appended after
                // it.
                EXPECT_GT(got.text.size(), want.text.size()) << "the engine's description is missing";
            } else {
                EXPECT_EQ(got.text, want.text);
            }
            EXPECT_EQ(got.buttons, want.buttons);
            EXPECT_EQ(got.icon, want.icon);
            EXPECT_EQ(got.title, want.title);
        }
    }
}

} // namespace
