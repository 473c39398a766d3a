#include "settings_window.h"

#include "database_browser.h"
#include "password_windows.h"
#include "setting_input.h"
#include "settings_host.h"
#include "tester_link.h"

#include "store/settings_model.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

#include <memory>
#include <vector>

namespace talvo {

namespace {

const QString kMultiTestWarning = QStringLiteral(
    "This function is designed for use with AUTOMATED MEDIA MODELS ONLY.  \r\n\r\n"
    "Use on other models is likely to cause damage.\r\n\r\n"
    "If in doubt DO NOT USE !\r\n\r\n"
    "Do you still want to enable Multi Tests?");
const QString kWearWarning = QStringLiteral(
    "This function is designed for use with WEAR TEST ENABLED MODELS ONLY.  \r\n\r\n"
    "Use on other models may cause damage.\r\n\r\n"
    "If in doubt DO NOT USE !\r\n\r\n"
    "Do you still want to enter Wear Test mode?");
const QString kNoDeviceOnPort = QStringLiteral(
    "No device has been detected on the assigned CommPort.\r\n\r\n"
    "Do you want to search for a device?");

// The focus left for another control of the program (not a box or menu that opened).
bool leftByOperator(const QEvent* event)
{
    if (event->type() != QEvent::FocusOut) return false;
    const Qt::FocusReason r = static_cast<const QFocusEvent*>(event)->reason();
    return r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason;
}

void setTextQuietly(QLineEdit* box, const QString& text)
{
    const QSignalBlocker block(box);
    box->setText(text);
}

void setCheckedQuietly(QCheckBox* box, bool ticked)
{
    const QSignalBlocker block(box);
    box->setChecked(ticked);
}

} // namespace

SettingsWindow::SettingsWindow(Services& services, SettingsModel& model, SettingsWindowParts parts, QWidget* parent)
    : QWidget(parent, settingsWindowFlags()),
      services_(services),
      model_(model),
      parts_(std::move(parts)),
      lock_(services, model, storage_, parts_.host, this),
      programs_(services, parts_.launcher, parts_.programFolder)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Settings"));
    buildControls();
    connectDisplayControls();
    connectTestControls();
    connectDeviceControls();
    connectAdminControls();

    enterPassword_ = new EnterPasswordWindow(lock_, this);
    changePassword_ = new ChangePasswordWindow(lock_, this);
    connect(changePassword_, &ChangePasswordWindow::done, this, [this] {
        show();
        raise();
        activateWindow();
    });
    connect(&lock_, &AdminLock::unlockedNow, this, &SettingsWindow::showUnlocked);

    refreshFromModel();
    adjustSize();
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

SettingsWindow::~SettingsWindow() = default;

// ---------------------------------------------------------------- wiring

void SettingsWindow::connectDisplayControls()
{
    connect(cbx_DisplayUnits_, &QComboBox::currentTextChanged, this, [this](const QString& t) { model_.displayUnits = t; });
    connect(cbx_defaultchart_, &QComboBox::currentTextChanged, this, [this](const QString& t) { model_.defaultChart = t; });
    cbx_defaultchart_->installEventFilter(this);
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
    connect(chk_enable_multitest_, &QCheckBox::toggled, this, &SettingsWindow::multiTestToggled);
    connect(tb_cycles_multitest_, &QLineEdit::textChanged, this, &SettingsWindow::cyclesChanged);
    connect(chk_griptester_, &QCheckBox::toggled, this, &SettingsWindow::gripToggled);
    connect(tb_griptestduration_, &QLineEdit::textChanged, this, &SettingsWindow::gripDurationChanged);
    connect(tb_samplefreq_, &QLineEdit::textChanged, this, &SettingsWindow::sampleFreqChanged);
    connect(chk_roughnesstester_, &QCheckBox::toggled, this, &SettingsWindow::roughnessToggled);
    connect(chk_weartest_mode_, &QCheckBox::toggled, this, &SettingsWindow::wearToggled);
    connect(chk_AcceptRejectMode_, &QCheckBox::toggled, this, &SettingsWindow::acceptRejectToggled);
    connect(cbx_ScoreType_, &QComboBox::currentTextChanged, this, &SettingsWindow::scoreTypeChanged);
    for (QLineEdit* box : {tb_cycles_multitest_, tb_griptestduration_, tb_samplefreq_}) box->installEventFilter(this);
}

void SettingsWindow::connectDeviceControls()
{
    connect(Cb_Drivers_, &QPushButton::clicked, this, [this] { programs_.installDrivers(); });
    tb_commportnum_->installEventFilter(this);
    connect(cb_findCommPort_, &QPushButton::clicked, this, [this] { parts_.link.findCommPort(); });
    connect(tb_loadcelloffset_, &QLineEdit::textChanged, this, &SettingsWindow::loadCellOffsetChanged);
    connect(tb_loadcell_gain_, &QLineEdit::textChanged, this, &SettingsWindow::loadCellGainChanged);
    connect(tb_boardnum_, &QLineEdit::textChanged, this, &SettingsWindow::boardNumChanged);
    for (QLineEdit* box : {tb_loadcelloffset_, tb_loadcell_gain_, tb_boardnum_}) box->installEventFilter(this);
}

void SettingsWindow::connectAdminControls()
{
    connect(fme_admin_, &ClickableFrame::clicked, this, [this] {
        if (enterPassword_) enterPassword_->showCentred();
    });
    connect(cbx_language_, &QComboBox::currentTextChanged, this, [this](const QString& t) { model_.language = t; });
    cbx_language_->installEventFilter(this);
    connect(cb_DatabasePath_, &QPushButton::clicked, this, [this] { cbDatabasePathClick(); });
    connect(Cbx_defaultdevice_, &QComboBox::currentTextChanged, this, &SettingsWindow::defaultDeviceTextChanged);
    Cbx_defaultdevice_->installEventFilter(this);
    Cbx_defaultdevice_->lineEdit()->installEventFilter(this);
    lbl_defaultdevice_->installEventFilter(this);
    connect(popLoadDeviceSettings_->findChild<QAction*>(QStringLiteral("pop_loadsettings")), &QAction::triggered,
            this, [this] { parts_.settingsLoader.loadEdgSettings(false); });
    connect(cb_update_device_settings_, &QPushButton::clicked, this, [this] { parts_.link.applyDeviceModel(); });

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
            if (lock_.unlocked()) model_.*field = t;
        });
    }
    connect(cb_SetupDashboard_, &QPushButton::clicked, this, [this] { programs_.setupDashboard(); });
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
        if (!changePassword_) return;
        changePassword_->show();
        changePassword_->raise();
        changePassword_->activateWindow();
    });
    connect(lbl_forgotPassword_, &LinkLabel::clicked, this, [this] { lock_.forgotPassword(); });
    connect(cmdApply_, &QPushButton::clicked, this, [this] { apply(); });
    connect(cmdOK_, &QPushButton::clicked, this, &SettingsWindow::ok);
}

// ---------------------------------------------------------------- events

void SettingsWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only here: a refresh on every activation could undo a handler that is
    // waiting for the answer to its question.
    refreshFromModel();
    formActivate();
}

void SettingsWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) formActivate();
}

bool SettingsWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (leftByOperator(event)) {
        if (watched == tb_commportnum_) commPortLeave();
        else if (watched == cbx_defaultchart_) defaultChartLeave();
        else if (watched == cbx_language_) languageLeave();
        else if (watched == tb_cycles_multitest_) restoreRefused(tb_cycles_multitest_, model_.cyclesMultitest);
        else if (watched == tb_griptestduration_) restoreRefused(tb_griptestduration_, model_.gripTestDuration);
        else if (watched == tb_samplefreq_) restoreRefused(tb_samplefreq_, model_.sampleFreq);
        else if (watched == tb_loadcelloffset_) restoreRefused(tb_loadcelloffset_, model_.loadCellOffset);
        else if (watched == tb_loadcell_gain_) restoreRefused(tb_loadcell_gain_, model_.loadCellGain);
        else if (watched == tb_boardnum_) restoreRefused(tb_boardnum_, model_.boardNumText);
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F9
        && (watched == Cbx_defaultdevice_ || watched == Cbx_defaultdevice_->lineEdit()) && Cbx_defaultdevice_->isEnabled()) {
        parts_.settingsLoader.loadEdgSettings(true);
        return true;
    }
    // A disabled label passes the press on to its frame (the unlock request).
    if (watched == lbl_defaultdevice_ && lbl_defaultdevice_->isEnabled() && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        showLoadSettingsMenu(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void SettingsWindow::showLoadSettingsMenu(const QPoint& where) { popLoadDeviceSettings_->popup(where); }

// ---------------------------------------------------------------- model <-> controls

void SettingsWindow::refreshFromModel()
{
    refreshing_ = true;
    std::vector<std::unique_ptr<QSignalBlocker>> blockers;
    for (QWidget* w : findChildren<QWidget*>()) blockers.push_back(std::make_unique<QSignalBlocker>(w));

    const auto pick = [](QComboBox* c, const QString& text) { c->setCurrentIndex(c->findText(text)); };
    pick(cbx_DisplayUnits_, model_.displayUnits);
    pick(cbx_defaultchart_, model_.defaultChart);
    cbx_customlegend_->clear();
    cbx_customlegend_->addItems(parts_.host.customLegendChoices());
    if (cbx_customlegend_->findText(model_.customLegend) < 0 && !model_.customLegend.isEmpty())
        cbx_customlegend_->addItem(model_.customLegend);
    pick(cbx_customlegend_, model_.customLegend);
    chk_ChartZeroLeft_->setChecked(model_.chartZeroLeft);
    chk_chartlegend_->setChecked(model_.chartLegend);
    chk_show_minmax_score_->setChecked(model_.showMinMaxScore);
    chk_show_overall_score_->setChecked(model_.showOverallScore);

    chk_enable_multitest_->setChecked(model_.enableMultitest);
    tb_cycles_multitest_->setText(model_.cyclesMultitest);
    setMultiTestControlsEnabled(model_.enableMultitest);
    chk_griptester_->setChecked(model_.gripTester);
    tb_griptestduration_->setText(model_.gripTestDuration);
    tb_samplefreq_->setText(model_.sampleFreq);
    setGripControlsEnabled(model_.gripTester);
    chk_roughnesstester_->setChecked(model_.roughnessTester);
    chk_weartest_mode_->setChecked(model_.wearTestMode);
    chk_AcceptRejectMode_->setChecked(model_.acceptRejectMode);
    cbx_ScoreType_->setCurrentText(model_.scoreType);
    lbl_AcceptabilityLimitHigh_->setText(model_.acceptabilityLimitHighLabel.isEmpty()
                                             ? QStringLiteral("Acceptability limit:")
                                             : model_.acceptabilityLimitHighLabel);

    tb_commportnum_->setText(model_.commPortText);
    tb_loadcelloffset_->setText(model_.loadCellOffset);
    tb_loadcell_gain_->setText(model_.loadCellGain);
    tb_boardnum_->setText(model_.boardNumText);

    pick(cbx_language_, model_.language);
    tb_DatabasePath_->setText(model_.databasePathText);
    tb_DatabasePath_->setToolTip(model_.databasePathText);
    Cbx_defaultdevice_->setCurrentText(model_.defaultDevice);
    tb_SharpScore_->setText(model_.sharpScoreText);
    tb_VerySharpScore_->setText(model_.verySharpScoreText);
    tb_ExtremelySharpScore_->setText(model_.extremelySharpScoreText);
    tb_AcceptabilityLimit_->setText(model_.acceptabilityLimit);
    tb_Company_->setText(model_.company);
    tb_Site_->setText(model_.site);
    if (lock_.unlocked()) setDashboardBoxes(model_.dashboardUsername, model_.dashboardPassword);
    chk_auto_upload_data_->setChecked(model_.autoUploadData);
    chk_AskBeforeUploading_->setChecked(model_.askBeforeUploading);
    chk_EnableEditLists_->setChecked(model_.enableEditLists);
    chk_lockCustomFields_->setChecked(model_.lockCustomFields);
    chk_AutoSave_->setChecked(model_.autoSave);
    refreshing_ = false;
}

void SettingsWindow::setGripTesterBox(bool ticked)
{
    if (chk_griptester_->isChecked() != ticked) chk_griptester_->setChecked(ticked);
    model_.gripTester = ticked;
}

void SettingsWindow::setCommPortNumText(const QString& text)
{
    model_.commPortText = text;
    setTextQuietly(tb_commportnum_, text);
}

void SettingsWindow::setBoardNumText(const QString& text)
{
    if (tb_boardnum_->text() == text) return;
    tb_boardnum_->setText(text);   // runs the box's change handling
}

void SettingsWindow::setFindCommPortCaption(const QString& caption) { cb_findCommPort_->setText(caption); }

void SettingsWindow::showLinkControls(bool serial)
{
    cb_findCommPort_->setVisible(serial);
    tb_commportnum_->setEnabled(serial);
    lbl_commportnum_->setEnabled(serial);
}

void SettingsWindow::restoreRefused(QLineEdit* box, const QString& valueInForce)
{
    if (box->text() == valueInForce) return;
    setTextQuietly(box, valueInForce);
    services_.feedback.UpdateStatusBar(QStringLiteral("That is not a value the box takes; it keeps %1.")
                                           .arg(valueInForce.isEmpty() ? QStringLiteral("its value") : valueInForce));
}

// ---------------------------------------------------------------- save-at-once handlers

void SettingsWindow::defaultChartLeave()
{
    const int index = cbx_defaultchart_->currentIndex();
    if (index >= 0 && index <= 2) parts_.host.setDefaultChartTab(index);
    // The setting keeps the chart's position, the only form that reads back:
    // a stored caption would read as the default chart at the next start.
    const QString caption = model_.defaultChart;
    if (index >= 0) model_.defaultChart = QString::number(index);
    storage_.save(QStringLiteral("chart"));
    model_.defaultChart = caption;
    parts_.host.showDefaultChartTab();
}

void SettingsWindow::languageLeave()
{
    model_.language = cbx_language_->currentText();
    storage_.save(QStringLiteral("language"));
    parts_.host.applyLanguage();
    parts_.host.updateTestListHeaders();
}

void SettingsWindow::scoreTypeChanged(const QString& text)
{
    model_.scoreType = text;
    model_.curScoreType = text;
    storage_.save(QStringLiteral("ScoreType"));
}

void SettingsWindow::acceptRejectToggled(bool ticked)
{
    model_.acceptRejectMode = ticked;
    parts_.host.setAcceptRejectFlag(ticked);
    storage_.save(QStringLiteral("AcceptRejectMode"));
    if (!ticked) applyModeEnabling(chk_AcceptRejectMode_, enabling_.acceptReject);
}

void SettingsWindow::boardNumChanged(const QString& text)
{
    const auto n = acceptedNumber(text, numberRules::kBoardNumber);
    if (!n) return;   // empty or refused: the board number in force stays
    model_.boardNum = int(*n);
    model_.boardNumText = text;
    storage_.save(QStringLiteral("BoardNum"));
    parts_.link.configurePorts();
}

void SettingsWindow::cyclesChanged(const QString& text)
{
    const auto n = acceptedNumber(text, numberRules::kMultiTestCycles);
    if (!n) return;
    model_.cyclesMultitest = text;
    parts_.host.setMultiTestRemaining(int(*n));
}

void SettingsWindow::gripDurationChanged(const QString& text)
{
    if (!acceptedNumber(text, numberRules::kGripDuration)) return;
    model_.gripTestDuration = text;
    storage_.save(QStringLiteral("TestDuration"));
}

void SettingsWindow::loadCellGainChanged(const QString& text)
{
    const auto v = acceptedNumber(text, numberRules::kLoadCell);
    if (!v) return;
    model_.loadCellGain = text;
    parts_.link.config().LoadCellGain = float(*v);
    storage_.save(QStringLiteral("calibration_const_m"));
}

void SettingsWindow::loadCellOffsetChanged(const QString& text)
{
    const auto v = acceptedNumber(text, numberRules::kLoadCell);
    if (!v) return;
    model_.loadCellOffset = text;
    parts_.link.config().LoadCellOffset = float(*v);
    storage_.save(QStringLiteral("calibration_const_C"));
}

void SettingsWindow::sampleFreqChanged(const QString& text)
{
    const auto rate = acceptedNumber(text, numberRules::kSampleRate);
    if (!rate) return;
    model_.sampleFreq = text;
    parts_.link.config().SampleRateHz = std::int16_t(*rate);
    if (const auto ms = acquisitionIntervalMs(int(*rate))) parts_.host.setAcquisitionInterval(*ms);
    storage_.save(QStringLiteral("SampleRate"));
}

void SettingsWindow::commPortLeave()
{
    const QString text = tb_commportnum_->text();
    if (!text.trimmed().isEmpty()) {
        const auto port = acceptedNumber(text, numberRules::kCommPort);
        if (!port) {
            restoreRefused(tb_commportnum_, model_.commPortText);
            return;
        }
        model_.commPortNum = int(*port);
        model_.commPortText = text;
        if (!parts_.link.openCommPort(model_.commPortNum)
            && services_.prompter.msgBox(kNoDeviceOnPort, PromptButtons::YesNo) == PromptAnswer::Yes)
            parts_.link.findCommPort();
    } else {
        setTextQuietly(tb_commportnum_, QString::number(model_.commPortNum));
        model_.commPortText = tb_commportnum_->text();
    }
    storage_.save(QStringLiteral("commport"));
    parts_.link.configurePorts();
}

// ---------------------------------------------------------------- mode boxes

void SettingsWindow::setMultiTestControlsEnabled(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{tb_cycles_multitest_, lbl_cycles_multitest_, lbl_automediamodelonly_})
        w->setEnabled(enabled);
}

void SettingsWindow::setGripControlsEnabled(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{tb_griptestduration_, lbl_griptestduration_, tb_samplefreq_,
                                                      lbl_samplefreq_})
        w->setEnabled(enabled);
}

void SettingsWindow::applyModeEnabling(QCheckBox* box, bool allowed) { box->setEnabled(allowed || box->isChecked()); }

void SettingsWindow::multiTestToggled(bool ticked)
{
    model_.enableMultitest = ticked;
    if (ticked) {
        if (services_.prompter.msgBox(kMultiTestWarning, PromptButtons::YesNo, PromptIcon::None,
                                      QStringLiteral("WARNING")) != PromptAnswer::Yes) {
            chk_enable_multitest_->setChecked(false);   // runs the unticked handling
            return;
        }
        if (const auto n = acceptedNumber(tb_cycles_multitest_->text(), numberRules::kMultiTestCycles))
            parts_.host.setMultiTestRemaining(int(*n));
        setMultiTestControlsEnabled(true);
        return;
    }
    parts_.host.setMultiTestRemaining(1);
    setMultiTestControlsEnabled(false);
    applyModeEnabling(chk_enable_multitest_, enabling_.multiTest);
}

void SettingsWindow::gripToggled(bool ticked)
{
    model_.gripTester = ticked;
    runGripHandling();
    if (!ticked) applyModeEnabling(chk_griptester_, enabling_.grip);
}

void SettingsWindow::runGripHandling()
{
    const bool ticked = chk_griptester_->isChecked();
    model_.gripTester = ticked;
    setGripControlsEnabled(ticked);
    if (!ticked) return;
    // The duration in force is the box's last accepted text (model_.gripTestDuration).
    const bool roughnessWasTicked = chk_roughnesstester_->isChecked();
    setCheckedQuietly(chk_roughnesstester_, false);
    model_.roughnessTester = false;
    if (roughnessWasTicked) applyModeEnabling(chk_roughnesstester_, enabling_.roughness);
    if (!parts_.host.startupInProgress()) runRoughnessHandling();
}

void SettingsWindow::roughnessToggled(bool ticked)
{
    model_.roughnessTester = ticked;
    runRoughnessHandling();
    if (!ticked) applyModeEnabling(chk_roughnesstester_, enabling_.roughness);
}

void SettingsWindow::runRoughnessHandling()
{
    if (parts_.link.serialLinkInUse()) parts_.link.sendToDevice(QStringLiteral("H"));
    if (chk_roughnesstester_->isChecked()) {
        parts_.host.setRoughnessTaskText();
        const bool gripWasTicked = chk_griptester_->isChecked();
        setCheckedQuietly(chk_griptester_, false);
        runGripHandling();
        if (gripWasTicked) applyModeEnabling(chk_griptester_, enabling_.grip);
    } else if (model_.curDeviceModel != u"GRV-62") {
        parts_.host.setSharpnessTaskText();
    }
    parts_.host.tabSpecificTasks();
}

void SettingsWindow::wearToggled(bool ticked)
{
    if (ticked && services_.prompter.msgBox(kWearWarning, PromptButtons::YesNo, PromptIcon::None,
                                            QStringLiteral("WARNING")) != PromptAnswer::Yes) {
        chk_weartest_mode_->setChecked(false);   // runs the unticked handling
        return;
    }
    model_.wearTestMode = ticked;
    if (!ticked) applyModeEnabling(chk_weartest_mode_, enabling_.wear);
}

void SettingsWindow::defaultDeviceTextChanged(const QString& text)
{
    model_.defaultDevice = text;
    if (text == u"Temvix" && !chk_griptester_->isChecked()) chk_griptester_->setChecked(true);
}

// ---------------------------------------------------------------- enabling and list editing

void SettingsWindow::setTestSettingsEnablingForDevice()
{
    enabling_ = testSettingsEnablingFor(model_.defaultDevice);
    applyModeEnabling(chk_AcceptRejectMode_, enabling_.acceptReject);
    applyModeEnabling(chk_roughnesstester_, enabling_.roughness);
    applyModeEnabling(chk_enable_multitest_, enabling_.multiTest);
    applyModeEnabling(chk_griptester_, enabling_.grip);
    applyModeEnabling(chk_weartest_mode_, enabling_.wear);
    for (QWidget* w : std::initializer_list<QWidget*>{lbl_boardnum_, lbl_pcmciamodels_, tb_boardnum_})
        w->setEnabled(enabling_.boardNumber);
    for (QWidget* w : std::initializer_list<QWidget*>{lbl_commportnum_, tb_commportnum_, cb_findCommPort_})
        w->setEnabled(enabling_.commPort);
    parts_.host.setNewTestMenuEnabled(enabling_.newTestMenu);
}

void SettingsWindow::enableListEdit() { parts_.host.setListEditLinksEnabled(true); }

void SettingsWindow::disableListEdit() { parts_.host.setListEditLinksEnabled(false); }

// ---------------------------------------------------------------- database

bool SettingsWindow::cbDatabasePathClick()
{
    const bool changed = DatabaseBrowser(services_, model_, storage_, parts_.fileChooser).browse();
    setTextQuietly(tb_DatabasePath_, model_.databasePathText);
    tb_DatabasePath_->setToolTip(model_.databasePathText);
    return changed;
}

// ---------------------------------------------------------------- firmware

void SettingsWindow::updateLoaderIniPort()
{
    programs_.updateLoaderIniPort(tb_commportnum_->text(), QDir::currentPath());
}

void SettingsWindow::updateFirmwareClicked()
{
    updateLoaderIniPort();
    // Nothing may open the port while the loader flashes the tester.
    if (parts_.link.portSearchRunning()) parts_.link.findCommPort();
    parts_.host.stopLiveForce();
    parts_.link.closePort();
    programs_.startFirmwareLoader();
}

} // namespace talvo
