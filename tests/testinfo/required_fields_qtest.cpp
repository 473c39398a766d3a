// The required-field check on the real new-test panel: each of the fourteen
// required fields left empty in turn, everything filled, and the messages the
// callers show.

#include "testinfo_fixture.h"
#include "testinfo/testinfo_check.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

using namespace talvo;

// Declared so InfoField can serve as a column type in QTest::addColumn and be read back with
// QFETCH.
Q_DECLARE_METATYPE(talvo::InfoField)

namespace {

// Every field filled the way an operator would.
void fillAll(NewTestPanel& p)
{
    // The date and time go in through the picker setter, then every combo gets 'value of ' plus
    // its title, so no required combo starts empty.
    p.setTestDateTime(QDateTime(QDate(2026, 3, 5), QTime(15, 7, 9)));
    for (InfoField f : listComboFields())
        p.setFieldText(f, QStringLiteral("value of ") + QString::fromLatin1(infoField(f).title));
    // Blade condition is set again after the loop and ends up holding Used rather than the loop's
    // text.
    p.setFieldText(InfoField::BladeCondition, QStringLiteral("Used"));
    p.memoBox()->setText(QStringLiteral("a memo"));
    // Memo and score are filled too, although unrequiredFieldsNeverCount shows that neither
    // affects the check.
    p.scoreBox()->setText(QStringLiteral("8.25"));
}

} // namespace

class RequiredFieldsTest : public QObject {
    Q_OBJECT
private slots:
    void eachRequiredFieldEmptyInTurn_data();
    void eachRequiredFieldEmptyInTurn();
    void unrequiredFieldsNeverCount_data();
    void unrequiredFieldsNeverCount();
    void everyFieldIsLookedAt();
    void callersMessages_data();
    void callersMessages();

private:
    // One environment serves every slot. Each test builds its own panel over it, so no panel state
    // carries from one row to the next.
    PanelEnvironment env_;
};

void RequiredFieldsTest::eachRequiredFieldEmptyInTurn_data()
{
    QTest::addColumn<bool>("emptyOne");
    QTest::addColumn<InfoField>("field");
    QTest::addColumn<QString>("text");      // what the field holds
    QTest::addColumn<bool>("valid");

    // The baseline row: emptyOne is false, so nothing is emptied. Date is a picker, so the final
    // panel check is skipped for this row.
    QTest::newRow("all filled") << false << InfoField::Date << QString() << true;
    // One row per required field, named after its title. Each expects exactly that field to be
    // reported missing.
    for (InfoField f : requiredFieldsInCheckOrder())
        QTest::newRow(qPrintable(QStringLiteral("%1 empty").arg(QString::fromLatin1(infoField(f).title))))
            << true << f << QString() << false;
    // Only blanks, or a text that is in no pick list, counts as filled.
    QTest::newRow("person only blanks") << true << InfoField::Person << QStringLiteral("   ") << true;
    QTest::newRow("custom 5 one blank") << true << InfoField::Custom5 << QStringLiteral(" ") << true;
    // Chipped is accepted even though it is not a Blade Condition list value, because the check
    // only looks at whether the text is empty.
    QTest::newRow("blade condition not in its list") << true << InfoField::BladeCondition
                                                     << QStringLiteral("Chipped") << true;
}

void RequiredFieldsTest::eachRequiredFieldEmptyInTurn()
{
    QFETCH(bool, emptyOne);
    QFETCH(InfoField, field);
    QFETCH(QString, text);
    QFETCH(bool, valid);

    NewTestPanel panel(env_.services(), env_.host);
    fillAll(panel);
    // The check reads fields through this function. It reads the panel by default, and the picker
    // rows below replace it.
    FieldTextSource source = [&panel](InfoField f) { return panel.fieldText(f); };

    if (emptyOne) {
        const EntryKind kind = infoField(field).entryKind;
        if (kind == EntryKind::DatePicker || kind == EntryKind::TimePicker) {
            // A picker always holds a value, so on the screen it is always filled...
            QVERIFY(!panel.fieldText(field).isEmpty());
            QVERIFY(checkTestDataValid(panel));
            // ...and an empty value, should a source give one, is caught like any other.
            source = [&panel, field, text](InfoField f) { return f == field ? text : panel.fieldText(f); };
        } else {
            // For combo fields the text is set on the panel, and the combo's current text must
            // show it exactly, blanks included.
            panel.setFieldText(field, text);
            QCOMPARE(panel.combo(field)->currentText(), text);
        }
    }

    // The yes/no check and the missing list must agree: valid means nothing missing, and invalid
    // means only the emptied field.
    QCOMPARE(checkTestDataValid(source), valid);
    const std::vector<InfoField> missing = missingRequiredFields(source);
    if (valid) {
        QVERIFY(missing.empty());
    } else {
        QCOMPARE(missing.size(), std::size_t(1));
        QCOMPARE(missing.front(), field);
    }
    // Skipped for pickers, because the panel always holds a value for them, so only the
    // substituted source can be empty.
    if (infoField(field).entryKind != EntryKind::DatePicker && infoField(field).entryKind != EntryKind::TimePicker)
        QCOMPARE(checkTestDataValid(panel), valid);
}

void RequiredFieldsTest::unrequiredFieldsNeverCount_data()
{
    QTest::addColumn<bool>("othersFilled");
    QTest::newRow("required filled") << true;
    QTest::newRow("one required empty") << false;
}

void RequiredFieldsTest::unrequiredFieldsNeverCount()
{
    QFETCH(bool, othersFilled);
    NewTestPanel panel(env_.services(), env_.host);
    fillAll(panel);
    // Custom9 is required, so emptying it must make every combination below invalid.
    if (!othersFilled) panel.setFieldText(InfoField::Custom9, QString());

    // 2 × 2 × 3 = 12 combinations of tip box, memo and score. None of them changes the outcome,
    // which follows only from whether Custom9 is filled.
    for (bool tick : {false, true}) {
        panel.ignoreTipBox()->setChecked(tick);
        for (const QString& memo : {QString(), QStringLiteral("x")}) {
            panel.memoBox()->setText(memo);
            for (const QString& score : {QString(), QStringLiteral("0"), QStringLiteral("9.1")}) {
                panel.scoreBox()->setText(score);
                QCOMPARE(checkTestDataValid(panel), othersFilled);
            }
        }
    }
}

void RequiredFieldsTest::everyFieldIsLookedAt()
{
    // No early exit: every required field is read once, in the check's order,
    // and every empty one is reported.
    std::vector<InfoField> asked;
    const auto source = [&asked](InfoField f) {
        asked.push_back(f);
        // Custom3 and Custom6 come back empty and every other field gives 'x', so the check must
        // go past the first gap to report the second.
        return (f == InfoField::Custom3 || f == InfoField::Custom6) ? QString() : QStringLiteral("x");
    };
    QVERIFY(!checkTestDataValid(source));
    QCOMPARE(asked, requiredFieldsInCheckOrder());
    const std::vector<InfoField> expectedOrder{
        InfoField::Date,    InfoField::Time,    InfoField::Custom3, InfoField::Blade,   InfoField::BladeCondition,
        InfoField::Person,  InfoField::Custom4, InfoField::Custom2, InfoField::Custom1, InfoField::Custom7,
        InfoField::Custom8, InfoField::Custom9, InfoField::Custom5, InfoField::Custom6};
    // The check's order is not the field numbering: date and time come first, Custom3 comes before
    // Blade, and Custom5 and Custom6 come last.
    QCOMPARE(requiredFieldsInCheckOrder(), expectedOrder);
    // Missing fields are returned in check order, so Custom3 is listed before Custom6.
    QCOMPARE(missingRequiredFields(source), (std::vector<InfoField>{InfoField::Custom3, InfoField::Custom6}));
}

void RequiredFieldsTest::callersMessages_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::newRow("before testing") << int(IncompleteInfoCase::Testing)
                                    << QStringLiteral("Please enter ALL test information prior to testing\r\n"
                                                      "Note: Memo field can be left blank")
                                    << QStringLiteral("Incomplete Test Info");
    QTest::newRow("before saving") << int(IncompleteInfoCase::Saving)
                                   << QStringLiteral("Please enter ALL test information prior to saving")
                                   << QStringLiteral("Incomplete Save Data");
}

void RequiredFieldsTest::callersMessages()
{
    QFETCH(int, which);
    QFETCH(QString, text);
    QFETCH(QString, title);

    ScriptedPrompter prompter;
    // The scripted Ok carries the full text expected for this case.
    prompter.expect(PromptAnswer::Ok, text);
    showIncompleteInfoMessage(prompter, IncompleteInfoCase(which));
    // Checked before the box fields, so a missing or unplanned box is reported with its text.
    QVERIFY2(prompter.clean(), qPrintable(prompter.unexpected().join('\n')));
    QCOMPARE(prompter.shown().size(), 1);
    const PromptRequest& box = prompter.box(0);
    QCOMPARE(box.text, text);
    QCOMPARE(box.title, title);
    // Both cases use the information icon and a single Ok button; only the text and the title
    // differ.
    QCOMPARE(box.icon, PromptIcon::Information);
    QCOMPARE(box.buttons, PromptButtons::Ok);
}

QTEST_MAIN(RequiredFieldsTest)
#include "required_fields_qtest.moc"
