#pragma once
// A prompter for tests: answers boxes from a script, records every box shown,
// and notes any box that the script did not expect. Pop-ups (the messages
// that close by themselves) need no answer: they never take a scripted
// answer meant for a box, are recorded in popups() as well, and must be
// expected with expectPopup() like any box. Nothing blocks.

#include "common/prompts.h"
#include "test_services.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace talvo {

class ScriptedPrompter final : public Prompter {
public:
    struct Step {
        QString textContains;     // empty: any text
        PromptReply reply;
    };

    ScriptedPrompter() { registerTestPrompter(this); }
    ~ScriptedPrompter() override { unregisterTestPrompter(this); }
    ScriptedPrompter(const ScriptedPrompter&) = delete;
    ScriptedPrompter& operator=(const ScriptedPrompter&) = delete;

    // Queue the answer to the next box (optionally checking part of its text).
    ScriptedPrompter& expect(PromptAnswer answer, const QString& textContains = {})
    {
        steps_.append({textContains, {answer, {}}});
        return *this;
    }
    // Queue the text typed into the next input box.
    ScriptedPrompter& expectInput(const QString& typed, const QString& textContains = {})
    {
        steps_.append({textContains, {PromptAnswer::Ok, typed}});
        return *this;
    }
    // Queue the next pop-up (optionally checking part of its text).
    ScriptedPrompter& expectPopup(const QString& textContains = {})
    {
        popupSteps_.append(textContains);
        return *this;
    }
    // Answer every box that is not scripted with OK/No/Cancel, and let every
    // pop-up pass, instead of noting them.
    void allowUnexpected(bool allow = true) { allowUnexpected_ = allow; }

    // Runs whenever a box is shown, before it is answered (what else happens while a box is open).
    std::function<void()> onShow;

    PromptReply show(const PromptRequest& request) override
    {
        shown_.append(request);
        if (onShow) onShow();
        if (request.kind == PromptRequest::Kind::Popup) {
            popups_.append(request);
            if (!popupSteps_.isEmpty()) {
                const QString want = popupSteps_.takeFirst();
                if (!want.isEmpty() && !request.text.contains(want))
                    unexpected_.append(QStringLiteral("expected a pop-up containing \"%1\", got \"%2\"")
                                           .arg(want, request.text));
            } else if (!allowUnexpected_) {
                unexpected_.append(QStringLiteral("unexpected pop-up: \"%1\"").arg(request.text));
            }
            return {PromptAnswer::Ok, {}};
        }
        if (!steps_.isEmpty()) {
            const Step step = steps_.takeFirst();
            if (!step.textContains.isEmpty() && !request.text.contains(step.textContains))
                unexpected_.append(QStringLiteral("expected a box containing \"%1\", got \"%2\"")
                                       .arg(step.textContains, request.text));
            return step.reply;
        }
        if (!allowUnexpected_)
            unexpected_.append(QStringLiteral("unexpected box: \"%1\"").arg(request.text));
        switch (request.buttons) {
        case PromptButtons::YesNo:
        case PromptButtons::YesNoCancel: return {PromptAnswer::No, {}};
        case PromptButtons::OkCancel:
            return {request.kind == PromptRequest::Kind::Input ? PromptAnswer::Cancel : PromptAnswer::Ok, {}};
        case PromptButtons::Ok: break;
        }
        return {PromptAnswer::Ok, {}};
    }

    // Every box and pop-up, in the order shown.
    const QList<PromptRequest>& shown() const { return shown_; }
    // The pop-ups alone, in the order shown.
    const QList<PromptRequest>& popups() const { return popups_; }
    // Box i of shown() (0 the first). When fewer were shown, a stand-in that
    // matches nothing a box can hold (its text and title say which box was
    // missing): a test that looks at a box that never came fails there and
    // goes on, instead of reading past the end of the list.
    PromptRequest box(qsizetype i) const
    {
        if (i >= 0 && i < shown_.size())
            return shown_[i];
        PromptRequest missing;
        missing.kind = PromptRequest::Kind(-1);
        missing.icon = PromptIcon(-1);
        missing.buttons = PromptButtons(-1);
        missing.seconds = -1;
        missing.text = missing.title = missing.defaultText =
            QStringLiteral("<no box %1: %2 shown>").arg(i + 1).arg(shown_.size());
        return missing;
    }
    // The last box of shown(), or the stand-in above when none was shown.
    PromptRequest lastBox() const { return box(shown_.size() - 1); }
    QStringList texts() const
    {
        QStringList t;
        for (const auto& r : shown_) t << r.text;
        return t;
    }
    const QStringList& unexpected() const { return unexpected_; }
    // Scripted answers and pop-ups still to come.
    int remaining() const { return int(steps_.size() + popupSteps_.size()); }
    // True when every scripted box and pop-up came and nothing unexpected was shown.
    bool clean() const { return steps_.isEmpty() && popupSteps_.isEmpty() && unexpected_.isEmpty(); }
    void clear()
    {
        shown_.clear();
        popups_.clear();
        unexpected_.clear();
        steps_.clear();
        popupSteps_.clear();
    }

private:
    QList<Step> steps_;
    QStringList popupSteps_;
    QList<PromptRequest> shown_;
    QList<PromptRequest> popups_;
    QStringList unexpected_;
    bool allowUnexpected_ = false;
};

} // namespace talvo
