#pragma once
// Settings by key: the one row of t_default_settings, read and written by
// short keys ("devicemodel", "commport", "SharpScore", ...) as the settings
// table (settings_table.h) describes them. Saving takes the value from the
// settings model, not from the caller; reading gives text with the key's
// default put in where the column is empty; loading converts what reading
// gives into the settings model as the start-up does.

#include "common/services.h"
#include "store/admin_password.h"
#include "store/database.h"
#include "store/schema.h"
#include "store/settings_model.h"
#include "store/settings_table.h"
#include "store/store_host.h"

#include <QString>

namespace talvo {

class SettingsStore {
public:
    SettingsStore(Database& db, SettingsModel& model, Schema& schema, const Services& services, StoreHost& host);

    SettingsModel& model() { return model_; }

    // Reads a setting by key (keys match with case). Returns the stored value as
    // text or the key's default; a failure takes the automatic database check
    // (once per run) and returns the empty text ("BoardNum": the board in use).
    // A value naming the grip tester ticks the grip-tester box.
    QString getDefaultSetting(const QString& key);
    // Saves a setting by key, taking the value from the settings model (label is
    // used only by "CustomLabel1".."CustomLabel9"). Failures show "field: ...".
    // Keys that are never written ("maxtrav", "mintrav") succeed at once.
    // Saving "devicemodel" makes it the current model and reconfigures the link,
    // even when the write failed. Returns true when the row was written, or
    // when the database is open for reading only: then nothing is tried and
    // nothing shown (the open said why), and the value is kept for the session,
    // read back by key until a file is opened again. A read-only file or a
    // full disk met by a write is reported once (storage faults);
    // "AdminPassword" saves only a hash (see setAdminPassword).
    bool saveDefaultSetting(const QString& key, const QString& label = {});
    // The program's one way to set the administrator password: the typed text
    // (always taken as a password, whatever it looks like) is hashed into the
    // settings model and saved. True when it was stored.
    bool setAdminPassword(const QString& typed);
    // Reads the key and converts it into its settings-model member(s) with the
    // start-up's conversions. A text that does not convert throws
    // ConversionError (the member keeps its value); a key that fills no member
    // throws std::invalid_argument.
    void loadIntoModel(const QString& key);

private:
    void reportSaveFailure(const QString& column, const QString& why);
    void reportWriteFailure(const SettingDefinition& def, const QString& why);
    void afterSave(const QString& key, const QString& value);
    StoredSetting readSetting(const SettingDefinition& def);

    Database& db_;
    SettingsModel& model_;
    Schema& schema_;
    Services services_;
    StoreHost& host_;
};

} // namespace talvo

