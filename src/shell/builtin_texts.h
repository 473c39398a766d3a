#pragma once
// The English texts of the translated-text variables, used wherever no
// language file has given a variable its text (before the language is applied,
// without a language file, or when the file lacks the key), so a caption or
// message that the program takes from the language never turns blank. They are
// the English row of the shipped language file.

#include <QString>
#include <QStringList>

namespace talvo {

// The English text of a translated-text variable (name compared without
// case), or an empty text when the name is not one of them.
QString builtInEnglishText(const QString& key);
// The names of every variable with a built-in English text.
QStringList builtInEnglishKeys();

} // namespace talvo
