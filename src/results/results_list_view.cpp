/*
 * A table of the results list that makes its own TestListModel, keeps every row at one fixed
 * height, and lets the operator move and click the column headers. Keys, header clicks, the popup
 * menu and clicks are turned into signals that the list acts on. place() records where the
 * operator is by TestID rather than by row. restorePlace() puts that back after the rows change,
 * so a caller takes place() before the rows change and calls restorePlace() afterwards.
 * clickUnderWay_ is set on a mouse press and cleared when the release comes or when a popup or
 * another window takes the focus.
 */
#include "results/results_list_view.h"

#include "results/results_list_model.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>

namespace talvo {

TestListView::TestListView(QWidget* parent) : QTableView(parent), model_(new TestListModel(this))
{
    setObjectName(QStringLiteral("lbx_tests"));
    setModel(model_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Rows scroll a whole row at a time: the vertical scroll is the top row.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);

    // Rows all of one height, never measured one by one (the list can be long).
    QHeaderView* rows = verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // Each row is the font's line height plus 6 pixels, so no row has to be measured.
    rows->setDefaultSectionSize(fontMetrics().height() + 6);

    QHeaderView* columns = horizontalHeader();
    columns->setSectionsMovable(true);
    columns->setSectionsClickable(true);
    columns->setHighlightSections(false);
    columns->setSortIndicatorShown(false);
    columns->setStretchLastSection(false);
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    columns->setMinimumSectionSize(30);
    for (int c = 0; c < model_->columnCount(); ++c)
        columns->resizeSection(c, qMax(90, columns->sectionSizeHint(c) + 8));
    // The logical index counts from 0 but the signal counts from 1, so the first column reports 1
    // wherever it has been dragged.
    connect(columns, &QHeaderView::sectionClicked, this, [this](int logical) { emit columnClicked(logical + 1); });

    buildPopup();
}

void TestListView::buildPopup()
{
    popTestList_ = new QMenu(QStringLiteral("Test List Options"), this);
    popTestList_->setObjectName(QStringLiteral("popTestList"));
    popTestList_->setAccessibleName(popTestList_->title());
    auto add = [this](const char* name, const char* caption) {
        QAction* a = popTestList_->addAction(QString::fromLatin1(caption));
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    pop_EditTestInfo_ = add("pop_EditTestInfo", "Edit Test Info");
    pop_DontIgnorePeak_ = add("pop_DontIgnorePeak", "Don't Ignore Initial Peak on this Test");
    pop_IgnorePeak_ = add("pop_IgnorePeak", "Ignore Initial Peak on this Test");
    popTestList_->addSeparator();
    popTestListDelete_ = add("popTestListDelete", "Delete Highlighted Test (Backspace Key)");
}

int TestListView::highlightedRow() const
{
    // In single selection there is at most one selected row; with no selection model the answer is
    // -1.
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TestListView::highlightRow(int row)
{
    // Any row outside the model, -1 included, clears the highlight instead of selecting a row.
    if (row < 0 || row >= model_->rowCount()) {
        clearSelection();
        return;
    }
    selectRow(row);
    setCurrentIndex(model_->index(row, 0));
}

TestListView::Place TestListView::place() const
{
    Place p;
    // Because scrolling goes by item, this value is the index of the top row.
    p.top = verticalScrollBar()->value();
    p.horizontal = horizontalScrollBar()->value();
    const int highlighted = highlightedRow();
    if (highlighted >= 0)
        p.highlighted = model_->testID(highlighted);
    if (const QModelIndex current = currentIndex(); current.isValid()) {
        p.current = model_->testID(current.row());
        p.currentColumn = current.column();
    }
    const int bottom = rowAt(viewport()->height() - 1);
    // rowAt gives -1 when the rows end above the bottom of the view; the model's last row is used
    // then.
    const int last = bottom < 0 ? model_->rowCount() - 1 : bottom;
    // Worked example: top 10 and highlighted row 14 give anchorLine 4. If that test is later at
    // row 20, restorePlace scrolls so the top row is 16.
    if (p.highlighted && highlighted >= p.top && highlighted <= last) {
        p.anchor = p.highlighted;
        p.anchorLine = highlighted - p.top;
    } else if (p.top > 0) {
        p.anchor = model_->testID(p.top);
    }
    return p;
}

void TestListView::restorePlace(const Place& p)
{
    // Putting the current cell back must not scroll by itself, now or when
    // the list is next shown.
    const bool autoScrolls = hasAutoScroll();
    // With auto-scroll off, setting the current cell and the selection cannot scroll the view; the
    // earlier setting is put back afterwards.
    setAutoScroll(false);
    QItemSelectionModel* selection = selectionModel();
    if (const int row = p.current ? model_->rowOfTest(*p.current) : -1; row >= 0)
        selection->setCurrentIndex(model_->index(row, p.currentColumn), QItemSelectionModel::NoUpdate);
    if (const int row = p.highlighted ? model_->rowOfTest(*p.highlighted) : -1; row >= 0)
        selection->select(model_->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    setAutoScroll(autoScrolls);
    // The scroll range of the rows now held, before the scroll is set.
    updateGeometries();
    int top = 0;
    if (p.anchor) {
        const int row = model_->rowOfTest(*p.anchor);
        // If the anchor test has gone, the old top row number is used as it stands.
        top = row >= 0 ? row - p.anchorLine : p.top;
    }
    verticalScrollBar()->setValue(top);
    horizontalScrollBar()->setValue(p.horizontal);
}

std::vector<int> TestListView::columnPositions() const
{
    std::vector<int> positions;
    for (int c = 0; c < model_->columnCount(); ++c)
        positions.push_back(horizontalHeader()->visualIndex(c) + 1);
    return positions;
}

void TestListView::setDisplayOrder(const std::vector<int>& columns)
{
    QHeaderView* h = horizontalHeader();
    for (int p = 0; p < int(columns.size()); ++p) {
        // Columns are placed from the left, one at a time. For the order {2,0,1}, column 2 moves
        // from place 2 to place 0; column 0 is then already at place 1, so nothing else moves.
        const int from = h->visualIndex(columns[std::size_t(p)]);
        if (from >= 0 && from != p)
            h->moveSection(from, p);
    }
}

void TestListView::showSortMark(int column, bool descending)
{
    // Once shown, the sort mark stays shown; later calls only move it to another column.
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TestListView::keyPressEvent(QKeyEvent* event)
{
    // Backspace is always consumed here and never reaches the table's own key handling.
    if (event->key() == Qt::Key_Backspace) {
        emit backspacePressed();
        event->accept();
        return;
    }
    // Space ticks or unticks the highlighted row, whichever of its cells is current.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && highlightedRow() >= 0) {
        const int row = highlightedRow();
        model_->setTicked(row, !model_->isTicked(row));
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void TestListView::mousePressEvent(QMouseEvent* event)
{
    // The flag is set before the table handles the press, so code that runs during the press
    // already sees a click under way.
    clickUnderWay_ = true;
    QTableView::mousePressEvent(event);
}

void TestListView::mouseReleaseEvent(QMouseEvent* event)
{
    // The table acts on the release first, so clickEnded is only sent after the view has handled
    // the click.
    QTableView::mouseReleaseEvent(event);
    endClick();
}

void TestListView::focusOutEvent(QFocusEvent* event)
{
    // A release that goes elsewhere ends the click too: a popup or another
    // window (a box) took the mouse. Focus that the program moves within the
    // window (the run puts it on a button) leaves the release to the list.
    QTableView::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        endClick();
}

void TestListView::endClick()
{
    // clickEnded is sent once per click, so a release that comes after the focus was lost sends
    // nothing more.
    if (!clickUnderWay_)
        return;
    clickUnderWay_ = false;
    emit clickEnded();
}

void TestListView::contextMenuEvent(QContextMenuEvent* event)
{
    // A pending click is ended first; popupAboutToShow is sent before the menu opens, so its
    // actions can be set up for the current row.
    endClick();
    emit popupAboutToShow();
    QPoint at = event->globalPos();
    if (event->reason() == QContextMenuEvent::Keyboard) {
        // From the keyboard: beside the highlighted row (or the list's top).
        const int row = highlightedRow();
        const QRect r = row >= 0 ? visualRect(model_->index(row, 0)) : QRect();
        // Without a highlighted row on screen, the menu opens 8 pixels in from the viewport's top
        // left corner.
        at = viewport()->mapToGlobal(r.isValid() ? r.center() : QPoint(8, 8));
    }
    popTestList_->popup(at);
    event->accept();
}

} // namespace talvo
