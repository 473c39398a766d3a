#include "results/filter_controls.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace talvo {

FilterCombo::FilterCombo(bool clearKeys, QWidget* parent) : QComboBox(parent), clearKeys_(clearKeys)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(20);
    setMinimumContentsLength(8);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    lineEdit()->installEventFilter(this);
    connect(this, &QComboBox::editTextChanged, this, [this](const QString& t) {
        if (holding_ == 0) emit filterTextChanged(t);
    });
    connect(this, &QComboBox::activated, this, [this] { emit entryPicked(); });
}

void FilterCombo::bindChoices(QAbstractItemModel* model)
{
    if (choices_)
        disconnect(choices_, nullptr, this, nullptr);
    choices_ = model;
    if (!model)
        return;
    const QString text = currentText();
    {
        const QSignalBlocker block(this);
        setModel(model);
        setModelColumn(0);
        setFilterText(text);
    }
    // Connected after the combo's own handlers, so the text comes back last.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { hold(); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { restore(); });
    connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, [this] { hold(); });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] { restore(); });
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] { hold(); });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { restore(); });
    connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { hold(); });
    connect(model, &QAbstractItemModel::layoutChanged, this, [this] { restore(); });
}

void FilterCombo::setFilterText(const QString& text)
{
    const int i = text.isEmpty() ? -1 : findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    setCurrentIndex(i);
    if (currentText() != text)
        setEditText(text);
}

// A model may nest its changes (rows arrive while it is being reset): the
// text comes back when the outermost change is over.
void FilterCombo::hold()
{
    if (holding_++ > 0)
        return;
    heldText_ = currentText();
    blockSignals(true);
}

void FilterCombo::restore()
{
    if (holding_ == 0 || --holding_ > 0)
        return;
    setFilterText(heldText_);
    blockSignals(false);
}

bool FilterCombo::clearsOn(const QKeyEvent* event) const
{
    return clearKeys_ && (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete);
}

// Keys typed into the combo reach the combo (its edit box hands focus to it)
// and go on to the edit box from there; a key sent to the edit box itself
// comes through the filter.
void FilterCombo::keyPressEvent(QKeyEvent* event)
{
    if (clearsOn(event))
        setFilterText(QString());
    QComboBox::keyPressEvent(event);
}

bool FilterCombo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit() && event->type() == QEvent::KeyPress && clearsOn(static_cast<QKeyEvent*>(event)))
        setFilterText(QString());
    return QComboBox::eventFilter(watched, event);
}

void OptionalDateEdit::setCaption(const QString& caption)
{
    check_->setAccessibleName(caption);
    edit_->setAccessibleName(caption);
}

OptionalDateEdit::OptionalDateEdit(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    check_ = new QCheckBox(this);
    check_->setObjectName(QStringLiteral("tb_startdate_view_set"));
    edit_ = new QDateEdit(this);
    edit_->setObjectName(QStringLiteral("tb_startdate_view_date"));
    edit_->setDisplayFormat(QStringLiteral("M/dd/yyyy"));
    edit_->setCalendarPopup(true);
    edit_->setDate(QDate::currentDate());
    row->addWidget(check_);
    row->addWidget(edit_, 1);
    setFocusProxy(edit_);

    // Without a date the box shows its last date greyed; ticking it sets the filter.
    edit_->setEnabled(false);
    connect(check_, &QCheckBox::toggled, this, [this](bool on) {
        edit_->setEnabled(on);
        emit dateChanged();
    });
    connect(edit_, &QDateEdit::dateChanged, this, [this] {
        if (check_->isChecked())
            emit dateChanged();
    });
}

std::optional<QDate> OptionalDateEdit::date() const
{
    if (!check_->isChecked())
        return std::nullopt;
    return edit_->date();
}

void OptionalDateEdit::setDate(const QDate& date)
{
    {
        const QSignalBlocker block(edit_);
        edit_->setDate(date);
    }
    if (check_->isChecked())
        emit dateChanged();
    else
        check_->setChecked(true);
}

void OptionalDateEdit::clear()
{
    // Clearing counts as a change even when there was no date.
    if (check_->isChecked())
        check_->setChecked(false);   // emits through toggled
    else
        emit dateChanged();
}

} // namespace talvo
