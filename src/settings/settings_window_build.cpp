// The settings window's controls: four frames and the OK and Apply buttons,
// each control named as the program knows it.

#include "settings_window.h"

#include "password_windows.h"

#include "instrument/link/link_config.h"
#include "store/settings_table.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace talvo {

namespace {

// Free text without a column of its own.
constexpr int kTextMaxLength = 255;

// The most characters the setting's column holds.
int columnLength(const char* key)
{
    // A setting with a positive textLimit gets that length; a key with no definition, or a limit
    // of 0, gets 255.
    const SettingDefinition* def = findSetting(QLatin1String(key));
    return def && def->textLimit() > 0 ? def->textLimit() : kTextMaxLength;
}
// Number boxes: longer than any number they take.
constexpr int kNumberMaxLength = 32;

// The objectName is how the program reaches a control: control<T>(name), and afterApply's lookup
// of "tb_" plus a key, e.g. "tb_SharpScore".
template <class T>
T* named(T* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

QLabel* label(QWidget* parent, const char* name, const QString& caption, QWidget* buddy = nullptr)
{
    // The buddy, when given, ties the caption to its entry for screen readers and for the
    // caption's shortcut.
    auto* l = named(new QLabel(caption, parent), name);
    // Screen readers announce an entry by its caption.
    if (buddy) l->setBuddy(buddy);
    return l;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& caption, bool ticked = false)
{
    auto* c = named(new QCheckBox(caption, parent), name);
    c->setChecked(ticked);
    return c;
}

// Free text defaults to 255 characters; callers pass a column's length or a larger limit.
QLineEdit* lineEdit(QWidget* parent, const char* name, const QString& text = {}, int maxLength = kTextMaxLength)
{
    auto* e = named(new QLineEdit(text, parent), name);
    e->setMaxLength(maxLength);
    return e;
}

QLineEdit* numberEdit(QWidget* parent, const char* name, const QString& text = {})
{
    // 32 characters is longer than any accepted number, and the box is kept at most 90 pixels
    // wide.
    auto* e = lineEdit(parent, name, text, kNumberMaxLength);
    e->setMaximumWidth(90);
    return e;
}

QComboBox* dropDown(QWidget* parent, const char* name, const QStringList& items)
{
    auto* c = named(new QComboBox(parent), name);
    c->addItems(items);
    // Each drop-down widens to its longest item, so translated items are not cut off.
    c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return c;
}

// NoInsert keeps typed text out of the item list; maxLength caps what can be typed (50 for the
// score type and the device model).
QComboBox* editableCombo(QWidget* parent, const char* name, const QStringList& items, int maxLength)
{
    auto* c = dropDown(parent, name, items);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->lineEdit()->setMaxLength(maxLength);
    return c;
}

// A tooltip is set only when one is given, so an empty tip leaves none.
QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QString& tip = {})
{
    auto* b = named(new QPushButton(caption, parent), name);
    if (!tip.isEmpty()) b->setToolTip(tip);
    return b;
}

// Takes an existing group box so that a ClickableFrame, not only a plain QGroupBox, can be named
// and titled.
QGroupBox* frame(QGroupBox* f, const char* name, const QString& caption)
{
    named(f, name);
    f->setTitle(caption);
    return f;
}

// A row of widgets, left aligned.
QHBoxLayout* row(std::initializer_list<QWidget*> widgets)
{
    // Zero margins keep the row flush with the grid cell; the stretch at the end keeps its widgets
    // on the left.
    auto* r = new QHBoxLayout;
    r->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets) r->addWidget(w);
    r->addStretch(1);
    return r;
}

} // namespace

// The base handler runs first; only a left press counts.
void ClickableFrame::mousePressEvent(QMouseEvent* event)
{
    QGroupBox::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) return;
    // The frame itself, or one of its controls that is disabled.
    const QWidget* child = childAt(event->position().toPoint());
    // childAt gives the deepest child under the point, or null on the frame's own background or
    // title. Example: while locked, a press on the disabled Company box emits clicked.
    if (!child || !child->isEnabled()) emit clicked();
}

// Underlined, with a hand cursor and the link colour, so the label reads as a link.
LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    setCursor(Qt::PointingHandCursor);
    setForegroundRole(QPalette::Link);
    // Grayed like any other caption while disabled.
    QPalette p = palette();
    // The disabled link colour is taken from the disabled window text, so a disabled link greys
    // like any caption.
    p.setColor(QPalette::Disabled, QPalette::Link, p.color(QPalette::Disabled, QPalette::WindowText));
    setPalette(p);
}

void LinkLabel::mousePressEvent(QMouseEvent* event)
{
    // Accepting the left press keeps it with the label, which then also gets the release; other
    // buttons go to QLabel.
    if (event->button() == Qt::LeftButton) event->accept();
    else QLabel::mousePressEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // clicked is emitted only for a left release inside the label while it is enabled, so dragging
    // off the label cancels the click.
    if (event->button() == Qt::LeftButton && isEnabled() && rect().contains(event->position().toPoint()))
        emit clicked();
}

// The left column holds display, test and device; the right column holds admin. The stretch at the
// end of each column keeps the frames at the top.
void SettingsWindow::buildControls()
{
    auto* left = new QVBoxLayout;
    left->addWidget(buildDisplayFrame());
    left->addWidget(buildTestFrame());
    left->addWidget(buildDeviceFrame());
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(buildAdminFrame());
    right->addStretch(1);

    cmdOK_ = button(this, "cmdOK", QStringLiteral("OK"));
    cmdApply_ = button(this, "cmdApply", QStringLiteral("Apply"));
    // As the default button, OK is pressed by Enter unless the focused control takes the key.
    cmdOK_->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdApply_);

    // Both columns get equal stretch, so spare width is split evenly.
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    // The frames scroll when a screen is too small for them in a language
    // with long captions; OK and Apply always stay in view.
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("settingsContent"));
    content->setLayout(columns);
    // Only the frames are in the scroll area; the buttons are added below it in the window's own
    // layout.
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("settingsScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    // The content is resized to the viewport, so the scroll bars appear only when the frames do
    // not fit.
    scroll_->setWidgetResizable(true);
    scroll_->setWidget(content);
    auto* box = new QVBoxLayout(this);
    box->addWidget(scroll_, 1);
    box->addLayout(buttons);

    // OK first in the tab order.
    setTabOrder(cmdOK_, cmdApply_);
    // Focus starts on OK.
    cmdOK_->setFocus();
}

QGroupBox* SettingsWindow::buildDisplayFrame()
{
    auto* f = frame(new QGroupBox(this), "fme_displaysettings", QStringLiteral("Display Settings"));
    auto* g = new QGridLayout(f);
    cbx_DisplayUnits_ = dropDown(f, "cbx_DisplayUnits", {QStringLiteral("Metric"), QStringLiteral("English/Imperial")});
    cbx_defaultchart_ = dropDown(f, "cbx_defaultchart",
                                 {QStringLiteral("Raw Data"), QStringLiteral("Clean Data"), QStringLiteral("Score")});
    cbx_defaultchart_->setToolTip(QStringLiteral("set which chart will display by default"));
    cbx_customlegend_ = dropDown(f, "cbx_customlegend", {});
    // The legend list starts empty, so with AdjustToContents it would shrink to nothing; 12
    // characters is its minimum width.
    cbx_customlegend_->setMinimumContentsLength(12);
    g->addWidget(label(f, "lbl_DisplayUnits", QStringLiteral("Display Units"), cbx_DisplayUnits_), 0, 0);
    g->addWidget(cbx_DisplayUnits_, 0, 1, Qt::AlignLeft);
    g->addWidget(label(f, "Lbl_defaultchart", QStringLiteral("Default Chart"), cbx_defaultchart_), 1, 0);
    g->addWidget(cbx_defaultchart_, 1, 1, Qt::AlignLeft);
    g->addWidget(label(f, "Lbl_customlegend", QStringLiteral("Custom Legend Label"), cbx_customlegend_), 2, 0);
    g->addWidget(cbx_customlegend_, 2, 1, Qt::AlignLeft);
    chk_ChartZeroLeft_ = checkBox(f, "chk_ChartZeroLeft", QStringLiteral("Chart Zero on Left"));
    // Chart legend and overall score start ticked; the other two start unticked.
    chk_chartlegend_ = checkBox(f, "chk_chartlegend", QStringLiteral("Show Chart Legend"), true);
    chk_show_minmax_score_ = checkBox(f, "chk_show_minmax_score",
                                      QStringLiteral("Show Minimum and Maximum Score on the Graph"));
    chk_show_overall_score_ = checkBox(f, "chk_show_overall_score", QStringLiteral("Show Overall Score on Graph"), true);
    // The check boxes take rows 3 to 6, below the three caption rows, each spanning both columns.
    int r = 3;
    for (QCheckBox* c : {chk_ChartZeroLeft_, chk_chartlegend_, chk_show_minmax_score_, chk_show_overall_score_})
        g->addWidget(c, r++, 0, 1, 2);
    g->setColumnStretch(1, 1);
    return f;
}

QGroupBox* SettingsWindow::buildTestFrame()
{
    auto* f = frame(new QGroupBox(this), "fme_testsettings", QStringLiteral("Test Settings"));
    auto* g = new QGridLayout(f);
    chk_enable_multitest_ = checkBox(f, "chk_enable_multitest", QStringLiteral("Multi-test mode"));
    // The initial texts are 10 tests, 20 s and 100 Hz.
    tb_cycles_multitest_ = numberEdit(f, "tb_cycles_multitest", QStringLiteral("10"));
    lbl_cycles_multitest_ = label(f, "lbl_cycles_multitest", QStringLiteral("tests per run"), tb_cycles_multitest_);
    lbl_automediamodelonly_ = label(f, "lbl_automediamodelonly", QStringLiteral("auto-media model ONLY"));
    g->addWidget(chk_enable_multitest_, 0, 0);
    g->addLayout(row({tb_cycles_multitest_, lbl_cycles_multitest_}), 0, 1);
    // Sits under the multi-test row, spanning both columns and aligned right.
    g->addWidget(lbl_automediamodelonly_, 1, 0, 1, 2, Qt::AlignRight);

    chk_griptester_ = checkBox(f, "chk_griptester", QStringLiteral("Grip Sensor mode"));
    tb_griptestduration_ = numberEdit(f, "tb_griptestduration", QStringLiteral("20"));
    lbl_griptestduration_ = label(f, "lbl_griptestduration", QStringLiteral("Duration (s)"), tb_griptestduration_);
    tb_samplefreq_ = numberEdit(f, "tb_samplefreq", QStringLiteral("100"));
    lbl_samplefreq_ = label(f, "lbl_samplefreq", QStringLiteral("Sampling Freq. (Hz)"), tb_samplefreq_);
    g->addWidget(chk_griptester_, 2, 0);
    g->addLayout(row({tb_griptestduration_, lbl_griptestduration_}), 2, 1);
    g->addLayout(row({tb_samplefreq_, lbl_samplefreq_}), 3, 1);

    chk_roughnesstester_ = checkBox(f, "chk_roughnesstester", QStringLiteral("Roughness mode"));
    chk_weartest_mode_ = checkBox(f, "chk_weartest_mode", QStringLiteral("Wear Test mode"));
    chk_AcceptRejectMode_ = checkBox(f, "chk_AcceptRejectMode", QStringLiteral("Accept / Reject Mode"));
    g->addWidget(chk_roughnesstester_, 4, 0, 1, 2);
    g->addWidget(chk_weartest_mode_, 5, 0, 1, 2);
    g->addWidget(chk_AcceptRejectMode_, 6, 0, 1, 2);

    cbx_ScoreType_ = editableCombo(f, "cbx_ScoreType", {QStringLiteral("Average"), QStringLiteral("Peak")}, 50);
    g->addWidget(label(f, "Lbl_ScoreType", QStringLiteral("Score Type"), cbx_ScoreType_), 7, 0);
    g->addWidget(cbx_ScoreType_, 7, 1, Qt::AlignLeft);
    lbl_AcceptabilityLimitHigh_ = label(f, "lbl_AcceptabilityLimitHigh", QStringLiteral("Acceptability limit:"));
    g->addWidget(lbl_AcceptabilityLimitHigh_, 8, 0, 1, 2);
    g->setColumnStretch(1, 1);

    // The multi-test and grip entries and their captions start disabled; nothing in this file
    // enables them.
    for (QWidget* w : std::initializer_list<QWidget*>{tb_cycles_multitest_, lbl_cycles_multitest_,
                                                      lbl_automediamodelonly_, tb_griptestduration_,
                                                      lbl_griptestduration_, tb_samplefreq_, lbl_samplefreq_})
        w->setEnabled(false);
    return f;
}

// Row 0 holds the drivers button, row 1 the comm port, row 2 the board number.
QGroupBox* SettingsWindow::buildDeviceFrame()
{
    auto* f = frame(new QGroupBox(this), "fme_devicesettings", QStringLiteral("Device Settings"));
    auto* g = new QGridLayout(f);
    Cb_Drivers_ = button(f, "Cb_Drivers", QStringLiteral("Install EDG Drivers"),
                         QStringLiteral("Click to install the drivers required to connect to the Talvo EDG"));
    g->addWidget(Cb_Drivers_, 0, 0, 1, 2, Qt::AlignLeft);

    // The port box starts empty.
    tb_commportnum_ = numberEdit(f, "tb_commportnum");
    lbl_commportnum_ = label(f, "lbl_commportnum", QStringLiteral("Comm Port (for USB)"), tb_commportnum_);
    cb_findCommPort_ = button(f, "cb_findCommPort", QStringLiteral("Find Comm Port"),
                              QStringLiteral("Click to search for the correct Comm Port to use"));
    g->addWidget(lbl_commportnum_, 1, 0);
    g->addLayout(row({tb_commportnum_, cb_findCommPort_}), 1, 1);

    // The load-cell constants are kept here but not shown.
    tb_loadcelloffset_ = numberEdit(f, "tb_loadcelloffset");
    tb_loadcell_gain_ = numberEdit(f, "tb_loadcell_gain");
    auto* offsetLabel = label(f, "lbl_loadcelloffset", QStringLiteral("Load Cell Offset"), tb_loadcelloffset_);
    auto* gainLabel = label(f, "lbl_loadcell_gain", QStringLiteral("and Gain"), tb_loadcell_gain_);
    // These four have the frame as parent but are never added to its grid, and they stay hidden.
    for (QWidget* w : std::initializer_list<QWidget*>{tb_loadcelloffset_, tb_loadcell_gain_, offsetLabel, gainLabel})
        w->hide();

    tb_boardnum_ = numberEdit(f, "tb_boardnum");
    lbl_boardnum_ = label(f, "lbl_boardnum", QStringLiteral("DAQ Board No."), tb_boardnum_);
    lbl_pcmciamodels_ = label(f, "lbl_pcmciamodels", QStringLiteral("(PCMCIA models)"));
    g->addWidget(lbl_boardnum_, 2, 0);
    g->addLayout(row({tb_boardnum_, lbl_pcmciamodels_}), 2, 1);
    g->setColumnStretch(1, 1);
    return f;
}

// The rows of the admin frame: a caption with its entry (and any button
// beside it). The caption names the entry for screen readers, and the whole
// row unlocks with the administrator password.
struct SettingsWindow::AdminRows {
    // The admin frame's grid, which the rows are added to.
    QGridLayout* grid;
    // A reference to guarded_, so each row added here is locked and unlocked with the frame.
    QList<QWidget*>& guarded;
    // The next free grid row; each add moves it on by one.
    int next = 0;

    // fields is given when the entry shares a row with other widgets (a button, or a stretch to
    // keep it left); otherwise the entry goes into the cell alone.
    void add(QLabel* caption, QWidget* entry, QLayout* fields = nullptr, QWidget* beside = nullptr)
    {
        // The buddy is set here, so callers pass captions to add without one.
        caption->setBuddy(entry);
        grid->addWidget(caption, next, 0);
        if (fields)
            grid->addLayout(fields, next++, 1);
        else
            grid->addWidget(entry, next++, 1);
        guarded << caption << entry;
        // A button beside the entry, such as Browse or "*", is locked along with the row.
        if (beside) guarded << beside;
    }
};

QGroupBox* SettingsWindow::buildAdminFrame()
{
    // A ClickableFrame, so that a press on the locked frame can be noticed.
    fme_admin_ = new ClickableFrame(this);
    auto* f = frame(fme_admin_, "fme_admin", QStringLiteral("Admin Settings"));
    auto* g = new QGridLayout(f);
    AdminRows rows{g, guarded_};
    addPlaceRows(rows);
    addScoreRows(rows);
    addDashboardRows(rows);
    // The switches start at the row after the last added row.
    addAdminSwitches(g, rows.next);
    g->setColumnStretch(1, 1);
    // The menu is built with the admin frame, so it exists once the device label does.
    buildLoadSettingsMenu();
    return f;
}

// Language, database and the tester model in use.
void SettingsWindow::addPlaceRows(AdminRows& rows)
{
    QWidget* f = fme_admin_;
    cbx_language_ = dropDown(f, "cbx_language",
                             {QStringLiteral("EN-English"), QStringLiteral("FR-French"), QStringLiteral("DE-German"),
                              QStringLiteral("ES-Espanol"), QStringLiteral("PR-Portuguese"),
                              QStringLiteral("IT-Italian")});
    // Wrapped in a row so the drop-down stays at its own width on the left rather than filling the
    // cell.
    rows.add(label(f, "lbl_defaultplant", QStringLiteral("Language")), cbx_language_, row({cbx_language_}));

    // The prompt is the box's actual text, not a placeholder; the box is read-only, so a path
    // changes only through Browse, and it takes up to 4096 characters.
    tb_DatabasePath_ = lineEdit(f, "tb_DatabasePath", QStringLiteral("<click to use an alternative database>"), 4096);
    tb_DatabasePath_->setReadOnly(true);
    tb_DatabasePath_->setMinimumWidth(220);
    cb_DatabasePath_ = button(f, "cb_DatabasePath", QStringLiteral("Browse"),
                              QStringLiteral("Click to find an alternative database file"));
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(tb_DatabasePath_, 1);
    pathRow->addWidget(cb_DatabasePath_);
    rows.add(label(f, "lbl_databaseLocation", QStringLiteral("Database Location")), tb_DatabasePath_, pathRow,
             cb_DatabasePath_);

    lbl_defaultdevice_ = label(f, "lbl_defaultdevice", QStringLiteral("Default Device"));
    lbl_defaultdevice_->setToolTip(QStringLiteral("Right-click to access menu to load settings to EDG"));
    // The items come from deviceModelList().
    Cbx_defaultdevice_ = editableCombo(f, "Cbx_defaultdevice", deviceModelList(), 50);
    Cbx_defaultdevice_->setToolTip(QStringLiteral("choose device being controlled"));
    cb_update_device_settings_ = button(f, "cb_update_device_settings", QStringLiteral("*"),
                                        QStringLiteral("Click to update device settings"));
    // The width is the button's hint height plus 4, which keeps the "*" button about square.
    cb_update_device_settings_->setFixedWidth(cb_update_device_settings_->sizeHint().height() + 4);
    rows.add(lbl_defaultdevice_, Cbx_defaultdevice_, row({Cbx_defaultdevice_, cb_update_device_settings_}),
             cb_update_device_settings_);
}

// The score bands and the acceptability limit.
void SettingsWindow::addScoreRows(AdminRows& rows)
{
    QWidget* f = fme_admin_;
    // Each tuple holds a reference to the member pointer, so assigning the entry in the loop sets
    // tb_SharpScore_ and the others.
    const std::tuple<QLineEdit*&, const char*, const char*, QString> scores[] = {
        {tb_SharpScore_, "tb_SharpScore", "lbl_SharpScore", QStringLiteral("Sharp Score")},
        {tb_VerySharpScore_, "tb_VerySharpScore", "lbl_VerySharpScore", QStringLiteral("Very Sharp Score")},
        {tb_ExtremelySharpScore_, "tb_ExtremelySharpScore", "lbl_ExtremelySharpScore",
         QStringLiteral("Extremely Sharp Score")},
        {tb_AcceptabilityLimit_, "tb_AcceptabilityLimit", "lbl_AcceptabilityLimit",
         QStringLiteral("Acceptability Limit (kg)")},
    };
    for (const auto& [entry, name, captionName, caption] : scores) {
        // Number boxes, so 32 characters at most; the acceptability limit is guarded like the
        // score bands.
        entry = numberEdit(f, name);
        rows.add(label(f, captionName, caption), entry, row({entry}));
    }
}

// Who the tests are uploaded for, and the dashboard login.
void SettingsWindow::addDashboardRows(AdminRows& rows)
{
    QWidget* f = fme_admin_;
    // A box takes no more than its setting's column holds.
    const std::tuple<QLineEdit*&, const char*, const char*, QString, const char*> fields[] = {
        {tb_Company_, "tb_Company", "lbl_CompanyName", QStringLiteral("Company Name"), "CompanyName"},
        {tb_Site_, "tb_Site", "lbl_SiteName", QStringLiteral("Site Name"), "SiteName"},
        {tb_DashboardUsername_, "tb_DashboardUsername", "lbl_DashboardUsername", QStringLiteral("Dashboard Username"),
         "DashboardUsername"},
        {tb_DashboardPassword_, "tb_DashboardPassword", "lbl_DashboardPassword", QStringLiteral("Dashboard Password"),
         "DashboardPassword"},
    };
    for (const auto& [entry, name, captionName, caption, column] : fields) {
        // Example: the Company box takes as many characters as the CompanyName column holds, or
        // 255 when the setting has no positive limit.
        entry = lineEdit(f, name, {}, columnLength(column));
        rows.add(label(f, captionName, caption), entry);
    }
    // The dashboard password is shown masked.
    tb_DashboardPassword_->setEchoMode(QLineEdit::Password);
    cb_SetupDashboard_ = button(f, "cb_SetupDashboard", QStringLiteral("Setup Dashboard"));
    // Not added to guarded_: updateSetupDashboardButton sets whether it is shown and enabled.
    rows.grid->addWidget(cb_SetupDashboard_, rows.next++, 1, Qt::AlignLeft);
}

// The switches, the firmware button and the password links below the admin fields.
void SettingsWindow::addAdminSwitches(QGridLayout* g, int& r)
{
    QWidget* f = fme_admin_;
    // Auto upload, list editing and locked custom fields start ticked; asking before uploading and
    // auto save start unticked.
    chk_auto_upload_data_ = checkBox(f, "chk_auto_upload_data", QStringLiteral("Auto Upload Data"), true);
    chk_AskBeforeUploading_ = checkBox(f, "chk_AskBeforeUploading", QStringLiteral("Ask before uploading"));
    chk_EnableEditLists_ = checkBox(f, "chk_EnableEditLists", QStringLiteral("Enable editing of dropdown lists"), true);
    chk_lockCustomFields_ = checkBox(f, "chk_lockCustomFields", QStringLiteral("Lock Custom Fields"), true);
    chk_AutoSave_ = checkBox(f, "chk_AutoSave", QStringLiteral("Auto Save Tests"));
    for (QCheckBox* c : {chk_auto_upload_data_, chk_AskBeforeUploading_, chk_EnableEditLists_, chk_lockCustomFields_,
                         chk_AutoSave_})
        g->addWidget(c, r++, 0, 1, 2);

    cb_UpdateFirmware_ = button(f, "cb_UpdateFirmware", QStringLiteral("Update Firmware"));
    g->addWidget(cb_UpdateFirmware_, r++, 0, 1, 2, Qt::AlignLeft);
    lbl_changePassword_ = named(new LinkLabel(QStringLiteral("change password"), f), "lbl_changePassword");
    lbl_forgotPassword_ = named(new LinkLabel(QStringLiteral("forgot password"), f), "lbl_forgotPassword");
    g->addLayout(row({lbl_changePassword_, lbl_forgotPassword_}), r++, 0, 1, 2);
    // The forgot-password link is left out of guarded_, so it stays usable while locked;
    // showLocked shows and enables it.
    guarded_ << chk_auto_upload_data_ << chk_AskBeforeUploading_ << chk_EnableEditLists_ << chk_lockCustomFields_
             << chk_AutoSave_ << cb_UpdateFirmware_ << lbl_changePassword_;
}

// The model label's menu: the settings of the model loaded into the tester.
void SettingsWindow::buildLoadSettingsMenu()
{
    // Parented to the window and named, so it can be found like the controls.
    popLoadDeviceSettings_ = named(new QMenu(QStringLiteral("Load Device Settings"), this), "popLoadDeviceSettings");
    named(popLoadDeviceSettings_->addAction(QStringLiteral("Load settings to EDG")), "pop_loadsettings");
    // "Check EDG settings" is added but hidden.
    named(popLoadDeviceSettings_->addAction(QStringLiteral("Check EDG settings")), "pop_chksettings")->setVisible(false);
}

} // namespace talvo
