#pragma once
// The two password windows of the administrator lock: frm_EnterPassword, which
// unlocks the admin settings, and frm_changepassword, which changes the
// password. Both are shown modeless and only hidden when done.

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace talvo {

class AdminLock;

// frm_EnterPassword, "Password required to access Admin Settings".
class EnterPasswordWindow : public QWidget {
    Q_OBJECT
public:
    explicit EnterPasswordWindow(AdminLock& lock, QWidget* parent = nullptr);

    QLineEdit* passwordBox() const { return tb_password_; }
    QPushButton* okButton() const { return OKButton_; }
    QPushButton* cancelButton() const { return CancelButton_; }

    // Shown in the middle of the screen, ready for the password.
    void showCentred();
    // The window became active: the focus in the box, OK disabled.
    void formActivate();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void passwordChanged(const QString& text);
    void okClicked();
    void cancelClicked();

    AdminLock& lock_;
    QLabel* lbl_password_ = nullptr;
    QLineEdit* tb_password_ = nullptr;
    QPushButton* OKButton_ = nullptr;
    QPushButton* CancelButton_ = nullptr;
};

// frm_changepassword, "Change Password".
class ChangePasswordWindow : public QWidget {
    Q_OBJECT
public:
    explicit ChangePasswordWindow(AdminLock& lock, QWidget* parent = nullptr);

    QLineEdit* oldPasswordBox() const { return tb_old_password_; }
    QLineEdit* newPasswordBox() const { return tb_new_password_; }
    QLineEdit* newPasswordAgainBox() const { return tb_new_password_again_; }
    QPushButton* okButton() const { return OKButton_; }
    QPushButton* cancelButton() const { return CancelButton_; }

signals:
    // The window was closed by OK (password changed) or Cancel.
    void done();

private:
    void okClicked();
    void cancelClicked();

    AdminLock& lock_;
    QLineEdit* tb_old_password_ = nullptr;
    QLineEdit* tb_new_password_ = nullptr;
    QLineEdit* tb_new_password_again_ = nullptr;
    QPushButton* OKButton_ = nullptr;
    QPushButton* CancelButton_ = nullptr;
};

// Window flags of the settings windows: a title and a close box, no minimize
// or maximize button, no button of their own on the taskbar.
Qt::WindowFlags settingsWindowFlags();

} // namespace talvo
