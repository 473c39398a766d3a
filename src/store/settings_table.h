#pragma once
// The one table of settings: for every column of the settings row
// t_default_settings, its key, its type and DEFAULT as the schema creates it,
// what a null value reads as, how a stored value reads back as text, where
// saving takes the value from and which settings-model members loading fills.
// The schema, reading and saving by key and the start-up load all go by it.
// Also the plain reads and writes of one setting on a connection.

#include "store/settings_model.h"
#include "store/sql_connection.h"

#include <QLatin1String>
#include <QString>
#include <QVariant>

#include <optional>
#include <span>

namespace talvo {

// How a stored value reads back as text.
enum class SettingReading {
    Text,           // as stored; the default when null or empty
    Number,         // a number as plain text; the default when null or empty
    ChartIndex,     // a number; anything that is not one counts as empty
    Threshold,      // kept in hundredths: v / 100 as "0.00"; a stored 0 gives zeroMeans
    ZeroIsDefault,  // a number; a stored 0 counts as empty
};

struct SettingDefinition {
    QLatin1String key;            // "devicemodel", matched with case; empty: a column without a key
    QLatin1String column;         // "DeviceModel", matched without case
    QLatin1String sqlType;        // as the schema spells it: "text(50)", "Single", "BYTE"
    QLatin1String columnDefault;  // the column's DEFAULT word or number; empty: none
    QLatin1String readDefault;    // what a null or empty value reads as
    SettingReading reading = SettingReading::Text;
    double zeroMeans = 0;         // Threshold: the threshold a stored 0 stands for
    // The value saving writes, as text; nullptr: the key is never written. The
    // label is used by the custom labels only.
    QString (*save)(SettingsModel& model, const QString& label) = nullptr;
    // Fills the settings-model member(s) from the text reading gives, with the
    // start-up's conversions; throws ConversionError on a text that does not
    // convert. nullptr: the key fills no member.
    void (*load)(SettingsModel& model, const QString& text) = nullptr;

    // The column holds numbers (its values are bound as numbers).
    bool numeric() const;
    // The most characters a text column holds ("TEXT (50)": 50); 0 when the
    // type names no length.
    int textLimit() const;
};

// A score threshold as the settings row keeps it: whole hundredths.
qint64 thresholdHundredths(double threshold);

// Every column of the settings row in the schema's order, UpdatedByVersion first.
std::span<const SettingDefinition> settingDefinitions();
// The definition of a key (matched with case), or nullptr.
const SettingDefinition* findSetting(const QString& key);

// Acceptance mode as one boolean: a check-box value, and the row's text
// default ("Standard") as off.
bool acceptRejectModeFromText(const QString& text);
// The key of the stored schema version.
inline constexpr QLatin1String kVersionKey("UpdatedByVersion");
// The key of the administrator password's hash.
inline constexpr QLatin1String kAdminPasswordKey("AdminPassword");
// The key whose saving reconfigures the link.
inline constexpr QLatin1String kDeviceModelKey("devicemodel");

// What reading gives for a stored value: its text with the key's conversion,
// or the key's default. notANumber (when given) is set when text stood where a
// number belongs; the default is given then.
QString settingText(const SettingDefinition& def, const QVariant& stored, bool* notANumber = nullptr);
// The value saving binds for a text: numbers as numbers (an empty text as
// null), texts as they are; std::nullopt when a number column gets text that
// is not a number.
std::optional<QVariant> boundSettingValue(const SettingDefinition& def, const QString& text);

// The plain read of one setting from the first settings row (no boxes).
struct StoredSetting {
    bool ok = false;
    QVariant value;
    QString error;
};
StoredSetting readStoredSetting(const SqlConnection& c, const SettingDefinition& def);
// The statement that writes a setting (it holds a placeholder, never the value).
QString settingUpdateSql(const QString& column);
// Writes one setting into every settings row, adding the row when there is
// none. False (error set) when no row was written.
bool writeStoredSetting(const SqlConnection& c, const SettingDefinition& def, const QVariant& value,
                        QString* error = nullptr);
// The box after a failed save: "field: <column>; sql: <statement>" and why.
QString settingSaveFailureText(const QString& column, const QString& why);

// Adds the one settings row when the settings table has none. False (error
// set) when the table cannot be read or the row cannot be added.
bool ensureSettingsRow(const SqlConnection& c, QString* error = nullptr);

} // namespace talvo
