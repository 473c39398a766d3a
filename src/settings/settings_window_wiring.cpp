// The settings window's controls connected to the model and their handlers.

#include "settings_window.h"

#include "setting_input.h"
#include "settings_host.h"
#include "tester_link.h"

#include "store/settings_model.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QAction>
#include <QMenu>

namespace talvo {

void SettingsWindow::connectDisplayControls()
{
    // Display units and the default chart caption go to the model at every change without being
    // stored here; the chart's stored value is written by defaultChartLeave.
    connect(cbx_DisplayUnits_, &QComboBox::currentTextChanged, this, [this](const QString& t) { model_.displayUnits = t; });
    connect(cbx_defaultchart_, &QComboBox::currentTextChanged, this, [this](const QString& t) { model_.defaultChart = t; });
    cbx_defaultchart_->installEventFilter(this);
    // The custom legend and zero-left choice are saved at each change. The legend and score
    // display boxes only update the model here.
    connect(cbx_customlegend_, &QComboBox::currentIndexChanged, this, [this](int) {
        model_.customLegend = cbx_customlegend_->currentText();
        storage_.save(QStringLiteral("customlegend"));
    });
    connect(chk_ChartZeroLeft_, &QCheckBox::toggled, this, [this](bool on) {
        model_.chartZeroLeft = on;
        storage_.save(QStringLiteral("GraphZeroLeft"));
    });
    connect(chk_chartlegend_, &QCheckBox::toggled, this, [this](bool on) { model_.chartLegend = on; });
    connect(chk_show_minmax_score_, &QCheckBox::toggled, this, [this](bool on) { model_.showMinMaxScore = on; });
    connect(chk_show_overall_score_, &QCheckBox::toggled, this, [this](bool on) { model_.showOverallScore = on; });
}

void SettingsWindow::connectTestControls()
{
    // Each mode box goes to a handler that also manages its warnings and enabling. The three
    // number boxes are registered so that they are checked only when the operator finishes typing.
    connect(chk_enable_multitest_, &QCheckBox::toggled, this, &SettingsWindow::multiTestToggled);
    connect(chk_griptester_, &QCheckBox::toggled, this, &SettingsWindow::gripToggled);
    connect(chk_roughnesstester_, &QCheckBox::toggled, this, &SettingsWindow::roughnessToggled);
    connect(chk_weartest_mode_, &QCheckBox::toggled, this, &SettingsWindow::wearToggled);
    connect(chk_AcceptRejectMode_, &QCheckBox::toggled, this, &SettingsWindow::acceptRejectToggled);
    connect(cbx_ScoreType_, &QComboBox::currentTextChanged, this, &SettingsWindow::scoreTypeChanged);
    addNumberBox(tb_cycles_multitest_, lbl_cycles_multitest_, numberRules::kMultiTestCycles,
                 &SettingsModel::cyclesMultitest, &SettingsWindow::cyclesChanged);
    addNumberBox(tb_griptestduration_, lbl_griptestduration_, numberRules::kGripDuration,
                 &SettingsModel::gripTestDuration, &SettingsWindow::gripDurationChanged);
    addNumberBox(tb_samplefreq_, lbl_samplefreq_, numberRules::kSampleRate, &SettingsModel::sampleFreq,
                 &SettingsWindow::sampleFreqChanged);
}

// A number is taken when the operator has finished typing it: on leaving the
// box, on Enter, and by Apply and OK.
void SettingsWindow::addNumberBox(QLineEdit* box, const QLabel* caption, const NumberRule& rule,
                                  QString SettingsModel::*inForce, bool (SettingsWindow::*take)(const QString&))
{
    // Registration order is the order in which finishTypedBoxes checks and reports the boxes.
    numberBoxes_.push_back({box, caption, rule, inForce, take});
    box->installEventFilter(this);
    // The result of Enter is not used here, because a refusal has already been shown and the box
    // restored.
    connect(box, &QLineEdit::returnPressed, this, [this, box] { finishNumberBox(box); });
}

void SettingsWindow::connectDeviceControls()
{
    connect(Cb_Drivers_, &QPushButton::clicked, this, [this] { programs_.installDrivers(); });
    tb_commportnum_->installEventFilter(this);
    connect(cb_findCommPort_, &QPushButton::clicked, this, [this] { parts_.link.findCommPort(); });
    // Enter on the port box does nothing unless the text differs from the port text last accepted.
    connect(tb_commportnum_, &QLineEdit::returnPressed, this, [this] {
        if (tb_commportnum_->text() != model_.commPortText) commPortLeave();
    });
    // These two captions are looked up by object name rather than through members.
    addNumberBox(tb_loadcelloffset_, findChild<QLabel*>(QStringLiteral("lbl_loadcelloffset")), numberRules::kLoadCell,
                 &SettingsModel::loadCellOffset, &SettingsWindow::loadCellOffsetChanged);
    addNumberBox(tb_loadcell_gain_, findChild<QLabel*>(QStringLiteral("lbl_loadcell_gain")), numberRules::kLoadCell,
                 &SettingsModel::loadCellGain, &SettingsWindow::loadCellGainChanged);
    // The board number is compared against boardNumText, the text last accepted, not the parsed
    // number.
    addNumberBox(tb_boardnum_, lbl_boardnum_, numberRules::kBoardNumber, &SettingsModel::boardNumText,
                 &SettingsWindow::boardNumChanged);
}

void SettingsWindow::connectAdminControls()
{
    connect(fme_admin_, &ClickableFrame::clicked, this, [this] {
        // The frame does nothing when no password dialog exists.
        if (enterPassword_) enterPassword_->showCentred();
    });
    // Choosing a language (mouse, keys or assistive technology) applies it.
    connect(cbx_language_, &QComboBox::currentIndexChanged, this, [this](int) { languageChosen(); });
    connect(cb_DatabasePath_, &QPushButton::clicked, this, [this] { cbDatabasePathClick(); });
    connect(Cbx_defaultdevice_, &QComboBox::currentTextChanged, this, &SettingsWindow::defaultDeviceTextChanged);
    Cbx_defaultdevice_->installEventFilter(this);
    // The event filter is installed on the device combo, its line edit and its label.
    Cbx_defaultdevice_->lineEdit()->installEventFilter(this);
    lbl_defaultdevice_->installEventFilter(this);
    connect(popLoadDeviceSettings_->findChild<QAction*>(QStringLiteral("pop_loadsettings")), &QAction::triggered,
            this, [this] { parts_.settingsLoader.loadEdgSettings(false); });
    connect(cb_update_device_settings_, &QPushButton::clicked, this, [this] { parts_.link.applyDeviceModel(); });

    // Binds a box to a model field through a pointer to member, so each keystroke writes the field
    // without saving it.
    const auto mirror = [this](QLineEdit* box, QString SettingsModel::*field) {
        connect(box, &QLineEdit::textChanged, this, [this, field](const QString& t) { model_.*field = t; });
    };
    mirror(tb_SharpScore_, &SettingsModel::sharpScoreText);
    mirror(tb_VerySharpScore_, &SettingsModel::verySharpScoreText);
    mirror(tb_ExtremelySharpScore_, &SettingsModel::extremelySharpScoreText);
    mirror(tb_AcceptabilityLimit_, &SettingsModel::acceptabilityLimit);
    mirror(tb_Company_, &SettingsModel::company);
    mirror(tb_Site_, &SettingsModel::site);
    // The dashboard boxes hold placeholders while locked: only the real values reach the model.
    for (auto [box, field] : {std::pair{tb_DashboardUsername_, &SettingsModel::dashboardUsername},
                              std::pair{tb_DashboardPassword_, &SettingsModel::dashboardPassword}}) {
        connect(box, &QLineEdit::textChanged, this, [this, field](const QString& t) {
            // While locked, the placeholder text never overwrites the stored credentials.
            if (lock_.unlocked()) model_.*field = t;
        });
    }
}

void SettingsWindow::connectAdminButtons()
{
    connect(cb_SetupDashboard_, &QPushButton::clicked, this, [this] { programs_.setupDashboard(); });
    // Auto-upload and auto-save are saved at once; the three boxes between them only update the
    // model.
    connect(chk_auto_upload_data_, &QCheckBox::toggled, this, [this](bool on) {
        model_.autoUploadData = on;
        storage_.save(QStringLiteral("AutoUploadData"));
    });
    connect(chk_AskBeforeUploading_, &QCheckBox::toggled, this, [this](bool on) { model_.askBeforeUploading = on; });
    connect(chk_EnableEditLists_, &QCheckBox::toggled, this, [this](bool on) { model_.enableEditLists = on; });
    connect(chk_lockCustomFields_, &QCheckBox::toggled, this, [this](bool on) { model_.lockCustomFields = on; });
    connect(chk_AutoSave_, &QCheckBox::toggled, this, [this](bool on) {
        model_.autoSave = on;
        storage_.save(QStringLiteral("AutoSave"));
    });
    connect(cb_UpdateFirmware_, &QPushButton::clicked, this, &SettingsWindow::updateFirmwareClicked);
    connect(lbl_changePassword_, &LinkLabel::clicked, this, [this] {
        // The dialog is shown, raised and activated only when it exists.
        if (!changePassword_) return;
        changePassword_->show();
        changePassword_->raise();
        changePassword_->activateWindow();
    });
    connect(lbl_forgotPassword_, &LinkLabel::clicked, this, [this] { lock_.forgotPassword(); });
    connect(cmdApply_, &QPushButton::clicked, this, [this] { apply(); });
    connect(cmdOK_, &QPushButton::clicked, this, &SettingsWindow::ok);
}

} // namespace talvo
