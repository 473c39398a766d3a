#include "settings_store.h"

#include "database.h"
#include "common/number_text.h"
#include "schema.h"
#include "store_hooks.h"
#include "common/numeric.h"
#include "common/prompts.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QLocale>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

namespace talvo {

namespace {

SettingsModel*& installedModel()
{
    static SettingsModel* model = nullptr;
    return model;
}

const QStringList kScoreColumns = {QStringLiteral("SharpScore"), QStringLiteral("VerySharpScore"),
                                   QStringLiteral("ExtremelySharpScore")};

QString boolText(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

// A stored number as text: whole numbers without decimals, others in their
// shortest exact form, always with a decimal point.
QString numberText(double v)
{
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// Where SaveDefaultSetting takes each key's value from.
QString valueToSave(const QString& key, const QString& label, SettingsModel& m)
{
    if (key == u"language") return m.language;
    if (key == u"devicemodel") return m.defaultDevice;
    if (key == u"calibration_const_C") return m.loadCellOffset;
    if (key == u"calibration_const_m") return m.loadCellGain;
    if (key == u"chart") return m.defaultChart;
    if (key == u"BoardNum") return QString::number(m.boardNum);
    if (key == u"commport") return QString::number(m.commPortNum);
    if (key == u"GraphZeroLeft") return boolText(m.chartZeroLeft);
    if (key == u"AcceptRejectMode") return boolText(m.acceptRejectMode);
    if (key == u"AcceptLimitHigh")
        return m.acceptabilityLimit.isEmpty() ? m.sharpScoreText : m.acceptabilityLimit;
    if (key == u"ScoreType") return m.scoreType;
    if (key == u"customlegend") return m.customLegend;
    if (key == u"dbasepath") return m.databasePathText;
    if (key.startsWith(u"CustomLabel"))
        return label.isEmpty() ? QStringLiteral("<Label") + key.right(1) + QStringLiteral(">") : label;
    if (key == u"CompanyName") return m.company;
    if (key == u"SiteName") return m.site;
    if (key == u"AutoSave") return boolText(m.autoSave);
    if (key == u"AdminPassword") {
        // Never stored in the clear: a value that is not a hash yet is hashed here.
        if (!m.curAdminPasswordHash.isEmpty() && !isAdminPasswordHash(m.curAdminPasswordHash))
            m.curAdminPasswordHash = hashAdminPassword(m.curAdminPasswordHash);
        return m.curAdminPasswordHash;
    }
    if (key == u"SharpScore") return singleToText(m.sharpThreshold * 100.0f);
    if (key == u"VerySharpScore") return singleToText(m.verySharpThreshold * 100.0f);
    if (key == u"ExtremelySharpScore") return singleToText(m.extremelySharpThreshold * 100.0f);
    if (key == u"DisplayUnits") return m.displayUnits;
    if (key == u"DashboardUsername") return m.dashboardUsername;
    if (key == u"DashboardPassword") return m.dashboardPassword;
    if (key == u"ListColumnOrder") return m.columnOrderText;
    if (key == u"AutoUploadData") return boolText(m.autoUploadData);
    if (key == u"ShowMinMaxScore") return boolText(m.showMinMaxScore);
    if (key == u"EnableEditLists") return boolText(m.enableEditLists);
    if (key == u"TestDuration") return m.gripTestDuration;
    if (key == u"SampleRate") return m.sampleFreq;
    if (key == u"AskBeforeUploading") return boolText(m.askBeforeUploading);
    if (key == u"UpdatedByVersion") return programVersion();
    return {};
}

// The automatic database check after a failed read: runs once per run.
void settingsReadFailed()
{
    if (!DBaseChecked()) {
        DBaseChecked() = true;
        msgBox(QStringLiteral("Error refreshing tables.  Checking Database..."), PromptButtons::Ok,
               PromptIcon::Information);
        UpdateDatabase(false);
        RemoveNullValues(QStringLiteral("t_KnifeTests"));
        msgBox(QStringLiteral("Database has been updated and checked.  Please restart the program to enable "
                              "the updated functionality."),
               PromptButtons::Ok, PromptIcon::None);
        if (storeHooks().requestQuit) storeHooks().requestQuit();
    } else {
        msgBox(QStringLiteral("Error refreshing tables.  Restart the software and if the problem repeats check "
                              "that the operating software is installed correctly"),
               PromptButtons::Ok, PromptIcon::None);
    }
}

// Qt's PBKDF2 is not fast: this count keeps one check near 60 ms. The count is
// stored with each hash, so it can be raised later without breaking old ones.
constexpr int kPbkdf2Iterations = 30000;
const QString kHashPrefix = QStringLiteral("pbkdf2-sha256");

} // namespace

void installSettingsModel(SettingsModel* model) { installedModel() = model; }

SettingsModel& settingsModel()
{
    static SettingsModel fallback;
    return installedModel() ? *installedModel() : fallback;
}

const QList<SettingKey>& settingKeys()
{
    static const QList<SettingKey> keys = [] {
        QList<SettingKey> k = {
            {"language", "Lang", "", false},
            {"maxtrav", "MaxTravel", "250", true},
            {"mintrav", "TopPosition", "30", true},
            {"plant", "PlantName", "", false},
            {"devicemodel", "DeviceModel", "", false},
            {"calibration_const_C", "CalibrationConst_C", "0", true},
            {"calibration_const_m", "CalibrationMulti_m", "1", true},
            {"chart", "DefaultChart", "2", false},
            {"BoardNum", "BrdNumber", "1", true},
            {"commport", "COMPortNum", "6", true},
            {"GraphZeroLeft", "GraphZeroLeft", "0", true},
            {"AcceptRejectMode", "AcceptRejectMode", "Standard", true},
            {"AcceptLimitHigh", "AcceptLimitHigh", "", true},
            {"ScoreType", "ScoreType", "", false},
            {"customlegend", "CustomLegendLabel", "Test ID", false},
            {"dbasepath", "DatabasePath", "", false},
        };
        for (int i = 1; i <= 9; ++i)
            k.append({QStringLiteral("CustomLabel%1").arg(i), QStringLiteral("CustomLabel%1").arg(i), "", false});
        k += QList<SettingKey>{
            {"CompanyName", "CompanyName", "", false},
            {"SiteName", "SiteName", "", false},
            {"AutoSave", "AutoSave", "", true},
            // An empty stored password means the default one (defaultAdminPassword()).
            {"AdminPassword", "AdminPassword", "", false},
            {"SharpScore", "SharpScore", "", true},
            {"VerySharpScore", "VerySharpScore", "", true},
            {"ExtremelySharpScore", "ExtremelySharpScore", "", true},
            {"DisplayUnits", "DisplayUnits", "Metric", false},
            {"DashboardUsername", "DashboardUsername", "", false},
            {"DashboardPassword", "DashboardPassword", "", false},
            {"ListColumnOrder", "ListColumnOrder", "", false},
            {"AutoUploadData", "AutoUploadData", "", true},
            {"ShowMinMaxScore", "ShowMinMaxScore", "", true},
            {"EnableEditLists", "EnableEditLists", "", true},
            {"TestDuration", "TestDuration", "10", true},
            {"SampleRate", "SampleRate", "50", true},
            {"AskBeforeUploading", "AskBeforeUploading", "", true},
            {"UpdatedByVersion", "UpdatedByVersion", "", false},
        };
        return k;
    }();
    return keys;
}

const SettingKey* findSettingKey(const QString& key)
{
    for (const SettingKey& k : settingKeys())
        if (k.key == key) return &k;  // keys match with case
    return nullptr;
}

bool SaveDefaultSetting(const QString& key, const QString& label)
{
    if (key == u"maxtrav" || key == u"mintrav") return true;  // never written

    SettingsModel& m = settingsModel();
    const SettingKey* entry = findSettingKey(key);
    const QString column = entry ? entry->column : QString();
    const QString value = entry ? valueToSave(key, label, m) : QString();
    const QString sql = QStringLiteral("UPDATE t_default_settings SET %1 = ?").arg(column);

    auto after = [&] {
        if (key == u"devicemodel") {
            m.curDeviceModel = value;
            if (storeHooks().configurePorts) storeHooks().configurePorts();
        }
    };
    auto fail = [&](const QString& why) {
        // The statement holds a placeholder, never the value: nothing secret is shown.
        msgBox(QStringLiteral("field: ") + column + QStringLiteral("; sql: ") + sql + QStringLiteral("\n") + why,
               PromptButtons::Ok, PromptIcon::None);
        after();
        return false;
    };

    if (!entry) return fail(QStringLiteral("There is no setting with the key \"%1\".").arg(key));

    QVariant bound;
    if (entry->numeric) {
        const QString t = value.trimmed();
        if (t.isEmpty()) {
            bound = QVariant(QMetaType(QMetaType::Double));  // null: reads back as the default
        } else {
            const auto d = cLocaleNumber(t);
            if (!d)
                return fail(QStringLiteral("\"%1\" is not a number.").arg(value));
            bound = *d;
        }
    } else {
        bound = value;
    }

    if (!OpenDBaseConnection()) {
        after();
        return false;
    }
    QString error;
    int changed = 0;
    bool ok = ensureSettingsRow(&error) && execBound(sql, {bound}, &error, &changed);
    if (ok && changed == 0) {
        ok = false;
        error = QStringLiteral("No settings row was changed.");
    }
    CloseDBaseConnection();
    if (!ok) return fail(error);
    after();
    return true;
}

QString GetDefaultSetting(const QString& key)
{
    SettingsModel& m = settingsModel();
    QString result = key == u"BoardNum" ? QString::number(m.boardNum) : QString();
    const SettingKey* entry = findSettingKey(key);
    if (!entry) {
        settingsReadFailed();
        return result;
    }
    if (!OpenDBaseConnection()) return result;  // the open has reported it

    QString error;
    QSqlQuery q = selectBound(
        QStringLiteral("SELECT %1 FROM t_default_settings ORDER BY rowid LIMIT 1").arg(entry->column), {}, &error);
    if (!q.isActive() || !q.next()) {
        q = QSqlQuery();
        CloseDBaseConnection();
        settingsReadFailed();
        return result;
    }
    QVariant v = q.value(0);
    q = QSqlQuery();
    CloseDBaseConnection();

    const QString column = entry->column;
    if (column == u"DefaultChart" && !storedNumber(v)) v = QVariant();

    const bool empty = v.isNull() || v.toString().isEmpty();
    if (empty) {
        result = entry->defaultValue;
    } else if (entry->numeric) {
        const std::optional<double> n = storedNumber(v);
        if (!n) {
            // Text where a number belongs (a damaged or hand-edited file).
            msgBox(QStringLiteral("The setting \"%1\" holds \"%2\", which is not a number. Its default is used.")
                       .arg(key, v.toString()),
                   PromptButtons::Ok, PromptIcon::Exclamation);
            result = entry->defaultValue;
        } else if (kScoreColumns.contains(column)) {
            double d = *n;
            if (d == 0)
                d = column == u"SharpScore" ? 8.0 : column == u"VerySharpScore" ? 9.0 : 9.5;
            else
                d = d / 100.0;
            result = QString::fromStdString(formatFixed(d, 2));
        } else if ((column == u"TestDuration" || column == u"SampleRate") && *n == 0) {
            result = entry->defaultValue;
        } else {
            result = numberText(*n);
        }
    } else {
        result = v.toString();
    }

    if (result == u"GRV-62" && storeHooks().tickGripTester) storeHooks().tickGripTester();
    return result;
}

std::unique_ptr<QSettings> programSettings()
{
    // Organisation "talvo-edg" without an application name: <config>/talvo-edg.conf.
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("talvo-edg"), QString());
}

QString defaultAdminPassword()
{
    return programSettings()->value(QStringLiteral("admin/DefaultPassword"), QStringLiteral("Kel7o")).toString();
}

QString hashAdminPassword(const QString& plain)
{
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    const QByteArray key = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, plain.toUtf8(), salt,
                                                              kPbkdf2Iterations, 32);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kHashPrefix)
        .arg(kPbkdf2Iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

bool isAdminPasswordHash(const QString& stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kHashPrefix) return false;
    bool ok = false;
    const int it = parts[1].toInt(&ok);
    return ok && it > 0 && !parts[2].isEmpty() && !parts[3].isEmpty();
}

namespace {
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}
} // namespace

bool verifyAdminPassword(const QString& typed, const QString& stored)
{
    if (stored.isEmpty()) return sameBytes(typed.toUtf8(), defaultAdminPassword().toUtf8());
    if (!isAdminPasswordHash(stored)) return sameBytes(typed.toUtf8(), stored.toUtf8());  // an older file
    const QStringList parts = stored.split(QLatin1Char('$'));
    const int iterations = parts[1].toInt();
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    if (expected.isEmpty()) return false;
    const QByteArray key = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, typed.toUtf8(), salt,
                                                              iterations, quint64(expected.size()));
    return sameBytes(key, expected);
}

} // namespace talvo
