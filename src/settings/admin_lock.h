#pragma once
// The administrator lock over the settings window's admin frame: the password
// in memory (kept hashed), unlocking with it, changing it, and resetting a
// forgotten one with the reset code. The reset code is a secret of the
// program's settings file (talvo-edg.conf, "admin/ResetCode"); without one set,
// no code is accepted. Passwords and codes are compared without revealing where
// they differ.

#include "common/services.h"

#include <QObject>
#include <QString>

namespace talvo {

struct SettingsModel;
class SettingsStorage;

// The reset code set in the program's settings file; empty when none is set.
QString configuredResetCode();
// True when answer is the reset code secret (clear text or a password hash);
// never for an empty answer or an empty secret.
bool resetCodeMatches(const QString& answer, const QString& secret);

class AdminLock : public QObject {
    Q_OBJECT
public:
    AdminLock(Services& services, SettingsModel& model, SettingsStorage& storage, QObject* parent = nullptr);

    bool unlocked() const;
    // The password in memory read again from the "AdminPassword" setting.
    void reloadPassword();
    // True when typed is the administrator password (exactly, with case).
    bool matches(const QString& typed) const;
    // The password dialog's OK while locked: unlocks on the right password,
    // else tells the operator. True when the settings are unlocked now.
    bool tryUnlock(const QString& typed);
    // The change dialog's OK: the checks in order, the first failure told;
    // true when the new password is stored (only its hash).
    bool changePassword(const QString& oldPassword, const QString& newPassword, const QString& again);
    // "forgot password": asks for the reset code; the right one restores the
    // default password. The lock state stays as it is.
    void forgotPassword();

    // A translated message text, or its English text when the language has none.
    QString text(const QString& key, const QString& english) const;

signals:
    // The right password was given: the window shows the admin settings.
    void unlockedNow();

private:
    bool storePassword(const QString& hash);

    Services& services_;
    SettingsModel& model_;
    SettingsStorage& storage_;
};

} // namespace talvo
