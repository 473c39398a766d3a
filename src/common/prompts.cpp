#include "prompts.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

namespace talvo {
namespace {

QMessageBox::Icon toQtIcon(PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::Exclamation: return QMessageBox::Warning;
    case PromptIcon::Critical: return QMessageBox::Critical;
    case PromptIcon::Information: return QMessageBox::Information;
    case PromptIcon::Question: return QMessageBox::Question;
    case PromptIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

class WidgetPrompter final : public Prompter {
public:
    PromptReply show(const PromptRequest& r) override
    {
        const QString title = r.title.isEmpty() ? kProgramTitle : r.title;
        QWidget* parent = QApplication::activeWindow();
        if (r.kind == PromptRequest::Kind::Input) {
            bool ok = false;
            const QString text = QInputDialog::getText(
                parent, title, r.text, r.password ? QLineEdit::Password : QLineEdit::Normal,
                r.defaultText, &ok);
            return ok ? PromptReply{PromptAnswer::Ok, text} : PromptReply{PromptAnswer::Cancel, {}};
        }
        QMessageBox box(toQtIcon(r.icon), title, r.text, QMessageBox::NoButton, parent);
        switch (r.buttons) {
        case PromptButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
        case PromptButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case PromptButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case PromptButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        }
        if (r.kind == PromptRequest::Kind::Popup)
            QTimer::singleShot(int(r.seconds * 1000), &box, &QMessageBox::accept);
        const int pressed = box.exec();
        switch (pressed) {
        case QMessageBox::Yes: return {PromptAnswer::Yes, {}};
        case QMessageBox::No: return {PromptAnswer::No, {}};
        case QMessageBox::Cancel: return {PromptAnswer::Cancel, {}};
        default: return {PromptAnswer::Ok, {}};
        }
    }
};

WidgetPrompter& defaultPrompter()
{
    static WidgetPrompter p;
    return p;
}

Prompter* g_installed = nullptr;
std::function<QString()> g_deviceModel;

} // namespace

Prompter& prompter() { return g_installed ? *g_installed : defaultPrompter(); }
void installPrompter(Prompter* p) { g_installed = p; }

PromptAnswer msgBox(const QString& text, PromptButtons buttons, PromptIcon icon, const QString& title)
{
    PromptRequest r;
    r.text = text;
    r.buttons = buttons;
    r.icon = icon;
    r.title = title;
    return prompter().show(r).answer;
}

std::optional<QString> inputBox(const QString& promptText, const QString& title,
                                const QString& defaultText, bool password)
{
    PromptRequest r;
    r.kind = PromptRequest::Kind::Input;
    r.text = promptText;
    r.title = title;
    r.buttons = PromptButtons::OkCancel;
    r.defaultText = defaultText;
    r.password = password;
    const PromptReply reply = prompter().show(r);
    if (reply.answer == PromptAnswer::Cancel)
        return std::nullopt;
    return reply.text;
}

void popupMessage(const QString& text, double seconds, const QString& title, PromptIcon icon)
{
    PromptRequest r;
    r.kind = PromptRequest::Kind::Popup;
    r.text = text;
    r.title = title;
    r.icon = icon;
    r.seconds = seconds;
    prompter().show(r);
}

void setDeviceModelSource(std::function<QString()> source) { g_deviceModel = std::move(source); }

void ShowMessage(const QString& msgtype, const QString& text)
{
    QString shown;
    if (msgtype == QLatin1String("no device")) {
        const QString model = g_deviceModel ? g_deviceModel() : QString();
        shown = QStringLiteral("There is no ") + model + QStringLiteral(" attached!  \r\n")
              + QStringLiteral("Please check that the correct device is attached and switched ON.\r\n")
              + QStringLiteral("You may need to manually set the Port number in the Options screen.");
    } else if (msgtype == QLatin1String("justmessage")) {
        shown = text;
    }
    msgBox(shown);
}

} // namespace talvo
