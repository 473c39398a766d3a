/*
 * Turns prompt requests into Qt dialogs. Input requests go to QInputDialog. Messages and pop-ups
 * go to a QMessageBox built by makeMessageBox and run modally, and the standard button the box
 * returns is mapped back to a PromptAnswer.
 */
#include "widget_prompter.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>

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
    // PromptIcon::None, and any value not listed, shows no icon.
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons toQtButtons(PromptButtons buttons)
{
    switch (buttons) {
    case PromptButtons::Ok: break;
    case PromptButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case PromptButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case PromptButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    // PromptButtons::Ok, and any value not listed, gives a single OK button.
    return QMessageBox::Ok;
}

} // namespace

std::unique_ptr<QMessageBox> WidgetPrompter::makeMessageBox(const PromptRequest& r, QWidget* parent)
{
    const QString title = r.title.isEmpty() ? kProgramTitle : r.title;
    auto box = std::make_unique<QMessageBox>(toQtIcon(r.icon), title, r.text, toQtButtons(r.buttons), parent);
    if (r.kind == PromptRequest::Kind::Popup) {
        // Closes itself; the answer is the box's only button.
        QMessageBox* b = box.get();
        // Seconds are clamped to 0..3600: 2.5 s waits 2500 ms, and a negative value closes the box
        // as soon as the event loop runs.
        const int ms = int(std::clamp(r.seconds, 0.0, 3600.0) * 1000.0);
        // With the box as the timer's context, the timer is dropped if the box goes first;
        // done(Ok) makes exec() return Ok.
        QTimer::singleShot(ms, Qt::PreciseTimer, b, [b] { b->done(QMessageBox::Ok); });
    }
    return box;
}

PromptAnswer WidgetPrompter::answerFor(int standardButton)
{
    switch (standardButton) {
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    case QMessageBox::Cancel: return PromptAnswer::Cancel;
    // Ok and any other button value map to Ok.
    default: return PromptAnswer::Ok;
    }
}

PromptReply WidgetPrompter::show(const PromptRequest& r)
{
    QWidget* parent = QApplication::activeWindow();
    if (r.kind == PromptRequest::Kind::Input) {
        const QString title = r.title.isEmpty() ? kProgramTitle : r.title;
        bool ok = false;
        const QString text = QInputDialog::getText(
            parent, title, r.text, r.password ? QLineEdit::Password : QLineEdit::Normal, r.defaultText, &ok);
        return ok ? PromptReply{PromptAnswer::Ok, text} : PromptReply{PromptAnswer::Cancel, {}};
    }
    const auto box = makeMessageBox(r, parent);
    return {answerFor(box->exec()), {}};
}

} // namespace talvo
