#pragma once
// The settings window frmOptions: the device, test, display and admin
// settings of the program. It edits the settings model (the program's
// in-memory settings): a control with its own key saves it at once or on
// leaving, the others are saved together by Apply or OK. Number boxes refuse
// text that is not a number in their range. The admin frame is locked behind
// the administrator password; which test settings are open follows the device
// model; three buttons start outside programs.

#include "admin_lock.h"
#include "device_enabling.h"
#include "outside_programs.h"
#include "password_windows.h"
#include "setting_input.h"
#include "settings_storage.h"

#include "common/services.h"

#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;

namespace talvo {

struct SettingsModel;
class Store;
class DatabaseFileChooser;
class ProgramLauncher;
class SettingsWindowHost;
class TesterLink;
class TesterSettingsLoader;

// A frame that tells when it is clicked on itself (its controls may be disabled).
class ClickableFrame : public QGroupBox {
    Q_OBJECT
public:
    using QGroupBox::QGroupBox;
signals:
    void clicked();
protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// An underlined label that acts as a link.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    LinkLabel(const QString& text, QWidget* parent);
signals:
    void clicked();
protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// What the settings window works with besides the services and the model.
struct SettingsWindowParts {
    Store& store;
    SettingsWindowHost& host;
    TesterLink& link;
    TesterSettingsLoader& settingsLoader;
    ProgramLauncher& launcher;
    DatabaseFileChooser& fileChooser;
    QString programFolder;   // where the outside programs are
};

class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    SettingsWindow(Services& services, SettingsModel& model, SettingsWindowParts parts, QWidget* parent = nullptr);
    ~SettingsWindow() override;

    // ---- operations other parts of the program call ----
    // The enabling of the test-mode boxes, port and board controls and the
    // sharpness-test menu item for the model in Cbx_defaultdevice.
    void setTestSettingsEnablingForDevice();
    // The main window's links that add and delete pick-list values.
    void enableListEdit();
    void disableListEdit();
    // "Browse": another test database chosen; true when it is in use now.
    bool cbDatabasePathClick();
    // The settings window became active: password read, lock, enabling.
    void formActivate();
    // Apply: every setting of the window saved together (or none); false when
    // a box held a value that cannot be stored or the database failed.
    bool apply();
    // OK: Apply, then the window hidden.
    void ok();
    // The loader's settings file gets the port of tb_commportnum.
    void updateLoaderIniPort();

    // ---- controls the tester link writes ----
    void setFindCommPortCaption(const QString& caption);
    // The port controls of the serial link (true) or the board (false).
    void showLinkControls(bool serial);
    // Every control set again from the settings model (no handler runs).
    void refreshFromModel();
    // The captions changed (another language): every entry named by its
    // caption for screen readers, the window sized to the captions and kept
    // wholly on its screen.
    void captionsChanged();
    void fitToScreen();

    AdminLock& adminLock() { return lock_; }
    EnterPasswordWindow* enterPasswordWindow() const { return enterPassword_; }
    ChangePasswordWindow* changePasswordWindow() const { return changePassword_; }

    // The controls by name (objectName), for the program and tests.
    template <class T> T* control(const QString& name) const { return findChild<T*>(name); }

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // building (settings_window_build.cpp)
    void buildControls();
    QGroupBox* buildDisplayFrame();
    QGroupBox* buildTestFrame();
    QGroupBox* buildDeviceFrame();
    QGroupBox* buildAdminFrame();
    void connectDisplayControls();
    void connectTestControls();
    void connectDeviceControls();
    void connectAdminControls();
    void connectAdminButtons();
    void addNumberBox(QLineEdit* box, const QLabel* caption, const NumberRule& rule, QString SettingsModel::*inForce,
                      bool (SettingsWindow::*take)(const QString&));
    struct AdminRows;
    void addPlaceRows(AdminRows& rows);
    void addScoreRows(AdminRows& rows);
    void addDashboardRows(AdminRows& rows);
    void addAdminSwitches(QGridLayout* grid, int& row);
    void buildLoadSettingsMenu();
    void refreshDisplayAndTestControls();
    void refreshDeviceAndAdminControls();
    // Settings set elsewhere in the program (the tester link, the store)
    // shown as the model tells them.
    void connectModelChanges();
    void showGripTester(bool ticked);             // with its click handling
    void showCommPortText(const QString& text);   // the port found
    void showBoardNumText(const QString& text);   // with its change handling

    // handlers (settings_window_handlers.cpp)
    void defaultChartLeave();
    void languageChosen();
    void commPortLeave();
    void scoreTypeChanged(const QString& text);
    void acceptRejectToggled(bool ticked);
    // A number the operator has finished typing, taken into force; false
    // when the box does not take it (nothing changes then).
    bool boardNumChanged(const QString& text);
    bool cyclesChanged(const QString& text);
    bool gripDurationChanged(const QString& text);
    bool loadCellGainChanged(const QString& text);
    bool loadCellOffsetChanged(const QString& text);
    bool sampleFreqChanged(const QString& text);
    // A number box is finished with (left, Enter, Apply, OK): its number taken
    // whole, or refused with a message naming the box and what it takes. An
    // emptied box gets the value in force back. True unless refused.
    bool finishNumberBox(QLineEdit* box);
    // Every number box and the port box finished with; false when one refused.
    bool finishTypedBoxes();
    void multiTestToggled(bool ticked);
    void gripToggled(bool ticked);
    void roughnessToggled(bool ticked);
    void wearToggled(bool ticked);
    void runGripHandling();
    void runRoughnessHandling();
    void defaultDeviceTextChanged(const QString& text);
    void showLoadSettingsMenu(const QPoint& where);
    void updateFirmwareClicked();
    // A refused box back to the value in force, and the operator told why.
    void refuseTyped(QLineEdit* box, const QString& caption, const QString& takes, const QString& valueInForce);
    // Enabled state of a mode box: allowed by the model, or ticked (a mode can always be switched off).
    void applyModeEnabling(QCheckBox* box, bool allowed);
    void setMultiTestControlsEnabled(bool enabled);
    void setGripControlsEnabled(bool enabled);

    // Apply (settings_window_apply.cpp)
    QStringList refusedApplyBoxes() const;
    bool saveApplyKeys();
    // The settings Apply writes, read from the database in use into the window.
    void loadApplySettings();
    QHash<QString, QString> applyValues();
    void afterApply();

    // admin lock (settings_window_admin.cpp)
    void showLocked();
    void showUnlocked();
    void setGuardedControlsEnabled(bool enabled);
    void setDashboardBoxes(const QString& user, const QString& password);
    void updateSetupDashboardButton(bool unlocked);

    Services& services_;
    SettingsModel& model_;
    SettingsWindowParts parts_;
    SettingsStorage storage_;
    AdminLock lock_;
    OutsidePrograms programs_;
    TestSettingsEnabling enabling_;

    // Display Settings
    QComboBox* cbx_DisplayUnits_ = nullptr;
    QComboBox* cbx_defaultchart_ = nullptr;
    QComboBox* cbx_customlegend_ = nullptr;
    QCheckBox* chk_ChartZeroLeft_ = nullptr;
    QCheckBox* chk_chartlegend_ = nullptr;
    QCheckBox* chk_show_minmax_score_ = nullptr;
    QCheckBox* chk_show_overall_score_ = nullptr;
    // Test Settings
    QCheckBox* chk_enable_multitest_ = nullptr;
    QLineEdit* tb_cycles_multitest_ = nullptr;
    QLabel* lbl_cycles_multitest_ = nullptr;
    QLabel* lbl_automediamodelonly_ = nullptr;
    QCheckBox* chk_griptester_ = nullptr;
    QLineEdit* tb_griptestduration_ = nullptr;
    QLabel* lbl_griptestduration_ = nullptr;
    QLineEdit* tb_samplefreq_ = nullptr;
    QLabel* lbl_samplefreq_ = nullptr;
    QCheckBox* chk_roughnesstester_ = nullptr;
    QCheckBox* chk_weartest_mode_ = nullptr;
    QCheckBox* chk_AcceptRejectMode_ = nullptr;
    QComboBox* cbx_ScoreType_ = nullptr;
    QLabel* lbl_AcceptabilityLimitHigh_ = nullptr;
    // Device Settings
    QPushButton* Cb_Drivers_ = nullptr;
    QLineEdit* tb_commportnum_ = nullptr;
    QLabel* lbl_commportnum_ = nullptr;
    QPushButton* cb_findCommPort_ = nullptr;
    QLineEdit* tb_loadcelloffset_ = nullptr;
    QLineEdit* tb_loadcell_gain_ = nullptr;
    QLineEdit* tb_boardnum_ = nullptr;
    QLabel* lbl_boardnum_ = nullptr;
    QLabel* lbl_pcmciamodels_ = nullptr;
    // Admin Settings
    ClickableFrame* fme_admin_ = nullptr;
    QComboBox* cbx_language_ = nullptr;
    QLineEdit* tb_DatabasePath_ = nullptr;
    QPushButton* cb_DatabasePath_ = nullptr;
    QLabel* lbl_defaultdevice_ = nullptr;
    QComboBox* Cbx_defaultdevice_ = nullptr;
    QPushButton* cb_update_device_settings_ = nullptr;
    QLineEdit* tb_SharpScore_ = nullptr;
    QLineEdit* tb_VerySharpScore_ = nullptr;
    QLineEdit* tb_ExtremelySharpScore_ = nullptr;
    QLineEdit* tb_AcceptabilityLimit_ = nullptr;
    QLineEdit* tb_Company_ = nullptr;
    QLineEdit* tb_Site_ = nullptr;
    QLineEdit* tb_DashboardUsername_ = nullptr;
    QLineEdit* tb_DashboardPassword_ = nullptr;
    QPushButton* cb_SetupDashboard_ = nullptr;
    QCheckBox* chk_auto_upload_data_ = nullptr;
    QCheckBox* chk_AskBeforeUploading_ = nullptr;
    QCheckBox* chk_EnableEditLists_ = nullptr;
    QCheckBox* chk_lockCustomFields_ = nullptr;
    QCheckBox* chk_AutoSave_ = nullptr;
    QPushButton* cb_UpdateFirmware_ = nullptr;
    LinkLabel* lbl_changePassword_ = nullptr;
    LinkLabel* lbl_forgotPassword_ = nullptr;
    QList<QWidget*> guarded_;
    // The number boxes whose number is taken when the operator has finished typing it.
    struct NumberBox {
        QLineEdit* box;
        const QLabel* caption;
        NumberRule rule;
        QString SettingsModel::*inForce;   // the box's text in force
        bool (SettingsWindow::*take)(const QString& text);
    };
    std::vector<NumberBox> numberBoxes_;
    // After Browse: the values Apply would write as the chosen database holds
    // them; Apply then writes only those that were changed.
    QHash<QString, QString> appliedValues_;
    QScrollArea* scroll_ = nullptr;   // holds the four frames
    // Below the frames
    QPushButton* cmdOK_ = nullptr;
    QPushButton* cmdApply_ = nullptr;
    // The model label's menu (popLoadDeviceSettings)
    QMenu* popLoadDeviceSettings_ = nullptr;

    QPointer<EnterPasswordWindow> enterPassword_;
    QPointer<ChangePasswordWindow> changePassword_;
};

} // namespace talvo
