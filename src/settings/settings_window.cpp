/*
 * Builds and runs frmOptions, the settings window. The constructor builds the controls, connects
 * them, creates the two password windows as its children and centres itself. refreshFromModel
 * copies the SettingsModel into the controls with every child's signals blocked, on each show; a
 * few model signals (grip tester, comm port, board number) keep single controls current while the
 * window is open. eventFilter finishes a box when the focus leaves it, loads device settings on F9
 * and opens the load-settings menu on a right click. Enabling follows the device model, and a
 * firmware update first frees the port and then starts the loader.
 */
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
#include <QScrollArea>

#include <memory>
#include <vector>

namespace talvo {

namespace {

// The focus left for another control of the program (not a box or menu that opened).
bool leftByOperator(const QEvent* event)
{
    if (event->type() != QEvent::FocusOut) return false;
    const Qt::FocusReason r = static_cast<const QFocusEvent*>(event)->reason();
    // A focus loss because another window became active (such as a message box) or a popup opened
    // (a menu, a combo list) does not count, so a box is not finished in the middle of its own
    // question.
    return r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason;
}

void setTextQuietly(QLineEdit* box, const QString& text)
{
    // Signals stay blocked until the blocker goes out of scope, so textChanged handlers do not run
    // for this change.
    const QSignalBlocker block(box);
    box->setText(text);
}


} // namespace

SettingsWindow::SettingsWindow(Services& services, SettingsModel& model, SettingsWindowParts parts, QWidget* parent)
    : QWidget(parent, settingsWindowFlags()),
      services_(services),
      model_(model),
      parts_(std::move(parts)),
      storage_(parts_.store),
      lock_(services, model, storage_, this),
      programs_(services, parts_.launcher, parts_.programFolder)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Settings"));
    // The controls must exist before the connect calls wire them up.
    buildControls();
    connectDisplayControls();
    connectTestControls();
    connectDeviceControls();
    connectAdminControls();
    connectAdminButtons();
    connectModelChanges();

    enterPassword_ = new EnterPasswordWindow(lock_, this);
    changePassword_ = new ChangePasswordWindow(lock_, this);
    // When the change-password window closes by OK or Cancel, the settings window comes back in
    // front.
    connect(changePassword_, &ChangePasswordWindow::done, this, [this] {
        show();
        raise();
        activateWindow();
    });
    connect(&lock_, &AdminLock::unlockedNow, this, &SettingsWindow::showUnlocked);

    // Filled before adjustSize so that the size fits the real texts.
    refreshFromModel();
    adjustSize();
    // Centred on its own screen, or the primary one; with no screen at all it stays where it is.
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    captionsChanged();
}

void SettingsWindow::captionsChanged()
{
    if (!model_.acceptabilityLimitHighLabel.isEmpty())
        lbl_AcceptabilityLimitHigh_->setText(model_.acceptabilityLimitHighLabel);
    // A combo box is otherwise announced by its current entry.
    for (QLabel* caption : findChildren<QLabel*>()) {
        // Captions without a buddy are skipped, and so are those of other windows such as the
        // password windows, whose labels are also children of this one.
        if (!caption->buddy() || caption->window() != this) continue;
        QString name = caption->text();
        // The mnemonic ampersand is dropped from a copy, so the caption keeps its shortcut:
        // "&Language" gives the name "Language".
        caption->buddy()->setAccessibleName(name.remove(QLatin1Char('&')));
    }
    fitToScreen();
}

void SettingsWindow::fitToScreen()
{
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s) return;
    const QRect room = s->availableGeometry();
    // The frame the window system adds (known once the window has been shown).
    const QMargins frame(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                         frameGeometry().right() - geometry().right(), frameGeometry().bottom() - geometry().bottom());
    const QSize most = room.size().shrunkBy(frame);
    setMaximumSize(most);
    // Grown for longer captions, shrunk back for shorter ones: the frames
    // whole where the screen has room for them, else scrolled.
    const QSize scrolled = scroll_->size();
    // The window's size with the scroll area swapped for its contents: window 600x400, scroll area
    // 500x300, contents 700x500 and frame width 1 give 802x602, then bounded by most.
    const QSize whole = size() - scrolled + scroll_->widget()->sizeHint()
                        + QSize(2 * scroll_->frameWidth(), 2 * scroll_->frameWidth());
    resize(whole.expandedTo(minimumSizeHint()).boundedTo(most));
    QRect placed(frameGeometry().topLeft(), size().grownBy(frame));
    // Right and bottom are pulled in first, then left and top, so if the window were still too
    // large its top-left corner would stay on screen.
    if (placed.right() > room.right()) placed.moveRight(room.right());
    if (placed.bottom() > room.bottom()) placed.moveBottom(room.bottom());
    if (placed.left() < room.left()) placed.moveLeft(room.left());
    if (placed.top() < room.top()) placed.moveTop(room.top());
    move(placed.topLeft());
}

SettingsWindow::~SettingsWindow() = default;

// ---------------------------------------------------------------- events

void SettingsWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only here: a refresh on every activation could undo a handler that is
    // waiting for the answer to its question.
    refreshFromModel();
    formActivate();
    // Its frame is known now: the window kept wholly on its screen.
    fitToScreen();
}

void SettingsWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Only gaining activation counts; losing it does nothing here.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) formActivate();
}

bool SettingsWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (leftByOperator(event)) {
        // The comm port box and the default-chart combo have their own leave handling; any other
        // line edit is finished as a number box.
        if (watched == tb_commportnum_) commPortLeave();
        else if (watched == cbx_defaultchart_) defaultChartLeave();
        else if (auto* box = qobject_cast<QLineEdit*>(watched)) finishNumberBox(box);
    }
    // F9 in the device combo or its text box loads the device settings with a serial number, only
    // while the combo is enabled; the key is swallowed.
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
    std::vector<std::unique_ptr<QSignalBlocker>> blockers;
    // Every child widget is blocked, so no handler writes back while the model is copied in; the
    // blockers restore each widget's previous state when the vector goes out of scope.
    for (QWidget* w : findChildren<QWidget*>()) blockers.push_back(std::make_unique<QSignalBlocker>(w));

    refreshDisplayAndTestControls();
    refreshDeviceAndAdminControls();
}

namespace {
// A text not in the list gives index -1, which leaves the combo with no selection.
void pick(QComboBox* c, const QString& text) { c->setCurrentIndex(c->findText(text)); }
} // namespace

void SettingsWindow::refreshDisplayAndTestControls()
{
    pick(cbx_DisplayUnits_, model_.displayUnits);
    pick(cbx_defaultchart_, model_.defaultChart);
    cbx_customlegend_->clear();
    // The legend list is rebuilt from the host each time; a stored legend missing from it is added
    // so it still shows, but an empty one is not.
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
    // Set here directly because the toggled handlers are blocked during the refresh.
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
}

void SettingsWindow::refreshDeviceAndAdminControls()
{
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
    // The dashboard boxes are filled only while the lock is open.
    if (lock_.unlocked()) setDashboardBoxes(model_.dashboardUsername, model_.dashboardPassword);
    chk_auto_upload_data_->setChecked(model_.autoUploadData);
    chk_AskBeforeUploading_->setChecked(model_.askBeforeUploading);
    chk_EnableEditLists_->setChecked(model_.enableEditLists);
    chk_lockCustomFields_->setChecked(model_.lockCustomFields);
    chk_AutoSave_->setChecked(model_.autoSave);
}

void SettingsWindow::connectModelChanges()
{
    const SettingsChanges& changes = model_.changes();
    connect(&changes, &SettingsChanges::gripTesterChanged, this, &SettingsWindow::showGripTester);
    connect(&changes, &SettingsChanges::commPortTextChanged, this, &SettingsWindow::showCommPortText);
    connect(&changes, &SettingsChanges::boardNumTextChanged, this, &SettingsWindow::showBoardNumText);
}

// The box's own handling runs only when the box changes.
void SettingsWindow::showGripTester(bool ticked)
{
    // Signals are not blocked here, so a real change does run the box's toggled handling.
    if (chk_griptester_->isChecked() != ticked) chk_griptester_->setChecked(ticked);
}

void SettingsWindow::showCommPortText(const QString& text) { setTextQuietly(tb_commportnum_, text); }

void SettingsWindow::showBoardNumText(const QString& text)
{
    // The same text does nothing, so the model's own echo of a change made in the box ends here.
    if (tb_boardnum_->text() == text) return;
    setTextQuietly(tb_boardnum_, text);
    // When boardNumChanged refuses the text, the box goes back to the model's value, again without
    // signals.
    if (!boardNumChanged(text)) setTextQuietly(tb_boardnum_, model_.boardNumText);
}

void SettingsWindow::setFindCommPortCaption(const QString& caption) { cb_findCommPort_->setText(caption); }

void SettingsWindow::showLinkControls(bool serial)
{
    // Without a serial link the port search button is hidden and the port box disabled.
    cb_findCommPort_->setVisible(serial);
    tb_commportnum_->setEnabled(serial);
    lbl_commportnum_->setEnabled(serial);
}

// ---------------------------------------------------------------- enabling and list editing

void SettingsWindow::setTestSettingsEnablingForDevice()
{
    // Kept in enabling_ for use after this call.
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
    // The main window's "Test Sharpness" item follows the device as well.
    parts_.host.setNewTestMenuEnabled(enabling_.newTestMenu);
}

void SettingsWindow::enableListEdit() { parts_.host.setListEditLinksEnabled(true); }

void SettingsWindow::disableListEdit() { parts_.host.setListEditLinksEnabled(false); }

// ---------------------------------------------------------------- database

bool SettingsWindow::cbDatabasePathClick()
{
    const bool changed = DatabaseBrowser(services_, model_, storage_, parts_.fileChooser).browse();
    // The box shows the model's path whether or not it changed.
    setTextQuietly(tb_DatabasePath_, model_.databasePathText);
    tb_DatabasePath_->setToolTip(model_.databasePathText);
    // The settings are loaded again only when another database was taken.
    if (changed) loadApplySettings();
    return changed;
}

// ---------------------------------------------------------------- firmware

void SettingsWindow::updateLoaderIniPort()
{
    // The loader's port line is written from the box as it stands, in the current working folder.
    programs_.updateLoaderIniPort(tb_commportnum_->text(), QDir::currentPath());
}

void SettingsWindow::updateFirmwareClicked()
{
    // The loader's port line is written before the loader starts.
    updateLoaderIniPort();
    // Nothing may open the port while the loader flashes the tester.
    if (parts_.link.portSearchRunning()) parts_.link.findCommPort();
    parts_.host.stopLiveForce();
    // The live force display is stopped and the port closed before the loader starts, in that
    // order.
    parts_.link.closePort();
    programs_.startFirmwareLoader();
}

} // namespace talvo
