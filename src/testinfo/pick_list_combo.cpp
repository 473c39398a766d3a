#include "testinfo/pick_list_combo.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QPointer>
#include <QSignalBlocker>

namespace talvo {

namespace {

// Watches one combo's model: remembers the combo's text and blocks its signals
// while the model is reset or refilled, and puts the text back afterwards.
// QComboBox would otherwise clear the text or select the first item. Our
// connections are made after the combo's own, so they run last. Changes may
// nest (a long list's later rows arrive while it is being reset): the text
// comes back when the outermost one is over.
class ComboTextKeeper final : public QObject {
public:
    ComboTextKeeper(QComboBox* combo, QAbstractItemModel* model)
        : QObject(combo), combo_(combo), model_(model)
    {
        setObjectName(QStringLiteral("pickListTextKeeper"));
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { hold(); });
        connect(model, &QAbstractItemModel::modelReset, this, [this] { restore(); });
        connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, [this] { hold(); });
        connect(model, &QAbstractItemModel::rowsInserted, this, [this] { restore(); });
        connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] { hold(); });
        connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { restore(); });
        connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { hold(); });
        connect(model, &QAbstractItemModel::layoutChanged, this, [this] { restore(); });
    }

    QAbstractItemModel* model() const { return model_; }

private:
    void hold()
    {
        if (holding_++ > 0) return;
        text_ = combo_->currentText();
        wasBlocked_ = combo_->blockSignals(true);
    }
    void restore()
    {
        if (holding_ == 0 || --holding_ > 0) return;
        setPickListComboText(combo_, text_);
        combo_->blockSignals(wasBlocked_);
    }

    QComboBox* combo_;
    QPointer<QAbstractItemModel> model_;
    QString text_;
    int holding_ = 0;   // model changes under way
    bool wasBlocked_ = false;
};

} // namespace

void bindPickListCombo(QComboBox* combo, QAbstractItemModel* model)
{
    if (!combo) return;
    // One keeper per combo: a new binding replaces the old one.
    const QObjectList children = combo->children();
    for (QObject* child : children)
        if (auto* keeper = dynamic_cast<ComboTextKeeper*>(child))
            delete keeper;
    if (!model) return;

    const QString text = combo->currentText();
    {
        const QSignalBlocker block(combo);
        combo->setModel(model);
        combo->setModelColumn(0);
        setPickListComboText(combo, text);
    }
    new ComboTextKeeper(combo, model);
}

void setPickListComboText(QComboBox* combo, const QString& text)
{
    if (!combo) return;
    const int i = text.isEmpty() ? -1 : combo->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    combo->setCurrentIndex(i);
    if (combo->currentText() != text) combo->setEditText(text);
}

} // namespace talvo
