#pragma once
// The one prompt layer: every message box, yes/no question, input box and the
// short pop-up the program shows goes through a Prompter. The program uses a
// WidgetPrompter (real QMessageBox/QInputDialog); tests pass a scripted one
// that answers as the test chose and records every box.

#include <QString>
#include <memory>
#include <optional>

namespace talvo {

enum class PromptIcon { None, Exclamation, Critical, Information, Question };
enum class PromptButtons { Ok, YesNo, OkCancel, YesNoCancel };
enum class PromptAnswer { Ok, Cancel, Yes, No };

inline const QString kProgramTitle = QStringLiteral("Talvo EDG");

struct PromptRequest {
    enum class Kind { Message, Input, Popup };
    Kind kind = Kind::Message;
    QString text;
    QString title;                  // empty → the program's title
    PromptIcon icon = PromptIcon::None;
    PromptButtons buttons = PromptButtons::Ok;
    QString defaultText;            // input boxes
    bool password = false;          // input boxes: echo hidden
    double seconds = 0;             // pop-ups
};

struct PromptReply {
    PromptAnswer answer = PromptAnswer::Ok;
    QString text;                   // input boxes; empty with Cancel
};

class Prompter {
public:
    virtual ~Prompter() = default;
    virtual PromptReply show(const PromptRequest& request) = 0;

    // A message box; returns the button pressed.
    PromptAnswer msgBox(const QString& text, PromptButtons buttons = PromptButtons::Ok,
                        PromptIcon icon = PromptIcon::None, const QString& title = {});
    // An input box; the typed text, or std::nullopt on Cancel.
    std::optional<QString> inputBox(const QString& prompt, const QString& title = {},
                                    const QString& defaultText = {}, bool password = false);
    // A pop-up that closes itself after the given seconds.
    void popupMessage(const QString& text, double seconds, const QString& title = {},
                      PromptIcon icon = PromptIcon::None);
    // The message helper: kind "no device" names deviceModel; kind "justmessage"
    // shows text as it is; any other kind shows an empty box.
    void showMessage(const QString& msgtype, const QString& text = {}, const QString& deviceModel = {});
};

} // namespace talvo
