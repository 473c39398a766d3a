/*
 * Guards the settings window's admin frame. It checks typed text against the administrator
 * password hash held in SettingsModel, unlocks, changes the password, and resets a forgotten one
 * with a reset code from the program settings. The model's curAdminPasswordHash is the state
 * shared with SettingsStorage: reloadPassword fills it from storage, and storePassword sets it and
 * asks storage to save it, putting the old value back when saving fails. Each refusal is told to
 * the operator through the prompter, in translated text where the language has one.
 */
#include "admin_lock.h"

#include "settings_storage.h"

#include "store/settings_model.h"
#include "store/settings_store.h"

#include <QCryptographicHash>

namespace talvo {

namespace {

// Equal texts by their digests, every byte looked at.
bool sameSecret(const QString& a, const QString& b)
{
    // Both sides are hashed first, so the loop always runs over two 32-byte SHA-256 digests of
    // equal length, whatever the lengths of the texts.
    const QByteArray ha = QCryptographicHash::hash(a.toUtf8(), QCryptographicHash::Sha256);
    const QByteArray hb = QCryptographicHash::hash(b.toUtf8(), QCryptographicHash::Sha256);
    // Differences are ORed together instead of returning at the first one, so the time taken does
    // not depend on where the texts differ.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < ha.size(); ++i) diff |= static_cast<unsigned char>(ha[i] ^ hb[i]);
    return diff == 0;
}

constexpr int kMinPasswordLength = 5;

} // namespace

QString configuredResetCode()
{
    return programSettings()->value(QStringLiteral("admin/ResetCode")).toString();
}

bool resetCodeMatches(const QString& answer, const QString& secret)
{
    // An empty answer, which a cancelled prompt gives, or an unset code never matches. So an empty
    // stored code cannot be met by an empty reply.
    if (answer.isEmpty() || secret.isEmpty()) return false;
    // A secret stored as an administrator password hash is checked as a password, and any other
    // secret is compared as clear text.
    if (isAdminPasswordHash(secret)) return verifyAdminPassword(answer, secret);
    return sameSecret(answer, secret);
}

AdminLock::AdminLock(Services& services, SettingsModel& model, SettingsStorage& storage, QObject* parent)
    : QObject(parent), services_(services), model_(model), storage_(storage)
{
}

bool AdminLock::unlocked() const { return model_.adminUnlocked; }

void AdminLock::reloadPassword() { model_.curAdminPasswordHash = storage_.read(QStringLiteral("AdminPassword")); }

bool AdminLock::matches(const QString& typed) const { return verifyAdminPassword(typed, model_.curAdminPasswordHash); }

QString AdminLock::text(const QString& key, const QString& english) const
{
    // A key the translator has no text for yields an empty string, which falls back to the English
    // given here.
    const QString t = services_.translator.text(key);
    return t.isEmpty() ? english : t;
}

bool AdminLock::tryUnlock(const QString& typed)
{
    if (!matches(typed)) {
        services_.prompter.msgBox(text(QStringLiteral("Lvar_Must_enter_correct_pwd"),
                                       QStringLiteral("You must enter the correct password.")),
                                  PromptButtons::Ok, PromptIcon::Exclamation);
        return false;
    }
    // The flag is set before the signal, so anything reacting to unlockedNow already sees
    // unlocked() as true.
    model_.adminUnlocked = true;
    emit unlockedNow();
    return true;
}

bool AdminLock::storePassword(const QString& hash)
{
    // storage_.save is given only the key, so the new hash must already be in the model when it
    // runs. The previous value is kept so it can be put back if saving fails.
    const QString previous = model_.curAdminPasswordHash;
    model_.curAdminPasswordHash = hash;
    if (storage_.save(QStringLiteral("AdminPassword"))) return true;
    model_.curAdminPasswordHash = previous;   // the store has said why
    return false;
}

bool AdminLock::changePassword(const QString& oldPassword, const QString& newPassword, const QString& again)
{
    Prompter& p = services_.prompter;
    if (!matches(oldPassword)) {
        p.msgBox(text(QStringLiteral("Lvar_IncorrectAdminPassword"),
                      QStringLiteral("You have not entered the correct Administrator password.")),
                 PromptButtons::Ok, PromptIcon::Critical);
        return false;
    }
    // Length is counted in UTF-16 code units: "abcd" is refused and "abcde" is accepted. The
    // checks run in this order, and only the first failing one is reported.
    if (newPassword.size() < kMinPasswordLength) {
        p.msgBox(text(QStringLiteral("Lvar_NullPassword"), QStringLiteral("The password must be at least 5 characters long.")));
        return false;
    }
    if (newPassword != again) {
        p.msgBox(text(QStringLiteral("Lvar_MismatchedNewPassword"), QStringLiteral("The new passwords do not match.")),
                 PromptButtons::Ok, PromptIcon::Critical);
        return false;
    }
    if (!storePassword(hashAdminPassword(newPassword))) return false;
    p.msgBox(text(QStringLiteral("Lvar_PasswordUpdated"), QStringLiteral("Password updated.")));
    return true;
}

void AdminLock::forgotPassword()
{
    Prompter& p = services_.prompter;
    if (configuredResetCode().isEmpty()) {
        // No code could ever match: the operator is told instead of asked.
        p.msgBox(QStringLiteral("No reset code has been set up on this computer, so the administrator password "
                                "cannot be reset here.\r\n\r\nAn administrator sets a reset code as \"ResetCode\" "
                                "in the [admin] section of the program's settings file (%1); see the README.")
                     .arg(programSettings()->fileName()),
                 PromptButtons::Ok, PromptIcon::Information);
        return;
    }
    // A cancelled input box yields an empty answer, which resetCodeMatches refuses, so cancelling
    // shows the incorrect-code message.
    const QString answer = p.inputBox(QStringLiteral("Please enter the reset code")).value_or(QString());
    if (!resetCodeMatches(answer, configuredResetCode())) {
        p.msgBox(text(QStringLiteral("Lvar_IncorrectResetCode"), QStringLiteral("You have entered an incorrect reset code.")),
                 PromptButtons::Ok, PromptIcon::Critical);
        return;
    }
    // An empty stored password stands for the default one.
    if (storePassword(QString()))
        p.msgBox(text(QStringLiteral("Lvar_PasswordUpdated"), QStringLiteral("Password updated.")));
}

} // namespace talvo
