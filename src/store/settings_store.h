#pragma once
// Settings by key: the one row of t_default_settings, read and written by
// short keys ("devicemodel", "commport", "SharpScore", ...). Saving takes the
// value from the in-memory settings model, not from the caller. Reading gives
// text with the key's default put in where the column is empty.
// Also: the program's own settings file (talvo-edg.conf) and the administrator
// password hash.

#include "settings_model.h"

#include <QList>
#include <QSettings>
#include <QString>

#include <memory>

namespace talvo {

// Reads a setting by key (keys match with case). Returns the stored value as
// text or the key's default; failures take the automatic database check once.
QString GetDefaultSetting(const QString& key);
// Saves a setting by key, taking the value from the settings model (label is
// used only by "CustomLabel1".."CustomLabel9"). Failures show "field: ...".
// Returns true when the row was written.
bool SaveDefaultSetting(const QString& key, const QString& label = {});

// The settings model the store reads and writes (not owned). Until one is
// installed a built-in default model is used.
void installSettingsModel(SettingsModel* model);
SettingsModel& settingsModel();

// One entry of the key table.
struct SettingKey {
    QString key;            // "devicemodel"
    QString column;         // "DeviceModel"
    QString defaultValue;   // what GetDefaultSetting gives for a null/empty value
    bool numeric = false;   // the column holds numbers
};
const QList<SettingKey>& settingKeys();
// The key's entry, or nullptr for a key that is not in the table.
const SettingKey* findSettingKey(const QString& key);

// The program's own settings file: talvo-edg.conf in the user's config folder.
std::unique_ptr<QSettings> programSettings();
// The default administrator password (program setting "admin/DefaultPassword",
// "Kel7o" unless changed there). An empty stored AdminPassword means this one.
QString defaultAdminPassword();

// Administrator password hashes: "pbkdf2-sha256$<iterations>$<salt b64>$<hash b64>".
QString hashAdminPassword(const QString& plain);
bool isAdminPasswordHash(const QString& stored);
// True when typed matches stored: a hash, the empty text (the default password)
// or a clear-text password left by an older file.
bool verifyAdminPassword(const QString& typed, const QString& stored);

} // namespace talvo
