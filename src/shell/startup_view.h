#pragma once
// What the start-up sequence asks of the main window's controls. The main
// window implements it; the sequence itself holds no widget.

#include <QDateTime>

#include <functional>

class QWidget;

namespace talvo {

// The makers of the secondary windows the start-up makes; nullptr: a plain
// window of that name is made.
class SecondaryWindowMaker {
public:
    virtual ~SecondaryWindowMaker() = default;
    virtual QWidget* makeOptionsWindow(QWidget* parent) = 0;         // frmOptions
    virtual QWidget* makeAboutWindow(QWidget* parent) = 0;           // frmAbout
    virtual QWidget* makeAcceptDecisionWindow(QWidget* parent) = 0;  // frm_AcceptDecision
    virtual QWidget* makeChangePasswordWindow(QWidget* parent) = 0;  // frm_changepassword
    virtual QWidget* makeEnterPasswordWindow(QWidget* parent) = 0;   // frm_EnterPassword
};

class StartupView {
public:
    virtual ~StartupView() = default;
    // Makes the secondary windows (hidden) with the maker, each through run,
    // which reports a failure and goes on with the next.
    using Statement = std::function<void()>;
    virtual void createSecondaryWindows(SecondaryWindowMaker& maker,
                                        const std::function<void(const Statement&)>& run) = 0;
    // Removes the minimize button.
    virtual void hideMinimizeButton() = 0;
    // The new-test screen's pick lists, field labels and their tooltips.
    virtual void bindPickLists() = 0;
    virtual void applyCustomLabels() = 0;
    virtual void setInfoFieldTooltips() = 0;
    // The export tab's date range.
    virtual void setExportRange(const QDateTime& start, const QDateTime& stop) = 0;
    // The acquisition timer's interval; the timer is left stopped.
    virtual void setAcquisitionInterval(int ms) = 0;
    // Default data of the new-test screen and the list filter.
    virtual void setNewTestDateTime(const QDateTime& when) = 0;
    virtual void clearListStartDate() = 0;
    virtual void showChartTab(int tab) = 0;
    virtual void setPreloadControlsVisible(bool visible) = 0;
    // The opening tester tab, shown without running its tab tasks; then the
    // tasks of the tab shown.
    virtual void showOpeningTab(int tab) = 0;
    virtual void tabSpecificTasks() = 0;
};

} // namespace talvo
