// The settings window's side of the administrator lock: what the admin frame
// shows while locked and once unlocked.

#include "settings_window.h"

#include "settings_host.h"

#include "store/settings_model.h"

#include <QLineEdit>
#include <QPushButton>

namespace talvo {

namespace {

const QString kUserPlaceholder = QStringLiteral("username");
const QString kPasswordPlaceholder = QStringLiteral("********");

} // namespace

// reloadPassword runs before the unlocked() check, so the check goes by the password as read now.
// Only a locked window is redrawn here: an unlocked frame keeps the state it has. The test-setting
// enabling then follows the model in Cbx_defaultdevice.
void SettingsWindow::formActivate()
{
    lock_.reloadPassword();
    if (!lock_.unlocked()) showLocked();
    setTestSettingsEnablingForDevice();
}

// guarded_ holds each caption, entry and side button added through AdminRows::add, plus the
// switches, the firmware button and the change-password link; the forgot-password link is left out
// so it stays usable while locked.
void SettingsWindow::setGuardedControlsEnabled(bool enabled)
{
    for (QWidget* w : std::as_const(guarded_)) w->setEnabled(enabled);
}

void SettingsWindow::setDashboardBoxes(const QString& user, const QString& password)
{
    // Blocked so that any handler on these boxes does not take the placeholders as typed text.
    const QSignalBlocker blockUser(tb_DashboardUsername_);
    const QSignalBlocker blockPassword(tb_DashboardPassword_);
    tb_DashboardUsername_->setText(user);
    tb_DashboardPassword_->setText(password);
}

void SettingsWindow::updateSetupDashboardButton(bool unlocked)
{
    // Example: site "North" with an empty company shows the button, enabled only when unlocked;
    // both filled hide it whatever the lock says.
    if (tb_Site_->text().isEmpty() || tb_Company_->text().isEmpty()) {
        cb_SetupDashboard_->setVisible(true);
        cb_SetupDashboard_->setEnabled(unlocked);
    } else {
        cb_SetupDashboard_->setVisible(false);
    }
}

void SettingsWindow::showLocked()
{
    // The frame itself stays enabled so ClickableFrame still gets presses on its disabled controls
    // and can emit clicked; only the guarded controls are disabled.
    fme_admin_->setEnabled(true);
    fme_admin_->setTitle(lock_.text(QStringLiteral("Lvar_admin_settings_locked"),
                                    QStringLiteral("Admin Settings (locked: click here to unlock)")));
    setGuardedControlsEnabled(false);
    lbl_forgotPassword_->setVisible(true);
    lbl_forgotPassword_->setEnabled(true);
    // Any unapplied text in these boxes is replaced by what the store holds.
    tb_Company_->setText(storage_.read(QStringLiteral("CompanyName")));
    tb_Site_->setText(storage_.read(QStringLiteral("SiteName")));
    // Placeholders instead of the stored login; Apply skips the dashboard keys while the username
    // box is disabled, so they are never stored.
    setDashboardBoxes(kUserPlaceholder, kPasswordPlaceholder);
    updateSetupDashboardButton(false);
}

void SettingsWindow::showUnlocked()
{
    fme_admin_->setTitle(lock_.text(QStringLiteral("Lvar_admin_settings_unlocked"), QStringLiteral("Admin Settings (unlocked)")));
    setGuardedControlsEnabled(true);
    lbl_forgotPassword_->setVisible(false);
    // The real login is read into the model only once unlocked.
    model_.dashboardUsername = storage_.read(QStringLiteral("DashboardUsername"));
    model_.dashboardPassword = storage_.read(QStringLiteral("DashboardPassword"));
    setDashboardBoxes(model_.dashboardUsername, model_.dashboardPassword);
    updateSetupDashboardButton(true);
}

} // namespace talvo
