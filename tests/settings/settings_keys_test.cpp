// Every control with its key: what typing or choosing does to the stored
// setting, when it is saved, and what is refused.

#include "other_program_lock.h"
#include "settings_fixture.h"

#include <QTest>

#include <functional>

using namespace talvo;
using namespace talvo::test;
using talvo::testing::OtherProgramLock;

namespace {

// A text box of the window whose change saves its key at once.
struct TypedCase {
    // Object name of the line edit, looked up through the fixture's box().
    const char* box;
    QString typed;
    // Column of t_default_settings that stored() reads back after the box is left.
    const char* column;
    QVariant stored;   // invalid: the column keeps the value it had
};

// A number is taken when the operator has finished typing it, never halfway:
// typing 70000 passes through 7, 70 and 700, none of which may be kept.
TEST_F(SettingsWindowTest, NumberBoxesTakeWholeNumbersWhenLeftOrEntered)
{
    check("chk_griptester")->setChecked(true);   // opens the sample-rate box
    // The same script runs twice: once finishing the number by moving the focus away, once by
    // pressing Return.
    for (const bool byEnter : {false, true}) {
        SCOPED_TRACE(byEnter ? "Enter" : "leaving");
        QLineEdit* rate = box("tb_samplefreq");
        const QVariant before = stored(QStringLiteral("SampleRate"));
        // The host's interval and the prompter are reset each round, so the second round's checks
        // cannot be passed by what the first round left behind.
        host.interval.reset();
        prompter.clear();
        rate->clear();
        // keyClicks types one character at a time, so the box holds 7, 70, 700 and 7000 before
        // 70000; the three checks below show that none of these prefixes reached the store, the
        // host's interval or the model.
        QTest::keyClicks(rate, QStringLiteral("70000"));
        EXPECT_EQ(stored(QStringLiteral("SampleRate")), before);   // nothing while typing
        EXPECT_FALSE(host.interval.has_value());
        EXPECT_EQ(model.sampleFreq, before.toString());
        // The refusal is expected before the finishing key because it is shown while Return is
        // handled or the box is left; the prompter answers it with Ok.
        prompter.expect(PromptAnswer::Ok, QStringLiteral("Sampling Freq. (Hz) takes a whole number from 0 to 1000"));
        if (byEnter) QTest::keyClick(rate, Qt::Key_Return);
        else leave(rate);
        // clean() holds only when each expected prompt was shown and nothing more; on failure the
        // texts actually shown are printed.
        EXPECT_TRUE(prompter.clean()) << prompter.texts().join('\n').toStdString();
        EXPECT_EQ(stored(QStringLiteral("SampleRate")), before);
        // After the refusal the box shows the value in force again, not the refused 70000.
        EXPECT_EQ(rate->text(), before.toString());

        rate->clear();
        QTest::keyClicks(rate, QStringLiteral("250"));
        EXPECT_EQ(stored(QStringLiteral("SampleRate")), before);
        if (byEnter) QTest::keyClick(rate, Qt::Key_Return);
        else leave(rate);
        // 250 Hz is taken and gives an interval of 4, which is 1000 divided by the rate.
        EXPECT_EQ(stored(QStringLiteral("SampleRate")).toInt(), 250);
        EXPECT_EQ(host.interval, 4);
        // Row and model are set back to 50 and the window refreshed, so the second round starts
        // from the same value in force as the first.
        sql(QStringLiteral("UPDATE t_default_settings SET SampleRate = 50"));
        model.sampleFreq = QStringLiteral("50");
        window->refreshFromModel();
    }
}

// Apply and OK take a number still being typed (keyboard or assistive
// technology pressing them without moving the focus) or refuse it.
TEST_F(SettingsWindowTest, ApplyTakesOrRefusesANumberStillBeingTyped)
{
    // setText leaves the focus where it is, so the number is still being typed when apply() runs
    // and apply itself must take it.
    box("tb_griptestduration")->setText(QStringLiteral("35"));
    EXPECT_TRUE(window->apply());
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("TestDuration")).toDouble(), 35);

    // 99999 lies above the 32767 that the message names, so OK refuses it.
    box("tb_boardnum")->setText(QStringLiteral("99999"));
    prompter.expect(PromptAnswer::Ok, QStringLiteral("DAQ Board No. takes a whole number from 0 to 32767"));
    // OK is clicked rather than apply() called, so the check that the window stays visible covers
    // OK's own handling of a refusal.
    w<QPushButton>("cmdOK")->click();
    EXPECT_TRUE(prompter.clean()) << prompter.texts().join('\n').toStdString();
    EXPECT_TRUE(window->isVisible());
    // The box falls back to 1, the value in force, and the column is unchanged.
    EXPECT_EQ(box("tb_boardnum")->text(), QStringLiteral("1"));
    EXPECT_EQ(stored(QStringLiteral("BrdNumber")).toInt(), 1);
}

TEST_F(SettingsWindowTest, NumberBoxesSaveWhenLeftAndRefuseWhatIsNotTheirs)
{
    // Ten thousand digits, far outside the range of any of these boxes.
    const QString longText(10000, QLatin1Char('7'));
    const QString nonLatin = QString::fromUtf8("二十五");
    // An invalid stored value means the column must keep what it had. The cases show the rules: a
    // sample rate of 0 is taken but a duration of 0 is not, a board number of 2.5 is taken as 2,
    // and a gain of 1e39 is refused, being beyond the range of a float.
    const TypedCase cases[] = {
        {"tb_samplefreq", "200", "SampleRate", 200},
        {"tb_samplefreq", "0", "SampleRate", 0},
        {"tb_samplefreq", "", "SampleRate", {}},
        {"tb_samplefreq", "abc", "SampleRate", {}},
        {"tb_samplefreq", "-5", "SampleRate", {}},
        {"tb_samplefreq", "5000", "SampleRate", {}},
        {"tb_samplefreq", longText, "SampleRate", {}},
        {"tb_samplefreq", nonLatin, "SampleRate", {}},
        {"tb_griptestduration", "15", "TestDuration", 15},
        {"tb_griptestduration", "2.5", "TestDuration", 2.5},
        {"tb_griptestduration", "", "TestDuration", {}},
        {"tb_griptestduration", "0", "TestDuration", {}},
        {"tb_griptestduration", "-1", "TestDuration", {}},
        {"tb_griptestduration", "x1", "TestDuration", {}},
        {"tb_griptestduration", longText, "TestDuration", {}},
        {"tb_boardnum", "3", "BrdNumber", 3},
        {"tb_boardnum", "2.5", "BrdNumber", 2},
        {"tb_boardnum", "", "BrdNumber", {}},
        {"tb_boardnum", "-1", "BrdNumber", {}},
        {"tb_boardnum", "99999", "BrdNumber", {}},
        {"tb_boardnum", nonLatin, "BrdNumber", {}},
        {"tb_loadcell_gain", "1.25", "CalibrationMulti_m", 1.25},
        {"tb_loadcell_gain", "abc", "CalibrationMulti_m", {}},
        {"tb_loadcell_gain", "1e39", "CalibrationMulti_m", {}},
        {"tb_loadcelloffset", "-0.5", "CalibrationConst_C", -0.5},
        {"tb_loadcelloffset", "", "CalibrationConst_C", {}},
        {"tb_loadcelloffset", longText, "CalibrationConst_C", {}},
    };
    for (const TypedCase& c : cases) {
        // Only the first 12 characters of the typed text go into the trace, so the
        // ten-thousand-character cases stay readable.
        SCOPED_TRACE(std::string(c.box) + " <- " + c.typed.left(12).toStdString());
        const QVariant before = stored(QLatin1String(c.column));
        // The log is cleared for each case, so the configurePorts check sees only this case's
        // calls.
        log.clear();
        prompter.clear();
        box(c.box)->setText(c.typed);
        // setText alone saves nothing; only leaving the box does.
        EXPECT_EQ(stored(QLatin1String(c.column)), before);   // not while typing
        // Refused text is named with the box's caption; an emptied box just
        // gets the value in force back.
        const bool refused = !c.stored.isValid() && !c.typed.isEmpty() && c.typed != before.toString();
        // Refused means the text is not taken, is not empty and differs from the value in force.
        // Typing "" into tb_samplefreq restores the old rate without a message, while "abc" shows
        // one. The expected text is only a part of the message, " takes ", which every box's
        // refusal contains.
        if (refused) prompter.expect(PromptAnswer::Ok, QStringLiteral(" takes "));
        leave(box(c.box));
        const QVariant after = stored(QLatin1String(c.column));
        // Taken values are compared as doubles, so 2.5 becoming 2 for the board and 1.25 for the
        // gain are checked the same way whatever type the column has.
        if (c.stored.isValid())
            EXPECT_DOUBLE_EQ(after.toDouble(), c.stored.toDouble());
        else
            EXPECT_EQ(after, before);
        // The board number reconfigures the link only when it was taken.
        if (QLatin1String(c.box) == QLatin1String("tb_boardnum")) {
            EXPECT_EQ(log.contains(QStringLiteral("configurePorts")), c.stored.isValid());
        }
        // Whether the text was taken or refused, the box ends up holding text that typedNumber
        // parses, never the refused text.
        EXPECT_TRUE(typedNumber(box(c.box)->text()).has_value());
        EXPECT_TRUE(prompter.clean()) << prompter.unexpected().join('\n').toStdString();
        // A refusal is shown with the exclamation icon.
        if (refused) EXPECT_EQ(prompter.shown().first().icon, PromptIcon::Exclamation);
    }
}

TEST_F(SettingsWindowTest, TakenNumbersReachTheLinkAndTheModel)
{
    // Typing followed by leaving the box, the path that saves a number.
    const auto type = [this](const char* name, const QString& text) {
        box(name)->setText(text);
        leave(box(name));
    };
    type("tb_loadcell_gain", QStringLiteral("1.5"));
    type("tb_loadcelloffset", QStringLiteral("-0.25"));
    type("tb_boardnum", QStringLiteral("4"));
    type("tb_griptestduration", QStringLiteral("30"));
    // Gain and offset are held as floats in the model, hence the float comparison.
    EXPECT_FLOAT_EQ(model.loadCellGainValue, 1.5f);
    EXPECT_FLOAT_EQ(model.loadCellOffsetValue, -0.25f);
    EXPECT_EQ(model.boardNum, 4);
    // The duration is held in the model as text.
    EXPECT_EQ(model.gripTestDuration, QStringLiteral("30"));
    // The two refusals below are let through without expecting each one; their count is checked
    // instead.
    prompter.allowUnexpected();   // the refusals are told
    type("tb_boardnum", QStringLiteral("abc"));
    type("tb_griptestduration", QStringLiteral("-3"));
    EXPECT_EQ(prompter.shown().size(), 2);
    // A refused board number leaves both the number and its text at the last taken value, 4.
    EXPECT_EQ(model.boardNum, 4);
    EXPECT_EQ(model.boardNumText, QStringLiteral("4"));
    EXPECT_EQ(model.gripTestDuration, QStringLiteral("30"));
}

TEST_F(SettingsWindowTest, SampleRateSetsTheAcquisitionInterval)
{
    // The interval is 1000 divided by the rate, truncated: 3 gives 333, 400 gives 2, 20 gives 50.
    // A rate of 0 is stored but sets no interval, and "abc" is refused.
    const struct {
        const char* typed;
        std::optional<int> interval;
        int rateHz;
    } cases[] = {{"3", 333, 3}, {"400", 2, 400}, {"20", 50, 20}, {"0", std::nullopt, 0}, {"abc", std::nullopt, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Reset so that a case which sets no interval reads back as nullopt.
        host.interval.reset();
        prompter.allowUnexpected();   // "abc" is refused with a message
        box("tb_samplefreq")->setText(QString::fromLatin1(c.typed));
        leave(box("tb_samplefreq"));
        EXPECT_EQ(host.interval, c.interval);
        // The cases run in order, so "abc" follows "0", and the link's rate stays at 0.
        EXPECT_EQ(link.cfg.sampleRateHz, c.rateHz);   // "abc" keeps the 0 before it
    }
}

// The port number is taken when the box is left.
TEST_F(SettingsWindowTest, PortBoxIsTriedStoredAndConfiguredOnLeaving)
{
    // For each typed text: the column value expected after leaving, whether an open of the port
    // was tried, and the text the box shows afterwards.
    struct PortCase {
        const char* typed;
        int stored;
        bool tried;
        const char* boxAfter;
    } cases[] = {
        {"7", 7, true, "7"},  {"", 7, false, "7"},     {"abc", 7, false, "7"}, {"0", 7, false, "7"},
        {"41", 7, false, "7"}, {"-3", 7, false, "7"},  {"12", 12, true, "12"},
    };
    // Ports from 1 to 40 are taken: 7 is tried and stored, and so later is 12. 0, 41, -3 and "abc"
    // are refused, while an emptied box just shows 7 again without a message.
    for (const PortCase& c : cases) {
        SCOPED_TRACE(c.typed);
        prompter.clear();
        // The refused texts are those outside 1 to 40 or not a number; the empty text is not among
        // them.
        const bool refused = QByteArrayList{"abc", "0", "41", "-3"}.contains(QByteArray(c.typed));
        // A tried port does not open here, so the no-device question comes up and is answered No,
        // which starts no search.
        if (c.tried) prompter.expect(PromptAnswer::No, QStringLiteral("No device has been detected on the assigned CommPort."));
        if (refused) prompter.expect(PromptAnswer::Ok, QStringLiteral("Comm Port (for USB) takes a whole number from 1 to 40"));
        // Cleared so that each case shows only its own open attempt and calls.
        link.opened.clear();
        log.clear();
        const int before = stored(QStringLiteral("COMPortNum")).toInt();
        box("tb_commportnum")->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(stored(QStringLiteral("COMPortNum")).toInt(), before);   // not before leaving
        leave(box("tb_commportnum"));
        EXPECT_EQ(stored(QStringLiteral("COMPortNum")).toInt(), c.stored);
        EXPECT_EQ(!link.opened.isEmpty(), c.tried);
        EXPECT_EQ(box("tb_commportnum")->text(), QLatin1String(c.boxAfter));
        // configurePorts is logged for every case that is not refused, the emptied box included.
        EXPECT_EQ(log.contains(QStringLiteral("configurePorts")), !refused);
        EXPECT_TRUE(prompter.clean()) << prompter.unexpected().join('\n').toStdString();
    }
    // The last case leaves 12 in the model.
    EXPECT_EQ(model.commPortNum, 12);
}

TEST_F(SettingsWindowTest, PortThatDoesNotOpenOffersTheSearch)
{
    const PromptRequest* question = nullptr;
    // Answering Yes asks for the device search.
    prompter.expect(PromptAnswer::Yes, QStringLiteral("Do you want to search for a device?"));
    box("tb_commportnum")->setText(QStringLiteral("9"));
    leave(box("tb_commportnum"));
    ASSERT_EQ(prompter.shown().size(), 1);
    // The prompter keeps the requests it showed; the first one is the question asked on leaving
    // the box.
    question = &prompter.shown()[0];
    // The full text is two sentences joined by two CR LF pairs.
    EXPECT_EQ(question->text, QStringLiteral("No device has been detected on the assigned CommPort.\r\n\r\n"
                                             "Do you want to search for a device?"));
    EXPECT_EQ(question->buttons, PromptButtons::YesNo);
    EXPECT_EQ(question->icon, PromptIcon::None);
    // The failed open is followed by the search and then by the port configuration.
    EXPECT_EQ(log, (QStringList{"openCommPort 9", "findCommPort", "configurePorts"}));
    EXPECT_EQ(stored(QStringLiteral("COMPortNum")).toInt(), 9);

    // A port that opens asks nothing; the search the Yes started gives way
    // to the port the operator typed.
    link.openResult = true;
    log.clear();
    box("tb_commportnum")->setText(QStringLiteral("10"));
    leave(box("tb_commportnum"));
    // The search still running from the Yes is logged first, then port 10 is opened and
    // configured. Afterwards searching is false: the typed port has ended the search.
    EXPECT_EQ(log, (QStringList{"findCommPort", "openCommPort 10", "configurePorts"}));
    EXPECT_FALSE(link.searching);
    EXPECT_TRUE(prompter.clean());
}

// A port typed while a search runs is the port stored, whatever port the
// search was trying while the question was open.
TEST_F(SettingsWindowTest, PortTypedDuringASearchIsThePortStored)
{
    // Answering No must keep the typed port just as answering Yes does.
    for (const PromptAnswer answer : {PromptAnswer::No, PromptAnswer::Yes}) {
        SCOPED_TRACE(answer == PromptAnswer::No ? "No" : "Yes");
        // Searching is set directly, so no question leads up to it.
        link.searching = true;   // started silently, e.g. by choosing a model
        prompter.clear();
        prompter.expect(answer, QStringLiteral("Do you want to search for a device?"));
        // The search's timer ticks while the question is open, trying port 8.
        prompter.onShow = [this] {
            // onShow runs while the question is open and stands for a tick of the search writing
            // port 8 into the model.
            if (link.searching) model.commPortNum = 8;
        };
        box("tb_commportnum")->setText(QStringLiteral("5"));
        leave(box("tb_commportnum"));
        // Cleared so that later prompts leave the model's port alone.
        prompter.onShow = nullptr;
        EXPECT_TRUE(prompter.clean());
        EXPECT_EQ(box("tb_commportnum")->text(), QStringLiteral("5"));
        EXPECT_EQ(stored(QStringLiteral("COMPortNum")).toInt(), 5);
        // The model ends on 5 even though the tick wrote 8 while the question was open.
        EXPECT_EQ(model.commPortNum, 5);
        // Only Yes leaves a search running, one the Yes started for itself.
        EXPECT_EQ(link.searching, answer == PromptAnswer::Yes);   // Yes: a search of its own
        // The round ends with a port that opens, which asks nothing. openResult goes back to false
        // so the next round's port 5 fails to open and asks again.
        box("tb_commportnum")->setText(QStringLiteral("6"));
        link.openResult = true;
        leave(box("tb_commportnum"));
        link.openResult = false;
    }
}

TEST_F(SettingsWindowTest, BoxesAndCombosWithTheirOwnKeys)
{
    // act makes the change; stored is the column's expected value, compared as text.
    struct ChoiceCase {
        const char* what;
        std::function<void()> act;
        const char* column;
        QVariant stored;
    };
    // The cases share one window and run in order. Each saves at once except the default chart,
    // which is saved when the combo is left. Check boxes store 1 or 0, legend and language store
    // the chosen text, and the default chart stores its index.
    const ChoiceCase cases[] = {
        {"score type typed", [&] { combo("cbx_ScoreType")->setEditText(QStringLiteral("Peak")); }, "ScoreType", QStringLiteral("Peak")},
        {"legend chosen", [&] { combo("cbx_customlegend")->setCurrentIndex(1); }, "CustomLegendLabel", QStringLiteral("Person")},
        {"zero on the left", [&] { check("chk_ChartZeroLeft")->setChecked(true); }, "GraphZeroLeft", 1},
        {"accept/reject on", [&] { check("chk_AcceptRejectMode")->setChecked(true); }, "AcceptRejectMode", 1},
        {"auto upload off", [&] { check("chk_auto_upload_data")->setChecked(false); }, "AutoUploadData", 0},
        {"auto save on", [&] { check("chk_AutoSave")->setChecked(true); }, "AutoSave", 1},
        {"default chart left", [&] {
             combo("cbx_defaultchart")->setCurrentIndex(1);
             // Leaving the combo is what saves the default chart.
             leave(combo("cbx_defaultchart"));
         }, "DefaultChart", 1},
        {"language chosen", [&] { combo("cbx_language")->setCurrentIndex(1); }, "Lang", QStringLiteral("FR-French")},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        // Compared as strings, so 1 and "1" are equal whatever the column's type.
        EXPECT_EQ(stored(QLatin1String(c.column)).toString(), c.stored.toString());
    }
    EXPECT_EQ(model.curScoreType, QStringLiteral("Peak"));
    EXPECT_TRUE(model.acceptRejectMode);
    // Index 1 shows tab 1 and puts "Clean Data" in the model.
    EXPECT_EQ(host.defaultChartTab, 1);
    EXPECT_EQ(model.defaultChart, QStringLiteral("Clean Data"));
    EXPECT_TRUE(log.contains(QStringLiteral("showDefaultChartTab")));
    // From applyLanguage on, the log holds exactly applyLanguage and then updateTestListHeaders.
    EXPECT_EQ(log.mid(log.indexOf(QStringLiteral("applyLanguage"))),
              (QStringList{"applyLanguage", "updateTestListHeaders"}));
    // Keys saved only by Apply are untouched by these.
    EXPECT_EQ(stored(QStringLiteral("DisplayUnits")).toString(), QStringLiteral("Metric"));
    // The stored default chart reads back as the chart chosen.
    EXPECT_EQ(store->store.settings().getDefaultSetting(QStringLiteral("chart")), QStringLiteral("1"));
    EXPECT_TRUE(prompter.clean()) << prompter.unexpected().join('\n').toStdString();
}

TEST_F(SettingsWindowTest, DefaultChartLeftWithoutAChoiceKeepsTheTab)
{
    // Index -1 means no item is chosen.
    combo("cbx_defaultchart")->setCurrentIndex(-1);
    // The tab is set to 2 first, so a tab that stays unchanged can be seen.
    host.defaultChartTab = 2;
    leave(combo("cbx_defaultchart"));
    EXPECT_EQ(host.defaultChartTab, 2);
    // No tab is set, but the tab in force is still shown.
    EXPECT_FALSE(log.filter(QStringLiteral("setDefaultChartTab")).size());
    EXPECT_TRUE(log.contains(QStringLiteral("showDefaultChartTab")));
}

TEST_F(SettingsWindowTest, ApplySavesEveryApplyKey)
{
    // Unlocked first: while locked the dashboard boxes show placeholders that apply does not store
    // (see the next test).
    unlock();
    combo("cbx_DisplayUnits")->setCurrentIndex(1);
    // Scores are stored as hundredths: 8.456 rounds to 846, 9 gives 900 and " 9.5 " is trimmed to
    // 950.
    box("tb_SharpScore")->setText(QStringLiteral("8.456"));
    box("tb_VerySharpScore")->setText(QStringLiteral("9"));
    box("tb_ExtremelySharpScore")->setText(QStringLiteral(" 9.5 "));
    box("tb_AcceptabilityLimit")->setText(QStringLiteral("3.5"));
    // Non-Latin text, apostrophes, ampersands, quotes and semicolons are all expected back exactly
    // as typed.
    box("tb_Company")->setText(QString::fromUtf8("O'Brien & Söhne 株式会社"));
    box("tb_Site")->setText(QStringLiteral("Site \"7\"; DROP TABLE t_KnifeTests;--"));
    box("tb_DashboardUsername")->setText(QStringLiteral("plant7"));
    box("tb_DashboardPassword")->setText(QStringLiteral("pa'ss"));
    check("chk_show_minmax_score")->setChecked(true);
    check("chk_AskBeforeUploading")->setChecked(true);
    check("chk_EnableEditLists")->setChecked(false);
    combo("Cbx_defaultdevice")->setEditText(QStringLiteral("TNX-275"));
    // Cleared so the log check below lists only what apply() did.
    log.clear();

    ASSERT_TRUE(window->apply());

    // TestDuration and SampleRate were not touched and are expected at 10 and 50, the values in
    // force.
    const std::pair<const char*, QVariant> expected[] = {
        {"DisplayUnits", QStringLiteral("English/Imperial")},
        {"SharpScore", 846},
        {"VerySharpScore", 900},
        {"ExtremelySharpScore", 950},
        {"AcceptLimitHigh", 3.5},
        {"CompanyName", QString::fromUtf8("O'Brien & Söhne 株式会社")},
        {"SiteName", QStringLiteral("Site \"7\"; DROP TABLE t_KnifeTests;--")},
        {"DashboardUsername", QStringLiteral("plant7")},
        {"DashboardPassword", QStringLiteral("pa'ss")},
        {"ShowMinMaxScore", 1},
        {"AskBeforeUploading", 1},
        {"EnableEditLists", 0},
        {"TestDuration", 10},
        {"SampleRate", 50},
        {"DeviceModel", QStringLiteral("TNX-275")},
    };
    for (const auto& [column, value] : expected) {
        SCOPED_TRACE(column);
        EXPECT_EQ(stored(QLatin1String(column)).toString(), value.toString());
    }
    // After apply the score boxes are rewritten with two decimals: 8.46 and 9.50.
    EXPECT_EQ(box("tb_SharpScore")->text(), QStringLiteral("8.46"));
    EXPECT_EQ(box("tb_ExtremelySharpScore")->text(), QStringLiteral("9.50"));
    EXPECT_FLOAT_EQ(model.sharpThreshold, 8.46f);
    EXPECT_EQ(host.listEdit, std::optional<bool>(false));
    // Exactly these three calls, in this order.
    EXPECT_EQ(log, (QStringList{"configureForDeviceModel", "listEdit 0", "updateTestModeLabel"}));
    // Configured (with the board questions it may ask) once, after the settings were committed.
    EXPECT_EQ(link.configuredInTransaction, std::optional<bool>(false));
    // The store's own host is never asked to configure the ports.
    EXPECT_EQ(store->host.configurePortsCalls, 0);
    EXPECT_TRUE(prompter.clean()) << prompter.unexpected().join('\n').toStdString();
}

TEST_F(SettingsWindowTest, ApplyWhileLockedNeverStoresThePlaceholders)
{
    // The fixture starts locked.
    ASSERT_FALSE(model.adminUnlocked);
    EXPECT_EQ(box("tb_DashboardUsername")->text(), QStringLiteral("username"));
    EXPECT_EQ(box("tb_DashboardPassword")->text(), QStringLiteral("********"));
    ASSERT_TRUE(window->apply());
    // The stored dashboard values stay as they were, and the model's username stays empty while
    // locked.
    EXPECT_EQ(stored(QStringLiteral("DashboardUsername")).toString(), QStringLiteral("realuser"));
    EXPECT_EQ(stored(QStringLiteral("DashboardPassword")).toString(), QStringLiteral("s3cret!"));
    EXPECT_EQ(model.dashboardUsername, QString());
}

TEST_F(SettingsWindowTest, EmptyAcceptabilityLimitStoresTheSharpScore)
{
    // With the limit box empty, apply stores the sharp score, 7.25, as the limit.
    box("tb_AcceptabilityLimit")->clear();
    box("tb_SharpScore")->setText(QStringLiteral("7.25"));
    ASSERT_TRUE(window->apply());
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("AcceptLimitHigh")).toDouble(), 7.25);
}

TEST_F(SettingsWindowTest, ApplyRefusesBoxesItCannotStoreAndSavesNothing)
{
    const QString longText(10000, QLatin1Char('8'));
    // Zero, negative, empty, non-numeric, too long and non-Latin text are all refused, as are
    // 0.004 (which rounds to 0 hundredths) and 101. The limit refuses "abc", -2 and 1e9.
    const std::pair<const char*, QString> cases[] = {
        {"tb_SharpScore", "0"},           {"tb_SharpScore", "-1"},          {"tb_SharpScore", ""},
        {"tb_SharpScore", "abc"},         {"tb_VerySharpScore", "0.004"},   {"tb_ExtremelySharpScore", "101"},
        {"tb_SharpScore", longText},      {"tb_VerySharpScore", QString::fromUtf8("八")},
        {"tb_AcceptabilityLimit", "abc"}, {"tb_AcceptabilityLimit", "-2"},  {"tb_AcceptabilityLimit", "1e9"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(std::string(name) + " <- " + text.left(12).toStdString());
        // Each case starts again from the start-up model and a refreshed window, so only one box
        // is bad at a time.
        fillModelAsStartUp();
        window->refreshFromModel();
        // The display units are changed as well, so the checks below show that a refusal stores
        // nothing at all, not just that the bad box is left out.
        combo("cbx_DisplayUnits")->setCurrentIndex(1);
        box(name)->setText(text);
        prompter.clear();
        // One message covers the refusal.
        prompter.expect(PromptAnswer::Ok, QStringLiteral("These settings hold values that cannot be stored"));
        EXPECT_FALSE(window->apply());
        EXPECT_TRUE(prompter.clean()) << prompter.unexpected().join('\n').toStdString();
        EXPECT_EQ(prompter.box(0).icon, PromptIcon::Exclamation);
        EXPECT_EQ(stored(QStringLiteral("DisplayUnits")).toString(), QStringLiteral("Metric"));
        // 800 is the stored sharp score, in hundredths, matching the 8.0 threshold in the model.
        EXPECT_EQ(stored(QStringLiteral("SharpScore")).toInt(), 800);
        EXPECT_FLOAT_EQ(model.sharpThreshold, 8.0f);
    }
}

// Each text box takes no more than its column holds, so what it shows is
// what is stored; foreign text is stored as typed.
TEST_F(SettingsWindowTest, TextBoxesHoldWhatTheirColumnHolds)
{
    // Unlocked so the dashboard boxes can be typed into.
    unlock();
    const struct {
        const char* box;
        const char* column;
        int holds;
    } cases[] = {{"tb_Company", "CompanyName", 50},
                 {"tb_Site", "SiteName", 100},
                 {"tb_DashboardUsername", "DashboardUserName", 50},
                 {"tb_DashboardPassword", "DashboardPassword", 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        box(c.box)->clear();
        // Twenty characters more than the column holds are typed; the box keeps only as many as
        // the column holds.
        QTest::keyClicks(box(c.box), QString(c.holds + 20, QLatin1Char('C')));
        EXPECT_EQ(box(c.box)->text().size(), c.holds);
    }
    ASSERT_TRUE(window->apply());
    for (const auto& c : cases)
        EXPECT_EQ(stored(QLatin1String(c.column)).toString(), QString(c.holds, QLatin1Char('C'))) << c.box;
    // Text mixing several scripts must come back exactly as typed.
    box("tb_Site")->setText(QString::fromUtf8("Zürich – Ελλάδα – مصنع"));
    ASSERT_TRUE(window->apply());
    EXPECT_EQ(stored(QStringLiteral("SiteName")).toString(), QString::fromUtf8("Zürich – Ελλάδα – مصنع"));
}

TEST_F(SettingsWindowTest, DatabaseFailingDuringApplyKeepsEveryOldSetting)
{
    unlock();
    // The trigger aborts any update of SiteName, so apply fails partway through with a database
    // error.
    sql(QStringLiteral("CREATE TRIGGER fail_site BEFORE UPDATE OF SiteName ON t_default_settings "
                       "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"));
    combo("cbx_DisplayUnits")->setCurrentIndex(1);
    box("tb_SharpScore")->setText(QStringLiteral("7"));
    box("tb_Company")->setText(QStringLiteral("NewCo"));
    box("tb_Site")->setText(QStringLiteral("South"));
    box("tb_DashboardPassword")->setText(QStringLiteral("new-secret"));
    // First the message naming the failed field, then the one saying nothing was changed.
    prompter.expect(PromptAnswer::Ok, QStringLiteral("field: SiteName"));
    prompter.expect(PromptAnswer::Ok, QStringLiteral("The settings could not be saved, so none of them have been changed."));

    EXPECT_FALSE(window->apply());
    EXPECT_TRUE(prompter.clean()) << prompter.texts().join('\n').toStdString();
    // No message may contain the new password.
    for (const QString& t : prompter.texts()) EXPECT_FALSE(t.contains(QStringLiteral("new-secret")));
    // Every column is back at its old value, including those written before SiteName.
    EXPECT_EQ(stored(QStringLiteral("DisplayUnits")).toString(), QStringLiteral("Metric"));
    EXPECT_EQ(stored(QStringLiteral("SharpScore")).toInt(), 800);
    EXPECT_EQ(stored(QStringLiteral("CompanyName")).toString(), QStringLiteral("Acme"));
    EXPECT_EQ(stored(QStringLiteral("DashboardPassword")).toString(), QStringLiteral("s3cret!"));
    // The model keeps the old threshold too.
    EXPECT_FLOAT_EQ(model.sharpThreshold, 8.0f);
    // A failed apply does not reconfigure the device.
    EXPECT_FALSE(log.contains(QStringLiteral("configureForDeviceModel")));
    EXPECT_TRUE(window->isVisible());

    // The database mended, the same Apply goes through.
    sql(QStringLiteral("DROP TRIGGER fail_site"));
    prompter.clear();
    EXPECT_TRUE(window->apply());
    EXPECT_EQ(stored(QStringLiteral("SiteName")).toString(), QStringLiteral("South"));
    EXPECT_EQ(stored(QStringLiteral("SharpScore")).toInt(), 700);
    EXPECT_TRUE(prompter.clean());
}

// A database that can only be read: OK keeps what was changed for the
// session (in force, and read back by key) and closes the window; nothing is
// written, and nothing is said beyond the open's one message.
TEST_F(SettingsWindowTest, OkOnADatabaseThatCanOnlyBeReadKeepsTheChangesForTheSession)
{
    // The connection is released so the file can be made read-only and reopened.
    Database& db = store->store.database();
    db.releaseDBaseConnection();
    // The file's bytes are kept to show below that nothing is written.
    const QByteArray before = fileBytes(dbPath_);
    ASSERT_TRUE(makeReadOnly(dbPath_));
    // Opening the read-only file shows this one message.
    prompter.expect(PromptAnswer::Ok, QStringLiteral("The database is read-only"));
    ASSERT_TRUE(db.openDBaseConnection());
    combo("cbx_DisplayUnits")->setCurrentIndex(1);
    combo("Cbx_defaultdevice")->setEditText(QStringLiteral("EDG410eQRTV"));
    w<QPushButton>("cmdOK")->click();
    EXPECT_TRUE(prompter.clean()) << prompter.texts().join('\n').toStdString();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(model.curDeviceModel, QStringLiteral("EDG410eQRTV"));
    // Reading back by key gives the session's values even though nothing was written.
    EXPECT_EQ(store->store.settings().getDefaultSetting(QStringLiteral("devicemodel")), QStringLiteral("EDG410eQRTV"));
    EXPECT_EQ(store->store.settings().getDefaultSetting(QStringLiteral("DisplayUnits")), model.displayUnits);
    db.releaseDBaseConnection();
    // The file is unchanged byte for byte.
    EXPECT_EQ(fileBytes(dbPath_), before);
}

// Another program keeps the database busy for longer than Apply waits: the
// operator is told that nothing was saved; once it is done, Apply saves.
TEST_F(SettingsWindowTest, ApplyWhileAnotherProgramKeepsTheDatabaseBusySaysSo)
{
    unlock();
    Database& db = store->store.database();
    db.setBusyRetry({20, 100, 300});
    {
        // The lock is taken on the open path when there is one, otherwise on the path.
        OtherProgramLock other(db.openPath().isEmpty() ? db.path() : db.openPath());
        ASSERT_TRUE(other.lock());
        box("tb_Company")->setText(QStringLiteral("NewCo"));
        prompter.expect(PromptAnswer::Ok,
                        QStringLiteral("The settings could not be saved, so none of them have been changed."));

        EXPECT_FALSE(window->apply());
        EXPECT_TRUE(prompter.clean()) << prompter.texts().join('\n').toStdString();
        EXPECT_TRUE(window->isVisible());
    }   // the other program lets go
    // The failed apply left the old company name in place.
    EXPECT_EQ(stored(QStringLiteral("CompanyName")).toString(), QStringLiteral("Acme"));
    prompter.clear();
    EXPECT_TRUE(window->apply());
    EXPECT_EQ(stored(QStringLiteral("CompanyName")).toString(), QStringLiteral("NewCo"));
    EXPECT_TRUE(prompter.clean()) << prompter.texts().join('\n').toStdString();
}

TEST_F(SettingsWindowTest, OkAppliesAndHidesButStaysOpenOnRefusal)
{
    // "abc" is refused, so OK keeps the window open.
    box("tb_SharpScore")->setText(QStringLiteral("abc"));
    prompter.expect(PromptAnswer::Ok, QStringLiteral("cannot be stored"));
    w<QPushButton>("cmdOK")->click();
    EXPECT_TRUE(window->isVisible());
    box("tb_SharpScore")->setText(QStringLiteral("8.5"));
    w<QPushButton>("cmdOK")->click();
    EXPECT_FALSE(window->isVisible());
    // 8.5 is stored as 850 hundredths.
    EXPECT_EQ(stored(QStringLiteral("SharpScore")).toInt(), 850);
    EXPECT_TRUE(prompter.clean());
}

} // namespace

namespace {

TEST_F(SettingsWindowTest, DeviceModelThatCannotBeStoredUndoesTheApply)
{
    // The trigger aborts any update of DeviceModel.
    sql(QStringLiteral("CREATE TRIGGER fail_model BEFORE UPDATE OF DeviceModel ON t_default_settings "
                       "BEGIN SELECT RAISE(ABORT, 'database is locked'); END"));
    combo("cbx_DisplayUnits")->setCurrentIndex(1);
    combo("Cbx_defaultdevice")->setEditText(QStringLiteral("EDG410eQRTV"));
    prompter.expect(PromptAnswer::Ok, QStringLiteral("field: DeviceModel"));
    prompter.expect(PromptAnswer::Ok, QStringLiteral("none of them have been changed"));
    EXPECT_FALSE(window->apply());
    EXPECT_TRUE(prompter.clean()) << prompter.texts().join('\n').toStdString();
    // Display units and device model are both rolled back.
    EXPECT_EQ(stored(QStringLiteral("DisplayUnits")).toString(), QStringLiteral("Metric"));
    EXPECT_EQ(stored(QStringLiteral("DeviceModel")).toString(), QStringLiteral("EDG520e"));
    EXPECT_FALSE(log.contains(QStringLiteral("updateTestModeLabel")));
    // The model in force and the link stay those of the stored model.
    EXPECT_EQ(model.curDeviceModel, QStringLiteral("EDG520e"));
    EXPECT_FALSE(log.contains(QStringLiteral("configureForDeviceModel")));
    EXPECT_EQ(store->host.configurePortsCalls, 0);
}

} // namespace

namespace {

// Choosing a language applies it at once: by keys (Enter never needed) or by
// OK pressed without the focus leaving the list.
TEST_F(SettingsWindowTest, ChoosingALanguageAppliesIt)
{
    unlock();
    QComboBox* language = combo("cbx_language");
    // The focus is put on the list so the key press goes to it.
    language->setFocus();
    log.clear();
    // Down moves to the next language, and that is saved without Enter.
    QTest::keyClick(language, Qt::Key_Down);
    EXPECT_EQ(language->currentText(), QStringLiteral("FR-French"));
    EXPECT_EQ(stored(QStringLiteral("Lang")).toString(), QStringLiteral("FR-French"));
    EXPECT_EQ(log, (QStringList{"applyLanguage", "updateTestListHeaders"}));

    log.clear();
    // The language is chosen by its text and OK is pressed with the focus still in the list.
    language->setCurrentIndex(language->findText(QStringLiteral("ES-Espanol")));
    w<QPushButton>("cmdOK")->click();
    EXPECT_EQ(stored(QStringLiteral("Lang")).toString(), QStringLiteral("ES-Espanol"));
    EXPECT_EQ(model.language, QStringLiteral("ES-Espanol"));
    // Choosing and then OK apply the language only once.
    EXPECT_EQ(log.count(QStringLiteral("applyLanguage")), 1);
    EXPECT_TRUE(prompter.clean()) << prompter.texts().join('\n').toStdString();
}

} // namespace
