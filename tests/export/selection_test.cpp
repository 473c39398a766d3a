// Which tests an export takes, from the real results list: the listed and the
// ticked tests in the order the list shows them, every stored test, the tests
// of a date range (both days included); nothing selected.

#include "export_fixture.h"

#include "results/filter_controls.h"
#include "results/filter_panel.h"
#include "results/sql_panel.h"
#include "results/results_list.h"
#include "results/results_list_model.h"
#include "results/results_list_view.h"

using namespace talvo;
using namespace talvo::test;

namespace {

// Refuses editing and ignores any edit request, so the list never opens an editor during these
// tests.
class ListHost final : public TestListHost {
public:
    bool canEditTestInfo() override { return false; }
    void editTestInfo(qint64) override {}
};

class SelectionTest : public ExportTest {
protected:
    void SetUp() override
    {
        ExportTest::SetUp();
        // The list widgets are children of window_, so resetting window_ deletes them all.
        window_ = std::make_unique<QWidget>();
        view_ = new TestListView(window_.get());
        filters_ = new TestListFilterPanel(window_.get());
        sqlPanel_ = new CustomSqlPanel(window_.get());
        // The real results list over the fixture's stored tests, with ExportSelection reading its
        // tests through TestListTests.
        list_ = std::make_unique<TestList>(services_, settings_, *store_, listHost_, *view_, *filters_,
                                           *sqlPanel_);
        listTests_ = std::make_unique<TestListTests>(*list_);
        listSelection_ = std::make_unique<ExportSelection>(prompter_, *listTests_, *exportStore_);
        list_->updateTestList();   // the Sharpness tests (the kind filter's first text)
    }
    // Released in reverse order of use: the exporter uses the selection, the selection the list's
    // tests, those the list, and the list the widgets owned by window_; deleting the window first
    // would leave the list referring to deleted widgets.
    void TearDown() override
    {
        listExporter_.reset();
        listSelection_.reset();
        listTests_.reset();
        list_.reset();
        window_.reset();
        ExportTest::TearDown();
    }

    TestListModel& model() { return list_->model(); }
    // A row whose ID is empty shows as -1, so it cannot match a real test ID.
    QList<qint64> shownIDs()
    {
        QList<qint64> ids;
        for (int r = 0; r < model().rowCount(); ++r)
            ids << model().testID(r).value_or(-1);
        return ids;
    }
    // Ticks every row with that ID; an ID not in the list ticks nothing.
    void tick(qint64 id)
    {
        for (int r = 0; r < model().rowCount(); ++r)
            if (model().testID(r) == id)
                model().setTicked(r, true);
    }
    // Copies the selected IDs in their stored order so they compare against the expected lists.
    QList<qint64> selected() const
    {
        const auto& ids = listSelection_->exportTestIDs();
        return QList<qint64>(ids.begin(), ids.end());
    }
    // Built lazily over the list-backed selection instead of the fixture's own selection.
    Exporter& listExporter()
    {
        if (!listExporter_)
            listExporter_ = std::make_unique<Exporter>(services_, panel_, *listSelection_, *exportStore_, outputs_, host_);
        return *listExporter_;
    }

    ListHost listHost_;
    std::unique_ptr<QWidget> window_;
    TestListView* view_ = nullptr;
    TestListFilterPanel* filters_ = nullptr;
    CustomSqlPanel* sqlPanel_ = nullptr;
    std::unique_ptr<TestList> list_;
    std::unique_ptr<TestListTests> listTests_;
    std::unique_ptr<ExportSelection> listSelection_;
    std::unique_ptr<Exporter> listExporter_;
};

TEST_F(SelectionTest, ListedAndTickedTestsComeInTheOrderTheListShows)
{
    filters_->viewAllBox()->setChecked(true);
    list_->updateTestList();
    list_->columnClicked(1);
    list_->columnClicked(1);   // TestID, descending
    // With view-all on, all four tests are listed; this order is what the selections below must
    // follow.
    ASSERT_EQ(shownIDs(), (QList<qint64>{4, 3, 2, 1}));
    // Ticked in ascending order, so getting {3, 1} shows that the list's order wins over the order
    // of ticking.
    tick(1);
    tick(3);
    EXPECT_EQ(listSelection_->selectTestsForExport(QStringLiteral("listed")), 4);
    EXPECT_EQ(selected(), (QList<qint64>{4, 3, 2, 1}));
    EXPECT_EQ(listSelection_->selectTestsForExport(QStringLiteral("ticked")), 2);
    EXPECT_EQ(selected(), (QList<qint64>{3, 1}));
    EXPECT_TRUE(prompter_.shown().isEmpty());
}

TEST_F(SelectionTest, AllTakesEveryTestAndTheListShowsItsFilteredSetAgainWithItsTicks)
{
    // Newest first; the Wear test is filtered out.
    ASSERT_EQ(shownIDs(), (QList<qint64>{4, 2, 1}));
    tick(2);
    // Test 3 is counted even though the filter hides it.
    EXPECT_EQ(listSelection_->selectTestsForExport(QStringLiteral("all")), 4);
    EXPECT_EQ(selected(), (QList<qint64>{4, 3, 2, 1}));
    // After "all", the filtered three are listed again, test 2 is still ticked, and view-all stays
    // off.
    EXPECT_EQ(shownIDs(), (QList<qint64>{4, 2, 1}));
    EXPECT_EQ(model().tickedTestIDs(), QList<qint64>{2});
    EXPECT_FALSE(filters_->viewAllBox()->isChecked());
    // No rebuild waits to run afterwards.
    clock_.advance(1);
    // Still the filtered set after the clock moves on, so the list was rebuilt at once and not
    // later.
    EXPECT_EQ(shownIDs(), (QList<qint64>{4, 2, 1}));
}

TEST_F(SelectionTest, AllWhileViewAllIsTickedUnticksIt)
{
    filters_->viewAllBox()->setChecked(true);
    list_->updateTestList();
    ASSERT_EQ(shownIDs().size(), 4);
    EXPECT_EQ(listSelection_->selectTestsForExport(QStringLiteral("all")), 4);
    // Selecting "all" turns view-all off, and the list goes back to the filtered three.
    EXPECT_FALSE(filters_->viewAllBox()->isChecked());
    EXPECT_EQ(shownIDs(), (QList<qint64>{4, 2, 1}));
}

TEST_F(SelectionTest, ADateRangeTakesBothDaysInTestIDOrder)
{
    struct Case {
        QDate from, to;
        QList<qint64> ids;
    };
    // From 3/5 to 11/17 takes tests 1, 2 and 3, so both end days count; a one-day range of 3/6
    // takes only test 2; the results always come in ascending TestID order.
    const QList<Case> cases = {
        {QDate(2016, 3, 5), QDate(2016, 11, 17), {1, 2, 3}},
        {QDate(2016, 3, 6), QDate(2016, 3, 6), {2}},
        {QDate(2016, 11, 17), QDate(2017, 1, 2), {3, 4}},
        {QDate(2000, 1, 1), QDate(2030, 1, 1), {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        // The returned count is the number of tests now selected.
        EXPECT_EQ(listSelection_->selectTestsForExport(QStringLiteral("date_range"), c.from, c.to), c.ids.size());
        EXPECT_EQ(selected(), c.ids);
    }
    EXPECT_TRUE(prompter_.shown().isEmpty());
}

TEST_F(SelectionTest, ASelectionThatFindsNothingKeepsThePreviousOne)
{
    // The listed three (4, 2, 1) become the selection that every empty result below must leave in
    // place.
    ASSERT_EQ(listSelection_->selectTestsForExport(QStringLiteral("listed")), 3);
    // Nothing ticked.
    EXPECT_EQ(listSelection_->selectTestsForExport(QStringLiteral("ticked")), 0);
    // An empty list.
    filters_->combo(ListFilter::Person)->setFilterText(QStringLiteral("Nobody"));
    // The new filter text takes effect only when the list is rebuilt.
    list_->updateTestList();
    ASSERT_EQ(model().rowCount(), 0);
    EXPECT_EQ(listSelection_->selectTestsForExport(QStringLiteral("listed")), 0);
    // A mode that is none of the four.
    EXPECT_EQ(listSelection_->selectTestsForExport(QStringLiteral("some")), 0);
    EXPECT_TRUE(prompter_.shown().isEmpty());
    // A date range without tests says so.
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("No tests were found between 1/1/2015 and 12/31/2015."));
    EXPECT_EQ(listSelection_->selectTestsForExport(QStringLiteral("date_range"), QDate(2015, 1, 1),
                                                   QDate(2015, 12, 31)),
              0);
    EXPECT_TRUE(prompter_.clean());
    EXPECT_EQ(selected(), (QList<qint64>{4, 2, 1}));
}

TEST_F(SelectionTest, NothingSelectedWritesNoFileAndSaysSo)
{
    for (ExportMode mode : {ExportMode::Ticked, ExportMode::DateRange}) {
        // January 2015 holds no tests, so the date-range pass also selects nothing.
        panel_.setExportRange(QDateTime(QDate(2015, 1, 1), QTime(9, 0)), QDateTime(QDate(2015, 2, 1), QTime(9, 0)));
        panel_.setMode(mode);
        panel_.exportDataBox()->setChecked(true);
        panel_.exportInfoBox()->setChecked(true);
        prompter_.clear();
        prompter_.allowUnexpected();   // the date range's own message
        listExporter().cbExportClick();
        ASSERT_FALSE(prompter_.shown().isEmpty());
        // The last box is the one checked, because the date-range pass shows its own "no tests"
        // box first.
        const PromptRequest& box = prompter_.lastBox();
        EXPECT_EQ(box.text, QStringLiteral("No data has been selected for export."));
        EXPECT_EQ(box.title, QStringLiteral("No Data to Export"));
        EXPECT_EQ(box.icon, PromptIcon::Information);
        EXPECT_FALSE(prompter_.texts().contains(QStringLiteral("Export Complete")));
        EXPECT_TRUE(outFiles().isEmpty());
        // After the refused export the status, the busy flag and the button are all back to their
        // idle state.
        EXPECT_EQ(feedback_.status, QStringLiteral("Ready..."));
        EXPECT_FALSE(feedback_.busy);
        EXPECT_TRUE(panel_.exportButton()->isEnabled());
    }
}

TEST_F(SelectionTest, TheExportOfTheDateRangeTakesThePickersDatesOnly)
{
    // The pickers hold a time of day; only their dates count.
    panel_.setExportRange(QDateTime(QDate(2016, 3, 6), QTime(23, 0)), QDateTime(QDate(2016, 11, 17), QTime(0, 1)));
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("Export Complete"));
    panel_.setMode(ExportMode::DateRange);
    panel_.exportDataBox()->setChecked(true);
    panel_.exportInfoBox()->setChecked(false);
    listExporter().cbExportClick();
    EXPECT_TRUE(prompter_.clean());
    // Tests on 3/6 (picked at 23:00) and on 11/17 (picked at 00:01) are both taken; only data
    // files are written, since the info box is off.
    EXPECT_EQ(outFiles(), (QStringList{"TestData 2.txt", "TestData 3.txt"}));
}

TEST_F(SelectionTest, WithNoFileKindTickedTheSelectionStillRuns)
{
    panel_.setMode(ExportMode::All);
    panel_.exportDataBox()->setChecked(false);
    panel_.exportInfoBox()->setChecked(false);
    panel_.webExportBox()->setChecked(false);
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("Export Complete"));
    // With every file kind off the export still runs the selection and reports completion, writing
    // no file.
    listExporter().cbExportClick();
    EXPECT_TRUE(prompter_.clean());
    EXPECT_EQ(selected(), (QList<qint64>{4, 3, 2, 1}));
    EXPECT_TRUE(outFiles().isEmpty());
}

} // namespace
