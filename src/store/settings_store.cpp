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
    const StoredSetting stored = readStoredSetting(db_, *def);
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
    if (result == kGripTesterModel) host_.tickGripTester();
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
    } else if (db_.openDBaseConnection()) {
        QString error;
        ok = writeStoredSetting(db_, *def, *bound, &error);
        db_.closeDBaseConnection();
        if (!ok) reportSaveFailure(def->column, error);
    }
    afterSave(key, value);
    return ok;
}

void SettingsStore::reportSaveFailure(const QString& column, const QString& why)
{
    services_.prompter.msgBox(settingSaveFailureText(column, why), PromptButtons::Ok, PromptIcon::None);
}

// The device model saved (or not) becomes the current one, and the link follows it.
void SettingsStore::afterSave(const QString& key, const QString& value)
{
    if (key != kDeviceModelKey) return;
    model_.curDeviceModel = value;
    host_.configurePorts();
}

void SettingsStore::loadIntoModel(const QString& key)
{
    const SettingDefinition* def = findSetting(key);
    if (!def || !def->load)
        throw std::invalid_argument("no setting \"" + key.toStdString() + "\" fills the settings model");
    def->load(model_, getDefaultSetting(key));
}

} // namespace talvo
