// The new-test page on its own: the tester's buttons on the panel's row after
// the run buttons, and the controls a serial tester or a board offers.

#include "testinfo_fixture.h"

#include "testinfo/new_test_page.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <functional>

using namespace talvo;

class NewTestPageTest : public QObject {
    Q_OBJECT
private slots:
    void init() { env_ = std::make_unique<PanelEnvironment>(); }
    void cleanup()
    {
        QVERIFY2(env_->prompter.clean(), qPrintable(env_->prompter.unexpected().join('\n')));
        env_.reset();
    }

    void testerButtonsFollowTheRunButtons();
    void linkControlsFollowTheTester();

private:
    std::unique_ptr<PanelEnvironment> env_;
};

void NewTestPageTest::testerButtonsFollowTheRunButtons()
{
    NewTestPage page(env_->services(), env_->host);
    QCOMPARE(page.panel()->objectName(), QStringLiteral("NewTestPanel"));
    QStringList row;
    QHBoxLayout* buttons = page.panel()->buttonRow();
    for (int i = 0; i < buttons->count(); ++i)
        if (QWidget* w = buttons->itemAt(i)->widget())
            row << w->objectName();
    QCOMPARE(row, (QStringList{"cb_newtest", "cb_Start", "cb_stop", "cb_retractknife", "cb_canceltest", "cb_savedata",
                               "cb_preload", "tb_preload", "cb_get_test_data", "cb_get_version"}));
    // The reading is named by its button and only shown; no test length is chosen yet.
    QVERIFY(page.preloadBox()->isReadOnly());
    QCOMPARE(page.preloadBox()->accessibleName(), page.preloadButton()->text());
    QCOMPARE(page.testLengthList()->currentIndex(), -1);
}

void NewTestPageTest::linkControlsFollowTheTester()
{
    using Show = std::function<void(NewTestPage&)>;
    const Show serial = [](NewTestPage& p) { p.showSerialControls(); };
    const Show board = [](NewTestPage& p) { p.showDaqControls(); };
    struct Case {
        const char* what;
        bool preloadBefore;   // the pre-load controls shown before
        std::vector<Show> steps;
        bool linkButtons;     // Get Test Data and Device Version shown
        bool preload;         // PreLoad and its reading shown
    } cases[] = {
        {"serial tester: no pre-load", true, {serial}, true, false},
        {"board: the pre-load stays shown", true, {board}, false, true},
        {"board: the pre-load stays hidden", false, {board}, false, false},
        {"board, then a serial tester", true, {board, serial}, true, false},
        {"serial tester, then a board", true, {serial, board}, false, false},
    };
    for (const Case& c : cases) {
        NewTestPage page(env_->services(), env_->host);
        page.setPreloadControlsVisible(c.preloadBefore);
        for (const Show& step : c.steps)
            step(page);
        QVERIFY2(page.getTestDataButton()->isHidden() == !c.linkButtons, c.what);
        QVERIFY2(page.versionButton()->isHidden() == !c.linkButtons, c.what);
        QVERIFY2(page.preloadButton()->isHidden() == !c.preload, c.what);
        QVERIFY2(page.preloadBox()->isHidden() == !c.preload, c.what);
    }
}

QTEST_MAIN(NewTestPageTest)
#include "new_test_page_qtest.moc"
