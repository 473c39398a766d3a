#pragma once
// Editable combos bound to a pick-list model: the combo offers the list's
// values and holds any text (a loaded value need not be in the list). Its text
// survives a refresh of the model, and the refresh fires no change signals.

#include <QString>

class QAbstractItemModel;
class QComboBox;

namespace talvo {

// Binds the combo to the model (values in column 0) and keeps its text across
// every later reset or refill of the model.
void bindPickListCombo(QComboBox* combo, QAbstractItemModel* model);

// Puts a text into an editable combo: the matching item (exact, with case) is
// made current, and the edit text is the given text either way.
void setPickListComboText(QComboBox* combo, const QString& text);

} // namespace talvo
