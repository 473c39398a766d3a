#pragma once
// English captions for the translated texts that the windows set at run time,
// used while no language file has been loaded, so a caption that the program
// rewrites never turns blank.

#include <QString>

namespace talvo {

// The English text of a translated caption (key compared without case), or an
// empty text when the key is not one of them.
QString builtInEnglishText(const QString& key);

} // namespace talvo
