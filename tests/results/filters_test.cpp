// The list built from its filter controls over the thirty fixture tests.

#include "results_fixture.h"

#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

using namespace talvo;
using namespace talvo::test;

namespace {

// A case lists its filters as control and typed text, and optionally a start date. The expected
// IDs are given newest first.
struct FilterCase {
    const char* name;
    std::vector<std::pair<ListFilter, const char*>> filters;
    std::optional<QDate> date;
    QList<qint64> expected;
};

// Lets gtest print a failing case by its name rather than by its bytes.
void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

class FilterCases : public ResultsTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(FilterCases, ListTheMatchingTestsNewestFirst)
{
    const FilterCase& c = GetParam();
    // The tests are stored before the list is made, so the filter combos read the stored values.
    addFixtureTests();
    makeList();
    // The test-type filter starts at Sharpness, so without clearing it each case would be narrowed
    // to sharpness tests.
    clearFilters();
    for (const auto& [f, text] : c.filters)
        setFilter(f, QString::fromUtf8(text));
    // The date filter is set on the start-date control and not through setFilter.
    if (c.date)
        panel_->startDate()->setDate(*c.date);
    list_->updateTestList();
    EXPECT_EQ(listedIDs(), c.expected) << c.name;
    // The status line starts with a space and counts the rows listed.
    EXPECT_EQ(status().toStdString(), " " + std::to_string(c.expected.size()) + " tests found");
    // A clean prompter means no message box appeared during the rebuild.
    EXPECT_TRUE(prompter_.clean()) << prompter_.unexpected().join("\n").toStdString();
}

using F = ListFilter;

INSTANTIATE_TEST_SUITE_P(
    Fixture, FilterCases,
    ::testing::Values(
        FilterCase{"test type Sharpness", {{F::TestType, "Sharpness"}}, {},
                   {29, 27, 26, 24, 23, 22, 19, 18, 17, 16, 12, 11, 9, 8, 6, 4, 3, 2, 1}},
        FilterCase{"test type Roughness", {{F::TestType, "Roughness"}}, {}, {30, 25, 20, 15, 10, 5}},
        FilterCase{"test type in other case", {{F::TestType, "wear"}}, {}, {28, 21, 14, 7}},
        FilterCase{"test ID", {{F::TestID, "12"}}, {}, {12}},
        FilterCase{"date", {}, QDate(2026, 1, 3), {27, 22, 17, 12, 7, 2}},
        FilterCase{"person with a quote", {{F::Person, "O'Neil"}}, {}, {30, 26, 22, 18, 14, 10, 6, 2}},
        FilterCase{"person without case", {{F::Person, "Ann"}}, {}, {28, 27, 24, 23, 20, 19, 16, 15, 12, 11, 8, 7, 4, 3}},
        FilterCase{"blade", {{F::Knife, "K2"}}, {}, {26, 20, 14, 8, 2}},
        FilterCase{"custom 4 (plant)", {{F::Custom4, "North"}}, {}, {30, 28, 26, 24, 22, 20, 18, 16, 14, 12, 10, 8, 6, 4, 2}},
        FilterCase{"blade condition", {{F::KnifeCond, "Used"}}, {}, {29, 26, 23, 20, 17, 14, 11, 8, 5, 2}},
        FilterCase{"custom 3 (department)", {{F::Custom3, "Dep1"}}, {}, {29, 25, 21, 17, 13, 9, 5, 1}},
        FilterCase{"custom 1 (task)", {{F::Custom1, "Task1"}}, {}, {29, 27, 25, 23, 21, 19, 17, 15, 13, 11, 9, 7, 5, 3, 1}},
        FilterCase{"custom 2 (species)", {{F::Custom2, "Lamb"}}, {}, {29, 26, 23, 20, 17, 14, 11, 8, 5, 2}},
        FilterCase{"custom 5 (referred by)", {{F::Custom5, "Ref3"}}, {}, {28, 23, 18, 13, 8, 3}},
        FilterCase{"custom 6 (trouble task)", {{F::Custom6, "Trouble0"}}, {}, {30, 27, 24, 21, 18, 15, 12, 9, 6, 3}},
        FilterCase{"custom 7 (grind)", {{F::Custom7, "G0"}}, {}, {30, 28, 26, 24, 22, 20, 18, 16, 14, 12, 10, 8, 6, 4, 2}},
        FilterCase{"custom 8 (stone)", {{F::Custom8, "S2"}}, {}, {29, 26, 23, 20, 17, 14, 11, 8, 5, 2}},
        FilterCase{"custom 9 (steel)", {{F::Custom9, "T3"}}, {}, {27, 21, 15, 9, 3}},
        FilterCase{"score", {{F::Score, "7.5"}}, {}, {25, 15, 5}},
        FilterCase{"score written otherwise", {{F::Score, " 7.50 "}}, {}, {25, 15, 5}},
        FilterCase{"memo anywhere, without case", {{F::Memo, "nick"}}, {}, {8, 3}},
        FilterCase{"memo with a percent sign", {{F::Memo, "100%"}}, {}, {11}},
        FilterCase{"memo with an underscore", {{F::Memo, "under_"}}, {}, {17}},
        FilterCase{"memo with a backslash", {{F::Memo, "back\\"}}, {}, {21}},
        FilterCase{"ignore tip", {{F::IgnorePeak, "Yes"}}, {}, {28, 24, 20, 16, 12, 8, 4}},
        FilterCase{"kind and person", {{F::TestType, "Sharpness"}, {F::Person, "O'Neil"}}, {}, {26, 22, 18, 6, 2}},
        FilterCase{"kind, plant and task",
                   {{F::TestType, "Sharpness"}, {F::Custom4, "South"}, {F::Custom1, "Task1"}}, {},
                   {29, 27, 23, 19, 17, 11, 9, 3, 1}},
        FilterCase{"date and condition", {{F::KnifeCond, "Used"}}, QDate(2026, 1, 3), {17, 2}},
        FilterCase{"ignore tip and score", {{F::IgnorePeak, "Yes"}, {F::Score, "9"}}, {}, {28, 8}},
        FilterCase{"person and steel", {{F::Person, "Bob"}, {F::Custom9, "T1"}}, {}, {25, 13, 1}},
        FilterCase{"nothing matches", {{F::Person, "Nobody"}}, {}, {}},
        FilterCase{"a quote-and-drop text matches nothing",
                   {{F::Person, "';DROP TABLE t_KnifeTestInfo;--"}}, {}, {}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(ResultsTest, WithoutAFilterNothingIsQueried)
{
    addFixtureTests();
    makeList();
    // The query is set to a marker text, so the test can show that no new query replaced it.
    sql_->setSql("left as it was");
    clearFilters();
    list_->updateTestList();
    EXPECT_EQ(model().rowCount(), 0);
    // With no filter at all the status is "No tests found", not the " 0 tests found" of a query
    // that matched nothing.
    EXPECT_EQ(status(), " No tests found");
    EXPECT_EQ(sql_->sql(), "left as it was");
    EXPECT_TRUE(prompter_.clean());
}

TEST_F(ResultsTest, ViewAllListsEveryTestNewestFirstWhateverTheFilters)
{
    addFixtureTests();
    makeList();
    setFilter(ListFilter::Person, "Nobody");
    // On its own this text would be refused with an error (see RefusedNumbers); View All ignores
    // it.
    setFilter(ListFilter::TestID, "not a number");
    panel_->viewAllBox()->setChecked(true);
    list_->updateTestList();
    ASSERT_EQ(model().rowCount(), 30);
    EXPECT_EQ(listedIDs().first(), 30);
    EXPECT_EQ(listedIDs().last(), 1);
    EXPECT_EQ(status(), " 30 tests found");
    // The View All query has no WHERE clause, so no filter text reaches it.
    EXPECT_FALSE(sql_->sql().contains("WHERE"));
    EXPECT_TRUE(prompter_.clean());
}

TEST_F(ResultsTest, TheTestTypeFilterStartsAtSharpnessAndSetsTheCurrentKind)
{
    addFixtureTests();
    makeList();
    FilterCombo* kind = panel_->combo(ListFilter::TestType);
    EXPECT_EQ(kind->currentText(), "Sharpness");
    kind->setFilterText("Roughness");
    // Choosing a test type also sets the current kind in the settings, which the chart formatting
    // reads.
    EXPECT_EQ(settings_.curTestType, "Roughness");
    kind->setFilterText(QString());
    // Emptying the filter keeps the last kind chosen, rather than clearing the current kind.
    EXPECT_EQ(settings_.curTestType, "Roughness");
    // It offers the stored kinds.
    EXPECT_GE(kind->findText("Grip"), 0);
    EXPECT_GE(kind->findText("Wear"), 0);
}

struct RefusedCase {
    ListFilter filter;
    const char* typed;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.typed; }

class RefusedNumbers : public ResultsTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedNumbers, GiveTheListErrorAndRunNothing)
{
    addFixtureTests();
    makeList();
    panel_->viewAllBox()->setChecked(false);
    // All 30 tests are listed first with a given statement, so there is a list and a last good
    // query for the failure to leave or empty.
    list_->updateTestList("SELECT TestID, TestDate FROM t_KnifeTests");
    ASSERT_EQ(model().rowCount(), 30);
    clearFilters();
    setFilter(GetParam().filter, GetParam().typed);
    // The expected box is registered before the rebuild, and its Ok answer is given when the box
    // is shown.
    prompter_.expect(PromptAnswer::Ok, "Error when updating list of selected tests.  There may be an error in your SQL code.");
    list_->updateTestList();
    EXPECT_TRUE(prompter_.clean()) << prompter_.unexpected().join("\n").toStdString();
    ASSERT_EQ(prompter_.shown().size(), 1);
    EXPECT_EQ(prompter_.box(0).title, "Update Test List Error");
    EXPECT_EQ(prompter_.box(0).icon, PromptIcon::Critical);
    EXPECT_TRUE(prompter_.box(0).text.contains(GetParam().typed));
    EXPECT_EQ(model().rowCount(), 0);
    // The statement kept is the last one that ran, not the one that failed.
    EXPECT_EQ(sql_->sql(), "SELECT TestID, TestDate FROM t_KnifeTests");
    EXPECT_EQ(status(), " 0 tests found");   // what the list holds, not the search that failed
    // The count is still 30, so no text typed into a filter was run against the table.
    EXPECT_EQ(value("SELECT count(*) FROM t_KnifeTests").toInt(), 30);
}

INSTANTIATE_TEST_SUITE_P(Filters, RefusedNumbers,
                         ::testing::Values(RefusedCase{ListFilter::TestID, "1 OR 1=1"},
                                           RefusedCase{ListFilter::Score, "8.5 OR 1=1"},
                                           RefusedCase{ListFilter::TestID, "12; DELETE FROM t_KnifeTests"}));

TEST_F(ResultsTest, OddFilterTextsFindNothingAndBreakNothing)
{
    addFixtureTests();
    makeList();
    // The odd texts are 10000 characters, an embedded NUL, invalid UTF-8 as Qt decodes it, and a
    // lone low surrogate. Each is tried on four text filters.
    const QString huge(10000, QChar(u'x'));
    const QString nul = QString("Ann") + QChar(0) + "x";
    const QString badUtf8 = QString::fromUtf8("\xff\xfe\xc3(Ann");
    const QString lone = QString(QChar(0xDC00)) + "Ann";
    for (ListFilter f : {ListFilter::Person, ListFilter::Memo, ListFilter::Custom9, ListFilter::TestType}) {
        for (const QString& text : {huge, nul, badUtf8, lone}) {
            clearFilters();
            setFilter(f, text);
            list_->updateTestList();
            EXPECT_EQ(model().rowCount(), 0);
        }
    }
    EXPECT_TRUE(prompter_.clean()) << prompter_.unexpected().join("\n").toStdString();
    // A huge number is refused as a number, not crashed on.
    clearFilters();
    setFilter(ListFilter::TestID, QString(10000, QChar(u'9')));
    // A 10000-digit TestID cannot be taken as a number, so it gets the same error box as the other
    // refused numbers.
    prompter_.expect(PromptAnswer::Ok, "Error when updating list");
    list_->updateTestList();
    EXPECT_TRUE(prompter_.clean());
}

TEST_F(ResultsTest, TypingWaitsForAPauseAndRebuildsOnce)
{
    addFixtureTests();
    makeList();
    clearFilters();
    // One second lets any rebuild queued by clearFilters run before the count starts.
    clock_.advance(1);
    int rebuilds = 0;
    QObject::connect(list_.get(), &TestList::listRebuilt, [&] { ++rebuilds; });
    QLineEdit* memo = panel_->lineEdit(ListFilter::Memo);
    for (const char* typed : {"n", "ni", "nic", "nick"}) {
        memo->setText(typed);
        // Edits 0.1 s apart never reach the pause, so the rebuild keeps being pushed back.
        clock_.advance(0.1);
    }
    EXPECT_EQ(rebuilds, 0);
    // 0.4 s after the last edit the single rebuild has run, using the final text "nick".
    clock_.advance(0.3);
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(listedIDs(), (QList<qint64>{8, 3}));
    // A box ticked rebuilds on the next turn of the event loop.
    panel_->viewAllBox()->setChecked(true);
    // A zero advance is enough for the tick box, since it queues its rebuild with no pause.
    clock_.advance(0);
    EXPECT_EQ(rebuilds, 2);
    EXPECT_EQ(model().rowCount(), 30);
}

TEST_F(ResultsTest, ReReadingTheComboListsKeepsTheirTextAndRebuildsNothing)
{
    addFixtureTests();
    makeList();
    clearFilters();
    setFilter(ListFilter::Person, "O'Neil");
    setFilter(ListFilter::Custom4, "North");
    clock_.advance(1);
    int rebuilds = 0;
    QObject::connect(list_.get(), &TestList::listRebuilt, [&] { ++rebuilds; });
    sql("INSERT INTO t_person (person_value) VALUES ('Bob')");
    store_->pickLists().refreshListTables();
    // The lists are refreshed twice, to show that repeated refreshes neither reset the chosen text
    // nor queue a rebuild.
    store_->pickLists().refreshListTables();
    clock_.advance(1);
    EXPECT_EQ(rebuilds, 0);
    EXPECT_EQ(panel_->combo(ListFilter::Person)->currentText(), "O'Neil");
    EXPECT_EQ(panel_->combo(ListFilter::Custom4)->currentText(), "North");
    EXPECT_GE(panel_->combo(ListFilter::Person)->findText("Bob"), 0);
}

TEST_F(ResultsTest, BackspaceOrDeleteEmptiesAFilterComboButEditsTheTestType)
{
    addFixtureTests();
    makeList();
    clearFilters();
    FilterCombo* person = panel_->combo(ListFilter::Person);
    // Typed keys reach the combo (its edit box hands focus to it); a key sent
    // to the edit box itself must act the same.
    for (QWidget* target : {static_cast<QWidget*>(person), static_cast<QWidget*>(person->lineEdit())}) {
        for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete}) {
            // Each round starts empty, so that typing "Bob" alone sets the filter.
            person->setFilterText(QString());
            QTest::keyClicks(target, "Bob");
            clock_.advance(1);
            // "Bob" lists 8 tests, so the key that follows has a filter to empty.
            EXPECT_EQ(model().rowCount(), 8);
            QTest::keyClick(target, key);
            EXPECT_EQ(person->currentText(), "") << target->metaObject()->className() << " " << key;
            clock_.advance(1);
            EXPECT_EQ(model().rowCount(), 0);   // no filter left: nothing listed
            EXPECT_EQ(status(), " No tests found");
        }
    }
    FilterCombo* kind = panel_->combo(ListFilter::TestType);
    kind->setFilterText("Sharpness");
    // Position 9 is the end of the nine letters of "Sharpness", so Backspace removes only the last
    // letter.
    kind->lineEdit()->setCursorPosition(9);
    QTest::keyClick(kind, Qt::Key_Backspace);
    EXPECT_EQ(kind->currentText(), "Sharpnes");
}

// A rebuild asked for while a click in the list is under way (leaving a
// filter combo asks for one just then) waits for the release, so the click
// ticks and highlights its row.
TEST_F(ResultsTest, AClickInTheListIsNotLostToARebuild)
{
    addFixtureTests();
    makeList();
    clearFilters();
    // The window is shown at a set size so that rows have real positions for the mouse to hit.
    window_->resize(900, 600);
    view_->resize(880, 400);
    window_->show();
    FilterCombo* person = panel_->combo(ListFilter::Person);
    QTest::keyClicks(person, "bob");
    clock_.advance(1);
    ASSERT_EQ(model().rowCount(), 8);
    int rebuilds = 0;
    QObject::connect(list_.get(), &TestList::listRebuilt, [&] { ++rebuilds; });

    // A press and release with a rebuild asked for in between.
    auto clickWithRebuild = [&](const QPoint& at) {
        QTest::mousePress(view_->viewport(), Qt::LeftButton, {}, at);
        // The rebuild is asked for with no pause while the button is still down, as leaving a
        // filter combo would ask for it.
        list_->scheduleRebuild(0);
        clock_.advance(0);   // the event loop runs between press and release
        EXPECT_EQ(rebuilds, 0);
        QTest::mouseRelease(view_->viewport(), Qt::LeftButton, {}, at);
        clock_.advance(0);
        EXPECT_EQ(rebuilds, 1);   // the rebuild still comes, after the click
        rebuilds = 0;
    };

    // The tick box of the third row ticks it.
    QStyleOptionViewItem option;
    option.initFrom(view_);
    option.rect = view_->visualRect(model().index(2, 0));
    // The style's check-indicator rectangle is found with the same options the view draws with, so
    // the press lands on the tick box itself.
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = model().cellText(2, 0);
    // The ID is kept because the rebuild may reorder rows; rowOf finds the row again afterwards.
    const qint64 ticked = model().testID(2).value();
    clickWithRebuild(view_->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view_).center());
    ASSERT_GE(rowOf(ticked), 0);
    EXPECT_TRUE(model().isTicked(rowOf(ticked)));

    // A cell of the fifth row highlights it.
    const qint64 highlighted = model().testID(4).value();
    clickWithRebuild(view_->visualRect(model().index(4, 3)).center());
    EXPECT_EQ(view_->highlightedRow(), rowOf(highlighted));
    // Highlighting another row does not untick the row ticked before.
    EXPECT_TRUE(model().isTicked(rowOf(ticked)));
}

// Pick lists are read in blocks of 256 rows; the later blocks must not put an
// entry into a filter that nobody touched (and so narrow the list).
TEST_F(ResultsTest, LongPickListsLeaveTheirFiltersEmpty)
{
    addFixtureTests();
    // 303 entries in each list need two blocks of 256, and the zero padding (P-0001) keeps the
    // texts in numeric order.
    for (int i = 1; i <= 303; ++i) {
        sql(QStringLiteral("INSERT INTO t_person (person_value) VALUES ('P-%1')").arg(i, 4, 10, QLatin1Char('0')));
        sql(QStringLiteral("INSERT INTO t_blade (blade_value) VALUES ('B-%1')").arg(i, 4, 10, QLatin1Char('0')));
    }
    makeList();
    store_->pickLists().refreshListTables();
    for (ListFilter f : {ListFilter::Person, ListFilter::Knife}) {
        EXPECT_EQ(panel_->combo(f)->count(), 303);
        EXPECT_EQ(panel_->combo(f)->currentText(), "");
    }
    list_->updateTestList();
    // 19 is the number of Sharpness tests in the first filter case. The long lists added no person
    // or blade filter, so the result is unchanged.
    EXPECT_EQ(model().rowCount(), 19);   // the Sharpness tests, as the test-type filter alone lists them
}

} // namespace
