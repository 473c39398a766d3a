// The main window's share of the start-up: its controls set as the start-up
// sequence asks, and the secondary windows made.

#include "main_window.h"

#include "common/prompts.h"
#include "export/export_page.h"
#include "export/export_panel.h"
#include "results/chart_view_page.h"
#include "results/filter_panel.h"
#include "results/list_pages.h"
#include "shell/splash_window.h"
#include "shell/window_style.h"
#include "testinfo/new_test_page.h"
#include "testinfo/new_test_panel.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace talvo {

void MainWindow::hideMinimizeButton() { borderHost_->showMinimizeButton(false); }

void MainWindow::bindPickLists() { newTestPanel()->bindPickLists(); }

void MainWindow::applyCustomLabels() { newTestPanel()->applyCustomLabels(); }

void MainWindow::setInfoFieldTooltips() { newTestPanel()->setInfoFieldTooltips(this); }

void MainWindow::setExportRange(const QDateTime& start, const QDateTime& stop)
{
    exportPage_->panel()->setExportRange(start, stop);
}

// The window holds no timer; it passes the interval on as a signal to whoever keeps the
// acquisition timer.
void MainWindow::setAcquisitionInterval(int ms) { emit acquisitionIntervalSet(ms); }

void MainWindow::setNewTestDateTime(const QDateTime& when) { newTestPanel()->setTestDateTime(when); }

void MainWindow::clearListStartDate() { selectionPage_->filters()->clearStartDate(); }

void MainWindow::showChartTab(int tab) { chartPage_->chartTabs()->setCurrentIndex(tab); }

void MainWindow::setPreloadControlsVisible(bool visible)
{
    newTestPage_->setPreloadControlsVisible(visible);
}

void MainWindow::showOpeningTab(int tab)
{
    // The blocker keeps the change from emitting signals, so the tab's preparation is left to a
    // separate tabSpecificTasks call.
    const QSignalBlocker block(SSTab_tester_);
    SSTab_tester_->setCurrentIndex(tab);
}

void MainWindow::createSecondaryWindows(SecondaryWindowMaker& maker, const std::function<void(const Statement&)>& run)
{
    auto plain = [this](const QString& name, const QString& caption) {
        auto* w = new QWidget(this, Qt::Window);
        w->setObjectName(name);
        w->setWindowTitle(caption);
        w->resize(360, 200);
        return w;
    };
    using Maker = SecondaryWindowMaker;
    using Factory = QWidget* (Maker::*)(QWidget*);
    // A window already present under the name is skipped. A null factory, or a factory that
    // returns null, gives a plain 360 by 200 window, and a window without an object name is given
    // the name.
    auto make = [&](Factory factory, const QString& name, const QString& caption) {
        if (secondaryWindow(name))
            return;
        // The factory is a member-function pointer called on the maker passed in; nullptr stands
        // for "no factory".
        QWidget* w = factory ? (maker.*factory)(this) : nullptr;
        if (!w)
            w = plain(name, caption);
        if (w->objectName().isEmpty())
            w->setObjectName(name);
        addSecondary(w);
    };

    // Each window is made through the caller's run, so a window that fails does not stop the ones
    // after it.
    run([&] {
        make(&Maker::makeAcceptDecisionWindow, QStringLiteral("frm_AcceptDecision"), QStringLiteral("Decision"));
    });
    // The accept/reject window brings the About window with it.
    run([&] {
        make(&Maker::makeAboutWindow, QStringLiteral("frmAbout"), QStringLiteral("About ") + kProgramTitle);
    });
    run([&] { make(nullptr, QStringLiteral("frmRoughAnalysis"), QStringLiteral("Roughness Analysis")); });
    run([&] { make(&Maker::makeOptionsWindow, QStringLiteral("frmOptions"), QStringLiteral("Settings")); });
    run([&] {
        make(&Maker::makeChangePasswordWindow, QStringLiteral("frm_changepassword"),
             QStringLiteral("Change Password"));
    });
    run([&] {
        make(&Maker::makeEnterPasswordWindow, QStringLiteral("frm_EnterPassword"),
             QStringLiteral("Password required to access Admin Settings"));
    });
    // splash() creates the splash window only when none exists yet.
    run([&] { splash(); });
}

} // namespace talvo
