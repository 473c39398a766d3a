#include "pending_parts.h"

#include "instrument/run_controller.h"
#include "store/store.h"
#include "settings/database_browser.h"
#include "settings/settings_window.h"
#include "settings/tester_link.h"
#include "results/best_result_options.h"
#include "results/chart_controller.h"
#include "shell/main_window.h"
#include "shell/program.h"
#include "shell/settings_host.h"
#include "store/settings_model.h"
#include "testinfo/new_test_panel.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QFileInfo>
#include <QProcess>
#include <QTabWidget>
#include <QTreeWidget>

namespace talvo {

PendingParts::PendingParts(Program& program)
    : program_(program), settingsHost_(std::make_unique<ShellSettingsHost>(program, *this))
{
}

PendingParts::~PendingParts() = default;

SettingsWindow* PendingParts::settingsWindow() const { return options_; }

QStringList PendingParts::customLegendChoices() { return {QStringLiteral("Test ID")}; }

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
    DatabaseBrowser(program_.services(), program_.settings(), storage, *settingsHost_).browse();
}

QWidget* PendingParts::makeOptionsWindow(QWidget* parent)
{
    if (!testerLink_) testerLink_ = std::make_unique<InstrumentTesterLink>(program_.controller());
    SettingsWindowParts parts{program_.store(), *settingsHost_, *testerLink_, *settingsHost_, *settingsHost_, *settingsHost_,
                              QCoreApplication::applicationDirPath()};
    options_ = new SettingsWindow(program_.services(), program_.settings(), parts, parent);
    return options_;
}

QWidget* PendingParts::makeChangePasswordWindow(QWidget*)
{
    return options_ ? options_->changePasswordWindow() : nullptr;
}

QWidget* PendingParts::makeEnterPasswordWindow(QWidget*)
{
    return options_ ? options_->enterPasswordWindow() : nullptr;
}

bool PendingParts::tabSpecificTasks()
{
    frmMain* w = program_.mainWindow();
    if (!w)
        return false;
    const int tab = w->testerTabs()->currentIndex();
    if (tab == 1) {
        // The best-result options take the captions of the entry labels.
        const NewTestPanel* p = w->newTestPanel();
        auto caption = [p](InfoField f) { return p && p->label(f) ? p->label(f)->text() : QString(); };
        if (p)
            w->bestResultOptions()->setCaptions(caption(InfoField::Person), caption(InfoField::Custom1),
                                                caption(InfoField::Custom3), caption(InfoField::Custom4));
        return false;
    }
    if (tab != 5 || !program_.charts())
        return false;
    program_.charts()->viewGraphsShown();
    return true;
}

QList<TickedRow> PendingParts::tickedRows(const QString& legendColumn) const
{
    QList<TickedRow> rows;
    const frmMain* w = program_.mainWindow();
    if (!w)
        return rows;
    const QTreeWidget* list = w->testList();
    QStringList captions;
    for (int c = 0; c < list->columnCount(); ++c)
        captions << list->headerItem()->text(c);
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        if (item->checkState(0) != Qt::Checked)
            continue;
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c)
            cells << item->text(c);
        rows.append({cells.value(0), legendValueFor(captions, cells, legendColumn), cells.value(1), cells.value(5),
                     cells.value(16), cells.value(18), cells.value(19)});
    }
    return rows;
}

QString PendingParts::bestResultValue(BestCurveMode) const { return {}; }

bool PendingParts::startProgram(const QString& program, const QStringList& args)
{
    // In the program's working folder, never through a shell or the search path.
    return QFileInfo(program).isAbsolute() && QFileInfo(program).isFile()
        && QProcess::startDetached(program, args, QDir::currentPath());
}

} // namespace talvo
