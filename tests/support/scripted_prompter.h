#pragma once
// A prompter for tests: answers boxes from a script, records every box shown,
// and notes any box that the script did not expect. Nothing blocks.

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
    // Answer every box that is not scripted with OK/No/Cancel instead of noting it.
    void allowUnexpected(bool allow = true) { allowUnexpected_ = allow; }

    // Runs whenever a box is shown, before it is answered (what else happens while a box is open).
    std::function<void()> onShow;

    PromptReply show(const PromptRequest& request) override
    {
        shown_.append(request);
        if (onShow) onShow();
        if (!steps_.isEmpty()) {
            const Step step = steps_.takeFirst();
            if (!step.textContains.isEmpty() && !request.text.contains(step.textContains))
                unexpected_.append(QStringLiteral("expected a box containing \"%1\", got \"%2\"")
                                       .arg(step.textContains, request.text));
            return step.reply;
        }
        if (request.kind != PromptRequest::Kind::Popup && !allowUnexpected_)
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

    const QList<PromptRequest>& shown() const { return shown_; }
    QStringList texts() const
    {
        QStringList t;
        for (const auto& r : shown_) t << r.text;
        return t;
    }
    const QStringList& unexpected() const { return unexpected_; }
    int remaining() const { return int(steps_.size()); }
    // True when every scripted box came and nothing unexpected was shown.
    bool clean() const { return steps_.isEmpty() && unexpected_.isEmpty(); }
    void clear() { shown_.clear(); unexpected_.clear(); steps_.clear(); }

private:
    QList<Step> steps_;
    QList<PromptRequest> shown_;
    QStringList unexpected_;
    bool allowUnexpected_ = false;
};

} // namespace talvo
