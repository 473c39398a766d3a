// The test-mode boxes and their warnings, the device-dependent enabling, list
// editing and the controls the tester link writes.

#include "settings_fixture.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>

using namespace talvo;
using namespace talvo::test;

namespace {

// Exact warning text for the multi-test box. expectWarning compares it whole, so any change to the
// window's wording or its \r\n breaks must be made here as well.
const QString kMultiTestText = QStringLiteral(
    "This function is designed for use with AUTOMATED MEDIA MODELS ONLY.  \r\n\r\n"
    "Use on other models is likely to cause damage.\r\n\r\nIf in doubt DO NOT USE !\r\n\r\n"
    "Do you still want to enable Multi Tests?");
// Exact warning text for the wear-test box, compared whole in the same way as kMultiTestText.
const QString kWearText = QStringLiteral(
    "This function is designed for use with WEAR TEST ENABLED MODELS ONLY.  \r\n\r\n"
    "Use on other models may cause damage.\r\n\r\nIf in doubt DO NOT USE !\r\n\r\n"
    "Do you still want to enter Wear Test mode?");

// Checks one recorded prompt against the form both mode warnings share: the full text, the title
// "WARNING", Yes/No buttons and no icon.
void expectWarning(const PromptRequest& r, const QString& text)
{
    EXPECT_EQ(r.text, text);
    EXPECT_EQ(r.title, QStringLiteral("WARNING"));
    EXPECT_EQ(r.buttons, PromptButtons::YesNo);
    EXPECT_EQ(r.icon, PromptIcon::None);
}

// Covers the multi-test box end to end: the warning and its Yes, the count the host gets,
// committing and rejecting typed counts, unticking, and a No that undoes the tick.
TEST_F(SettingsWindowTest, MultiTestAsksFirstAndNoLeavesItOff)
{
    QCheckBox* multi = check("chk_enable_multitest");
    // The answer is scripted before the tick because the warning comes up during setChecked
    // itself. The size check straight afterwards sees exactly one prompt.
    prompter.expect(PromptAnswer::Yes);
    multi->setChecked(true);
    ASSERT_EQ(prompter.shown().size(), 1);
    expectWarning(prompter.box(0), kMultiTestText);
    EXPECT_TRUE(multi->isChecked());
    // Right after the Yes, before anything is typed, the host's remaining count is expected to be
    // 10.
    EXPECT_EQ(host.multiTestRemaining, 10);
    for (const char* name : {"tb_cycles_multitest", "lbl_cycles_multitest", "lbl_automediamodelonly"})
        EXPECT_TRUE(w(name)->isEnabled()) << name;
    box("tb_cycles_multitest")->setText(QStringLiteral("25"));
    // leave() moves focus off the box, and the count is read only after that. 25 typed and left is
    // 25 on the host.
    leave(box("tb_cycles_multitest"));
    EXPECT_EQ(host.multiTestRemaining, 25);
    // -2 is outside the 1 to 32767 range the message names. An Ok prompt with that text is
    // scripted, and the host keeps the last good value, 25.
    prompter.expect(PromptAnswer::Ok, QStringLiteral("tests per run takes a whole number from 1 to 32767"));
    box("tb_cycles_multitest")->setText(QStringLiteral("-2"));
    leave(box("tb_cycles_multitest"));
    EXPECT_EQ(host.multiTestRemaining, 25);

    // Unticking brings no prompt. It resets the host count to 1 and disables the count box.
    multi->setChecked(false);
    EXPECT_EQ(host.multiTestRemaining, 1);
    EXPECT_FALSE(box("tb_cycles_multitest")->isEnabled());

    // With No, setChecked(true) ends with the box unticked and the model flag false. The count
    // stays at 1 and its box stays disabled, so nothing of the Yes path runs.
    prompter.expect(PromptAnswer::No, QStringLiteral("Do you still want to enable Multi Tests?"));
    multi->setChecked(true);
    EXPECT_FALSE(multi->isChecked());
    EXPECT_FALSE(model.enableMultitest);
    EXPECT_EQ(host.multiTestRemaining, 1);
    EXPECT_FALSE(box("tb_cycles_multitest")->isEnabled());
    // unexpected() lists what the prompter reports against clean(). It is joined into the failure
    // message so a stray prompt can be read off the test output.
    EXPECT_TRUE(prompter.clean()) << prompter.unexpected().join('\n').toStdString();
}

// A No to the wear warning must not disturb a mode ticked before. Multi-test is ticked first with
// Yes, and after the wear No it is still ticked.
TEST_F(SettingsWindowTest, WearModeAsksFirstAndNoLeavesTheOtherModesAlone)
{
    prompter.expect(PromptAnswer::Yes, QStringLiteral("enable Multi Tests"));
    check("chk_enable_multitest")->setChecked(true);
    prompter.expect(PromptAnswer::Yes);
    check("chk_weartest_mode")->setChecked(true);
    // lastBox is used because the multi-test warning was shown first, so the wear warning is the
    // second prompt.
    expectWarning(prompter.lastBox(), kWearText);
    EXPECT_TRUE(model.wearTestMode);
    check("chk_weartest_mode")->setChecked(false);
    EXPECT_FALSE(model.wearTestMode);

    prompter.expect(PromptAnswer::No, QStringLiteral("Wear Test mode"));
    check("chk_weartest_mode")->setChecked(true);
    EXPECT_FALSE(check("chk_weartest_mode")->isChecked());
    EXPECT_FALSE(model.wearTestMode);
    EXPECT_TRUE(check("chk_enable_multitest")->isChecked());
    EXPECT_TRUE(prompter.clean()) << prompter.unexpected().join('\n').toStdString();
}

// Grip and roughness undo each other in both directions. With a serial link each tick logs "send
// H" first, then the task text for its mode, then the tab tasks, in that order.
TEST_F(SettingsWindowTest, GripAndRoughnessExcludeEachOther)
{
    link.serial = true;
    check("chk_roughnesstester")->setChecked(true);
    // The logs are compared as whole QStringLists, so an extra, missing or reordered call fails
    // the test.
    EXPECT_EQ(log, (QStringList{"send H", "setRoughnessTaskText", "tabSpecificTasks"}));
    EXPECT_FALSE(check("chk_griptester")->isChecked());
    EXPECT_FALSE(box("tb_griptestduration")->isEnabled());
    EXPECT_FALSE(box("tb_samplefreq")->isEnabled());

    log.clear();
    check("chk_griptester")->setChecked(true);
    EXPECT_FALSE(check("chk_roughnesstester")->isChecked());
    EXPECT_FALSE(model.roughnessTester);
    EXPECT_TRUE(model.gripTester);
    EXPECT_EQ(log, (QStringList{"send H", "setSharpnessTaskText", "tabSpecificTasks"}));
    // Ticking grip enables its duration and sample-rate boxes with their labels. Ticking roughness
    // again disables them.
    for (const char* name : {"tb_griptestduration", "lbl_griptestduration", "tb_samplefreq", "lbl_samplefreq"})
        EXPECT_TRUE(w(name)->isEnabled()) << name;

    log.clear();
    check("chk_roughnesstester")->setChecked(true);
    EXPECT_FALSE(check("chk_griptester")->isChecked());
    EXPECT_FALSE(model.gripTester);
    EXPECT_FALSE(box("tb_griptestduration")->isEnabled());
    EXPECT_TRUE(prompter.clean());
}

// setGripTester(true) on the model always ticks the box. What else runs depends on the model and
// the link. GRV-62 gets only the tab tasks. A serial EDG520e gets "send H" plus the sharpness
// text. A non-serial EDG520e gets the text without the send. During start-up nothing is logged at
// all.
TEST_F(SettingsWindowTest, GripBoxOnTheBoardAndDuringStartUp)
{
    struct GripCase {
        const char* what;
        const char* model;
        bool serial;
        bool startup;
        QStringList log;
    } cases[] = {
        {"board model GRV-62", "GRV-62", false, false, {"tabSpecificTasks"}},
        {"serial model", "EDG520e", true, false, {"send H", "setSharpnessTaskText", "tabSpecificTasks"}},
        {"board link", "EDG520e", false, false, {"setSharpnessTaskText", "tabSpecificTasks"}},
        {"start-up", "GRV-62", true, true, {}},
    };
    for (const GripCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts unticked so the model call is a real change. The next test shows that a
        // repeat with the same value runs nothing.
        check("chk_griptester")->setChecked(false);
        model.curDeviceModel = QLatin1String(c.model);
        link.serial = c.serial;
        host.startup = c.startup;
        log.clear();
        model.setGripTester(true);
        EXPECT_TRUE(check("chk_griptester")->isChecked());
        EXPECT_TRUE(model.gripTester);
        EXPECT_EQ(log, c.log);
    }
}

// A grip change made through the model runs the box handling only when the tick actually changes,
// and the duration box always follows the tick.
TEST_F(SettingsWindowTest, GripModeSetElsewhereRunsTheBoxHandlingOnlyWhenTheBoxChanges)
{
    model.curDeviceModel = QStringLiteral("EDG520e");
    link.serial = false;
    // Roughness is ticked first so the first step can show the grip tick clearing it.
    check("chk_roughnesstester")->setChecked(true);
    struct Step {
        const char* what;
        bool ticked;
        QStringList log;
        bool roughness;   // chk_roughnesstester afterwards
    } steps[] = {
        {"ticked: roughness mode off, sharpness task", true, {"setSharpnessTaskText", "tabSpecificTasks"}, false},
        {"ticked again: nothing runs", true, {}, false},
        {"unticked", false, {}, false},
        {"unticked again", false, {}, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        log.clear();
        model.setGripTester(s.ticked);
        EXPECT_EQ(check("chk_griptester")->isChecked(), s.ticked);
        EXPECT_EQ(model.gripTester, s.ticked);
        EXPECT_EQ(check("chk_roughnesstester")->isChecked(), s.roughness);
        EXPECT_EQ(box("tb_griptestduration")->isEnabled(), s.ticked);
        EXPECT_EQ(log, s.log);
    }
    EXPECT_TRUE(prompter.clean());
}

// Typing the full name "Temvix" into the device box ticks grip and sets the model's default
// device. The stored DeviceModel stays EDG520e. Typing "Temvi" afterwards leaves grip ticked.
TEST_F(SettingsWindowTest, TemvixTypedTicksTheGripBoxButSavesNothing)
{
    combo("Cbx_defaultdevice")->setEditText(QStringLiteral("Temvix"));
    EXPECT_TRUE(check("chk_griptester")->isChecked());
    EXPECT_TRUE(model.gripTester);
    EXPECT_EQ(model.defaultDevice, QStringLiteral("Temvix"));
    EXPECT_EQ(stored(QStringLiteral("DeviceModel")).toString(), QStringLiteral("EDG520e"));
    combo("Cbx_defaultdevice")->setEditText(QStringLiteral("Temvi"));
    EXPECT_TRUE(check("chk_griptester")->isChecked());
}

// One expected row per device name: the enabled state of each mode box, the board-number group,
// the comm-port group, and the host's new-test menu flag.
struct EnablingRow {
    const char* model;
    bool acceptReject, roughness, multiTest, grip, wear, board, port, newTestMenu;
};

TEST_F(SettingsWindowTest, EnablingFollowsTheModelAndTouchesNothingElse)
{
    // The last two rows, an empty name and lower-case "grv-62", give the same results as EDG410e
    // and TNX-275. So matching is case-sensitive, and an unlisted name gets that set.
    const EnablingRow rows[] = {
        {"Temvix", false, false, false, true, false, false, true, true},
        {"EDG-MRX520", true, false, false, false, true, false, true, false},
        {"GRV-62", true, false, false, true, false, true, false, true},
        {"RGS-85", true, true, false, false, false, false, true, true},
        {"EDG410e", true, true, true, false, true, false, true, true},
        {"TNX-275", true, true, true, false, true, false, true, true},
        {"EDG410", true, true, true, false, true, false, true, true},
        {"", true, true, true, false, true, false, true, true},
        {"grv-62", true, true, true, false, true, false, true, true},
    };
    for (const EnablingRow& r : rows) {
        SCOPED_TRACE(r.model);
        model.defaultDevice = QLatin1String(r.model);
        log.clear();
        // The enabling pass is called directly for each row. It must log nothing and tick no box;
        // only enabled states may change.
        window->setTestSettingsEnablingForDevice();
        EXPECT_EQ(check("chk_AcceptRejectMode")->isEnabled(), r.acceptReject);
        EXPECT_EQ(check("chk_roughnesstester")->isEnabled(), r.roughness);
        EXPECT_EQ(check("chk_enable_multitest")->isEnabled(), r.multiTest);
        EXPECT_EQ(check("chk_griptester")->isEnabled(), r.grip);
        EXPECT_EQ(check("chk_weartest_mode")->isEnabled(), r.wear);
        for (const char* name : {"lbl_boardnum", "lbl_pcmciamodels", "tb_boardnum"})
            EXPECT_EQ(w(name)->isEnabled(), r.board) << name;
        for (const char* name : {"lbl_commportnum", "tb_commportnum", "cb_findCommPort"})
            EXPECT_EQ(w(name)->isEnabled(), r.port) << name;
        EXPECT_EQ(host.newTestMenu, r.newTestMenu);
        // Only the enabled state changes.
        EXPECT_TRUE(log.isEmpty()) << log.join(',').toStdString();
        for (const char* name : {"chk_AcceptRejectMode", "chk_roughnesstester", "chk_enable_multitest",
                                 "chk_griptester", "chk_weartest_mode"})
            EXPECT_FALSE(check(name)->isChecked()) << name;
    }
    EXPECT_TRUE(prompter.clean());
}

// A ticked mode box stays enabled under a model that would disable it, and is disabled once it is
// unticked.
TEST_F(SettingsWindowTest, TickedModeStaysEnabledUntilUnticked)
{
    // TNX-275 is the starting model for every case. For grip it is not an enabling model (see the
    // table above), yet setChecked still ticks the box and the pass that follows leaves it enabled
    // while ticked.
    const struct {
        const char* box;
        const char* disallowingModel;
    } cases[] = {{"chk_AcceptRejectMode", "Temvix"}, {"chk_roughnesstester", "Temvix"},
                 {"chk_griptester", "EDG520e"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        model.defaultDevice = QStringLiteral("TNX-275");
        window->setTestSettingsEnablingForDevice();
        check(c.box)->setChecked(true);
        model.defaultDevice = QLatin1String(c.disallowingModel);
        window->setTestSettingsEnablingForDevice();
        EXPECT_TRUE(check(c.box)->isChecked());
        EXPECT_TRUE(check(c.box)->isEnabled());
        check(c.box)->setChecked(false);
        EXPECT_FALSE(check(c.box)->isEnabled());
    }
    // A box with a warning: wear, answered Yes, under a model without wear tests.
    prompter.expect(PromptAnswer::Yes, QStringLiteral("Wear Test mode"));
    // By the table's rules EDG520e, being unlisted, enables wear and GRV-62 disables it. The Yes
    // is scripted because ticking wear always warns.
    model.defaultDevice = QStringLiteral("EDG520e");
    window->setTestSettingsEnablingForDevice();
    check("chk_weartest_mode")->setChecked(true);
    model.defaultDevice = QStringLiteral("GRV-62");
    window->setTestSettingsEnablingForDevice();
    EXPECT_TRUE(check("chk_weartest_mode")->isEnabled());
    EXPECT_TRUE(model.wearTestMode);
    check("chk_weartest_mode")->setChecked(false);
    EXPECT_FALSE(check("chk_weartest_mode")->isEnabled());
    EXPECT_FALSE(model.wearTestMode);
    // And multi-test under a model without it.
    prompter.expect(PromptAnswer::Yes, QStringLiteral("enable Multi Tests"));
    // EDG520e enables multi-test and RGS-85 does not, so the ticked box is kept enabled only by
    // its tick.
    model.defaultDevice = QStringLiteral("EDG520e");
    window->setTestSettingsEnablingForDevice();
    check("chk_enable_multitest")->setChecked(true);
    model.defaultDevice = QStringLiteral("RGS-85");
    window->setTestSettingsEnablingForDevice();
    EXPECT_TRUE(check("chk_enable_multitest")->isEnabled());
    check("chk_enable_multitest")->setChecked(false);
    EXPECT_FALSE(check("chk_enable_multitest")->isEnabled());
    EXPECT_TRUE(prompter.clean()) << prompter.unexpected().join('\n').toStdString();
}

// Applying EDG-MRX520 turns the host's new-test menu off, and applying another model turns it back
// on. Typing alone is not checked; apply() is, after unlock().
TEST_F(SettingsWindowTest, MrxModelDisablesTheSharpnessMenuUntilAnotherIsApplied)
{
    unlock();
    combo("Cbx_defaultdevice")->setEditText(QStringLiteral("EDG-MRX520"));
    ASSERT_TRUE(window->apply());
    EXPECT_FALSE(host.newTestMenu);
    combo("Cbx_defaultdevice")->setEditText(QStringLiteral("EDG520e"));
    ASSERT_TRUE(window->apply());
    EXPECT_TRUE(host.newTestMenu);
}

// Every enable/disable call is passed on to the host, repeats included, as the four log entries
// show. host.listEdit holds only the last value. Ticking chk_EnableEditLists and applying turns
// editing on.
TEST_F(SettingsWindowTest, ListEditingSwitchesTheLinks)
{
    window->enableListEdit();
    window->enableListEdit();
    EXPECT_EQ(host.listEdit, std::optional<bool>(true));
    window->disableListEdit();
    window->disableListEdit();
    EXPECT_EQ(host.listEdit, std::optional<bool>(false));
    EXPECT_EQ(log, (QStringList{"listEdit 1", "listEdit 1", "listEdit 0", "listEdit 0"}));
    check("chk_EnableEditLists")->setChecked(true);
    ASSERT_TRUE(window->apply());
    EXPECT_EQ(host.listEdit, std::optional<bool>(true));

    // 22 links: indexes 0 to 10 are the add labels (person, one more, then custom01 to custom09 at
    // 2 to 10), and 11 to 21 are the matching delete labels.
    const QStringList names = listEditLinkNames();
    ASSERT_EQ(names.size(), 22);
    EXPECT_EQ(names.first(), QStringLiteral("lbl_add_person"));
    EXPECT_EQ(names[2], QStringLiteral("lbl_add_custom01"));
    EXPECT_EQ(names[10], QStringLiteral("lbl_add_custom09"));
    EXPECT_EQ(names[11], QStringLiteral("lbl_person_delVal"));
    EXPECT_EQ(names.last(), QStringLiteral("lbl_9_delVal"));
}

// While locked, F9 in the model box and a right press on its label load nothing, and a left click
// opens the password window. Once unlocked, F9 loads with true and the label menu's load entry
// loads with false.
TEST_F(SettingsWindowTest, SettingsLoadFromTheModelBoxAndItsLabel)
{
    QComboBox* models = combo("Cbx_defaultdevice");
    QLabel* label = w<QLabel>("lbl_defaultdevice");
    // Locked: neither F9 nor the label's menu; a press on the label asks for the password.
    QTest::keyClick(models->lineEdit(), Qt::Key_F9);
    QTest::mousePress(label, Qt::RightButton);
    EXPECT_TRUE(loader.loads.isEmpty());
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_TRUE(window->enterPasswordWindow()->isVisible());
    // The password window is hidden again so it does not stay open over the unlocked steps.
    window->enterPasswordWindow()->hide();

    unlock();
    QTest::keyClick(models->lineEdit(), Qt::Key_F9);
    EXPECT_EQ(loader.loads, QList<bool>{true});
    auto* menu = window->findChild<QMenu*>(QStringLiteral("popLoadDeviceSettings"));
    ASSERT_NE(menu, nullptr);
    QTest::mousePress(label, Qt::RightButton);
    EXPECT_TRUE(menu->isVisible());
    menu->findChild<QAction*>(QStringLiteral("pop_loadsettings"))->trigger();
    menu->hide();
    EXPECT_EQ(loader.loads, (QList<bool>{true, false}));
    // The menu's check-settings entry is expected to be hidden.
    EXPECT_FALSE(menu->findChild<QAction*>(QStringLiteral("pop_chksettings"))->isVisible());
}

// Covers the controls the tester link drives: the search caption, the port text (set without
// opening a port), the board number and the link controls.
TEST_F(SettingsWindowTest, ControlsTheTesterLinkWrites)
{
    window->setFindCommPortCaption(QStringLiteral("Stop Search"));
    EXPECT_EQ(w<QPushButton>("cb_findCommPort")->text(), QStringLiteral("Stop Search"));
    model.setCommPortText(QStringLiteral("12"));
    EXPECT_EQ(box("tb_commportnum")->text(), QStringLiteral("12"));
    EXPECT_EQ(model.commPortText, QStringLiteral("12"));
    EXPECT_TRUE(link.opened.isEmpty());

    // A board number is stored as BrdNumber and reconfigures the ports once. Empty text, as from a
    // cancelled prompt, keeps 3 and adds no second configurePorts.
    model.setBoardNumText(QStringLiteral("3"));
    EXPECT_EQ(stored(QStringLiteral("BrdNumber")).toInt(), 3);
    EXPECT_EQ(log, QStringList{"configurePorts"});
    model.setBoardNumText(QString());   // a cancelled board-number prompt
    EXPECT_EQ(model.boardNum, 3);
    EXPECT_EQ(log, QStringList{"configurePorts"});

    // Hiding the link controls hides the search button but only disables the port box and its
    // label. Showing them restores all three.
    window->showLinkControls(false);
    EXPECT_TRUE(w("cb_findCommPort")->isHidden());
    EXPECT_FALSE(w("tb_commportnum")->isEnabled());
    EXPECT_FALSE(w("lbl_commportnum")->isEnabled());
    window->showLinkControls(true);
    EXPECT_FALSE(w("cb_findCommPort")->isHidden());
    EXPECT_TRUE(w("tb_commportnum")->isEnabled());
    w<QPushButton>("cb_findCommPort")->click();
    EXPECT_TRUE(link.searching);
}

} // namespace
