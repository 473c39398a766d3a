// Apply and OK: every setting of the window saved together, or none of them.

#include "settings_window.h"

#include "common/numeric.h"
#include "setting_input.h"
#include "settings_host.h"
#include "tester_link.h"

#include "common/text_conversion.h"
#include "store/settings_model.h"
#include "store/settings_table.h"

#include <QLineEdit>

namespace talvo {

namespace {

struct ThresholdBox {
    const char* key;
    const char* caption;
    QString SettingsModel::*text;
    double SettingsModel::*value;
};

const ThresholdBox kThresholds[] = {
    {"SharpScore", "Sharp Score", &SettingsModel::sharpScoreText, &SettingsModel::sharpThreshold},
    {"VerySharpScore", "Very Sharp Score", &SettingsModel::verySharpScoreText, &SettingsModel::verySharpThreshold},
    {"ExtremelySharpScore", "Extremely Sharp Score", &SettingsModel::extremelySharpScoreText,
     &SettingsModel::extremelySharpThreshold},
};

// The keys Apply writes from the window, in the order it writes them (the
// device model last; the link is configured for it once all are stored).
const char* const kApplyKeys[] = {"DisplayUnits", "SharpScore", "VerySharpScore", "ExtremelySharpScore",
                                  "AcceptLimitHigh", "CompanyName", "SiteName", "AutoUploadData",
                                  "AskBeforeUploading", "DashboardUsername", "DashboardPassword",
                                  "EnableEditLists", "ShowMinMaxScore", "TestDuration", "SampleRate", "devicemodel"};

// The value saving a key writes, as text.
QString valueToWrite(SettingsModel& model, const char* key)
{
    const SettingDefinition* def = findSetting(QLatin1String(key));
    return def && def->save ? def->save(model, QString()) : QString();
}

} // namespace

QStringList SettingsWindow::refusedApplyBoxes() const
{
    QStringList refused;
    for (const ThresholdBox& t : kThresholds)
        if (!acceptedThreshold(model_.*t.text))
            refused << QStringLiteral("%1: a number above 0.00 and at most 100").arg(QLatin1String(t.caption));
    const QString limit = model_.acceptabilityLimit;
    if (!limit.trimmed().isEmpty() && !acceptedNumber(limit, numberRules::kAcceptLimit))
        refused << QStringLiteral("Acceptability Limit (kg): a number from 0 to 1000, or empty for the Sharp Score");
    return refused;
}

QHash<QString, QString> SettingsWindow::applyValues()
{
    QHash<QString, QString> values;
    for (const char* key : kApplyKeys) values.insert(QLatin1String(key), valueToWrite(model_, key));
    return values;
}

// The window shows what the database in use holds for the settings Apply
// writes; nothing of another database's is written over them unasked.
void SettingsWindow::loadApplySettings()
{
    const auto read = [this](const char* key) { return storage_.read(QLatin1String(key)); };
    // An empty or damaged box value leaves the box as it is.
    const auto tick = [&](bool& box, const char* key) {
        try {
            box = textToCheckBox(read(key));
        } catch (const ConversionError&) {
        }
    };
    model_.displayUnits = read("DisplayUnits");
    for (const ThresholdBox& t : kThresholds) {
        model_.*t.text = read(t.key);
        if (const auto v = acceptedThreshold(model_.*t.text)) model_.*t.value = *v;
    }
    model_.acceptabilityLimit = read("AcceptLimitHigh");
    model_.company = read("CompanyName");
    model_.site = read("SiteName");
    model_.dashboardUsername = read("DashboardUsername");
    model_.dashboardPassword = read("DashboardPassword");
    tick(model_.autoUploadData, "AutoUploadData");
    tick(model_.askBeforeUploading, "AskBeforeUploading");
    tick(model_.enableEditLists, "EnableEditLists");
    tick(model_.showMinMaxScore, "ShowMinMaxScore");
    model_.gripTestDuration = read("TestDuration");
    model_.sampleFreq = read("SampleRate");
    model_.defaultDevice = read("devicemodel");
    refreshFromModel();
    appliedValues_ = applyValues();
}

bool SettingsWindow::saveApplyKeys()
{
    // After Browse, a value the operator has not changed is the chosen
    // database's own: it is left as it is.
    const auto save = [this](const char* key) {
        const QString k = QLatin1String(key);
        if (appliedValues_.contains(k) && appliedValues_.value(k) == valueToWrite(model_, key)) return true;
        return storage_.save(k);
    };
    if (!save("DisplayUnits")) return false;
    for (const ThresholdBox& t : kThresholds) {
        model_.*t.value = *acceptedThreshold(model_.*t.text);
        if (!save(t.key)) return false;
    }
    for (const char* key : {"AcceptLimitHigh", "CompanyName", "SiteName", "AutoUploadData", "AskBeforeUploading"})
        if (!save(key)) return false;
    // While locked the dashboard boxes show placeholders, which are never stored.
    if (tb_DashboardUsername_->isEnabled() && (!save("DashboardUsername") || !save("DashboardPassword")))
        return false;
    for (const char* key : {"EnableEditLists", "ShowMinMaxScore", "TestDuration", "SampleRate"})
        if (!save(key)) return false;
    // The device model last, always written (the link takes it from the row).
    // The link is configured for it only after the commit: its questions are
    // boxes, and nothing may run into these writes while one is open.
    if (!storage_.save(QStringLiteral("devicemodel"))) return false;
    return storage_.storedDeviceModel() == model_.defaultDevice;
}

bool SettingsWindow::apply()
{
    // Numbers still being typed are taken (or refused) first.
    if (!finishTypedBoxes()) return false;
    const QStringList refused = refusedApplyBoxes();
    if (!refused.isEmpty()) {
        services_.prompter.msgBox(
            QStringLiteral("These settings hold values that cannot be stored:\r\n\r\n") + refused.join(QStringLiteral("\r\n"))
                + QStringLiteral("\r\n\r\nNothing has been saved. Please correct them and press Apply again."),
            PromptButtons::Ok, PromptIcon::Exclamation);
        return false;
    }

    const double before[] = {model_.sharpThreshold, model_.verySharpThreshold, model_.extremelySharpThreshold};
    const QString deviceBefore = model_.curDeviceModel;
    QString error;
    bool saved = false;
    {
        SettingsStorage::Batch batch(storage_);
        if (!batch.opened()) return false;   // the database could not be opened; the operator has been told
        if (batch.active())
            saved = saveApplyKeys() && batch.commit(&error);
        else
            error = batch.beginError();   // another program kept the file busy
    }   // not committed: every save of this Apply is undone
    if (!saved) {
        for (int i = 0; i < 3; ++i) model_.*kThresholds[i].value = before[i];
        model_.curDeviceModel = deviceBefore;   // the link still has the model it had
        services_.prompter.msgBox(
            QStringLiteral("The settings could not be saved, so none of them have been changed.")
                + (error.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + error)
                + QStringLiteral("\r\n\r\nPlease check the database and press Apply again."),
            PromptButtons::Ok, PromptIcon::Exclamation);
        return false;
    }
    // Configured (the board questions asked) once nothing is being written.
    parts_.link.configureForDeviceModel();
    afterApply();
    if (!appliedValues_.isEmpty()) appliedValues_ = applyValues();
    return true;
}

void SettingsWindow::afterApply()
{
    if (model_.enableEditLists)
        enableListEdit();
    else
        disableListEdit();
    for (const ThresholdBox& t : kThresholds) {
        const QString text = storage_.read(QLatin1String(t.key));
        model_.*t.text = text;
        QLineEdit* box = findChild<QLineEdit*>(QStringLiteral("tb_") + QLatin1String(t.key));
        const QSignalBlocker block(box);
        box->setText(text);
    }
    parts_.host.updateTestModeLabel();
    setTestSettingsEnablingForDevice();
}

void SettingsWindow::ok()
{
    if (apply()) hide();
}

} // namespace talvo
