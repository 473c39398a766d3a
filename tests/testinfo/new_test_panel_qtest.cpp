// The new-test screen's operations on the real widgets: clearing, enabling and
// disabling the entry, the new-test look, tooltips and the fixed task texts.

#include "testinfo_fixture.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <QtTest>

using namespace talvo;

namespace {

// Gives every field a value that differs from what clearing leaves. Each list combo gets "v-" plus
// its entryControlOf text.
void fillAll(NewTestPanel& p)
{
    p.setTestDateTime(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));
    for (InfoField f : listComboFields())
        p.setFieldText(f, QStringLiteral("v-") + entryControlOf(f));
    p.setFieldText(InfoField::BladeCondition, QStringLiteral("Freshly Sharpened"));
    p.ignoreTipBox()->setChecked(true);
    p.memoBox()->setText(QStringLiteral("memo"));
    p.scoreBox()->setText(QStringLiteral("7.5"));
}

// Collects each field's entry control and, for fields that have one, its label.
QList<QWidget*> entryAndLabels(const NewTestPanel& p)
{
    QList<QWidget*> out;
    for (const auto& spec : infoFields()) {
        out << p.entryControl(spec.field);
        if (p.label(spec.field)) out << p.label(spec.field);
    }
    return out;
}

} // namespace

class NewTestPanelTest : public QObject {
    Q_OBJECT
private slots:
    void init() { env_ = std::make_unique<PanelEnvironment>(); }
    void cleanup()
    {
        // Fails the test if any prompt appeared that the test did not script.
        QVERIFY2(env_->prompter.clean(), qPrintable(env_->prompter.unexpected().join('\n')));
        env_.reset();
    }

    void controlsCarryTheirNames();
    void screenReadersNameEveryEntryByItsCaption();
    void clearKeepsBladeConditionAndSetsScoreZero();
    void enableLeavesScoreDisabled_data();
    void enableLeavesScoreDisabled();
    void disableLocksEverythingButNewTestButton();
    void newTestScreenLook();
    void tooltipsFollowLabels_data();
    void tooltipsFollowLabels();
    void tooltipsDoNotFollowLaterRenames();
    void taskTexts();
    void fieldTextRoundTrip();
    void textsAndFrameTitleReachThePanel();
    void servicesGivenAtConstructionAreUsed();

private:
    std::unique_ptr<PanelEnvironment> env_;
};

void NewTestPanelTest::controlsCarryTheirNames()
{
    NewTestPanel p(env_->services(), env_->host);
    for (const auto& spec : infoFields()) {
        // Every field's entry control, and its label where the field has one, must be found by
        // object name and must be the same widget the accessors return.
        QWidget* w = p.findChild<QWidget*>(qtext(spec.entryControl));
        QVERIFY2(w, spec.entryControl);
        QCOMPARE(w, p.entryControl(spec.field));
        if (spec.labelControl) {
            auto* l = p.findChild<QLabel*>(qtext(spec.labelControl));
            QVERIFY2(l, spec.labelControl);
            QCOMPARE(l, p.label(spec.field));
        }
    }
    // The frame and the panel's buttons, looked up by object name.
    for (const char* name : {"fme_testinfo", "cb_newtest", "cb_Start", "cb_stop", "cb_retractknife",
                             "cb_canceltest", "cb_savedata"})
        QVERIFY2(p.findChild<QWidget*>(QString::fromLatin1(name)), name);
    QCOMPARE(p.dateEdit()->displayFormat(), QStringLiteral("M/d/yyyy"));
    // The time format ends in two blanks, and fieldText reads them back as well.
    QCOMPARE(p.timeEdit()->displayFormat(), QStringLiteral("hh:mm:ss  "));
    // The blade condition combo holds three fixed items, and item 1 is the one that
    // clearNewTestInfoBoxes keeps.
    QCOMPARE(p.combo(InfoField::BladeCondition)->count(), 3);
    QCOMPARE(p.combo(InfoField::BladeCondition)->itemText(1), QStringLiteral("Freshly Sharpened"));
    QCOMPARE(p.ignoreTipBox()->text(), QStringLiteral("Ignore Tip"));
    QCOMPARE(p.newTestButton()->text(), QStringLiteral("Enable Info Boxes"));
    QCOMPARE(p.newTestButton()->toolTip(), QStringLiteral("Click to enable the test information boxes"));
    // The button that re-enables entry must not sit inside the frame that gets disabled.
    QVERIFY(!p.frame()->isAncestorOf(p.newTestButton()));
}

// A screen reader names an entry by the label tied to it (the pick lists'
// combos sit beside their "add" links), also once the label is renamed.
void NewTestPanelTest::screenReadersNameEveryEntryByItsCaption()
{
    NewTestPanel p(env_->services(), env_->host);
    auto labelOf = [](QWidget* entry) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(entry);
        // When there is no accessible interface, an empty relation list is used, so the name reads
        // as empty.
        const auto labels = a ? a->relations(QAccessible::Label) : decltype(a->relations()){};
        // The first Label relation supplies the name.
        return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
    };
    for (const auto& spec : infoFields()) {
        // Fields without a label have no caption to check.
        if (!p.label(spec.field)) continue;
        QCOMPARE(labelOf(p.entryControl(spec.field)), p.label(spec.field)->text());
        // After a rename, the accessible name must follow the label's current text.
        p.label(spec.field)->setText(QStringLiteral("Renamed ") + qtext(spec.entryControl));
        QCOMPARE(labelOf(p.entryControl(spec.field)), QStringLiteral("Renamed ") + qtext(spec.entryControl));
    }
    // The Person field has an "add" link beside its combo.
    QVERIFY(p.addLink(InfoField::Person));
}

void NewTestPanelTest::clearKeepsBladeConditionAndSetsScoreZero()
{
    // Two seconds before midnight. The date and time after clearing must equal this moment
    // exactly.
    const QDateTime now(QDate(2026, 7, 1), QTime(23, 59, 58));
    env_->clock.setNow(now);
    NewTestPanel p(env_->services(), env_->host);
    fillAll(p);

    p.clearNewTestInfoBoxes();

    QCOMPARE(p.testDate(), now.date());
    QCOMPARE(p.testTime(), now.time());
    for (InfoField f : listComboFields())
        QCOMPARE(p.fieldText(f), QString());
    // The only entry that keeps its text.
    QCOMPARE(p.fieldText(InfoField::BladeCondition), QStringLiteral("Freshly Sharpened"));
    QVERIFY(!p.ignoreTipBox()->isChecked());
    QCOMPARE(p.memoBox()->text(), QString());
    // Clearing sets the score to "0", while enabling from the button blanks it.
    QCOMPARE(p.scoreBox()->text(), QStringLiteral("0"));
}

void NewTestPanelTest::enableLeavesScoreDisabled_data()
{
    QTest::addColumn<bool>("editMode");
    QTest::newRow("new test") << false;
    QTest::newRow("editing") << true;
}

void NewTestPanelTest::enableLeavesScoreDisabled()
{
    QFETCH(bool, editMode);
    NewTestPanel p(env_->services(), env_->host);
    p.disableTestInfoEntry();
    // Both the title and the button text are changed first, so the call must visibly replace or
    // keep them.
    p.frame()->setTitle(QStringLiteral("(TestID: 42)"));
    p.newTestButton()->setText(QStringLiteral("something else"));

    p.enableTestInfoEntry(editMode ? NewTestPanel::FrameTitle::Kept : NewTestPanel::FrameTitle::NewTest);

    QVERIFY(p.frame()->isEnabled());
    for (QWidget* w : entryAndLabels(p)) {
        // The score box is the only entry or label left disabled.
        if (w == p.scoreBox())
            QVERIFY(!w->isEnabled());
        else
            QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
    }
    // This translator shows a key as <key>. The expected texts therefore name the key looked up:
    // the caption is replaced only for NewTest, and the button caption is replaced in both modes.
    QCOMPARE(p.frame()->title(), editMode ? QStringLiteral("(TestID: 42)")
                                          : QStringLiteral("<LVar_fme_TestInfoCaption_NewTest>"));
    QCOMPARE(p.newTestButton()->text(), QStringLiteral("<LVar_cb_newtest>"));
}

void NewTestPanelTest::disableLocksEverythingButNewTestButton()
{
    NewTestPanel p(env_->services(), env_->host);
    p.enableTestInfoEntry(NewTestPanel::FrameTitle::Kept);   // the caption is replaced whatever the edit mode
    p.frame()->setTitle(QStringLiteral("(TestID: 7)"));
    p.newTestButton()->setText(QStringLiteral("kept"));

    p.disableTestInfoEntry();

    QVERIFY(!p.frame()->isEnabled());
    for (QWidget* w : entryAndLabels(p))
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    // The TestID caption is replaced by the new-test caption.
    QCOMPARE(p.frame()->title(), QStringLiteral("<LVar_fme_TestInfoCaption_NewTest>"));
    QVERIFY(p.newTestButton()->isEnabled());
    // Disabling leaves the button's text as it was.
    QCOMPARE(p.newTestButton()->text(), QStringLiteral("kept"));

    // The button still works: a click enables entry again. No database is in
    // use here, so the connection reports that (answered No) and nothing is copied.
    env_->prompter.allowUnexpected();
    QTest::mouseClick(p.newTestButton(), Qt::LeftButton);
    QVERIFY(p.frame()->isEnabled());
    QVERIFY(p.combo(InfoField::Person)->isEnabled());
    QVERIFY(!p.scoreBox()->isEnabled());
}

void NewTestPanelTest::newTestScreenLook()
{
    NewTestPanel p(env_->services(), env_->host);
    // All five run buttons are hidden first, so setNewTestScreen must show each one again.
    for (QPushButton* b : {p.startButton(), p.retractButton(), p.stopButton(), p.newTestButton(), p.cancelButton()})
        b->hide();

    p.setNewTestScreen();

    // The run buttons' captions and states are the run control's (run_buttons_test).
    QCOMPARE(p.frame()->title(), QStringLiteral("<LVar_fme_TestInfoCaption_NewTest>"));
    QCOMPARE(p.newTestButton()->text(), QStringLiteral("<LVar_cb_newtest>"));
    for (QPushButton* b : {p.startButton(), p.retractButton(), p.stopButton(), p.newTestButton(), p.cancelButton()})
        QVERIFY2(!b->isHidden(), qPrintable(b->objectName()));
}

namespace {

// A window holding the panel and a test-list tab with the filter controls.
struct WindowWithFilters {
    QWidget window;
    // Owned by the window through the layout.
    NewTestPanel* panel = nullptr;
    // The area holding the test-list filter controls; it is passed to setInfoFieldTooltips as a
    // separate region.
    QWidget* filters = nullptr;

    // Builds one filter control per field, named by its filterControl, plus the five extra
    // test-list controls. It then sets the panel's labels, because the tooltips are built from
    // their texts.
    WindowWithFilters(const Services& services, const TestInfoHost& host)
    {
        auto* lay = new QVBoxLayout(&window);
        panel = new NewTestPanel(services, host);
        lay->addWidget(panel);
        filters = new QWidget;
        lay->addWidget(filters);
        auto* fl = new QVBoxLayout(filters);
        auto add = [&](QWidget* w, const QString& name) {
            w->setObjectName(name);
            fl->addWidget(w);
        };
        for (const auto& spec : infoFields())
            add(new QLineEdit, qtext(spec.filterControl));
        add(new QComboBox, QStringLiteral("cbx_testtype_view"));
        add(new QLineEdit, QStringLiteral("tb_testID_view"));
        add(new QLabel(QStringLiteral("Test Type")), QStringLiteral("lbl_viewtesttype"));
        add(new QLabel(QStringLiteral("Test ID")), QStringLiteral("lbl_testID_view"));
        add(new QCheckBox(QStringLiteral("View all Tests")), QStringLiteral("chk_viewalltests"));

        panel->label(InfoField::Date)->setText(QStringLiteral("Date"));
        panel->label(InfoField::Time)->setText(QStringLiteral("Time"));
        panel->label(InfoField::Person)->setText(QStringLiteral("Operator"));
        panel->label(InfoField::Blade)->setText(QStringLiteral("Knife"));
        panel->label(InfoField::BladeCondition)->setText(QStringLiteral("Condition"));
        panel->label(InfoField::Memo)->setText(QStringLiteral("Memo"));
        panel->label(InfoField::Score)->setText(QStringLiteral("Score"));
        const char* customs[] = {"Task", "Species", "Department", "Plant", "Referred by",
                                 "Trouble", "Grind", "Stone", "Steel"};
        // Relies on the nine custom fields having consecutive values from Custom1. For example, i
        // = 4 gives Custom5, which gets "Referred by".
        for (int i = 0; i < 9; ++i)
            panel->label(InfoField(int(InfoField::Custom1) + i))->setText(QString::fromLatin1(customs[i]));
    }
    // Looks the control up by name anywhere in the window, in the panel or among the filters.
    QString tip(const QString& name) const { return window.findChild<QWidget*>(name)->toolTip(); }
};

} // namespace

void NewTestPanelTest::tooltipsFollowLabels_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("tooltip");
    // Entry fields get "  Enter the <label>  ". Memo, score, ignore tip and the extra test-list
    // controls get their caption between blanks, without "Enter the".
    const QString pre = QStringLiteral("  Enter the ");
    const QString suf = QStringLiteral("  ");
    auto row = [](const char* name, const QString& tip) { QTest::newRow(name) << QString::fromLatin1(name) << tip; };
    row("tb_date", pre + "Date" + suf);
    row("tb_startdate_view", pre + "Date" + suf);
    row("tb_time", pre + "Time" + suf);
    row("tb_time_view", pre + "Time" + suf);
    row("cbx_personID", pre + "Operator" + suf);
    row("cbx_personID_view", pre + "Operator" + suf);
    row("cbx_knifeID", pre + "Knife" + suf);
    row("cbx_knifeID_view", pre + "Knife" + suf);
    row("cbx_knifecond", pre + "Condition" + suf);
    row("cbx_knifecond_view", pre + "Condition" + suf);
    row("tb_testmemo", "  Memo  ");
    row("tb_testmemo_view", "  Memo  ");
    row("chk_ignoretip", "  Ignore Tip  ");
    row("cbx_ignorepeak_view", "  Ignore Tip  ");
    row("tb_score", "  Score  ");
    row("tb_score_view", "    Score    ");   // four blanks each side
    row("cbx_testtype_view", "  Test Type  ");
    row("tb_testID_view", "  Test ID  ");
    row("chk_viewalltests", "  View all Tests  ");
    row("cbx_custom01", pre + "Task" + suf);
    row("cbx_custom01_view", pre + "Task" + suf);
    row("cbx_custom04_view", pre + "Plant" + suf);
    row("cbx_custom05", pre + "Referred by" + suf);        // label lbl_referred
    row("cbx_custom05_view", pre + "Referred by" + suf);
    row("cbx_custom06", pre + "Trouble" + suf);            // label lbl_5
    row("cbx_custom06_view", pre + "Trouble" + suf);
    row("cbx_custom09", pre + "Steel" + suf);              // label lbl_8
    row("cbx_custom09_view", pre + "Steel" + suf);
}

// Checks one control's tooltip after a single call, with labels named as the window sets them.
void NewTestPanelTest::tooltipsFollowLabels()
{
    QFETCH(QString, control);
    QFETCH(QString, tooltip);
    WindowWithFilters w(env_->services(), env_->host);
    // The custom labels are not numbered like their fields: Custom5's label is lbl_referred and
    // Custom6's is lbl_5.
    QCOMPARE(w.panel->label(InfoField::Custom5)->objectName(), QStringLiteral("lbl_referred"));
    QCOMPARE(w.panel->label(InfoField::Custom6)->objectName(), QStringLiteral("lbl_5"));
    // Called without an area, so both the panel's entries and the window's filter controls get
    // tooltips.
    w.panel->setInfoFieldTooltips();
    QCOMPARE(w.tip(control), tooltip);
}

void NewTestPanelTest::tooltipsDoNotFollowLaterRenames()
{
    WindowWithFilters w(env_->services(), env_->host);
    w.panel->setInfoFieldTooltips(w.filters);   // only the filter area given: labels of the panel still read
    QCOMPARE(w.tip(QStringLiteral("cbx_custom02_view")), QStringLiteral("  Enter the Species  "));
    // A rename made after the tooltips were set does not reach them until setInfoFieldTooltips is
    // called again.
    w.panel->label(InfoField::Custom2)->setText(QStringLiteral("Breed"));
    QCOMPARE(w.tip(QStringLiteral("cbx_custom02")), QStringLiteral("  Enter the Species  "));
    w.panel->setInfoFieldTooltips();
    QCOMPARE(w.tip(QStringLiteral("cbx_custom02")), QStringLiteral("  Enter the Breed  "));

    // A panel alone (no test-list tab yet) sets its own tooltips and skips the rest.
    NewTestPanel alone(env_->services(), env_->host);
    alone.setInfoFieldTooltips();
    QCOMPARE(alone.ignoreTipBox()->toolTip(), QStringLiteral("  Ignore Tip  "));
}

void NewTestPanelTest::taskTexts()
{
    NewTestPanel p(env_->services(), env_->host);
    p.setRoughnessTaskText();
    // The two task texts differ in case and are checked exactly. Custom5 is left untouched by
    // either.
    QCOMPARE(p.fieldText(InfoField::Custom6), QStringLiteral("roughness test"));
    p.setSharpnessTaskText();
    QCOMPARE(p.fieldText(InfoField::Custom6), QStringLiteral("Sharpness Test"));
    QCOMPARE(p.fieldText(InfoField::Custom5), QString());
}

void NewTestPanelTest::fieldTextRoundTrip()
{
    NewTestPanel p(env_->services(), env_->host);
    // Stored ISO date and time texts go into the pickers.
    p.setFieldText(InfoField::Date, QStringLiteral("2016-03-05"));
    p.setFieldText(InfoField::Time, QStringLiteral("15:07:09"));
    QCOMPARE(p.testDate(), QDate(2016, 3, 5));
    QCOMPARE(p.testTime(), QTime(15, 7, 9));
    // The texts read back in the display formats: "3/5/2016", and a time that ends in the format's
    // two blanks.
    QCOMPARE(p.fieldText(InfoField::Date), QStringLiteral("3/5/2016"));
    QCOMPARE(p.fieldText(InfoField::Time), QStringLiteral("15:07:09  "));
    // The ignore-tip box is ticked by exactly "Yes".
    p.setFieldText(InfoField::IgnoreTip, QStringLiteral("Yes"));
    QCOMPARE(p.fieldText(InfoField::IgnoreTip), QStringLiteral("Yes"));
    // Lowercase "yes" does not tick the box, so the field reads back as "No".
    p.setFieldText(InfoField::IgnoreTip, QStringLiteral("yes"));
    QCOMPARE(p.fieldText(InfoField::IgnoreTip), QStringLiteral("No"));
    // A blade condition that is not one of the three items is kept as typed.
    p.setFieldText(InfoField::BladeCondition, QStringLiteral("used"));
    QCOMPARE(p.fieldText(InfoField::BladeCondition), QStringLiteral("used"));
}

void NewTestPanelTest::textsAndFrameTitleReachThePanel()
{
    // Two panels, each with its own services: every caption comes from the panel's
    // translator, and each enabling of entry keeps or replaces the frame's caption
    // as it is told.
    TestTranslator otherTexts(QStringLiteral("[%1]"));
    NewTestPanel mine(env_->services(), env_->host);
    // Shares the environment's prompter, clock and feedback; only the translator differs.
    NewTestPanel theirs(Services{env_->prompter, env_->clock, env_->feedback, otherTexts}, env_->host);

    mine.setNewTestScreen();
    theirs.setNewTestScreen();
    QCOMPARE(mine.newTestButton()->text(), QStringLiteral("<LVar_cb_newtest>"));
    QCOMPARE(theirs.newTestButton()->text(), QStringLiteral("[LVar_cb_newtest]"));
    // asked records the keys each translator was given, so both panels must have looked up the
    // caption key themselves.
    QVERIFY(env_->texts.asked.contains(QStringLiteral("LVar_fme_TestInfoCaption_NewTest")));
    QVERIFY(otherTexts.asked.contains(QStringLiteral("LVar_fme_TestInfoCaption_NewTest")));

    using Title = NewTestPanel::FrameTitle;
    // In each pass one panel keeps the caption and the other replaces it, and the roles swap in
    // the second pass.
    for (bool mineEditing : {false, true}) {
        for (NewTestPanel* p : {&mine, &theirs})
            p->frame()->setTitle(QStringLiteral("(TestID: 3)"));
        mine.enableTestInfoEntry(mineEditing ? Title::Kept : Title::NewTest);
        theirs.enableTestInfoEntry(mineEditing ? Title::NewTest : Title::Kept);
        QCOMPARE(mine.frame()->title(), mineEditing ? QStringLiteral("(TestID: 3)")
                                                    : QStringLiteral("<LVar_fme_TestInfoCaption_NewTest>"));
        QCOMPARE(theirs.frame()->title(), mineEditing ? QStringLiteral("[LVar_fme_TestInfoCaption_NewTest]")
                                                      : QStringLiteral("(TestID: 3)"));
    }
}

void NewTestPanelTest::servicesGivenAtConstructionAreUsed()
{
    // The program-wide clock is another one: the panel keeps to the clock it was given.
    const QDateTime given(QDate(2025, 2, 3), QTime(4, 5, 6));
    env_->clock.setNow(given);
    // The panel is never given this clock, so its far-off moment must not appear.
    FakeClock elsewhere(QDateTime(QDate(2030, 12, 24), QTime(18, 0, 0)));
    NewTestPanel p(env_->services(), env_->host);
    QCOMPARE(p.testDate(), given.date());
    QCOMPARE(p.testTime(), given.time());

    // Clearing reads the clock given at construction again: 04:05:06 plus 61 seconds gives
    // 04:06:07.
    env_->clock.advance(61);
    p.clearNewTestInfoBoxes();
    QCOMPARE(p.testDate(), given.date());
    QCOMPARE(p.testTime(), given.time().addSecs(61));
}

QTEST_MAIN(NewTestPanelTest)
#include "new_test_panel_qtest.moc"
