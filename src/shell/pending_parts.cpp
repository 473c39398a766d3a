/*
 * Stands between the program and a SettingsWindow that may not exist yet. List calls go to the
 * program's test list, port setup goes to its controller, and settings calls go to options_ once
 * that window is made. Setters that carry a setting (the grip-tester flag and the comm-port text)
 * store it in the program settings first, so the value is kept even without the window. The
 * settings host is created in the constructor and the tester link on the first makeOptionsWindow.
 * The password windows come from the settings window, or are nullptr before it exists.
 */
#include "pending_parts.h"

#include "instrument/run_controller.h"
#include "results/test_list.h"
#include "store/store.h"
#include "settings/database_browser.h"
#include "settings/settings_window.h"
#include "settings/tester_link.h"
#include "shell/accept_reject_window.h"
#include "shell/instrument_host.h"
#include "shell/program.h"
#include "shell/settings_host.h"
#include "store/settings_model.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace talvo {

PendingParts::PendingParts(Program& program)
    : program_(program), settingsHost_(std::make_unique<ShellSettingsHost>(program, *this))
{
}

PendingParts::~PendingParts() = default;

SettingsWindow* PendingParts::settingsWindow() const { return options_; }

void PendingParts::updateTestListHeaders() { program_.testList().updateTestListHeaders(); }

void PendingParts::setColumnPositions() { program_.testList().setColumnPositions(); }

QStringList PendingParts::customLegendChoices() { return program_.testList().customLegendChoices(); }

void PendingParts::saveColumnPositions() { program_.testList().saveColumnPositions(); }

void PendingParts::configurePorts() { program_.controller().configurePorts(); }

void PendingParts::setTestSettingsEnablingForDevice()
{
    if (options_) options_->setTestSettingsEnablingForDevice();
}

void PendingParts::disableListEdit()
{
    if (options_)
        options_->disableListEdit();
    else
        settingsHost_->setListEditLinksEnabled(false);
}

void PendingParts::setGripTesterBox(bool ticked)
{
    program_.settings().gripTester = ticked;
    if (options_) options_->setGripTesterBox(ticked);
}

void PendingParts::setFindCommPortCaption(const QString& caption)
{
    if (options_) options_->setFindCommPortCaption(caption);
}

void PendingParts::setCommPortNumText(const QString& text)
{
    program_.settings().commPortText = text;
    if (options_) options_->setCommPortNumText(text);
}

void PendingParts::setBoardNumText(const QString& text)
{
    if (options_) options_->setBoardNumText(text);
}

void PendingParts::showSettingsLinkControls(bool serial)
{
    if (options_) options_->showLinkControls(serial);
}

void PendingParts::browseDatabasePath()
{
    if (options_) {
        options_->cbDatabasePathClick();
        return;
    }
    // Before the settings window exists (the database of the path file did not open).
    SettingsStorage storage(program_.store());
    // The storage is built on the spot over the program's store, for this one browse.
    DatabaseBrowser(program_.services(), program_.settings(), storage, *settingsHost_).browse();
}

QWidget* PendingParts::makeOptionsWindow(QWidget* parent)
{
    // Created once, then reused by any later settings window.
    if (!testerLink_) testerLink_ = std::make_unique<InstrumentTesterLink>(program_.controller());
    SettingsWindowParts parts{program_.store(), *settingsHost_, *testerLink_, *settingsHost_, *settingsHost_, *settingsHost_,
                              QCoreApplication::applicationDirPath()};
    // Remembered so that later settings calls and the password windows reach this window.
    options_ = new SettingsWindow(program_.services(), program_.settings(), parts, parent);
    return options_;
}

QWidget* PendingParts::makeAcceptDecisionWindow(QWidget* parent)
{
    return new AcceptDecisionWindow(program_.instrumentHost().acceptDecision(), parent);
}

QWidget* PendingParts::makeChangePasswordWindow(QWidget*)
{
    // The parent is ignored; the window belongs to the settings window.
    return options_ ? options_->changePasswordWindow() : nullptr;
}

QWidget* PendingParts::makeEnterPasswordWindow(QWidget*)
{
    return options_ ? options_->enterPasswordWindow() : nullptr;
}

bool PendingParts::startProgram(const QString& program, const QStringList& args)
{
    // In the program's working folder, never through a shell or the search path.
    return QFileInfo(program).isAbsolute() && QFileInfo(program).isFile()
        && QProcess::startDetached(program, args, QDir::currentPath());
}

} // namespace talvo
