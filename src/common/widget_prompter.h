#pragma once
// The prompter of the running program: real message boxes and input boxes,
// parented to the active window. A pop-up closes itself after its seconds.

#include "prompts.h"

#include <QMessageBox>

#include <memory>

class QWidget;

namespace talvo {

class WidgetPrompter final : public Prompter {
public:
    PromptReply show(const PromptRequest& request) override;

    // The box a message or pop-up request shows (not yet shown).
    static std::unique_ptr<QMessageBox> makeMessageBox(const PromptRequest& request, QWidget* parent);
    // The answer for the standard button the box returned.
    static PromptAnswer answerFor(int standardButton);
};

} // namespace talvo
