/*
 * Builds the results-list filter panel from the filter table. A scroll area holds a group box
 * whose grid has one label and control pair per filter, placed in kLayoutOrder, while labels_,
 * controls_ and rows_ are indexed by the ListFilter value. The panel watches its parent's resizes,
 * covers the parent from left_ rightwards, and regrids to as many pairs per row as fit. Typing
 * emits filterEdited; a picked entry, date or box emits filterChosen; values() reads every control
 * back.
 */
#include "results/filter_panel.h"

#include "results/filter_controls.h"
#include "results/results_list_columns.h"
#include "store/pick_lists.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSqlQueryModel>
#include <QVBoxLayout>

namespace talvo {

namespace {

// The filters as they sit on the tab, up to three to a row.
constexpr ListFilter kLayoutOrder[] = {
    ListFilter::TestID,  ListFilter::StartDate, ListFilter::TestType,  ListFilter::Person,
    ListFilter::Knife,   ListFilter::KnifeCond, ListFilter::Custom1,   ListFilter::Custom2,
    ListFilter::Custom3, ListFilter::Custom4,   ListFilter::Custom5,   ListFilter::Custom6,
    ListFilter::Custom7, ListFilter::Custom8,   ListFilter::Custom9,   ListFilter::Score,
    ListFilter::Memo,    ListFilter::IgnorePeak,
};
constexpr int kMostPairsPerRow = 3;

QString englishLabel(const ListFilterSpec& s)
{
    // Only the test type has a fixed caption; every other label takes the design caption of the
    // list column that shows the filter's field.
    if (s.filter == ListFilter::TestType)
        return QStringLiteral("Test Type");
    return designCaption(testListColumnOfField(QLatin1String(s.column)));
}

QAbstractItemModel* choicesModel(PickLists& lists, const ListFilterSpec& s)
{
    switch (s.choices) {
    case FilterChoices::PickList: return lists.pickListModel(QLatin1String(s.pickList));
    case FilterChoices::TestKinds: return lists.dataSourceModel(DataSource::TestType);
    case FilterChoices::BladeConditions: return lists.dataSourceModel(DataSource::KnifeConditions);
    case FilterChoices::IgnorePeakWords: return lists.dataSourceModel(DataSource::IgnorePeak);
    case FilterChoices::None: break;
    }
    return nullptr;
}

} // namespace

TestListFilterPanel::TestListFilterPanel(QWidget* parent, int left) : QWidget(parent), left_(left)
{
    setObjectName(QStringLiteral("TestListFilterPanel"));
    // build comes first because fitParent lays out the labels and controls it creates. The event
    // filter on the parent then keeps the panel sized on each resize.
    build();
    if (parent) {
        parent->installEventFilter(this);
        fitParent();
    }
}

void TestListFilterPanel::build()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = scroll_ = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("TestListFilterPanel_scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);

    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    auto* box = new QVBoxLayout(content);
    box->setContentsMargins(4, 4, 8, 4);

    frame_ = new QGroupBox(QStringLiteral("Find Tests"), content);
    frame_->setObjectName(QStringLiteral("fme_testinfo_view"));
    auto* grid = grid_ = new QGridLayout(frame_);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    for (ListFilter f : kLayoutOrder) {
        const ListFilterSpec& spec = listFilter(f);
        auto* lbl = new QLabel(englishLabel(spec), frame_);
        lbl->setObjectName(QLatin1String(spec.label));
        labels_[std::size_t(f)] = lbl;
        QWidget* w = makeControl(spec);
        controls_[std::size_t(f)] = w;
        // The buddy lets the label's shortcut move focus to its control; startDate_ was set by
        // makeControl in this same pass.
        lbl->setBuddy(w);
        if (w == startDate_)
            startDate_->setCaption(lbl->text());
    }
    viewAll_ = new QCheckBox(QStringLiteral("View all Tests"), frame_);
    viewAll_->setObjectName(QStringLiteral("chk_viewalltests"));
    connect(viewAll_, &QCheckBox::toggled, this, &TestListFilterPanel::filterChosen);
    arrange(kMostPairsPerRow);

    box->addWidget(frame_);
    box->addStretch(1);
}

void TestListFilterPanel::arrange(int pairsPerRow)
{
    if (pairsPerRow == pairsPerRow_)
        return;
    for (ListFilter f : kLayoutOrder) {
        grid_->removeWidget(labels_[std::size_t(f)]);
        // A control moved by placeBeside lives in its row layout, so the layout is taken out
        // whole; removing deletes nothing, and everything is re-added below.
        if (QLayout* row = rows_[std::size_t(f)])
            grid_->removeItem(row);
        else
            grid_->removeWidget(controls_[std::size_t(f)]);
    }
    grid_->removeWidget(viewAll_);
    // A wider earlier arrangement may have stretched control columns that this one leaves empty.
    for (int c = 0; c < 2 * kMostPairsPerRow; ++c)
        grid_->setColumnStretch(c, 0);

    int pair = 0;
    for (ListFilter f : kLayoutOrder) {
        // Example with two pairs to a row: the sixth filter (pair 5) goes to row 2, with its label
        // in column 2 and its control in column 3.
        const int row = pair / pairsPerRow;
        const int col = (pair % pairsPerRow) * 2;
        grid_->addWidget(labels_[std::size_t(f)], row, col);
        if (QLayout* entry = rows_[std::size_t(f)])
            grid_->addLayout(entry, row, col + 1);
        else
            grid_->addWidget(controls_[std::size_t(f)], row, col + 1);
        ++pair;
    }
    for (int c = 0; c < pairsPerRow; ++c)
        grid_->setColumnStretch(c * 2 + 1, 1);
    // The box goes on the first row below the last filter. The 18 filters at three to a row fill
    // rows 0 to 5, so (18 + 2) / 3 puts it on row 6.
    grid_->addWidget(viewAll_, (pair + pairsPerRow - 1) / pairsPerRow, 0, 1, 2);
    pairsPerRow_ = pairsPerRow;
}

void TestListFilterPanel::arrangeToFit()
{
    // The widest label and the widest control (with its link) decide.
    int label = 0;
    int control = 0;
    for (ListFilter f : kLayoutOrder) {
        label = qMax(label, labels_[std::size_t(f)]->sizeHint().width());
        const QLayout* row = rows_[std::size_t(f)];
        control = qMax(control, row ? row->minimumSize().width() : controls_[std::size_t(f)]->minimumSizeHint().width());
    }
    const QMargins frameMargins = frame_->contentsMargins() + grid_->contentsMargins();
    const QMargins boxMargins = frame_->parentWidget()->layout()->contentsMargins();
    // The vertical scroll bar's width is set aside whether it shows or not, along with the scroll
    // frame and the frame, grid and content margins.
    const int room = width() - scroll_->verticalScrollBar()->sizeHint().width() - 2 * scroll_->frameWidth()
                     - frameMargins.left() - frameMargins.right() - boxMargins.left() - boxMargins.right();
    int pairs = kMostPairsPerRow;
    // Example with labels 80 wide, controls 120 and spacing 8 in 600 of room: three pairs need 640
    // and two need 424, so two are used. One pair stays even when it does not fit.
    while (pairs > 1 && pairs * (label + control) + (2 * pairs - 1) * grid_->horizontalSpacing() > room)
        --pairs;
    arrange(pairs);
}

QWidget* TestListFilterPanel::makeControl(const ListFilterSpec& spec)
{
    const QString name = QLatin1String(spec.control);
    if (spec.kind == FilterKind::Date) {
        startDate_ = new OptionalDateEdit(frame_);
        startDate_->setObjectName(name);
        connect(startDate_, &OptionalDateEdit::dateChanged, this, &TestListFilterPanel::filterChosen);
        return startDate_;
    }
    if (spec.choices == FilterChoices::None) {
        auto* edit = new QLineEdit(frame_);
        edit->setObjectName(name);
        if (spec.filter == ListFilter::TestID)
            edit->setToolTip(QStringLiteral("Enter a Test ID to find"));
        connect(edit, &QLineEdit::textChanged, this, &TestListFilterPanel::filterEdited);
        return edit;
    }
    // The test-type combo edits its text like any text box; the others empty
    // themselves on Backspace or Delete.
    const bool testType = spec.filter == ListFilter::TestType;
    auto* combo = new FilterCombo(!testType, frame_);
    combo->setObjectName(name);
    // The starting "Sharpness" is set with signals blocked, so it emits neither testTypeChanged
    // nor filterEdited; the blocker ends before the connections below.
    if (testType) {
        const QSignalBlocker block(combo);
        combo->setFilterText(QStringLiteral("Sharpness"));
        // This is connected before filterEdited, so Qt calls it first and a listener sees the new
        // test type before the edit signal.
        connect(combo, &FilterCombo::filterTextChanged, this, [this](const QString& text) {
            emit testTypeChanged(text);
        });
    }
    connect(combo, &FilterCombo::filterTextChanged, this, &TestListFilterPanel::filterEdited);
    connect(combo, &FilterCombo::entryPicked, this, &TestListFilterPanel::filterChosen);
    return combo;
}

QLineEdit* TestListFilterPanel::lineEdit(ListFilter f) const
{
    // qobject_cast gives nullptr for a control of another kind; values() and bindChoices rely on
    // that to tell the kinds apart.
    return qobject_cast<QLineEdit*>(controls_[std::size_t(f)]);
}

FilterCombo* TestListFilterPanel::combo(ListFilter f) const
{
    return qobject_cast<FilterCombo*>(controls_[std::size_t(f)]);
}

ListFilterValues TestListFilterPanel::values() const
{
    ListFilterValues v;
    for (const ListFilterSpec& s : listFilters()) {
        if (const QLineEdit* e = lineEdit(s.filter))
            v[s.filter] = e->text();
        else if (const FilterCombo* c = combo(s.filter))
            v[s.filter] = c->currentText();
    }
    // The date filter is neither a line edit nor a combo, so the loop skipped it; no date comes
    // back as std::nullopt.
    v.startDate = startDate_->date();
    v.viewAll = viewAll_->isChecked();
    return v;
}

void TestListFilterPanel::clearStartDate() { startDate_->clear(); }

void TestListFilterPanel::bindChoices(PickLists& lists)
{
    for (const ListFilterSpec& s : listFilters())
        if (FilterCombo* c = combo(s.filter))
            c->bindChoices(choicesModel(lists, s));
}

void TestListFilterPanel::setLabelCaption(ListFilter f, const QString& caption)
{
    labels_[std::size_t(f)]->setText(caption);
    if (controls_[std::size_t(f)] == startDate_)
        startDate_->setCaption(caption);
    // A longer caption can widen the widest label and so take a pair off each row.
    arrangeToFit();
}

void TestListFilterPanel::setLeft(int left)
{
    left_ = left;
    if (parentWidget())
        fitParent();
}

void TestListFilterPanel::placeBeside(ListFilter f, QWidget* w)
{
    QWidget* control = controls_[std::size_t(f)];
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    // Once placed, the control sits in a nested row layout and is no longer a direct grid item.
    // indexOf then gives -1, so a second call for the same filter changes nothing.
    const int at = grid_->indexOf(control);
    if (at < 0 || !w)
        return;
    grid_->getItemPosition(at, &row, &column, &rowSpan, &columnSpan);
    grid_->removeWidget(control);
    auto* box = new QHBoxLayout;
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(4);
    box->addWidget(control, 1);
    w->setParent(frame_);
    box->addWidget(w);
    grid_->addLayout(box, row, column, rowSpan, columnSpan);
    rows_[std::size_t(f)] = box;
    arrangeToFit();
}

bool TestListFilterPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        fitParent();
    return QWidget::eventFilter(watched, event);
}

void TestListFilterPanel::fitParent()
{
    const QWidget* p = parentWidget();
    // The panel spans from left_ to the parent's right edge. A parent 500 wide with left_ 120
    // gives width 380; a left_ past the edge gives width 0.
    setGeometry(left_, 0, qMax(0, p->width() - left_), p->height());
    arrangeToFit();
}

} // namespace talvo
