// Editing a stored test's information: the test loaded into the frame's edit
// look, only the information columns written back on save, the incomplete
// information refused, Cancel writing nothing, an apostrophe kept, editing
// refused while a test is pending, and a test that is not (or no longer)
// stored reported, never saved.

#include "editing_fixture.h"

#include "testinfo/new_test_panel.h"
#include "testinfo/stored_test_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace talvo;

namespace {

// Stands in for the editor's host. testPending answers from the pending flag, and the two counters
// record how often the editor asked for the new-test tab and for a list update.
struct FakeEditorHost final : StoredTestEditorHost {
    bool testPending() const override { return pending; }
    void showNewTestTab() override { ++tabShown; }
    void updateTestList() override { ++listUpdates; }
    bool pending = false;
    int tabShown = 0;
    int listUpdates = 0;
};

} // namespace

class StoredTestEditorTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<EditingEnvironment> e_;
    std::unique_ptr<NewTestPanel> panel_;
    std::unique_ptr<FakeEditorHost> host_;
    std::unique_ptr<StoredTestEditor> editor_;
    QList<bool> buttonsWanted;   // what the editor asked of Save and Cancel, in order

    // Save and Cancel are the run control's: the editor asks for their edit
    // captions, enabled while a test is open (run_buttons_test).
    void expectEditLook(bool buttonsEnabled)
    {
        // In the edit look the start, stop, retract and new-test buttons are all hidden.
        for (QPushButton* b : {panel_->startButton(), panel_->stopButton(), panel_->retractButton(),
                               panel_->newTestButton()})
            QVERIFY(b->isHidden());
        // At least one request must have come. The last one decides: enabled while a test is open,
        // disabled after save or cancel.
        QVERIFY(!buttonsWanted.isEmpty());
        QCOMPARE(buttonsWanted.last(), buttonsEnabled);
        QVERIFY(panel_->frame()->isEnabled());
    }

private slots:
    void init()
    {
        e_ = std::make_unique<EditingEnvironment>();
        panel_ = std::make_unique<NewTestPanel>(e_->services(), e_->env.host);
        host_ = std::make_unique<FakeEditorHost>();
        editor_ = std::make_unique<StoredTestEditor>(e_->services(), *host_, e_->infoDb, *panel_);
        buttonsWanted.clear();
        // Records every editButtonsWanted emission in order, so expectEditLook can check the
        // latest one and the pending case can check that none came.
        connect(editor_.get(), &StoredTestEditor::editButtonsWanted, this,
                [this](bool open) { buttonsWanted << open; });
        panel_->disableTestInfoEntry();
    }
    void cleanup()
    {
        QVERIFY2(e_->env.prompter.clean(), qPrintable(e_->env.prompter.unexpected().join('\n')));
        editor_.reset();
        panel_.reset();
        e_.reset();
    }

    void editLoadsTheTestIntoTheEditLook()
    {
        // Another test is stored first, so the loaded test is not simply the only row.
        e_->storeTest(sampleRow(QStringLiteral("other")));
        const qint32 id = e_->storeTest(sampleRow(QStringLiteral("mine")));
        QVERIFY(editor_->editTestInfo(id));
        QVERIFY(editor_->editing());
        QCOMPARE(editor_->editTestId(), id);
        QCOMPARE(host_->tabShown, 1);
        // The frame's title carries the id of the test being edited.
        QCOMPARE(panel_->frame()->title(), QStringLiteral("(TestID: %1)").arg(id));
        // The loaded values come from sampleRow: Person is the tag followed by '-person'.
        QCOMPARE(panel_->fieldText(InfoField::Person), QStringLiteral("mine-person"));
        QCOMPARE(panel_->testDate(), QDate(2016, 3, 5));
        QCOMPARE(panel_->scoreBox()->text(), QStringLiteral("6.5"));
        expectEditLook(true);
    }

    void saveWritesOnlyTheInformationColumns()
    {
        const qint32 other = e_->storeTest(sampleRow(QStringLiteral("other")));
        const qint32 id = e_->storeTest(sampleRow(QStringLiteral("mine")));
        const QVariantMap before = e_->testRow(id);
        const QVariantMap otherBefore = e_->testRow(other);
        QVERIFY(editor_->editTestInfo(id));

        panel_->setFieldText(InfoField::Person, QStringLiteral("O'Brien"));
        panel_->setFieldText(InfoField::Custom9, QStringLiteral("  honed  "));
        panel_->memoBox()->setText(QStringLiteral("it's fine"));
        panel_->ignoreTipBox()->setChecked(true);
        panel_->setTestDateTime(QDateTime(QDate(2017, 8, 9), QTime(6, 5, 4)));
        panel_->scoreBox()->setText(QStringLiteral("9.9"));   // never written
        editor_->saveClicked();

        // The expected row is the old one with only the information columns changed. These are the
        // person, Custom9's SteelMethod column with its blanks kept, the memo, IgnorePeak as Yes
        // for the ticked box, ISO date and time text, and Exported as 0.
        QVariantMap expected = before;
        expected[QStringLiteral("PersonID")] = QStringLiteral("O'Brien");
        expected[QStringLiteral("SteelMethod")] = QStringLiteral("  honed  ");
        expected[QStringLiteral("TestMemo")] = QStringLiteral("it's fine");
        expected[QStringLiteral("IgnorePeak")] = QStringLiteral("Yes");
        expected[QStringLiteral("TestDate")] = QStringLiteral("2017-08-09");
        expected[QStringLiteral("TestTime")] = QStringLiteral("06:05:04");
        expected[QStringLiteral("Exported")] = 0;
        const QVariantMap after = e_->testRow(id);
        // Keys are compared first, so no column was added or dropped. Values are then compared as
        // text, so the ISO strings and the 0 match whatever types the row returns.
        QCOMPARE(after.keys(), expected.keys());
        for (const QString& column : expected.keys())
            QVERIFY2(after[column].toString() == expected[column].toString(),
                     qPrintable(column + QStringLiteral(": ") + after[column].toString()));
        // The other test's row is compared in full and must be unchanged.
        QCOMPARE(e_->testRow(other), otherBefore);

        // Edit mode ends; the frame stays in its edit look, cleared, the buttons off.
        QVERIFY(!editor_->editing());
        QCOMPARE(host_->listUpdates, 1);
        // After a save the title is this fixed caption, while after Cancel it is a translated
        // caption, as cancelWritesNothing shows.
        QCOMPARE(panel_->frame()->title(), QStringLiteral("(Right click on a test and select Edit)"));
        QCOMPARE(panel_->fieldText(InfoField::Person), QString());
        // The cleared score box shows 0, not an empty text.
        QCOMPARE(panel_->scoreBox()->text(), QStringLiteral("0"));
        expectEditLook(false);
    }

    void incompleteInformationIsRefused()
    {
        const qint32 id = e_->storeTest(sampleRow(QStringLiteral("mine")));
        const QVariantMap before = e_->testRow(id);
        QVERIFY(editor_->editTestInfo(id));
        // Emptying Custom5, a required field, makes the information incomplete, so the saving
        // message is expected.
        panel_->setFieldText(InfoField::Custom5, QString());
        panel_->setFieldText(InfoField::Person, QStringLiteral("changed"));
        e_->env.prompter.expect(PromptAnswer::Ok, QStringLiteral("Please enter ALL test information prior to saving"));
        editor_->saveClicked();
        QCOMPARE(e_->env.prompter.lastBox().title, QStringLiteral("Incomplete Save Data"));
        QCOMPARE(e_->env.prompter.lastBox().icon, PromptIcon::Information);
        // Nothing is written, edit mode stays on, the panel keeps the unsaved change, and the list
        // is not updated.
        QCOMPARE(e_->testRow(id), before);
        QVERIFY(editor_->editing());
        QCOMPARE(panel_->fieldText(InfoField::Person), QStringLiteral("changed"));
        QCOMPARE(host_->listUpdates, 0);
    }

    void cancelWritesNothing()
    {
        const qint32 id = e_->storeTest(sampleRow(QStringLiteral("mine")));
        const QVariantMap before = e_->testRow(id);
        QVERIFY(editor_->editTestInfo(id));
        panel_->setFieldText(InfoField::Person, QStringLiteral("changed"));
        editor_->cancelClicked();
        QCOMPARE(e_->testRow(id), before);
        QVERIFY(!editor_->editing());
        QCOMPARE(panel_->frame()->title(), QStringLiteral("(<LVar_fme_TestInfoCaption_UpdateTest>)"));
        QCOMPARE(panel_->fieldText(InfoField::Person), QString());
        expectEditLook(false);
        // The buttons do nothing more once edit mode is over.
        editor_->saveClicked();
        // The row is compared again after the late save to show that nothing was written.
        QCOMPARE(e_->testRow(id), before);
    }

    void refusedWhileATestIsPending()
    {
        const qint32 id = e_->storeTest(sampleRow(QStringLiteral("mine")));
        host_->pending = true;
        panel_->setFieldText(InfoField::Person, QStringLiteral("the pending test's person"));
        // canEdit already answers false. editTestInfo then shows the waiting box and returns false
        // without touching the panel, the tab or the buttons.
        QVERIFY(!editor_->canEdit());
        e_->env.prompter.expect(PromptAnswer::Ok, QStringLiteral("waiting to be saved"));
        QVERIFY(!editor_->editTestInfo(id));
        QVERIFY(!editor_->editing());
        QCOMPARE(host_->tabShown, 0);
        QVERIFY(buttonsWanted.isEmpty());
        QCOMPARE(panel_->fieldText(InfoField::Person), QStringLiteral("the pending test's person"));
    }

    void aTestThatIsNotStoredIsReported()
    {
        const qint32 id = e_->storeTest(sampleRow(QStringLiteral("mine")));
        // Only one test is stored here, so no test has id + 1.
        e_->env.prompter.expect(PromptAnswer::Ok, QStringLiteral("Test %1 is not in the database").arg(id + 1));
        QVERIFY(!editor_->editTestInfo(id + 1));
        QVERIFY(!editor_->editing());

        // Deleted behind the program's back while it was being edited.
        QVERIFY(editor_->editTestInfo(id));
        // Removes the row directly, so the editor is still open on a test that no longer exists.
        QVERIFY(e_->exec(QStringLiteral("DELETE FROM t_KnifeTests WHERE TestID = ?"), {id}));
        e_->env.prompter.expect(PromptAnswer::Ok, QStringLiteral("no longer in the database"));
        editor_->saveClicked();
        // The save brings the no-longer-stored box, edit mode stays on, no list update happens and
        // the row stays absent.
        QVERIFY(editor_->editing());
        QCOMPARE(host_->listUpdates, 0);
        QVERIFY(e_->testRow(id).isEmpty());
    }
};

QTEST_MAIN(StoredTestEditorTest)
#include "stored_test_editor_qtest.moc"
