/*
 * Builds and runs the About dialog. build() creates the labels and buttons once, from the
 * constructor. fillCaptions() then refills their text from the translator, the clock and the
 * settings store on every show and every window activation, so a changed language or a newly
 * stored company name appears the next time the window comes forward. The System Info button runs
 * startSysInfo(), which looks up the tool's location in the registry and passes an existing
 * absolute file to the program launcher, or shows a message box instead. F12 is caught in
 * keyPressEvent and sent to the tester settings loader without the serial number.
 */
#include "shell/about_window.h"

#include "common/prompts.h"
#include "instrument/run/run_controller.h"
#include "store/schema.h"
#include "store/settings_store.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvo {

namespace {

// Registry key whose PATH value, when present, holds the full path of the system information tool;
// startSysInfo tries it first.
const QString kMsInfoKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
// Second registry key, whose MSINFO value names a folder; the executable name is added to that
// folder.
const QString kToolsLocationKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
// Shown whenever neither registry value leads to a program that the launcher starts.
const QString kUnavailable = QStringLiteral("System Information Is Unavailable At This Time");

// Creates a label owned by parent, with an object name so it can be found by name; word wrap is
// off unless asked for.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, bool wrap = false)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setWordWrap(wrap);
    return l;
}

} // namespace

// The serial-number flag is set on the controller before the load, so the load that follows sends
// or leaves out the serial number as asked.
void ImmediateSettingsLoad::loadEdgSettings(bool withSerialNumber)
{
    controller_.sendSerialNumberWithSettings(withSerialNumber);
    controller_.loadEdgSettings();
}

AboutWindow::AboutWindow(const Services& services, AboutWindowParts parts, QWidget* parent)
    : QDialog(parent), services_(services), parts_(parts)
{
    setObjectName(QStringLiteral("frmAbout"));
    // No minimize or maximize button, no button of its own on the taskbar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Non-modal, so the main window stays usable while About is open.
    setModal(false);
    build();
    // The stored names are read when the window is shown: it is made at
    // start-up before the database has been checked.
    setWindowTitle(QStringLiteral("About ") + kProgramTitle);
}

void AboutWindow::build()
{
    auto* outer = new QVBoxLayout(this);
    // The title font is 1.6 times the default size and bold, e.g. 9 pt becomes 14.4 pt.
    lblTitle_ = makeLabel(this, "lblTitle", kProgramTitle);
    QFont big = lblTitle_->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    lblTitle_->setFont(big);
    // These starting texts are English; fillCaptions replaces the description and disclaimer with
    // the translator's texts before the window is shown.
    lblVersion_ = makeLabel(this, "lblVersion", versionText());
    lbl_AboutDescription_ = makeLabel(this, "lbl_AboutDescription",
                                      QStringLiteral("The first choice for understanding and controlling key performance "
                                                     "and safety measurements in your processing facility."),
                                      true);
    lblDisclaimer_ = makeLabel(this, "lblDisclaimer",
                               QStringLiteral("Warning: ... Cut resistant or chain mail gloves should be worn whenever "
                                              "handling knives and other blades."),
                               true);
    lbl_copyright_ = makeLabel(this, "lbl_copyright", QString());
    outer->addWidget(lblTitle_);
    outer->addWidget(lblVersion_);
    outer->addSpacing(8);
    outer->addWidget(lbl_AboutDescription_);
    outer->addSpacing(8);
    outer->addWidget(lblDisclaimer_);
    outer->addSpacing(8);

    auto* names = new QGridLayout;
    lbl_companynamelabel_ = makeLabel(this, "lbl_companynamelabel", QStringLiteral("Company Name"));
    lbl_sitenamelabel_ = makeLabel(this, "lbl_sitenamelabel", QStringLiteral("Site / Facility Name"));
    lbl_CompanyName_ = makeLabel(this, "lbl_CompanyName", QString());
    lbl_SiteName_ = makeLabel(this, "lbl_SiteName", QString());
    // Company and site names can be selected with the mouse so they can be copied.
    for (QLabel* l : {lbl_CompanyName_, lbl_SiteName_})
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    names->addWidget(lbl_companynamelabel_, 0, 0);
    names->addWidget(lbl_CompanyName_, 0, 1);
    names->addWidget(lbl_sitenamelabel_, 1, 0);
    names->addWidget(lbl_SiteName_, 1, 1);
    // Column 1 takes all extra width, so the caption column stays as narrow as its text.
    names->setColumnStretch(1, 1);
    outer->addLayout(names);
    outer->addSpacing(8);
    outer->addWidget(lbl_copyright_);

    auto* buttons = new QHBoxLayout;
    cmdSysInfo_ = new QPushButton(QStringLiteral("&System Info..."), this);
    cmdSysInfo_->setObjectName(QStringLiteral("cmdSysInfo"));
    cmdOK_ = new QPushButton(QStringLiteral("OK"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    // Default button, so Enter acts as OK.
    cmdOK_->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(cmdSysInfo_);
    buttons->addWidget(cmdOK_);
    outer->addLayout(buttons);

    // OK closes the dialog the same way as the close box.
    connect(cmdOK_, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdSysInfo_, &QPushButton::clicked, this, [this] { startSysInfo(); });
    setMinimumWidth(460);
}

// Static, so build() can use it before any caption is filled; gives "Version " followed by
// programVersion().
QString AboutWindow::versionText() { return QStringLiteral("Version ") + programVersion(); }

void AboutWindow::fillCaptions()
{
    setWindowTitle(QStringLiteral("About ") + kProgramTitle);
    lblVersion_->setText(versionText());
    lblTitle_->setText(kProgramTitle);
    lbl_AboutDescription_->setText(services_.translator.text(QStringLiteral("lbl_AboutDescription")));
    lblDisclaimer_->setText(services_.translator.text(QStringLiteral("lblDisclaimer")));
    lbl_copyright_->setText(QStringLiteral("Copyright \u00A9 Talvo ") + services_.clock.now().toString(QStringLiteral("yyyy")));
    lbl_CompanyName_->setText(parts_.settings.getDefaultSetting(QStringLiteral("CompanyName")));
    lbl_SiteName_->setText(parts_.settings.getDefaultSetting(QStringLiteral("SiteName")));
}

bool AboutWindow::event(QEvent* e)
{
    // Activation refills the captions too, so changes made in other windows while About stayed
    // open show when the user returns to it.
    if (e->type() == QEvent::WindowActivate)
        fillCaptions();
    // Every event, WindowActivate included, still goes on to QDialog.
    return QDialog::event(e);
}

void AboutWindow::showEvent(QShowEvent* e)
{
    // Filled before the base class shows the window, so the first painted frame already has
    // current texts.
    fillCaptions();
    QDialog::showEvent(e);
}

void AboutWindow::keyPressEvent(QKeyEvent* e)
{
    // F12 is consumed here and never reaches QDialog; all other keys, Escape and Enter included,
    // get the dialog's default handling.
    if (e->key() == Qt::Key_F12) {
        parts_.settingsLoader.loadEdgSettings(false);
        return;
    }
    QDialog::keyPressEvent(e);
}

bool AboutWindow::startTool(const QString& path)
{
    // Only an absolute path to an existing regular file is launched; a relative path, a folder or
    // a missing file returns false without calling the launcher.
    if (!QFileInfo(path).isAbsolute() || !QFileInfo(path).isFile())
        return false;
    // Started with no arguments; the launcher's own result is returned.
    return parts_.launcher.startProgram(path, {});
}

void AboutWindow::startSysInfo()
{
    bool started = false;
    // The PATH value wins whenever it exists, even when it leads to no file; the folder key is
    // tried only when PATH is absent.
    if (const auto path = parts_.registry.getKeyValue(kMsInfoKey, QStringLiteral("PATH"))) {
        started = startTool(*path);
    } else if (const auto folder = parts_.registry.getKeyValue(kToolsLocationKey, QStringLiteral("MSINFO"))) {
        // QDir::filePath joins folder and name, e.g. a folder value of C:/Tools gives
        // C:/Tools/MSINFO32.EXE.
        started = startTool(QDir(*folder).filePath(QStringLiteral("MSINFO32.EXE")));
    }
    // Reached both when neither key exists, as with NoRegistry, and when the path that was found
    // could not be started.
    if (!started)
        services_.prompter.msgBox(kUnavailable);
}

} // namespace talvo
