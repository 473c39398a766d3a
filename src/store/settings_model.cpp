/*
 * Setters for the three values that change outside the settings window: each stores its field
 * first and then emits on changes(), so a slot that reads the model sees the new value.
 */
#include "settings_model.h"

namespace talvo {

void SettingsModel::setGripTester(bool ticked)
{
    gripTester = ticked;
    emit changes().gripTesterChanged(ticked);
}

void SettingsModel::setCommPortText(const QString& text)
{
    commPortText = text;
    emit changes().commPortTextChanged(text);
}

void SettingsModel::setBoardNumText(const QString& text)
{
    boardNumText = text;
    emit changes().boardNumTextChanged(text);
}

} // namespace talvo
