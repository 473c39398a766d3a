// The list takes in the tests stored while it is shown. A run may store a test
// every few seconds while the operator works in the list, so this is no
// rebuild the operator asked for: it reads again what the list shows (its
// filters' SELECT or the operator's own, as last run), says nothing on the
// status line and shows no box, and leaves the operator where they were.

#include "results/results_list.h"

#include "results/list_rows.h"
#include "results/results_list_model.h"
#include "results/results_list_view.h"

namespace talvo {

void TestList::testStored()
{
    if (refreshScheduled_)
        return;
    refreshScheduled_ = true;
    // After the save that told it (tests stored together make one refresh).
    services_.clock.callAfter(0, this, [this] {
        refreshScheduled_ = false;
        refreshListedTests();
    });
}

void TestList::refreshListedTests()
{
    // Rows that change between the press and the release of a click would
    // take the click to another test; a rebuild with a box open reads anew
    // when it is done.
    if (rebuilding_ || view_.clickUnderWay()) {
        refreshWaiting_ = true;
        return;
    }
    // Nothing listed (no filter, or the last rebuild failed): the next
    // rebuild lists the new tests.
    if (!listed_)
        return;
    store_.setTextLocale(view_.locale());
    bool datesShown = true;
    QString error;
    std::unique_ptr<ListRows> rows = readRows(*listed_, &datesShown, &error);
    // Unreadable now: the rows stay as they are; the operator's next rebuild
    // says why.
    if (!rows)
        return;
    const TestListView::Place place = view_.place();
    // The operator's ticks stay, whatever fields the SELECT shows.
    const QList<qint64> ticked = model().tickedTestIDs();
    model().setRows(std::move(rows), QSet<qint64>(ticked.begin(), ticked.end()));
    view_.restorePlace(place);
    emit listRebuilt();
}

} // namespace talvo
