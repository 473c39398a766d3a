// Custom labels and pick-list values: renaming a label (and the lock), adding
// a value (trailing blanks dropped, a value in other letter case refused, an
// apostrophe kept, the combos that take the answer as typed), deleting a value
// (refused while a stored test uses it, the question asked, only that value
// deleted whatever it holds), and texts too long for their columns.

#include "editing_fixture.h"

#include "store/pick_list_table.h"
#include "store/settings_store.h"
#include "testinfo/click_label.h"
#include "testinfo/new_test_panel.h"
#include "testinfo/pick_list_editor.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

using namespace talvo;

// Qt Test runs init before and cleanup after every test slot. Each case therefore gets a new
// environment, panel and editor, and no case sees another's list rows, settings or scripted
// prompts.
class PickListEditorTest : public QObject {
    Q_OBJECT

private:
    // Owns the database, settings and scripted prompter that the panel and editor are built over.
    // It is reset last in cleanup because both of them take references into it.
    std::unique_ptr<EditingEnvironment> e_;
    std::unique_ptr<NewTestPanel> panel_;
    std::unique_ptr<PickListEditor> editor_;

    ScriptedPrompter& prompter() { return e_->env.prompter; }
    SettingsStore& settings() { return e_->env.store.store.settings(); }
    // Reads the custom1_value column of t_custom1, the list behind the first custom field, so the
    // add and delete checks see what was actually stored.
    QStringList custom1() { return e_->listValues(QStringLiteral("t_custom1"), QStringLiteral("custom1_value")); }
    // Dereferences findPickListTable's result without a check, so the name must be one it knows,
    // such as t_blade or t_custom1.
    const PickListTable& table(const char* name) { return *findPickListTable(QLatin1String(name)); }

private slots:
    void init()
    {
        e_ = std::make_unique<EditingEnvironment>();
        panel_ = std::make_unique<NewTestPanel>(e_->services(), e_->env.host);
        editor_ = std::make_unique<PickListEditor>(e_->services(), settings(), e_->env.store.store.pickLists(),
                                                   e_->infoDb, *panel_);
        // The lock is off by default so the rename cases reach their prompt.
        // lockedLabelsAreNotRenamed turns it on itself.
        e_->env.settings.lockCustomFields = false;
    }
    void cleanup()
    {
        // Every scripted answer must have been used and no unscripted box shown. On failure the
        // message lists the unexpected boxes.
        QVERIFY2(prompter().clean(), qPrintable(prompter().unexpected().join('\n')));
        // Torn down in reverse order of building: the editor was given the panel, and both were
        // given parts of the environment.
        editor_.reset();
        panel_.reset();
        e_.reset();
    }

    // ---- labels

    void renamingStoresTheCaptionUnderItsKey_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("key");
        // Object name and settings key do not follow the field number. Custom 5 uses lbl_referred
        // and CustomLabel9, and custom 6 uses CustomLabel5, so each row pins one pairing.
        QTest::newRow("custom 1") << int(InfoField::Custom1) << "lbl_1" << "CustomLabel1";
        QTest::newRow("custom 5") << int(InfoField::Custom5) << "lbl_referred" << "CustomLabel9";
        QTest::newRow("custom 6") << int(InfoField::Custom6) << "lbl_5" << "CustomLabel5";
        QTest::newRow("custom 9") << int(InfoField::Custom9) << "lbl_8" << "CustomLabel8";
    }
    void renamingStoresTheCaptionUnderItsKey()
    {
        QFETCH(int, field);
        QFETCH(QString, label);
        QFETCH(QString, key);
        const auto f = InfoField(field);
        // Confirms the panel hands back the label widget meant for this field before its text is
        // used as the old caption.
        QCOMPARE(panel_->label(f)->objectName(), label);
        panel_->label(f)->setText(QStringLiteral("Old"));
        // The answer keeps its trailing blank. 'New name ' is expected unchanged both on the label
        // and in the setting.
        prompter().expectInput(QStringLiteral("New name "), QStringLiteral("Please enter new label"));
        editor_->renameLabel(f);
        const PromptRequest& box = prompter().lastBox();
        // The input box shows the old caption both as its title and as its default text.
        QCOMPARE(box.title, QStringLiteral("Old"));
        QCOMPARE(box.defaultText, QStringLiteral("Old"));
        QCOMPARE(panel_->label(f)->text(), QStringLiteral("New name "));
        QCOMPARE(settings().getDefaultSetting(key), QStringLiteral("New name "));
    }

    void cancelledRenameStoresTheCaptionUnchanged()
    {
        panel_->label(InfoField::Custom2)->setText(QStringLiteral("Species"));
        prompter().expect(PromptAnswer::Cancel, QStringLiteral("Please enter new label"));
        editor_->renameLabel(InfoField::Custom2);
        QCOMPARE(panel_->label(InfoField::Custom2)->text(), QStringLiteral("Species"));
        // After Cancel, the setting under CustomLabel2 reads Species, the label's current text,
        // and the label itself is unchanged.
        QCOMPARE(settings().getDefaultSetting(QStringLiteral("CustomLabel2")), QStringLiteral("Species"));
    }

    void lockedLabelsAreNotRenamed()
    {
        e_->env.settings.lockCustomFields = true;
        panel_->label(InfoField::Custom1)->setText(QStringLiteral("Task"));
        editor_->renameLabel(InfoField::Custom1);
        // With the lock on, no box is shown at all and the label keeps its text.
        QVERIFY(prompter().shown().isEmpty());
        QCOMPARE(panel_->label(InfoField::Custom1)->text(), QStringLiteral("Task"));
        // Fields whose labels belong to the language are never renamed.
        e_->env.settings.lockCustomFields = false;
        // Person is not a custom field, so even with the lock off, renaming it shows no box.
        editor_->renameLabel(InfoField::Person);
        QVERIFY(prompter().shown().isEmpty());
    }

    void overlongLabelIsRefused()
    {
        panel_->label(InfoField::Custom3)->setText(QStringLiteral("Dept"));
        const QString before = settings().getDefaultSetting(QStringLiteral("CustomLabel3"));
        // A 10000-character answer brings an Ok box that mentions the 50 limit. The label and its
        // stored setting stay as they were.
        prompter().expectInput(QString(10000, QLatin1Char('L'))).expect(PromptAnswer::Ok, QStringLiteral("at most 50"));
        editor_->renameLabel(InfoField::Custom3);
        QCOMPARE(panel_->label(InfoField::Custom3)->text(), QStringLiteral("Dept"));
        QCOMPARE(settings().getDefaultSetting(QStringLiteral("CustomLabel3")), before);
    }

    // ---- adding

    void addedValueLosesItsTrailingBlanksAndOtherCaseIsRefused()
    {
        panel_->label(InfoField::Custom1)->setText(QStringLiteral("Task"));
        // Leading blanks are kept and trailing ones cut, so '  Boning   ' is stored as '  Boning',
        // the text the confirmation box begins with.
        prompter().expectInput(QStringLiteral("  Boning   "), QStringLiteral("<Lvar_AddNewListValueMsg>Task"))
            .expect(PromptAnswer::Ok, QStringLiteral("  Boning<Lvar_ListValueAdded>"));
        editor_->addValueClicked(InfoField::Custom1);
        QCOMPARE(prompter().box(0).title, QStringLiteral("Enter new list value"));
        // The input box for a new value starts empty, with its own title rather than the label's
        // caption.
        QCOMPARE(prompter().box(0).defaultText, QString());
        QCOMPARE(custom1(), QStringList{QStringLiteral("  Boning")});
        // The list's model was read again.
        QCOMPARE(e_->env.store.store.pickLists().pickListModel(QStringLiteral("t_custom1"))->rowCount(), 1);

        // '  BONING' differs from the stored '  Boning' only in letter case, so it is refused with
        // the already-exists message and the list still holds one row.
        prompter().expectInput(QStringLiteral("  BONING"))
            .expect(PromptAnswer::Ok, QStringLiteral("  BONING<LVar_NewListValueAlreadyExists>"));
        editor_->addValueClicked(InfoField::Custom1);
        QCOMPARE(custom1().size(), 1);
    }

    void apostropheIsStoredAsItIs()
    {
        // Calls addListValue directly, with no input box. The prompter is cleared afterwards, so
        // cleanup's check covers only what this test scripted.
        QVERIFY(editor_->addListValue(table("t_blade"), QStringLiteral("O'Neil's")));
        prompter().clear();
        // O'Neil's comes back exactly as given, both apostrophes included.
        QCOMPARE(e_->listValues(QStringLiteral("t_blade"), QStringLiteral("blade_value")),
                 QStringList{QStringLiteral("O'Neil's")});
    }

    void personAndLastCustomComboTakeTheAnswerAsTyped_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<bool>("takesAnswer");
        // Only Person and Custom9 put the typed answer into their combo. Blade and Custom1 keep
        // whatever text they held.
        QTest::newRow("person") << int(InfoField::Person) << true;
        QTest::newRow("custom 9") << int(InfoField::Custom9) << true;
        QTest::newRow("blade") << int(InfoField::Blade) << false;
        QTest::newRow("custom 1") << int(InfoField::Custom1) << false;
    }
    void personAndLastCustomComboTakeTheAnswerAsTyped()
    {
        QFETCH(int, field);
        QFETCH(bool, takesAnswer);
        const auto f = InfoField(field);
        panel_->setFieldText(f, QStringLiteral("before"));
        // The answer 'Kim  ' keeps its trailing blanks in the fields that take it. The scripted Ok
        // box only has to contain Kim.
        prompter().expectInput(QStringLiteral("Kim  ")).expect(PromptAnswer::Ok, QStringLiteral("Kim"));
        editor_->addValueClicked(f);
        QCOMPARE(panel_->fieldText(f), takesAnswer ? QStringLiteral("Kim  ") : QStringLiteral("before"));
        // Cancel: those two are emptied, the others keep their text.
        prompter().expect(PromptAnswer::Cancel);
        editor_->addValueClicked(f);
        QCOMPARE(panel_->fieldText(f), takesAnswer ? QString() : QStringLiteral("before"));
        // Three boxes in all: the input and the Ok box from the first click, then the cancelled
        // input from the second.
        QCOMPARE(prompter().shown().size(), 3);
    }

    void blankAnswerAddsNothing()
    {
        // Three blanks lose their trailing blanks and leave nothing, so no row is added. No
        // further box is scripted, so none may appear.
        prompter().expectInput(QStringLiteral("   "));
        editor_->addValueClicked(InfoField::Custom1);
        QVERIFY(custom1().isEmpty());
    }

    void overlongValueIsRefused()
    {
        prompter().expectInput(QString(10000, QLatin1Char('v'))).expect(PromptAnswer::Ok, QStringLiteral("at most 50"));
        editor_->addValueClicked(InfoField::Custom1);
        QVERIFY(custom1().isEmpty());
        // The limit is 50 characters: 10000 are refused through the click, while exactly 50 are
        // accepted by addListValue.
        QVERIFY(editor_->addListValue(table("t_custom1"), QString(50, QLatin1Char('v'))));
        prompter().clear();
    }

    // ---- deleting

    void deletingAsksAndDeletesThatValueOnly()
    {
        for (const char* v : {"a", "x' OR '1'='1", "b"})
            QVERIFY(e_->exec(QStringLiteral("INSERT INTO t_custom1 (custom1_value) VALUES (?)"), {QLatin1String(v)}));
        // Yes answers the confirmation question, and the following Ok box reports the deleted
        // value.
        prompter().expect(PromptAnswer::Yes).expect(PromptAnswer::Ok, QStringLiteral("x' OR '1'='1 <LVar_ListValueDeleted>"));
        QVERIFY(editor_->deleteValueClicked(InfoField::Custom1, QStringLiteral("x' OR '1'='1")));
        const PromptRequest& question = prompter().box(0);
        // The question joins two texts around the value with two CRLF pairs. It has Yes and No
        // buttons, no icon and an empty title.
        QCOMPARE(question.text, QStringLiteral("<LVar_ConfirmDelete1>x' OR '1'='1\r\n\r\n<LVar_ConfirmDelete2>"));
        QCOMPARE(question.buttons, PromptButtons::YesNo);
        QCOMPARE(question.icon, PromptIcon::None);
        QVERIFY(question.title.isEmpty());
        // Only the row holding exactly that text is gone. a and b remain.
        QCOMPARE(custom1(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    }

    void answeringNoKeepsTheValue()
    {
        QVERIFY(e_->exec(QStringLiteral("INSERT INTO t_custom1 (custom1_value) VALUES (?)"), {QStringLiteral("a")}));
        prompter().expect(PromptAnswer::No, QStringLiteral("<LVar_ConfirmDelete1>a"));
        // ' a ' is asked about as 'a', since the question shows the value without its blanks.
        // Answering No returns 0 and keeps the row.
        QCOMPARE(editor_->deleteListValue(table("t_custom1"), QStringLiteral(" a ")), 0);
        QCOMPARE(prompter().box(0).text, QStringLiteral("<LVar_ConfirmDelete1>a\r\n\r\n<LVar_ConfirmDelete2>"));
        QCOMPARE(custom1(), QStringList{QStringLiteral("a")});
    }

    void aValueInUseIsNotDeleted()
    {
        NewTestRow row = sampleRow(QStringLiteral("t"));
        row.KnifeID = QStringLiteral("K-7");
        e_->storeTest(row);
        QVERIFY(e_->exec(QStringLiteral("INSERT INTO t_blade (blade_value) VALUES (?)"), {QStringLiteral("K-7")}));
        prompter().expect(PromptAnswer::Ok, QStringLiteral("k-7<LVar_DelValueStillBeingUsed>"));
        // A stored test uses K-7 as its KnifeID, so deleting 'k-7' is refused with the
        // still-in-use message. The use check ignores letter case, and the message shows the value
        // as it was given.
        QVERIFY(!editor_->deleteValueClicked(InfoField::Blade, QStringLiteral("k-7")));
        QCOMPARE(e_->listValues(QStringLiteral("t_blade"), QStringLiteral("blade_value")),
                 QStringList{QStringLiteral("K-7")});
    }

    void nothingChosenMeansNothingToDelete()
    {
        prompter().expect(PromptAnswer::Ok, QStringLiteral("<Lvar_NoValueSelectedToDelete>"));
        // With nothing chosen, one Ok box is shown and false is returned before any question is
        // asked.
        QVERIFY(!editor_->deleteValueClicked(InfoField::Person, QString()));
        QCOMPARE(prompter().shown().size(), 1);
    }

    void disabledLinkDoesNotReact()
    {
        ClickLabel* link = panel_->addLink(InfoField::Custom1);
        QVERIFY(link);
        // The add link for the first custom field is a ClickLabel named lbl_add_custom01.
        QCOMPARE(link->objectName(), QStringLiteral("lbl_add_custom01"));
        QSignalSpy clicks(link, &ClickLabel::clicked);
        link->show();
        QTest::mouseClick(link, Qt::LeftButton);
        QCOMPARE(clicks.size(), 1);
        link->setEnabled(false);
        // Qt delivers no mouse presses to a disabled widget, so the second click emits no clicked
        // signal.
        QTest::mouseClick(link, Qt::LeftButton);
        QCOMPARE(clicks.size(), 1);
    }
};

QTEST_MAIN(PickListEditorTest)
#include "pick_list_editor_qtest.moc"
