#include "results/results_list_view.h"

#include "results/results_list_model.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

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

    // Rows all of one height, never measured one by one (the list can be long).
    QHeaderView* rows = verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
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
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TestListView::highlightRow(int row)
{
    if (row < 0 || row >= model_->rowCount()) {
        clearSelection();
        return;
    }
    selectRow(row);
    setCurrentIndex(model_->index(row, 0));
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
        const int from = h->visualIndex(columns[std::size_t(p)]);
        if (from >= 0 && from != p)
            h->moveSection(from, p);
    }
}

void TestListView::showSortMark(int column, bool descending)
{
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TestListView::keyPressEvent(QKeyEvent* event)
{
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
    clickUnderWay_ = true;
    QTableView::mousePressEvent(event);
}

void TestListView::mouseReleaseEvent(QMouseEvent* event)
{
    QTableView::mouseReleaseEvent(event);
    endClick();
}

void TestListView::focusOutEvent(QFocusEvent* event)
{
    // A release that went elsewhere (a popup took the mouse) ends the click too.
    QTableView::focusOutEvent(event);
    endClick();
}

void TestListView::endClick()
{
    if (!clickUnderWay_)
        return;
    clickUnderWay_ = false;
    emit clickEnded();
}

void TestListView::contextMenuEvent(QContextMenuEvent* event)
{
    endClick();
    emit popupAboutToShow();
    QPoint at = event->globalPos();
    if (event->reason() == QContextMenuEvent::Keyboard) {
        // From the keyboard: beside the highlighted row (or the list's top).
        const int row = highlightedRow();
        const QRect r = row >= 0 ? visualRect(model_->index(row, 0)) : QRect();
        at = viewport()->mapToGlobal(r.isValid() ? r.center() : QPoint(8, 8));
    }
    popTestList_->popup(at);
    event->accept();
}

} // namespace talvo
