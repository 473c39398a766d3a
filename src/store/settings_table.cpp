/*
 * The settings table and the plain reads and writes of one setting. Each kSettings row pairs a key
 * with its column, SQL type, defaults, reading kind and a save and load function, most built by
 * small templates over a settings-model member pointer. findSetting picks a row by key;
 * readStoredSetting fetches that column from the first settings row; settingText turns the raw
 * value into text by the row's reading kind; boundSettingValue turns saved text into the value
 * bound to the UPDATE; writeStoredSetting adds the settings row when there is none before
 * updating.
 */
#include "settings_table.h"

#include "common/number_text.h"
#include "common/numeric.h"
#include "common/text_conversion.h"
#include "store/schema.h"

#include <QLocale>
#include <QSqlQuery>

#include <cmath>

namespace talvo {

namespace {

using namespace Qt::Literals::StringLiterals;
using M = SettingsModel;
using R = SettingReading;

// ---- Where saving takes a value from, and what loading fills ----------------

template <auto Member>
QString saveText(M& m, const QString&) { return m.*Member; }
template <auto Member>
void loadText(M& m, const QString& text) { m.*Member = text; }

// Check boxes are stored as 0 or 1 and loaded from 0, 1 or 2 (grayed).
template <auto Member>
QString saveCheckBox(M& m, const QString&) { return m.*Member ? QStringLiteral("1") : QStringLiteral("0"); }
template <auto Member>
void loadCheckBox(M& m, const QString& text) { m.*Member = textToCheckBox(text); }

// A whole-number member saved as decimal text, e.g. boardNum 3 gives "3".
template <auto Member>
QString saveWhole(M& m, const QString&) { return QString::number(m.*Member); }
// The header makes loaders throw ConversionError on text that does not convert; the member is
// assigned only after textToInt16 returns.
template <auto Member>
void loadWhole16(M& m, const QString& text) { m.*Member = textToInt16(text); }

template <auto Member>
void loadSingle(M& m, const QString& text) { m.*Member = textToSingle(text); }

// Score thresholds are kept as whole hundredths; loading also fills the
// threshold's box. An older version stored them as 32-bit products (910.0001
// for 9.1): reading rounds them to the hundredth they stand for.
template <auto Value, auto Text>
QString saveThreshold(M& m, const QString&) { return QString::number(thresholdHundredths(m.*Value)); }
template <auto Value, auto Text>
void loadThreshold(M& m, const QString& text)
{
    // Going through whole hundredths keeps the member on a hundredth: "9.127" gives 912.7, rounded
    // to 913, so 9.13 and the box text "9.13".
    m.*Value = double(thresholdHundredths(textToDouble(text))) / 100.0;
    m.*Text = QString::fromStdString(formatFixed(m.*Value, 2));
}

// A custom label is saved from the label given, "<LabelN>" when it is empty.
template <int N>
QString saveCustomLabel(M&, const QString& label)
{
    // For N = 3 and an empty label the saved text is "<Label3>"; the settings model is not read.
    return label.isEmpty() ? QStringLiteral("<Label%1>").arg(N) : label;
}
template <int N>
void loadCustomLabel(M& m, const QString& text) { m.customLabels[N - 1] = text; }

// The version row has no loader, so it is written but fills no member.
QString saveVersion(M&, const QString&) { return programVersion(); }

// The acceptability limit box, or the sharp threshold's box when it is empty.
QString saveAcceptLimit(M& m, const QString&)
{
    // Falls back to the sharp threshold's box text, so an empty acceptability box still saves a
    // limit.
    return m.acceptabilityLimit.isEmpty() ? m.sharpScoreText : m.acceptabilityLimit;
}
void loadAcceptLimit(M& m, const QString& text)
{
    // The box is rewritten from the converted single, so it shows the value as stored rather than
    // as typed.
    const float v = textToSingle(text);
    m.acceptLimit = v;
    m.acceptabilityLimit = singleToText(v);
}

void loadAcceptRejectMode(M& m, const QString& text) { m.acceptRejectMode = acceptRejectModeFromText(text); }

void loadScoreType(M& m, const QString& text)
{
    // An empty stored score type becomes "Average" in both members.
    m.curScoreType = text.isEmpty() ? QStringLiteral("Average") : text;
    m.scoreType = m.curScoreType;
}

// The stored chart is a position in cbx_defaultchart (-1: none, the score tab).
void loadChart(M& m, const QString& text)
{
    const std::int16_t index = textToInt16(text);
    // Positions -1 to 2 only; kDefaultChartNames is indexed with 0 to 2.
    if (index < -1 || index > 2) throw ConversionError("invalid list position");
    m.defaultChart = index >= 0 ? kDefaultChartNames[size_t(index)] : QString();
    // Index -1 clears the chart name and selects tab 2; 0 to 2 select the tab of the same number.
    m.defaultChartTab = index < 0 ? 2 : index;
}

void loadMinTrav(M& m, const QString& text)
{
    const std::int16_t v = textToInt16(text);
    // Values under 30 are raised to 30: "12" loads as 30, "45" as 45.
    m.minTrav = v < 30 ? std::int16_t(30) : v;
}

// The hash as the settings model holds it; only the password change puts a
// new one there (SettingsStore::setAdminPassword).
QString saveAdminPassword(M& m, const QString&) { return m.curAdminPasswordHash; }

// ---- Rows of the usual kinds ------------------------------------------------

template <auto Member>
constexpr SettingDefinition textSetting(QLatin1String key, QLatin1String column, QLatin1String type,
                                        QLatin1String readDefault = ""_L1)
{
    // The column is named separately from the key; no DEFAULT, read as stored, saved from and
    // loaded into the same member.
    return {key, column, type, {}, readDefault, R::Text, 0, saveText<Member>, loadText<Member>};
}

template <auto Member>
constexpr SettingDefinition checkBoxSetting(QLatin1String key, QLatin1String type, QLatin1String columnDefault,
                                            QLatin1String readDefault = ""_L1)
{
    // The column has the key's name; read as a number so a stored 1 gives "1".
    return {key, key, type, columnDefault, readDefault, R::Number, 0, saveCheckBox<Member>, loadCheckBox<Member>};
}

template <auto Value, auto Text>
constexpr SettingDefinition thresholdSetting(QLatin1String key, double zeroMeans)
{
    // Column named as the key, no null default: a null reads as empty text, while a stored 0 reads
    // as zeroMeans, e.g. SharpScore 0 reads "8.00".
    return {key, key, "Single"_L1, {}, ""_L1, R::Threshold, zeroMeans, saveThreshold<Value, Text>,
            loadThreshold<Value, Text>};
}

template <int N>
constexpr SettingDefinition customLabel(QLatin1String key)
{
    // The column DEFAULT is the key's own text, e.g. "CustomLabel1".
    return {key, key, "TEXT(50)"_L1, key, ""_L1, R::Text, 0, saveCustomLabel<N>, loadCustomLabel<N>};
}

// clang-format off
constexpr SettingDefinition kSettings[] = {
    // key, column, type, DEFAULT, what null reads as, reading, (zero), save, load
    {"UpdatedByVersion"_L1, "UpdatedByVersion"_L1, "TEXT"_L1, {}, ""_L1, R::Text, 0, saveVersion, nullptr},
    {"maxtrav"_L1, "MaxTravel"_L1, "Integer"_L1, {}, "250"_L1, R::Number, 0, nullptr, loadWhole16<&M::maxTrav>},
    textSetting<&M::plantName>("plant"_L1, "PlantName"_L1, "text(50)"_L1),
    {"chart"_L1, "DefaultChart"_L1, "text(50)"_L1, "Score"_L1, "2"_L1, R::ChartIndex, 0,
     saveText<&M::defaultChart>, loadChart},
    {"BoardNum"_L1, "BrdNumber"_L1, "integer"_L1, {}, "1"_L1, R::Number, 0,
     saveWhole<&M::boardNum>, loadWhole16<&M::boardNum>},
    {"commport"_L1, "COMPortNum"_L1, "integer"_L1, {}, "6"_L1, R::Number, 0,
     saveWhole<&M::commPortNum>, loadWhole16<&M::commPortNum>},
    {"mintrav"_L1, "TopPosition"_L1, "integer"_L1, {}, "30"_L1, R::Number, 0, nullptr, loadMinTrav},
    // The calibration is saved from the settings window's boxes and loaded as the link's numbers.
    {"calibration_const_C"_L1, "CalibrationConst_C"_L1, "single"_L1, {}, "0"_L1, R::Number, 0,
     saveText<&M::loadCellOffset>, loadSingle<&M::loadCellOffsetValue>},
    {"calibration_const_m"_L1, "CalibrationMulti_m"_L1, "single"_L1, {}, "1"_L1, R::Number, 0,
     saveText<&M::loadCellGain>, loadSingle<&M::loadCellGainValue>},
    // The model chosen in the settings window is saved; the one read is the current model.
    {"devicemodel"_L1, "DeviceModel"_L1, "text(50)"_L1, {}, ""_L1, R::Text, 0,
     saveText<&M::defaultDevice>, loadText<&M::curDeviceModel>},
    checkBoxSetting<&M::chartZeroLeft>("GraphZeroLeft"_L1, "integer"_L1, {}, "0"_L1),
    // The settings row's TestType column has no key: neither read nor written.
    {{}, "TestType"_L1, "TEXT(50)"_L1, {}, ""_L1, R::Text, 0, nullptr, nullptr},
    {"ScoreType"_L1, "ScoreType"_L1, "TEXT(50)"_L1, {}, ""_L1, R::Text, 0, saveText<&M::scoreType>, loadScoreType},
    {"AcceptRejectMode"_L1, "AcceptRejectMode"_L1, "Integer"_L1, {}, "Standard"_L1, R::Number, 0,
     saveCheckBox<&M::acceptRejectMode>, loadAcceptRejectMode},
    {"AcceptLimitHigh"_L1, "AcceptLimitHigh"_L1, "Single"_L1, {}, ""_L1, R::Number, 0,
     saveAcceptLimit, loadAcceptLimit},
    customLabel<1>("CustomLabel1"_L1), customLabel<2>("CustomLabel2"_L1), customLabel<3>("CustomLabel3"_L1),
    customLabel<4>("CustomLabel4"_L1), customLabel<5>("CustomLabel5"_L1), customLabel<6>("CustomLabel6"_L1),
    customLabel<7>("CustomLabel7"_L1), customLabel<8>("CustomLabel8"_L1), customLabel<9>("CustomLabel9"_L1),
    textSetting<&M::language>("language"_L1, "Lang"_L1, "TEXT(50)"_L1),
    textSetting<&M::databasePathText>("dbasepath"_L1, "DatabasePath"_L1, "TEXT(255)"_L1),
    textSetting<&M::customLegend>("customlegend"_L1, "CustomLegendLabel"_L1, "TEXT (100)"_L1, "Test ID"_L1),
    textSetting<&M::company>("CompanyName"_L1, "CompanyName"_L1, "TEXT (50)"_L1),
    textSetting<&M::site>("SiteName"_L1, "SiteName"_L1, "TEXT (100)"_L1),
    checkBoxSetting<&M::autoSave>("AutoSave"_L1, "integer"_L1, "0"_L1),
    // An empty stored password means the default one (defaultAdminPassword()).
    {"AdminPassword"_L1, "AdminPassword"_L1, "TEXT (50)"_L1, {}, ""_L1, R::Text, 0,
     saveAdminPassword, loadText<&M::curAdminPasswordHash>},
    thresholdSetting<&M::sharpThreshold, &M::sharpScoreText>("SharpScore"_L1, 8.0),
    thresholdSetting<&M::verySharpThreshold, &M::verySharpScoreText>("VerySharpScore"_L1, 9.0),
    thresholdSetting<&M::extremelySharpThreshold, &M::extremelySharpScoreText>("ExtremelySharpScore"_L1, 9.5),
    textSetting<&M::displayUnits>("DisplayUnits"_L1, "DisplayUnits"_L1, "TEXT (50)"_L1, "Metric"_L1),
    textSetting<&M::dashboardUsername>("DashboardUsername"_L1, "DashboardUserName"_L1, "TEXT (50)"_L1),
    textSetting<&M::dashboardPassword>("DashboardPassword"_L1, "DashboardPassword"_L1, "TEXT (50)"_L1),
    textSetting<&M::columnOrderText>("ListColumnOrder"_L1, "ListColumnOrder"_L1, "TEXT(200)"_L1),
    checkBoxSetting<&M::autoUploadData>("AutoUploadData"_L1, "BYTE"_L1, "1"_L1),
    checkBoxSetting<&M::showMinMaxScore>("ShowMinMaxScore"_L1, "BYTE"_L1, "1"_L1),
    checkBoxSetting<&M::enableEditLists>("EnableEditLists"_L1, "BYTE"_L1, "0"_L1),
    {"TestDuration"_L1, "TestDuration"_L1, "Single"_L1, "10"_L1, "10"_L1, R::ZeroIsDefault, 0,
     saveText<&M::gripTestDuration>, loadText<&M::gripTestDuration>},
    {"SampleRate"_L1, "SampleRate"_L1, "Single"_L1, "50"_L1, "50"_L1, R::ZeroIsDefault, 0,
     saveText<&M::sampleFreq>, loadText<&M::sampleFreq>},
    checkBoxSetting<&M::askBeforeUploading>("AskBeforeUploading"_L1, "BYTE"_L1, "1"_L1),
};
// clang-format on

// A stored number as text: whole numbers without decimals, others in their
// shortest exact form, always with a decimal point.
QString numberText(double v)
{
    // Whole values print without a fraction: 250.0 gives "250". The 1e15 bound keeps the qint64
    // cast in range and exact; isfinite keeps NaN and infinities out of the cast.
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15) return QString::number(qint64(v));
    // The fewest digits that read back as the same double: 12.5 gives "12.5", 0.1 gives "0.1".
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

QString numericText(const SettingDefinition& def, double n)
{
    switch (def.reading) {
    case R::Threshold:
        // A stored 910.0001 rounds to 910 and reads "9.10"; a stored 0 reads as zeroMeans, e.g.
        // "9.50" for ExtremelySharpScore.
        return QString::fromStdString(formatFixed(n == 0 ? def.zeroMeans : double(std::llround(n)) / 100.0, 2));
    case R::ZeroIsDefault:
        // TestDuration stored as 0 reads "10" (its readDefault); 12.5 reads "12.5".
        return n == 0 ? QString(def.readDefault) : numberText(n);
    default:
        return numberText(n);
    }
}

} // namespace

// Rounding, not truncation: 9.1 * 100 is not exactly 910 in binary, and llround still gives 910.
qint64 thresholdHundredths(double threshold) { return std::llround(threshold * 100.0); }

int SettingDefinition::textLimit() const
{
    // Upper-cased so "text(50)", "TEXT(50)" and "TEXT (100)" all match.
    const QString t = QString(sqlType).toUpper();
    if (!t.startsWith(u"TEXT")) return 0;
    const qsizetype open = t.indexOf(u'(');
    const qsizetype close = t.indexOf(u')');
    if (open < 0 || close < open) return 0;
    // The text between the brackets, trimmed: "TEXT (100)" gives 100; a non-numeric length gives 0
    // from toInt.
    return t.mid(open + 1, close - open - 1).trimmed().toInt();
}

bool SettingDefinition::numeric() const
{
    const QString t = QString(sqlType).toUpper();
    // Substring match on the upper-cased type: "Integer", "integer", "Single" and "BYTE" are
    // numeric; the TEXT types are not.
    return t.contains(u"INT") || t.contains(u"SINGLE") || t.contains(u"BYTE");
}

std::span<const SettingDefinition> settingDefinitions() { return kSettings; }

const SettingDefinition* findSetting(const QString& key)
{
    // An empty key finds nothing, so the key-less TestType row is never reached by key.
    if (key.isEmpty()) return nullptr;
    for (const SettingDefinition& d : kSettings)
        if (key == d.key) return &d;  // keys match with case
    return nullptr;
}

QString settingText(const SettingDefinition& def, const QVariant& stored, bool* notANumber)
{
    if (notANumber) *notANumber = false;
    QVariant v = stored;
    // The chart column's DEFAULT is the word "Score": when storedNumber gives no number the value
    // counts as null and reads as the default "2".
    if (def.reading == R::ChartIndex && !storedNumber(v)) v = QVariant();
    // Null or empty is settled before the numeric check, so an empty number column is never
    // flagged as not a number.
    if (v.isNull() || v.toString().isEmpty()) return def.readDefault;
    if (!def.numeric()) return v.toString();
    const std::optional<double> n = storedNumber(v);
    if (!n) {
        // Text where a number belongs (a damaged or hand-edited file).
        if (notANumber) *notANumber = true;
        return def.readDefault;
    }
    return numericText(def, *n);
}

std::optional<QVariant> boundSettingValue(const SettingDefinition& def, const QString& text)
{
    // Text columns bind the text as given, an empty text as an empty string rather than null.
    if (!def.numeric()) return QVariant(text);
    const QString t = text.trimmed();
    // A null of type Double; settingText reads it back as the key's readDefault.
    if (t.isEmpty()) return QVariant(QMetaType(QMetaType::Double));  // null: reads back as the default
    const auto d = cLocaleNumber(t);
    if (!d) return std::nullopt;
    return QVariant(*d);
}

StoredSetting readStoredSetting(const SqlConnection& c, const SettingDefinition& def)
{
    StoredSetting out;
    QSqlQuery q = c.selectBound(
        QStringLiteral("SELECT %1 FROM t_default_settings ORDER BY rowid LIMIT 1").arg(def.column), {}, &out.error);
    // No row leaves ok false; a row whose column is null gives ok true with a null value.
    if (!q.isActive() || !q.next()) return out;
    out.ok = true;
    out.value = q.value(0);
    return out;
}

QString settingUpdateSql(const QString& column)
{
    // No WHERE clause: every settings row is updated.
    return QStringLiteral("UPDATE t_default_settings SET %1 = ?").arg(column);
}

bool writeStoredSetting(const SqlConnection& c, const SettingDefinition& def, const QVariant& value, QString* error)
{
    int changed = 0;
    // The row is made first, so the UPDATE has a row to change on a new table.
    if (!ensureSettingsRow(c, error) || !c.execBound(settingUpdateSql(def.column), {value}, error, &changed))
        return false;
    // Succeeding with no row changed still counts as a failure, with its own error text.
    if (changed == 0) {
        if (error) *error = QStringLiteral("No settings row was changed.");
        return false;
    }
    return true;
}

QString settingSaveFailureText(const QString& column, const QString& why)
{
    // The statement holds a placeholder, never the value: nothing secret is shown.
    return QStringLiteral("field: ") + column + QStringLiteral("; sql: ") + settingUpdateSql(column)
           + QStringLiteral("\n") + why;
}

bool ensureSettingsRow(const SqlConnection& c, QString* error)
{
    QSqlQuery q = c.selectBound(QStringLiteral("SELECT count(*) FROM t_default_settings"), {}, error);
    if (!q.isActive() || !q.next()) return false;
    const bool has = q.value(0).toLongLong() > 0;
    // The count query is released before the insert runs on the same connection.
    q = QSqlQuery();
    // When a row exists the insert is skipped by the short-circuit.
    return has || c.execBound(QStringLiteral("INSERT INTO t_default_settings DEFAULT VALUES"), {}, error);
}

bool acceptRejectModeFromText(const QString& text)
{
    // The row's text readDefault "Standard" (any case) and empty text mean off; anything else goes
    // through the check-box conversion.
    if (text.trimmed().isEmpty() || text.trimmed().compare(QLatin1String("Standard"), Qt::CaseInsensitive) == 0)
        return false;
    return textToCheckBox(text);
}

} // namespace talvo
