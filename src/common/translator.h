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

// A translator that passes each look-up on to the one it is pointed at, so the
// owner of the services can hand them out before the real source exists (or
// put another in its place). With none set, a key stands for itself.
class TranslatorRelay final : public Translator {
public:
    void setTarget(const Translator* target) { target_ = target; }
    QString text(const QString& key) const override { return target_ ? target_->text(key) : key; }

private:
    const Translator* target_ = nullptr;
};

} // namespace talvo
