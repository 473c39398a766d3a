#pragma once
// The program's one source of translated texts: the text of a message variable
// ("LVar_cb_start_sharp" ...) in the language in use, or its built-in English
// text while no language file has given it; and the caption the language gave
// a control by its name.

#include <QString>

namespace talvo {

class Translator {
public:
    virtual ~Translator() = default;
    virtual QString text(const QString& key) const = 0;
    // The caption the language in use gave a control ("lbl_date", "chk_ignoretip"
    // ..., its name in any letter case); empty when it gave none.
    virtual QString caption(const QString& /*control*/) const { return {}; }
};

// A translator that passes each look-up on to the one it is pointed at, so the
// owner of the services can hand them out before the real source exists (or
// put another in its place). With none set, a key stands for itself and no
// control has a caption.
class TranslatorRelay final : public Translator {
public:
    void setTarget(const Translator* target) { target_ = target; }
    QString text(const QString& key) const override { return target_ ? target_->text(key) : key; }
    QString caption(const QString& control) const override { return target_ ? target_->caption(control) : QString(); }

private:
    const Translator* target_ = nullptr;
};

} // namespace talvo
