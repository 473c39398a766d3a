#include "settings_store.h"

#include <stdexcept>

namespace talvo {

namespace {

// A value read back under any key that names this model ticks the grip-tester box.
const QString kGripTesterModel = QStringLiteral("GRV-62");

} // namespace

SettingsStore::SettingsStore(Database& db, SettingsModel& model, Schema& schema, const Services& services,
                             StoreHost& host)
    : db_(db), model_(model), schema_(schema), services_(services), host_(host)
{
}

QString SettingsStore::getDefaultSetting(const QString& key)
{
    const QString failed = key == u"BoardNum" ? QString::number(model_.boardNum) : QString();
    const SettingDefinition* def = findSetting(key);
    if (!def) {
        schema_.checkAfterFailedSettingsRead();
        return failed;
    }
    if (!db_.openDBaseConnection()) return failed;  // the open has reported it
    const StoredSetting stored = readSetting(*def);
    db_.closeDBaseConnection();
    if (!stored.ok) {
        schema_.checkAfterFailedSettingsRead();
        return failed;
    }
    bool notANumber = false;
    const QString result = settingText(*def, stored.value, &notANumber);
    if (notANumber)
        // Text where a number belongs (a damaged or hand-edited file).
        services_.prompter.msgBox(QStringLiteral("The setting \"%1\" holds \"%2\", which is not a number. Its default "
                                                 "is used.")
                                      .arg(key, stored.value.toString()),
                                  PromptButtons::Ok, PromptIcon::Exclamation);
    if (result == kGripTesterModel) model_.setGripTester(true);
    return result;
}

bool SettingsStore::saveDefaultSetting(const QString& key, const QString& label)
{
    const SettingDefinition* def = findSetting(key);
    if (!def) {
        reportSaveFailure(QString(), QStringLiteral("There is no setting with the key \"%1\".").arg(key));
        afterSave(key, QString());
        return false;
    }
    if (!def->save) return true;  // never written

    const QString value = def->save(model_, label);
    const std::optional<QVariant> bound = boundSettingValue(*def, value);
    bool ok = false;
    if (!bound) {
        reportSaveFailure(def->column, QStringLiteral("\"%1\" is not a number.").arg(value));
    } else if (key == kAdminPasswordKey && !value.isEmpty() && !isAdminPasswordHash(value)) {
        // Only setAdminPassword() puts a password here, hashed: anything else
        // would be stored in the clear, or taken for a hash it is not.
        services_.prompter.msgBox(QStringLiteral("The administrator password was not saved: it is set only through "
                                                 "the password change, which stores it hashed."),
                                  PromptButtons::Ok, PromptIcon::Exclamation);
    } else if (!db_.openDBaseConnection()) {
        // the open has reported it
    } else if (db_.readOnly()) {
        // The open said that nothing is saved into this file: the value holds
        // for the session, and nothing is tried.
        db_.keepSetting(def->column, *bound);
        db_.closeDBaseConnection();
        ok = true;
    } else {
        QString error;
        ok = writeStoredSetting(db_, *def, *bound, &error);
        db_.closeDBaseConnection();
        if (!ok) reportWriteFailure(*def, error);
    }
    afterSave(key, value);
    return ok;
}

bool SettingsStore::setAdminPassword(const QString& typed)
{
    // Whatever was typed is a password, whatever it looks like.
    model_.curAdminPasswordHash = hashAdminPassword(typed);
    return saveDefaultSetting(kAdminPasswordKey);
}

// A setting kept for the session is read back as it was saved.
StoredSetting SettingsStore::readSetting(const SettingDefinition& def)
{
    if (const std::optional<QVariant> kept = db_.keptSetting(def.column)) return StoredSetting{true, *kept, {}};
    return readStoredSetting(db_, def);
}

void SettingsStore::reportSaveFailure(const QString& column, const QString& why)
{
    services_.prompter.msgBox(settingSaveFailureText(column, why), PromptButtons::Ok, PromptIcon::None);
}

// A read-only file or a full disk gets its one message; text that cannot be
// stored exactly is named; anything else shows the failing statement.
void SettingsStore::reportWriteFailure(const SettingDefinition& def, const QString& why)
{
    const StorageFault fault = db_.lastFault();
    if (db_.reportStorageFault(fault)) return;
    if (fault == StorageFault::Unstorable) {
        services_.prompter.msgBox(QStringLiteral("The setting \"%1\" was not saved: its text holds a character that "
                                                 "cannot be stored exactly.")
                                      .arg(def.key.isEmpty() ? QString(def.column) : QString(def.key)),
                                  PromptButtons::Ok, PromptIcon::Exclamation);
        return;
    }
    reportSaveFailure(def.column, why);
}

// The device model saved (or not) becomes the current one, and the link follows
// it. Inside a transaction the link waits for its end (whoever holds it
// configures the link then): configuring may ask the board questions, and
// nothing may run into a transaction while a box is open.
void SettingsStore::afterSave(const QString& key, const QString& value)
{
    if (key != kDeviceModelKey) return;
    model_.curDeviceModel = value;
    if (!db_.inTransaction()) host_.configurePorts();
}

void SettingsStore::loadIntoModel(const QString& key)
{
    const SettingDefinition* def = findSetting(key);
    if (!def || !def->load)
        throw std::invalid_argument("no setting \"" + key.toStdString() + "\" fills the settings model");
    def->load(model_, getDefaultSetting(key));
}

} // namespace talvo
