#pragma once
// The program's one source of translated texts: the text of a message variable
// ("LVar_cb_start_sharp" ...) in the language in use, or its built-in English
// text while no language file has given it.

#include <QString>

namespace talvo {

class Translator {
public:
    virtual ~Translator() = default;
    virtual QString text(const QString& key) const = 0;
};

} // namespace talvo
