// What the list shows and keeps: cells, ticks, typed SQL, captions, column
// order, sorting, the ticked tests and their points.

#include "results_fixture.h"

#include <QFile>
#include <QHeaderView>

using namespace talvo;
using namespace talvo::test;

namespace {

// Collects the display text of every column of one row through cellText, so a whole row compares
// against a single expected list.
QStringList rowTexts(TestListModel& m, int row)
{
    QStringList out;
    for (int c = 0; c < m.columnCount(); ++c)
        out << m.cellText(row, c);
    return out;
}

TEST_F(ResultsTest, ARowShowsTheTwentyNineFieldsAsTexts)
{
    addFixtureTests();
    // Nulls in these two fields show as the empty cells at positions 20 and 21 of the expected
    // row, the decision and the high limit.
    sql("UPDATE t_KnifeTests SET AcceptDecision = NULL, AcceptLimitHigh = NULL WHERE TestID = 12");
    makeList();
    // The list only fills when updateTestList runs; ticking View All first makes it list every
    // fixture test, and rowOf then finds test 12 by its ID.
    panel_->viewAllBox()->setChecked(true);
    list_->updateTestList();
    const int row = rowOf(12);
    ASSERT_GE(row, 0);
    // The date and time are reformatted as shown text, and every other field shows its stored
    // value as text.
    const QStringList expected = {"12", "1/03/2026", "10:12:12 am", "Ann", "K0", "6", "North", "Brand New",
                                  "Dep0", "Task0", "Beef", "Ref2", "Trouble0", "G0", "S0", "T0", "Yes", "100 percent",
                                  "EDG410e", "Sharpness", "", "", "Standard Mode", "Average", "15", "9", "0", "0", "0"};
    EXPECT_EQ(rowTexts(model(), row), expected);
    EXPECT_EQ(model().columnCount(), 29);
    // Only column 0, the Test ID, carries a tick box, and it starts unchecked.
    EXPECT_EQ(model().data(model().index(row, 0), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_TRUE(model().flags(model().index(row, 0)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model().flags(model().index(row, 1)) & Qt::ItemIsUserCheckable);
}

TEST_F(ResultsTest, ADamagedRowIsShownAsStored)
{
    addFixtureTests(3);
    // Text where numbers belong, a date that is not one, a time that is not one.
    sql("UPDATE t_KnifeTests SET Score = 'abc', MaxForce = '8,25', TestDate = 'soon', TestTime = 'late' WHERE TestID = 2");
    makeList();
    panel_->viewAllBox()->setChecked(true);
    list_->updateTestList();
    ASSERT_EQ(model().rowCount(), 3);
    const int row = rowOf(2);
    // The cells show the stored texts unchanged, including the date and time that are not valid,
    // rather than blanking them.
    EXPECT_EQ(model().cellText(row, 5), "abc");
    EXPECT_EQ(model().cellText(row, 24), "8,25");
    EXPECT_EQ(model().cellText(row, 1), "soon");
    EXPECT_EQ(model().cellText(row, 2), "late");
    // Its score reads as 0 once ticked.
    model().setTicked(row, true);
    // loadTickedTests builds records from the ticked rows, read here from index 1. The score text
    // "abc" becomes 0.0 without any box being shown.
    list_->loadTickedTests();
    ASSERT_EQ(list_->tickedState().tickedCount, 1);
    EXPECT_EQ(list_->tickedState().tickedTests[1].score, 0.0f);
    EXPECT_TRUE(prompter_.clean());
}

TEST_F(ResultsTest, TicksSurviveARebuildThatListsTheTestAgain)
{
    addFixtureTests();
    makeList();
    panel_->viewAllBox()->setChecked(true);
    list_->updateTestList();
    model().setTicked(rowOf(12), true);
    model().setTicked(rowOf(5), true);
    // A filter that keeps 12 but leaves 5 out.
    panel_->viewAllBox()->setChecked(false);
    clearFilters();
    setFilter(ListFilter::Person, "Ann");
    // Test 5 is left out by the Person filter, so only 12 is listed again, with its tick kept.
    list_->updateTestList();
    // wasTestTicked still reports 5 because the ticks remembered from the previous rebuild are
    // only replaced at the next one.
    EXPECT_EQ(model().tickedTestIDs(), (QList<qint64>{12}));
    EXPECT_TRUE(list_->wasTestTicked(5));   // still remembered from before this rebuild
    // The next rebuild reads the ticks from the rows shown: 5 is forgotten.
    panel_->viewAllBox()->setChecked(true);
    list_->updateTestList();
    EXPECT_EQ(model().tickedTestIDs(), (QList<qint64>{12}));
    EXPECT_FALSE(list_->wasTestTicked(5));
    EXPECT_TRUE(list_->wasTestTicked(12));
}

TEST_F(ResultsTest, TicksComeBackOnlyWhenTheRowsShowATestDate)
{
    addFixtureTests(5);
    makeList();
    panel_->viewAllBox()->setChecked(true);
    list_->updateTestList();
    // Ticks carry over a typed SELECT only when it has a TestDate field. The first typed SELECT
    // lacks one and drops the tick on 3; the second has one and keeps the tick on 4 set just
    // before it.
    model().setTicked(rowOf(3), true);
    list_->updateTestList("SELECT TestID, Score FROM t_KnifeTests");
    EXPECT_TRUE(model().tickedTestIDs().isEmpty());
    model().setTicked(rowOf(4), true);
    list_->updateTestList("SELECT TestID, TestDate FROM t_KnifeTests");
    EXPECT_EQ(model().tickedTestIDs(), (QList<qint64>{4}));
}

TEST_F(ResultsTest, ATypedSelectFillsTheColumnsByPositionAndAddsNoOrder)
{
    addFixtureTests();
    makeList();
    // The two fields fill columns 0 and 1 by position, and the typed ORDER BY decides the row
    // order 2, 9, 10 with nothing added.
    list_->updateTestList("SELECT TestID, Score FROM t_KnifeTests WHERE TestID IN (9, 10, 2) ORDER BY TestID");
    ASSERT_EQ(listedIDs(), (QList<qint64>{2, 9, 10}));
    // Column 2 stays empty because the SELECT has only two fields. The SQL box shows the statement
    // exactly as typed, and the status line counts rows after a leading space.
    EXPECT_EQ(model().cellText(1, 1), "9.5");
    EXPECT_EQ(model().cellText(1, 2), "");
    EXPECT_EQ(sql_->sql(), "SELECT TestID, Score FROM t_KnifeTests WHERE TestID IN (9, 10, 2) ORDER BY TestID");
    EXPECT_EQ(status(), " 3 tests found");
    // A field named TestTime holding a date and a time shows its time of day.
    list_->updateTestList("SELECT TestID, TestDate || ' 11:30:00' AS TestTime FROM t_KnifeTests WHERE TestID = 1");
    // The date part is dropped, and 11:30:00 shows in the 12-hour form.
    EXPECT_EQ(model().cellText(0, 1), "11:30:00 am");
    EXPECT_TRUE(prompter_.clean());
}

TEST_F(ResultsTest, TheShownSelectRunsAgainWithItsValues)
{
    addFixtureTests();
    makeList();
    clearFilters();
    setFilter(ListFilter::Person, "O'Neil");
    // The filtered query shows its placeholder :PersonID in the SQL box, never the name itself.
    list_->updateTestList();
    const QList<qint64> filtered = listedIDs();
    ASSERT_FALSE(filtered.isEmpty());
    EXPECT_TRUE(sql_->sql().contains(":PersonID"));
    EXPECT_FALSE(sql_->sql().contains("O'Neil"));
    // Running the shown SQL again gives the same rows, so the values from the last built query are
    // bound to its placeholders.
    emit sql_->runRequested(sql_->sql());
    EXPECT_EQ(listedIDs(), filtered);
    // Edited by the operator, it keeps the values of the placeholders it holds.
    list_->updateTestList(QString(sql_->sql()).replace("DESC", "ASC"));
    QList<qint64> ascending = filtered;
    std::reverse(ascending.begin(), ascending.end());
    EXPECT_EQ(listedIDs(), ascending);
    EXPECT_TRUE(prompter_.clean());
}

// A statement the list must refuse, with a reason that is used only in failure messages.
struct RefusedSql {
    const char* sql;
    const char* reason;
};

void PrintTo(const RefusedSql& c, std::ostream* os) { *os << c.reason << ": " << c.sql; }

// Combining the fixture with WithParamInterface gives each refused statement a fresh fixture and
// database.
class RefusedTypedSql : public ResultsTest, public ::testing::WithParamInterface<RefusedSql> {};

TEST_P(RefusedTypedSql, ChangesNothingAndShowsTheListError)
{
    addFixtureTests();
    makeList();
    // One box is expected with the fixed lead text of the list error, whatever sentence follows
    // it.
    prompter_.expect(PromptAnswer::Ok, "Error when updating list of selected tests.  There may be an error in your SQL code.\n\n");
    list_->updateTestList(GetParam().sql);
    EXPECT_TRUE(prompter_.clean()) << GetParam().reason << ": " << prompter_.unexpected().join("\n").toStdString();
    ASSERT_EQ(prompter_.shown().size(), 1) << GetParam().reason;
    EXPECT_EQ(prompter_.box(0).title, "Update Test List Error");
    // The checks after the box show that nothing ran. The list is empty, the 30 tests and 13
    // stored points remain, no person was changed to 'x', and the table still exists.
    EXPECT_EQ(model().rowCount(), 0);
    EXPECT_EQ(value("SELECT count(*) FROM t_KnifeTests").toInt(), 30);
    EXPECT_EQ(value("SELECT count(*) FROM t_KnifeTestData").toInt(), 3 + 4 + 6);
    EXPECT_EQ(value("SELECT count(*) FROM t_KnifeTests WHERE PersonID = 'x'").toInt(), 0);
    EXPECT_EQ(value("SELECT count(*) FROM sqlite_master WHERE name = 't_KnifeTests'").toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Statements, RefusedTypedSql,
    ::testing::Values(RefusedSql{"DELETE FROM t_KnifeTests", "a delete"},
                      RefusedSql{"UPDATE t_KnifeTests SET PersonID = 'x'", "an update"},
                      RefusedSql{"SELECT TestID FROM t_KnifeTests; DELETE FROM t_KnifeTests", "two statements"},
                      RefusedSql{"SELECT TestID FROM t_KnifeTests;DROP TABLE t_KnifeTests;--", "a drop behind a select"},
                      RefusedSql{"DROP TABLE t_KnifeTests", "a drop"},
                      RefusedSql{"PRAGMA query_only = OFF", "no TestID field"},
                      RefusedSql{"INSERT INTO t_KnifeTests (PersonID) VALUES ('x')", "an insert"},
                      RefusedSql{"SELECT Score FROM t_KnifeTests", "no TestID field"},
                      RefusedSql{"SELECT *, 1 AS a, 2 AS b FROM t_KnifeTests", "more than 29 fields"},
                      RefusedSql{"SELECT TestID FROM t_KnifeTests WHERE PersonID = :Nobody", "a value not set"},
                      RefusedSql{"SELECT TestID FROM t_KnifeTests WHERE PersonID = ?", "a value not set"},
                      RefusedSql{"SELEKT nothing", "not SQL"},
                      RefusedSql{"VACUUM", "a vacuum"},
                      RefusedSql{"BEGIN IMMEDIATE", "a transaction"},
                      RefusedSql{"PRAGMA journal_mode = WAL", "a pragma that writes"},
                      RefusedSql{"SELECT TestID, TestDate FROM t_KnifeTests UNION SELECT * FROM pragma_table_info('t_KnifeTests')",
                                 "a pragma inside a select"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Statements that would write a file of their own: nothing appears at the
// path, the box says why in a sentence and the status line says what the
// list holds.
TEST_F(ResultsTest, TypedSqlWritesNoFileAnywhere)
{
    addFixtureTests(3);
    makeList();
    // The path lies in the test's folder, and no file may exist there after any case.
    const QString path = folderPath(QStringLiteral("copy of tests.tlv"));
    const QString onlyReading =
        "The SQL code may only read tests: it cannot change the test database or write to any file.";
    // VACUUM INTO and ATTACH are both refused as writes. A VACUUM INTO behind a SELECT is refused
    // with the sentence about more than one statement instead.
    const std::pair<QString, QString> cases[] = {
        {"VACUUM INTO '%1'", onlyReading},
        {"ATTACH DATABASE '%1' AS other", onlyReading},
        {"SELECT TestID FROM t_KnifeTests; VACUUM INTO '%1'",
         "The SQL code holds more than one statement: the list runs one SELECT at a time."},
    };
    for (const auto& [statement, said] : cases) {
        // Accepts one box without fixing its text, which is compared in full below; clear then
        // empties the shown boxes before the next case.
        prompter_.expect(PromptAnswer::Ok);
        list_->updateTestList(statement.arg(path));
        EXPECT_FALSE(QFile::exists(path)) << statement.toStdString();
        ASSERT_EQ(prompter_.shown().size(), 1) << statement.toStdString();
        EXPECT_EQ(prompter_.shown().last().text,
                  "Error when updating list of selected tests.  There may be an error in your SQL code.\n\n" + said);
        // A refused statement leaves the list empty, so the status reads " 0 tests found".
        EXPECT_EQ(status(), " 0 tests found") << statement.toStdString();
        prompter_.clear();
    }
    // Reading still works, in any form a SELECT takes.
    list_->updateTestList("WITH recent AS (SELECT TestID, TestDate, PersonID FROM t_KnifeTests WHERE TestID > 1) "
                          "SELECT TestID, TestDate, upper(PersonID) FROM recent ORDER BY TestID");
    EXPECT_EQ(listedIDs(), (QList<qint64>{2, 3}));
    EXPECT_EQ(model().cellText(0, 2), "O'NEIL");
    EXPECT_EQ(status(), " 2 tests found");
    // The recursion yields 1, then 1 + 2 = 3, then stops because 3 < 3 is false, so exactly tests
    // 1 and 3 are listed.
    list_->updateTestList("WITH RECURSIVE ids(n) AS (SELECT 1 UNION ALL SELECT n + 2 FROM ids WHERE n < 3) "
                          "SELECT TestID, TestDate, PersonID FROM t_KnifeTests WHERE TestID IN (SELECT n FROM ids) "
                          "ORDER BY TestID");
    EXPECT_EQ(listedIDs(), (QList<qint64>{1, 3}));
    EXPECT_EQ(status(), " 2 tests found");
    EXPECT_TRUE(prompter_.clean());
}

struct SqlErrorCase {
    const char* sql;
    const char* said;
};

void PrintTo(const SqlErrorCase& c, std::ostream* os) { *os << c.sql; }

class TypedSqlErrors : public ResultsTest, public ::testing::WithParamInterface<SqlErrorCase> {};

TEST_P(TypedSqlErrors, ReadAsSentences)
{
    addFixtureTests(2);
    makeList();
    prompter_.expect(PromptAnswer::Ok);
    list_->updateTestList(GetParam().sql);
    ASSERT_EQ(prompter_.shown().size(), 1);
    // Each failure puts one sentence after the fixed lead text. Engine errors pass on the SQLite
    // message with a period added, and the list's own checks give sentences of their own.
    EXPECT_EQ(prompter_.shown()[0].text,
              QStringLiteral("Error when updating list of selected tests.  There may be an error in your SQL code.\n\n")
                  + QString::fromUtf8(GetParam().said));
    EXPECT_EQ(status(), " 0 tests found");
}

INSTANTIATE_TEST_SUITE_P(
    Statements, TypedSqlErrors,
    ::testing::Values(
        SqlErrorCase{"SELECT TestID FROM t_KnifeTests; SELECT 1",
                     "The SQL code holds more than one statement: the list runs one SELECT at a time."},
        SqlErrorCase{"PRAGMA journal_mode = DELETE",
                     "The SQL code may only read tests: it cannot change the test database or write to any file."},
        SqlErrorCase{"DELETE FROM t_KnifeTests",
                     "The SQL code may only read tests: it cannot change the test database or write to any file."},
        SqlErrorCase{"SELEKT nothing", "The SQL code could not be run: near \"SELEKT\": syntax error."},
        SqlErrorCase{"SELECT Nope FROM t_KnifeTests", "The SQL code could not be run: no such column: Nope."},
        SqlErrorCase{"SELECT Score FROM t_KnifeTests", "The SELECT has no TestID field."}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(ResultsTest, ATypedSelectCannotWriteEvenAfterTurningItsGuardOff)
{
    addFixtureTests(2);
    makeList();
    prompter_.allowUnexpected();
    list_->updateTestList("PRAGMA query_only = OFF");
    list_->updateTestList("DELETE FROM t_KnifeTests");
    EXPECT_EQ(value("SELECT count(*) FROM t_KnifeTests").toInt(), 2);
    EXPECT_EQ(prompter_.shown().size(), 2);
}

TEST_F(ResultsTest, HeadersFollowTheLabelsAndLeaveTheDesignedOnes)
{
    addFixtureTests(2);
    // Nine custom labels are saved as defaults. The comments beside the checks below name the
    // column each label renames.
    for (int i = 1; i <= 9; ++i)
        settingsStore().saveDefaultSetting(QStringLiteral("CustomLabel%1").arg(i), QStringLiteral("Label %1").arg(i));
    makeList();
    // Captions keyed by lbl_date and lbl_defaultdevice rename the date and device columns.
    // lbl_score_view renames the Score filter label checked below.
    texts_.captions = {{"lbl_date", "Datum"}, {"lbl_defaultdevice", "Gerät"}, {"lbl_v1", "ignored"},
                       {"lbl_score_view", "Note"}};
    list_->updateTestListHeaders();
    const QStringList c = model().captions();
    EXPECT_EQ(c[0], "Test ID");
    EXPECT_EQ(c[1], "Datum");
    EXPECT_EQ(c[2], "Time");
    EXPECT_EQ(c[6], "Label 4");    // PlantID
    EXPECT_EQ(c[8], "Label 3");    // DepartID
    EXPECT_EQ(c[9], "Label 1");    // TaskID
    EXPECT_EQ(c[10], "Label 2");   // SpeciesID
    EXPECT_EQ(c[11], "Label 9");   // Referredby
    EXPECT_EQ(c[12], "Label 5");   // TroubleTask
    EXPECT_EQ(c[15], "Label 8");   // SteelMethod
    EXPECT_EQ(c[16], "Ignore Tip");
    EXPECT_EQ(c[18], "Gerät");
    EXPECT_EQ(c[19], "Test Type");
    EXPECT_EQ(c[21], "High Limit");
    EXPECT_EQ(c[28], "Non-Tip Score");
    // The view's header shows the same caption as the model's caption list.
    EXPECT_EQ(view_->model()->headerData(6, Qt::Horizontal).toString(), "Label 4");
    // The filter labels read the same.
    EXPECT_EQ(panel_->label(ListFilter::Custom4)->text(), "Label 4");
    EXPECT_EQ(panel_->label(ListFilter::Custom1)->text(), "Label 1");
    EXPECT_EQ(panel_->label(ListFilter::StartDate)->text(), "Datum");
    EXPECT_EQ(panel_->label(ListFilter::Score)->text(), "Note");
    // A renamed label shows at the next rebuild; the legend choices keep 29 entries.
    settingsStore().saveDefaultSetting("CustomLabel4", "Site");
    panel_->viewAllBox()->setChecked(true);
    // After these rebuilds caption 6 reads "Site". The legend choices keep one entry per column
    // and carry the new caption at the same position.
    for (int i = 0; i < 3; ++i)
        list_->updateTestList();
    EXPECT_EQ(model().caption(6), "Site");
    EXPECT_EQ(list_->customLegendChoices().size(), 29);
    EXPECT_EQ(list_->customLegendChoices()[6], "Site");
}

TEST_F(ResultsTest, ColumnClicksSortByValueAndASecondClickReverses)
{
    addFixtureTests(12);
    makeList();
    panel_->viewAllBox()->setChecked(true);
    list_->updateTestList();
    // Reads one column's shown texts from top to bottom.
    auto column = [&](int c) {
        QStringList out;
        for (int r = 0; r < model().rowCount(); ++r) out << model().cellText(r, c);
        return out;
    };
    // columnClicked takes a 1-based column: 1 is Test ID (model column 0), 6 Score, 4 Person, and
    // 2 Date. A second click on the same column reverses the order.
    list_->columnClicked(1);   // Test ID: 9 before 10
    EXPECT_EQ(column(0), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}));
    list_->columnClicked(1);
    EXPECT_EQ(column(0).first(), "12");
    list_->columnClicked(6);   // Score ascending, then descending
    QStringList scores = column(5);
    EXPECT_EQ(scores.first(), "5");
    EXPECT_EQ(scores.last(), "9.5");
    list_->columnClicked(6);
    EXPECT_EQ(column(5).first(), "9.5");
    // A different column starts ascending again. Ann and ann lead, and O'Neil comes last.
    list_->columnClicked(4);   // another column: ascending again, text without case
    const QStringList persons = column(3);
    EXPECT_EQ(persons.first().toLower(), "ann");
    EXPECT_EQ(persons.last(), "O'Neil");
    // The header's sort indicator uses the 0-based column, 3 for Person, and shows ascending
    // order.
    EXPECT_EQ(view_->horizontalHeader()->sortIndicatorSection(), 3);
    EXPECT_EQ(view_->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    // Dates by date.
    list_->columnClicked(2);
    EXPECT_EQ(column(1).first(), "1/01/2026");
    EXPECT_EQ(column(1).last(), "1/05/2026");
    // The sort stays in force for the next rebuild.
    list_->updateTestList();
    // The rebuild keeps the date sort chosen by the last click, not the query's own descending
    // TestID order.
    EXPECT_EQ(column(1).first(), "1/01/2026");
}

TEST_F(ResultsTest, SortingKeepsTheHighlightedRowAndTheTicksOnTheirTests)
{
    addFixtureTests(12);
    makeList();
    panel_->viewAllBox()->setChecked(true);
    list_->updateTestList();
    view_->highlightRow(rowOf(7));
    model().setTicked(rowOf(3), true);
    // The click reorders the rows, so the highlight and the tick are checked by test ID; both must
    // follow their tests rather than stay on row numbers.
    list_->columnClicked(6);
    EXPECT_EQ(model().testID(view_->highlightedRow()), 7);
    EXPECT_EQ(model().tickedTestIDs(), (QList<qint64>{3}));
}

// stored holds, for each logical column in turn, its 1-based visual position. leftmost lists the
// 0-based logical columns expected at the first visual places.
struct PositionCase {
    const char* stored;
    std::vector<int> leftmost;   // logical columns at visual 0, 1, 2 ...
};

void PrintTo(const PositionCase& c, std::ostream* os) { *os << '"' << c.stored << '"'; }

class StoredPositions : public ResultsTest, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(StoredPositions, PlaceTheColumnsOrKeepTheDesign)
{
    makeList();
    settings_.columnOrderText = GetParam().stored;
    settingsStore().saveDefaultSetting("ListColumnOrder");
    list_->setColumnPositions();
    QHeaderView* h = view_->horizontalHeader();
    std::vector<int> leftmost = GetParam().leftmost;
    // Completes the expected order: columns not named in leftmost follow in their design order.
    for (int c = 0; c < 29; ++c)
        if (std::find(leftmost.begin(), leftmost.end(), c) == leftmost.end()) leftmost.push_back(c);
    for (int p = 0; p < 29; ++p)
        EXPECT_EQ(h->logicalIndex(p), leftmost[std::size_t(p)]) << GetParam().stored << " at " << p;
    EXPECT_TRUE(prompter_.clean()) << prompter_.unexpected().join("\n").toStdString();
}

// "3,1,2" places column 0 third, column 1 first and column 2 second, giving leftmost {1, 2, 0}. In
// "2,,1" the blank entry leaves column 1 in the next free place. A repeated position, a word or an
// out-of-range position keeps the design order, with no box shown.
INSTANTIATE_TEST_SUITE_P(Orders, StoredPositions,
                         ::testing::Values(PositionCase{"", {}}, PositionCase{"3,1,2", {1, 2, 0}},
                                           PositionCase{"2,,1", {2, 0, 1}}, PositionCase{"1,1", {}},
                                           PositionCase{"x", {}}, PositionCase{"99999", {}}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(ResultsTest, TheColumnOrderDraggedIsStored)
{
    makeList();
    QHeaderView* h = view_->horizontalHeader();
    // Moving Score (logical 5) to visual 0 shifts columns 0 to 4 one place right.
    h->moveSection(h->visualIndex(5), 0);   // Score to the front
    list_->saveColumnPositions();
    const QString stored = settingsStore().getDefaultSetting("ListColumnOrder");
    // The stored entries therefore read 2 to 6 for columns 0 to 4, then 1 for Score, then 7 onward
    // unchanged.
    EXPECT_TRUE(stored.startsWith("2,3,4,5,6,1,7,8,9,")) << stored.toStdString();
    EXPECT_EQ(settings_.columnOrderText, stored);
}

TEST_F(ResultsTest, LoadTickedTestsMakesTheRecordsWithTheLegendColumn)
{
    addFixtureTests(12);
    makeList();
    panel_->viewAllBox()->setChecked(true);
    list_->updateTestList();
    list_->loadTickedTests();
    // With nothing ticked the count is 0. tickedTests still holds two records, with the one at
    // index 1 empty, and no ticks count as the same type.
    EXPECT_EQ(list_->tickedState().tickedCount, 0);
    ASSERT_EQ(list_->tickedState().tickedTests.size(), 2u);
    EXPECT_TRUE(list_->tickedState().tickedTests[1].testId.empty());
    EXPECT_FALSE(list_->wasTestTicked(12));
    EXPECT_TRUE(list_->tickedTestsSameType());

    model().setTicked(rowOf(12), true);
    model().setTicked(rowOf(10), true);
    // The legend choice is matched against column captions. The label joins the ID, that column's
    // value and the shown date with " - ".
    settings_.customLegend = "Test ID";
    list_->loadTickedTests();
    ASSERT_EQ(list_->tickedState().tickedCount, 2);
    // Records follow the row order of the default descending TestID query, so test 12 is record 1
    // and test 10 is record 2.
    const TestRecord& r = list_->tickedState().tickedTests[1];
    EXPECT_EQ(r.testId, "12");
    EXPECT_EQ(r.legendLabel, "12 - 12 - 1/03/2026");
    EXPECT_EQ(r.score, 6.0f);
    EXPECT_EQ(r.ignorePeak, "Yes");
    EXPECT_EQ(r.deviceModelUsed, "EDG410e");
    EXPECT_EQ(r.testRef, "Sharpness");
    EXPECT_EQ(list_->tickedState().tickedTests[2].testRef, "Roughness");
    // Sharpness and Roughness differ, so the ticked tests are not the same type.
    EXPECT_FALSE(list_->tickedTestsSameType());

    settings_.customLegend = model().caption(3);   // the person column
    list_->loadTickedTests();
    EXPECT_EQ(list_->tickedState().tickedTests[1].legendLabel, "12 - Ann - 1/03/2026");
    // A legend choice that no column carries any more (a label renamed).
    settings_.customLegend = "Old label";
    list_->loadTickedTests();
    // No column carries that caption, so the middle part is empty and two spaces remain between
    // the dashes.
    EXPECT_EQ(list_->tickedState().tickedTests[1].legendLabel, "12 -  - 1/03/2026");
}

TEST_F(ResultsTest, UpdateTestInfoLoadsTheTickedTestsPointsBackToBack)
{
    addFixtureTests(5);
    makeList();
    panel_->viewAllBox()->setChecked(true);
    list_->updateTestList();
    list_->columnClicked(1);   // ascending: 1, 2, 3, 4, 5
    for (qint64 id : {2, 4, 5})
        model().setTicked(rowOf(id), true);
    list_->loadTickedTests();
    // updateTestInfo reads each ticked test's points into rawPoints back to back from index 1.
    // firstIndex and lastIndex bound each test's span, so the spans here are 1 to 3, 4 to 3 and 4
    // to 9.
    ASSERT_TRUE(list_->updateTestInfo());
    const RecordArray& t = list_->tickedState().tickedTests;
    ASSERT_EQ(list_->tickedState().tickedCount, 3);
    EXPECT_EQ(t[1].firstIndex, 1);
    EXPECT_EQ(t[1].lastIndex, 3);    // test 2: three points
    EXPECT_EQ(t[2].firstIndex, 4);
    // A test with no points gets lastIndex one below firstIndex, so a loop from first to last runs
    // zero times for it.
    EXPECT_EQ(t[2].lastIndex, 3);    // test 4: none
    EXPECT_EQ(t[3].firstIndex, 4);
    EXPECT_EQ(t[3].lastIndex, 9);    // test 5: six points
    // Three points plus none plus six fill indexes 1 to 9, so the size including index 0 is 10.
    ASSERT_EQ(list_->tickedState().rawPoints.size(), 10u);
    EXPECT_EQ(list_->tickedState().rawPoints[1].distance, 1000.0f);
    EXPECT_EQ(list_->tickedState().rawPoints[3].force, 203.0f);
    EXPECT_EQ(list_->tickedState().rawPoints[4].force, 501.0f);
    // Nothing ticked: nothing read, and no box.
    for (qint64 id : {2, 4, 5})
        model().setTicked(rowOf(id), false);
    list_->loadTickedTests();
    // With nothing ticked it still returns true, reads no points and shows no box.
    EXPECT_TRUE(list_->updateTestInfo());
    EXPECT_EQ(list_->tickedState().rawPoints.size(), 2u);   // 0..1, no points
    EXPECT_TRUE(prompter_.clean());
}

TEST_F(ResultsTest, ThePointsIndexIsMadeWhenAFileLacksIt)
{
    addFixtureTests(3);
    // Drops the points index so the file lacks it. Listing the tests must create it again under
    // the same name.
    sql("DROP INDEX ix_KnifeTestData_TestID_SortKey");
    makeList();
    panel_->viewAllBox()->setChecked(true);
    list_->updateTestList();
    EXPECT_EQ(value("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?",
                    {"ix_KnifeTestData_TestID_SortKey"}).toInt(), 1);
    QString plan;
    QSqlQuery q = db().selectBound(
        "EXPLAIN QUERY PLAN SELECT Distance, Force FROM t_KnifeTestData WHERE TestID = ? ORDER BY SortKey", {2});
    // Column 3 of EXPLAIN QUERY PLAN holds the detail text, which must show that the lookup of
    // points by TestID uses an index.
    while (q.next())
        plan += q.value(3).toString();
    EXPECT_TRUE(plan.contains("USING INDEX")) << plan.toStdString();
}

} // namespace
