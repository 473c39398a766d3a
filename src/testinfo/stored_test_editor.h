#pragma once
// Correcting the information of a stored test: the results list's "Edit Test
// Info" loads the test into the new-test screen's frame, which takes its edit
// look; its save button writes the identifying fields back into the test's
// row (never its scores, data or analysis), its cancel button leaves without
// writing. Editing is refused while a test runs or a just-run test waits to
// be saved, so that test can never be saved with another test's information.
// On a database open for reading only the save says so and changes nothing;
// the edit stays open with what was entered.
// The edit mode is the editor's own: the new-test screen asks it where its
// save and cancel buttons go. Those buttons' captions and states belong to the
// run control; the editor says what they are to show (editButtonsWanted).

#include "common/services.h"

#include <QObject>
#include <QString>

namespace talvo {

class NewTestPanel;
class TestInfoDatabase;

// What editing asks of the program around it.
class StoredTestEditorHost {
public:
    virtual ~StoredTestEditorHost() = default;
    // True while a test runs or a just-run test has not been saved or dropped.
    virtual bool testPending() const = 0;
    // The tester tabs show the new-test tab.
    virtual void showNewTestTab() = 0;
    // The results list is built again (update_testlist).
    virtual void updateTestList() = 0;
};

class StoredTestEditor : public QObject {
    Q_OBJECT
public:
    StoredTestEditor(const Services& services, StoredTestEditorHost& host, TestInfoDatabase& db, NewTestPanel& panel,
                     QObject* parent = nullptr);

    // False while editing is refused (a test is pending).
    bool canEdit() const { return !host_.testPending(); }
    // pop_EditTestInfo_Click for the test shown in the highlighted row. True
    // when the test is now being edited.
    bool editTestInfo(qint32 testId);
    qint32 editTestId() const { return editTestId_; }
    // True while a stored test's information is being edited (edit mode).
    bool editing() const { return editing_; }
    // The new-test screen takes the frame back: edit mode ends, nothing is written.
    void endEditing() { editing_ = false; }

    // The save button while editing: checks, writes, and on success leaves edit mode.
    void saveClicked();
    // The cancel button while editing: leaves edit mode, writes nothing.
    void cancelClicked();
    // True when the information was complete and written into the test's row.
    bool saveUpdatedInfo(qint32 testId);
    // Writes the entry controls into the test's row; false (reported) when the
    // row is not there or the write failed.
    bool saveTestInfo(qint32 testId);

signals:
    // Save and Cancel are to take the edit's captions, enabled while a test is
    // open for editing (open) and disabled once its edit has ended.
    void editButtonsWanted(bool open);

private:
    QString text(const char* name) const;
    // The frame and buttons in their edit look, text in the frame caption;
    // Save and Cancel enabled while a test is open for editing.
    void setEditModeScreen(const QString& text, bool open);
    void leaveEditMode(const QString& caption);

    Services services_;
    StoredTestEditorHost& host_;
    TestInfoDatabase& db_;
    NewTestPanel& panel_;
    qint32 editTestId_ = 0;
    bool editing_ = false;
};

} // namespace talvo
