/*
 * Builds the two small password dialogs of the settings window on top of AdminLock. The enter
 * window keeps OK disabled until the typed text matches the password, resets that each time the
 * window is shown or activated, and hands the final check to tryUnlock. The change window passes
 * its three boxes to changePassword and emits done when it closes. Both windows only hide, so the
 * same widgets and their texts live on between uses.
 */
#include "password_windows.h"

#include "admin_lock.h"

#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace talvo {

namespace {

// Long enough for any password anyone types; a pasted page is cut here.
constexpr int kPasswordMaxLength = 128;

// Shared by all four password boxes, so they mask and limit input in the same way.
QLineEdit* passwordEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setEchoMode(QLineEdit::Password);
    e->setMaxLength(kPasswordMaxLength);
    e->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));   // '*'
    e->setMinimumWidth(180);
    return e;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setMinimumWidth(80);
    return b;
}

QHBoxLayout* buttonRow(QPushButton* ok, QPushButton* cancel)
{
    auto* row = new QHBoxLayout;
    // The stretch pushes OK and Cancel to the right edge of the row.
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

} // namespace

Qt::WindowFlags settingsWindowFlags()
{
    // CustomizeWindowHint drops the default decorations, so only the title bar and close button
    // named here are shown, without minimise or maximise buttons.
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

// ---------------------------------------------------------------- frm_EnterPassword

EnterPasswordWindow::EnterPasswordWindow(AdminLock& lock, QWidget* parent)
    : QWidget(parent, settingsWindowFlags()), lock_(lock)
{
    setObjectName(QStringLiteral("frm_EnterPassword"));
    setWindowTitle(QStringLiteral("Password required to access Admin Settings"));

    lbl_password_ = new QLabel(QStringLiteral("Enter password"), this);
    lbl_password_->setObjectName(QStringLiteral("lbl_password"));
    tb_password_ = passwordEdit(this, "tb_password");
    lbl_password_->setBuddy(tb_password_);
    OKButton_ = button(this, "OKButton", QStringLiteral("OK"));
    CancelButton_ = button(this, "CancelButton", QStringLiteral("Cancel"));
    // OK starts disabled, and passwordChanged enables it only once the text matches.
    OKButton_->setEnabled(false);

    setMinimumWidth(280);
    auto* box = new QVBoxLayout(this);
    box->addWidget(lbl_password_);
    box->addWidget(tb_password_);
    box->addLayout(buttonRow(OKButton_, CancelButton_));

    connect(tb_password_, &QLineEdit::textChanged, this, &EnterPasswordWindow::passwordChanged);
    connect(tb_password_, &QLineEdit::returnPressed, this, [this] {
        // Enter acts as OK when the text matches, even if OK is still disabled. Enter in an empty
        // box does nothing.
        if (OKButton_->isEnabled() || lock_.matches(tb_password_->text())) {
            okClicked();
        } else if (!tb_password_->text().isEmpty()) {
            // A wrong password is said so, here where it was typed; the box stays open.
            lock_.tryUnlock(tb_password_->text());
            // Selecting the text lets the next attempt replace it simply by typing.
            tb_password_->selectAll();
        }
    });
    connect(OKButton_, &QPushButton::clicked, this, &EnterPasswordWindow::okClicked);
    connect(CancelButton_, &QPushButton::clicked, this, &EnterPasswordWindow::cancelClicked);
}

void EnterPasswordWindow::showCentred()
{
    // The size is settled before centring, because rect() would otherwise give the size from
    // before layout.
    adjustSize();
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    show();
    raise();
    activateWindow();
}

void EnterPasswordWindow::formActivate()
{
    // Runs on every show and activation, so each time the window comes up, OK is disabled again
    // and the box has the focus.
    tb_password_->setFocus();
    OKButton_->setEnabled(false);
}

void EnterPasswordWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    formActivate();
}

void EnterPasswordWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Only gaining activation counts, so losing it to a message box does not reset the window.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) formActivate();
}

void EnterPasswordWindow::passwordChanged(const QString& text)
{
    // Once enabled, OK stays enabled; its press checks the text again.
    if (OKButton_->isEnabled() || !lock_.matches(text)) return;
    OKButton_->setEnabled(true);
    // Focus moves to OK, so Space then presses it.
    OKButton_->setFocus();
}

void EnterPasswordWindow::okClicked()
{
    // When the settings are already unlocked, nothing is checked. Otherwise tryUnlock tells the
    // operator if the text no longer matches. The box is cleared and the window hidden in either
    // case.
    if (!lock_.unlocked()) lock_.tryUnlock(tb_password_->text());
    tb_password_->clear();
    hide();
}

void EnterPasswordWindow::cancelClicked()
{
    // The typed text is cleared so that it is not left in the hidden window.
    tb_password_->clear();
    hide();
}

// ---------------------------------------------------------------- frm_changepassword

ChangePasswordWindow::ChangePasswordWindow(AdminLock& lock, QWidget* parent)
    : QWidget(parent, settingsWindowFlags()), lock_(lock)
{
    setObjectName(QStringLiteral("frm_changepassword"));
    setWindowTitle(QStringLiteral("Change Password"));

    auto* grid = new QGridLayout;
    // Each label is made the buddy of its box; the label goes in column 0 and the box in column 1
    // of the given row.
    auto addRow = [&](int row, const char* labelName, const QString& caption, QLineEdit* edit) {
        auto* l = new QLabel(caption, this);
        l->setObjectName(QLatin1String(labelName));
        l->setBuddy(edit);
        grid->addWidget(l, row, 0);
        grid->addWidget(edit, row, 1);
    };
    tb_old_password_ = passwordEdit(this, "tb_old_password");
    tb_new_password_ = passwordEdit(this, "tb_new_password");
    tb_new_password_again_ = passwordEdit(this, "tb_new_password_again");
    addRow(0, "lbl_old_password", QStringLiteral("Enter old password"), tb_old_password_);
    addRow(1, "lbl_new_password", QStringLiteral("Enter new password"), tb_new_password_);
    addRow(2, "lbl_new_password_again", QStringLiteral("Enter new password again"), tb_new_password_again_);
    OKButton_ = button(this, "OKButton", QStringLiteral("OK"));
    CancelButton_ = button(this, "CancelButton", QStringLiteral("Cancel"));

    auto* box = new QVBoxLayout(this);
    box->addLayout(grid);
    box->addLayout(buttonRow(OKButton_, CancelButton_));

    connect(OKButton_, &QPushButton::clicked, this, &ChangePasswordWindow::okClicked);
    connect(CancelButton_, &QPushButton::clicked, this, &ChangePasswordWindow::cancelClicked);
}

void ChangePasswordWindow::okClicked()
{
    if (!lock_.changePassword(tb_old_password_->text(), tb_new_password_->text(), tb_new_password_again_->text()))
        return;   // the window stays open, its boxes as they were
    // The boxes are cleared only after a stored change, just before hiding.
    tb_old_password_->clear();
    tb_new_password_->clear();
    tb_new_password_again_->clear();
    hide();
    emit done();
}

void ChangePasswordWindow::cancelClicked()
{
    // done is emitted on cancel just as on success, so the owner learns the window closed either
    // way.
    hide();
    emit done();
}

} // namespace talvo
