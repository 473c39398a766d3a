// The list's popup commands: ignore or not the initial peak, delete a test,
// edit its information; Backspace in the list.

#include "results_fixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>

using namespace talvo;
using namespace talvo::test;

namespace {

// Fixture with tests 1 to 6 listed. In the fixture data, only test 4 starts with its initial peak
// ignored ("Yes", since 4 % 4 is 0). Tests 2, 3 and 5 hold 3, 4 and 6 points.
class PopupTest : public ResultsTest {
protected:
    void SetUp() override
    {
        ResultsTest::SetUp();
        addFixtureTests(6);
        makeList();
        // The box must be ticked before the update. With the box unticked and the filters emptied,
        // the list comes out with no rows, as the empty-list case below shows.
        panel_->viewAllBox()->setChecked(true);
        list_->updateTestList();
    }
    // Reads the stored word itself rather than the cell, so each check sees what was written to
    // the database.
    QString ignorePeakOf(qint64 id)
    {
        return value("SELECT IgnorePeak FROM t_KnifeTests WHERE TestID = ?", {id}).toString();
    }
    // Counts stored point rows. Test 2 gives 3 here, which shows the unused index 0 of the
    // fixture's points is not stored.
    int pointsOf(qint64 id) { return value("SELECT count(*) FROM t_KnifeTestData WHERE TestID = ?", {id}).toInt(); }
};

TEST_F(PopupTest, TheMenuHoldsItsCommandsInOrder)
{
    QStringList names;
    // A separator shows as "-" and every other action as objectName:text, so one comparison checks
    // names, captions and order together.
    for (QAction* a : view_->popupMenu()->actions())
        names << (a->isSeparator() ? QStringLiteral("-") : a->objectName() + ":" + a->text());
    EXPECT_EQ(view_->popupMenu()->objectName(), "popTestList");
    EXPECT_EQ(names, (QStringList{"pop_EditTestInfo:Edit Test Info",
                                  "pop_DontIgnorePeak:Don't Ignore Initial Peak on this Test",
                                  "pop_IgnorePeak:Ignore Initial Peak on this Test", "-",
                                  "popTestListDelete:Delete Highlighted Test (Backspace Key)"}));
}

TEST_F(PopupTest, IgnoreAndDontIgnoreStoreTheWordAndRebuild)
{
    // Rows are looked up by test ID each time, because a rebuild can renumber the rows.
    view_->highlightRow(rowOf(3));
    view_->ignorePeakAction()->trigger();
    EXPECT_EQ(ignorePeakOf(3), "Yes");
    // Column 16 is the ignore-peak cell, so the rebuilt row must show the new word.
    EXPECT_EQ(model().cellText(rowOf(3), 16), "Yes");
    // The highlight stays on the test after the rebuild.
    EXPECT_EQ(model().testID(view_->highlightedRow()), 3);
    view_->dontIgnorePeakAction()->trigger();
    EXPECT_EQ(ignorePeakOf(3), "No");
    EXPECT_EQ(model().cellText(rowOf(3), 16), "No");
    // Test 4 started as "Yes", so it staying "Yes" shows that only the highlighted test was
    // written.
    EXPECT_EQ(ignorePeakOf(4), "Yes");   // the others untouched
    EXPECT_TRUE(prompter_.clean());
}

TEST_F(PopupTest, WithNoRowHighlightedTheCommandsDoNothing)
{
    view_->clearSelection();
    int rebuilds = 0;
    // Counting rebuilds shows that none of the commands, nor Backspace, reached the
    // database-and-refresh path.
    QObject::connect(list_.get(), &TestList::listRebuilt, [&] { ++rebuilds; });
    view_->ignorePeakAction()->trigger();
    view_->dontIgnorePeakAction()->trigger();
    view_->deleteAction()->trigger();
    view_->editTestInfoAction()->trigger();
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(view_, &backspace);
    EXPECT_EQ(rebuilds, 0);
    EXPECT_TRUE(prompter_.shown().isEmpty());
    EXPECT_EQ(value("SELECT count(*) FROM t_KnifeTests").toInt(), 6);
    EXPECT_EQ(ignorePeakOf(3), "No");
    // The same on an empty list.
    clearFilters();
    list_->updateTestList();
    ASSERT_EQ(model().rowCount(), 0);
    view_->deleteAction()->trigger();
    view_->ignorePeakAction()->trigger();
    EXPECT_TRUE(prompter_.shown().isEmpty());
}

TEST_F(PopupTest, DeleteAsksAndNoChangesNothing)
{
    view_->highlightRow(rowOf(2));
    // Backspace goes through the same confirmation as the Delete command. Answering No must leave
    // all six tests and test 2's three points.
    prompter_.expect(PromptAnswer::No);
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(view_, &backspace);
    ASSERT_EQ(prompter_.shown().size(), 1);
    const PromptRequest& box = prompter_.box(0);
    EXPECT_EQ(box.text, "Do you really want to delete Test 2?\nYou will not be able to undo this operation.");
    EXPECT_EQ(box.title, "Delete Selected Test?");
    EXPECT_EQ(box.buttons, PromptButtons::YesNo);
    EXPECT_EQ(value("SELECT count(*) FROM t_KnifeTests").toInt(), 6);
    EXPECT_EQ(pointsOf(2), 3);
}

TEST_F(PopupTest, DeleteYesRemovesTheTestWithItsPoints)
{
    // Ticking test 5 as well checks that deleting test 2 drops only its own tick.
    model().setTicked(rowOf(5), true);
    model().setTicked(rowOf(2), true);
    view_->highlightRow(rowOf(2));
    prompter_.expect(PromptAnswer::Yes, "Do you really want to delete Test 2?");
    view_->deleteAction()->trigger();
    EXPECT_TRUE(prompter_.clean()) << prompter_.unexpected().join("\n").toStdString();
    EXPECT_EQ(value("SELECT count(*) FROM t_KnifeTests WHERE TestID = 2").toInt(), 0);
    EXPECT_EQ(pointsOf(2), 0);
    EXPECT_EQ(pointsOf(3), 4);
    // The list is rebuilt in descending ID order without 2. The status text keeps its leading
    // space.
    EXPECT_EQ(listedIDs(), (QList<qint64>{6, 5, 4, 3, 1}));
    EXPECT_EQ(model().tickedTestIDs(), (QList<qint64>{5}));
    EXPECT_EQ(status(), " 5 tests found");
}

TEST_F(PopupTest, DeleteThatFailsSaysSoAndKeepsTheTest)
{
    view_->highlightRow(rowOf(2));
    // Something in the way of deleting the points.
    sql("CREATE TRIGGER keep_points BEFORE DELETE ON t_KnifeTestData BEGIN SELECT RAISE(ABORT, 'kept'); END");
    prompter_.expect(PromptAnswer::Yes, "Do you really want to delete Test 2?");
    prompter_.expect(PromptAnswer::Ok, "Test 2 could not be deleted.");
    view_->deleteAction()->trigger();
    EXPECT_TRUE(prompter_.clean()) << prompter_.unexpected().join("\n").toStdString();
    // One transaction: neither the test nor its points are gone.
    EXPECT_EQ(value("SELECT count(*) FROM t_KnifeTests WHERE TestID = 2").toInt(), 1);
    EXPECT_EQ(pointsOf(2), 3);
}

TEST_F(PopupTest, EditTestInfoGoesToTheHostWhenEditingIsThere)
{
    view_->highlightRow(rowOf(4));
    // Enabling is worked out when the popup is about to show. Trigger on a disabled QAction does
    // nothing, so the first trigger must leave the host untouched.
    emit view_->popupAboutToShow();
    EXPECT_FALSE(view_->editTestInfoAction()->isEnabled());
    EXPECT_TRUE(view_->deleteAction()->isEnabled());
    view_->editTestInfoAction()->trigger();
    EXPECT_TRUE(host_.edited.isEmpty());
    host_.canEdit = true;
    emit view_->popupAboutToShow();
    EXPECT_TRUE(view_->editTestInfoAction()->isEnabled());
    view_->editTestInfoAction()->trigger();
    EXPECT_EQ(host_.edited, (QList<qint64>{4}));
    view_->clearSelection();
    emit view_->popupAboutToShow();
    // With no highlight, the delete and ignore commands are disabled as well.
    EXPECT_FALSE(view_->deleteAction()->isEnabled());
    EXPECT_FALSE(view_->ignorePeakAction()->isEnabled());
}

TEST_F(PopupTest, ARowWhoseTestIDIsNotANumberIsNotChanged)
{
    // A custom query gives a TestID that is not a number. Ignore must report "could not be
    // changed", and delete must still ask before it reports failure. All six stored tests remain.
    list_->updateTestList("SELECT 'abc' AS TestID, TestDate FROM t_KnifeTests WHERE TestID = 1");
    ASSERT_EQ(model().rowCount(), 1);
    view_->highlightRow(0);
    prompter_.expect(PromptAnswer::Ok, "Test abc could not be changed.");
    view_->ignorePeakAction()->trigger();
    prompter_.expect(PromptAnswer::Yes, "Do you really want to delete Test abc?");
    prompter_.expect(PromptAnswer::Ok, "Test abc could not be deleted.");
    view_->deleteAction()->trigger();
    EXPECT_TRUE(prompter_.clean()) << prompter_.unexpected().join("\n").toStdString();
    EXPECT_EQ(value("SELECT count(*) FROM t_KnifeTests").toInt(), 6);
}

// What a screen reader learns of the list: each row's tick as a checked
// state it can toggle, and the popup menu, which the keyboard opens at the
// highlighted row under its own name.
TEST_F(PopupTest, ScreenReadersSeeTheTicksAndReachThePopup)
{
    // The window is shown so that the accessibility objects and visual rectangles reflect a
    // laid-out view.
    window_->resize(900, 500);
    view_->resize(880, 400);
    window_->show();
    model().setTicked(rowOf(4), true);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view_);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->tableInterface(), nullptr);
    for (qint64 id : {4, 5}) {
        // Column 0 carries the tick. Its accessible name is the test ID, and only test 4 reads as
        // checked.
        QAccessibleInterface* cell = list->tableInterface()->cellAt(rowOf(id), 0);
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(cell->state().checkable) << id;
        EXPECT_EQ(bool(cell->state().checked), id == 4) << id;
        EXPECT_EQ(cell->text(QAccessible::Name), QString::number(id));
    }
    // The tick toggles from the keyboard, whichever cell of the row is current.
    view_->highlightRow(rowOf(5));
    // The current cell is moved to column 3, so that Space toggles the row's tick from a cell
    // other than the tick's own.
    view_->setCurrentIndex(model().index(rowOf(5), 3));
    QTest::keyClick(view_, Qt::Key_Space);
    EXPECT_TRUE(model().isTicked(rowOf(5)));
    QTest::keyClick(view_, Qt::Key_Space);
    EXPECT_FALSE(model().isTicked(rowOf(5)));

    EXPECT_EQ(QAccessible::queryAccessibleInterface(view_->popupMenu())->text(QAccessible::Name), "Test List Options");
    const QRect rowRect = view_->visualRect(model().index(rowOf(5), 0));
    // The event gives a local point of (-1, -1) and a global point far off screen. The menu must
    // still open inside the viewport at or below row 5's top, so its place comes from the
    // highlighted row and not from the event.
    QContextMenuEvent fromKeyboard(QContextMenuEvent::Keyboard, QPoint(-1, -1), QPoint(-5000, -5000));
    QApplication::sendEvent(view_->viewport(), &fromKeyboard);
    ASSERT_TRUE(view_->popupMenu()->isVisible());
    const QPoint at = view_->viewport()->mapFromGlobal(view_->popupMenu()->pos());
    EXPECT_TRUE(view_->viewport()->rect().contains(at)) << at.x() << "," << at.y();
    EXPECT_GE(at.y(), rowRect.top());
    // Hidden so the open menu does not outlast the test.
    view_->popupMenu()->hide();
}

} // namespace
