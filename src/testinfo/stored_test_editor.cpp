/*
 * Drives the editing of a stored test's information inside the new-test panel. editTestInfo is
 * refused while the host reports a pending test. Otherwise it loads the row into the panel,
 * remembers the id and switches the frame and buttons to the edit look. saveClicked and
 * cancelClicked act only while editing_ is set, and both end edit mode by clearing the panel and
 * emitting editButtonsWanted(false). A save goes through the read-only check, the completeness
 * check and one row update from editedValues, and any failure keeps edit mode and the entered
 * values.
 */
#include "testinfo/stored_test_editor.h"

#include "store/stored_values.h"
#include "testinfo/new_test_panel.h"
#include "testinfo/testinfo_check.h"
#include "testinfo/testinfo_database.h"

#include <QGroupBox>
#include <QPushButton>

namespace talvo {

namespace {

// The fields an edit writes back: every identifying field but the score.
TestInfoDatabase::ColumnValues editedValues(const NewTestPanel& panel)
{
    // Columns follow infoFields() order, and date and time are written in their stored form rather
    // than as shown text.
    TestInfoDatabase::ColumnValues values;
    for (const auto& spec : infoFields()) {
        const QString column = qtext(spec.column);
        switch (spec.entryKind) {
        case EntryKind::DatePicker: values.append({column, toStoredDate(panel.testDate())}); break;
        case EntryKind::TimePicker: values.append({column, toStoredTime(panel.testTime())}); break;
        case EntryKind::DisplayBox: break;   // the score is never written here
        default: values.append({column, panel.fieldText(spec.field)}); break;
        }
    }
    // An edited test counts as not exported.
    values.append({QStringLiteral("Exported"), 0});
    return values;
}

} // namespace

StoredTestEditor::StoredTestEditor(const Services& services, StoredTestEditorHost& host, TestInfoDatabase& db,
                                   NewTestPanel& panel, QObject* parent)
    : QObject(parent), services_(services), host_(host), db_(db), panel_(panel)
{
}

QString StoredTestEditor::text(const char* name) const { return services_.translator.text(QLatin1String(name)); }

bool StoredTestEditor::editTestInfo(qint32 testId)
{
    if (host_.testPending()) {
        services_.prompter.msgBox(QStringLiteral("A test is running or waiting to be saved.\r\n\r\n"
                                                 "Save or cancel it before editing a stored test."),
                                  PromptButtons::Ok, PromptIcon::Exclamation, QStringLiteral("Edit Test Info"));
        return false;
    }
    // editing_ is set before the load and put back if it fails, so a failed load leaves the
    // earlier mode as it was.
    const bool wasEditing = editing_;
    editing_ = true;
    if (!panel_.loadTestInfo(testId)) {
        editing_ = wasEditing;
        services_.prompter.msgBox(QStringLiteral("Test %1 is not in the database (it may have been deleted).").arg(testId),
                                  PromptButtons::Ok, PromptIcon::Exclamation, QStringLiteral("Edit Test Info"));
        return false;
    }
    // The id changes only after a successful load, so a failed attempt keeps saving to the test
    // already open.
    editTestId_ = testId;
    // For test 42 the frame reads "(TestID: 42)", and open = true asks for Save and Cancel to be
    // enabled.
    setEditModeScreen(QStringLiteral("TestID: ") + QString::number(testId), true);
    host_.showNewTestTab();
    return true;
}

void StoredTestEditor::setEditModeScreen(const QString& caption, bool open)
{
    // Kept stops the new-test caption from being set, since the title is replaced on the next
    // line.
    panel_.enableTestInfoEntry(NewTestPanel::FrameTitle::Kept);
    panel_.frame()->setTitle(QStringLiteral("(") + caption + QStringLiteral(")"));
    // leaveEditMode passes through here as well, so these four buttons stay hidden after the edit
    // ends too.
    for (QPushButton* b : {panel_.startButton(), panel_.retractButton(), panel_.stopButton(), panel_.newTestButton()})
        b->setVisible(false);
    emit editButtonsWanted(open);
}

void StoredTestEditor::leaveEditMode(const QString& caption)
{
    // The flag drops first, then the boxes are cleared and the frame keeps its edit look with the
    // given caption and Save and Cancel disabled.
    editing_ = false;
    panel_.clearNewTestInfoBoxes();
    setEditModeScreen(caption, false);
}

void StoredTestEditor::saveClicked()
{
    if (!editing_)
        return;
    if (!saveUpdatedInfo(editTestId_))
        return;   // edit mode and the entered values stay
    // The results list is rebuilt only after a successful write, so it shows the edited fields.
    leaveEditMode(QStringLiteral("Right click on a test and select Edit"));
    host_.updateTestList();
}

void StoredTestEditor::cancelClicked()
{
    if (!editing_)
        return;
    // Nothing is written, and the frame takes the translated update-test caption.
    leaveEditMode(text("LVar_fme_TestInfoCaption_UpdateTest"));
}

bool StoredTestEditor::saveUpdatedInfo(qint32 testId)
{
    if (db_.refuseChangeWhenReadOnly())
        return false;   // edit mode and the entered values stay
    // The same required-field rule as for a new test applies here, with the saving wording.
    if (!checkTestDataValid(panel_)) {
        showIncompleteInfoMessage(services_.prompter, IncompleteInfoCase::Saving);
        return false;
    }
    return saveTestInfo(testId);
}

bool StoredTestEditor::saveTestInfo(qint32 testId)
{
    QString error;
    // nullopt means the write failed and 0 means no row has this id; any other count is success.
    const std::optional<int> rows = db_.updateTestInfo(testId, editedValues(panel_), &error);
    if (!rows) {
        // With an empty error no box is shown, but the save still fails.
        if (!error.isEmpty())
            services_.prompter.msgBox(QStringLiteral("The information of test %1 could not be saved.\r\n\r\n").arg(testId)
                                          + error,
                                      PromptButtons::Ok, PromptIcon::Critical, QStringLiteral("Data Save Error"));
        return false;
    }
    if (*rows == 0) {
        services_.prompter.msgBox(QStringLiteral("Test %1 is no longer in the database (it may have been deleted).\r\n\r\n"
                                                 "The changes have NOT been saved.")
                                      .arg(testId),
                                  PromptButtons::Ok, PromptIcon::Exclamation, QStringLiteral("Data Save Error"));
        return false;
    }
    return true;
}

} // namespace talvo
