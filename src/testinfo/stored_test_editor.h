#pragma once
// Correcting the information of a stored test: the results list's "Edit Test
// Info" loads the test into the new-test screen's frame, which takes its edit
// look; its save button writes the identifying fields back into the test's
// row (never its scores, data or analysis), its cancel button leaves without
// writing. Editing is refused while a test runs or a just-run test waits to
// be saved, so that test can never be saved with another test's information.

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
    // EditMode, shared with the rest of the new-test screen.
    virtual bool editMode() const = 0;
    virtual void setEditMode(bool on) = 0;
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

    // The frame and buttons in their edit look, text in the frame caption.
    void setEditModeScreen(const QString& text);
    // The save button while editing: checks, writes, and on success leaves edit mode.
    void saveClicked();
    // The cancel button while editing: leaves edit mode, writes nothing.
    void cancelClicked();
    // True when the information was complete and written into the test's row.
    bool saveUpdatedInfo(qint32 testId);
    // Writes the entry controls into the test's row; false (reported) when the
    // row is not there or the write failed.
    bool saveTestInfo(qint32 testId);

private:
    QString text(const char* name) const;
    void leaveEditMode(const QString& caption);

    Services services_;
    StoredTestEditorHost& host_;
    TestInfoDatabase& db_;
    NewTestPanel& panel_;
    qint32 editTestId_ = 0;
};

} // namespace talvo
