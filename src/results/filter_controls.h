#pragma once
// Two controls of the list filters: a combo that offers the values of a
// database list and keeps the operator's text when that list is re-read, and
// a date box that can also hold no date.

#include <QComboBox>
#include <QDate>
#include <QWidget>

#include <optional>

class QAbstractItemModel;
class QCheckBox;
class QDateEdit;
class QKeyEvent;

namespace talvo {

class FilterCombo : public QComboBox {
    Q_OBJECT
public:
    // clearKeys: Backspace and Delete empty the combo (the key still goes on).
    explicit FilterCombo(bool clearKeys, QWidget* parent = nullptr);

    // Offers the model's first column; the text stays as it is, now and
    // whenever the model is re-read, and a re-read emits no change.
    void bindChoices(QAbstractItemModel* model);
    // Sets the text (the matching entry, if any, becomes current).
    void setFilterText(const QString& text);

signals:
    // The text changed by the operator or the program (not by a re-read).
    void filterTextChanged(const QString& text);
    // An entry was picked from the list.
    void entryPicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool clearsOn(const QKeyEvent* event) const;
    void hold();
    void restore();

    QAbstractItemModel* choices_ = nullptr;
    QString heldText_;
    int holding_ = 0;   // model changes under way
    bool clearKeys_;
};

class OptionalDateEdit : public QWidget {
    Q_OBJECT
public:
    explicit OptionalDateEdit(QWidget* parent = nullptr);

    std::optional<QDate> date() const;
    // Both emit dateChanged, also when the value stays the same.
    void setDate(const QDate& date);
    void clear();
    // The caption a screen reader gives the tick and the date (the label's
    // buddy is this widget, which holds no entry of its own).
    void setCaption(const QString& caption);
    QCheckBox* checkBox() const { return check_; }
    QDateEdit* dateEdit() const { return edit_; }

signals:
    void dateChanged();

private:
    QCheckBox* check_;
    QDateEdit* edit_;
};

} // namespace talvo
