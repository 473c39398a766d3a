/*
 * Builds prompt requests for the common box kinds and hands each to the one virtual show(), so
 * every box passes through the same implementation.
 */
#include "prompts.h"

namespace talvo {

PromptAnswer Prompter::msgBox(const QString& text, PromptButtons buttons, PromptIcon icon, const QString& title)
{
    PromptRequest r;
    r.text = text;
    r.buttons = buttons;
    r.icon = icon;
    r.title = title;
    // A default request is a message box, so only the fields passed in are set.
    return show(r).answer;
}

std::optional<QString> Prompter::inputBox(const QString& promptText, const QString& title,
                                          const QString& defaultText, bool password)
{
    PromptRequest r;
    r.kind = PromptRequest::Kind::Input;
    r.text = promptText;
    r.title = title;
    r.buttons = PromptButtons::OkCancel;
    r.defaultText = defaultText;
    r.password = password;
    const PromptReply reply = show(r);
    // Only Cancel gives nullopt; OK on an empty field returns an empty string.
    if (reply.answer == PromptAnswer::Cancel)
        return std::nullopt;
    return reply.text;
}

void Prompter::popupMessage(const QString& text, double seconds, const QString& title, PromptIcon icon)
{
    PromptRequest r;
    r.kind = PromptRequest::Kind::Popup;
    r.text = text;
    r.title = title;
    r.icon = icon;
    r.seconds = seconds;
    // The reply is dropped; a pop-up asks nothing.
    show(r);
}

void Prompter::showMessage(const QString& msgtype, const QString& text, const QString& deviceModel)
{
    QString shown;
    if (msgtype == QLatin1String("no device")) {
        shown = QStringLiteral("There is no ") + deviceModel + QStringLiteral(" attached!  \r\n")
              + QStringLiteral("Please check that the correct device is attached and switched ON.\r\n")
              + QStringLiteral("You may need to manually set the Port number in the Options screen.");
    } else if (msgtype == QLatin1String("justmessage")) {
        shown = text;
    }
    // Shown with the msgBox defaults: an OK button, no icon and the program's title; an unknown
    // msgtype leaves shown empty.
    msgBox(shown);
}

} // namespace talvo
