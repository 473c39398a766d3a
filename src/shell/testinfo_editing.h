#pragma once
// The main window's side of editing a stored test's information and keeping
// the pick lists: the editors over the new-test panel and the store; the
// custom labels, the add links, the delete links beside the filter combos of
// the list tab and "Update Dropdown Lists" wired to them (the new-test screen
// hands its save and cancel buttons to the editor while a test is edited). It
// is also what the results list asks of the program ("Edit Test Info"). The
// results list is made with it as its host, so the list's update is asked for
// by a signal.

#include "common/services.h"
#include "results/results_list.h"
#include "testinfo/stored_test_editor.h"
#include "testinfo/testinfo_fields.h"

#include <QObject>

#include <array>
#include <memory>

namespace talvo {

class ClickLabel;
class PickListEditor;
class RunController;
class Store;
class TestInfoDatabase;
class MainWindow;

class TestInfoEditing final : public QObject, public StoredTestEditorHost, public TestListHost {
    Q_OBJECT
public:
    TestInfoEditing(Services& services, Store& store, const RunController& controller, MainWindow& window,
                    QObject* parent = nullptr);
    ~TestInfoEditing() override;

    StoredTestEditor& editor() { return *editor_; }
    // The delete link beside a field's filter combo (person, blade, custom 1..9).
    ClickLabel* deleteLink(InfoField f) const;

    // StoredTestEditorHost
    bool testPending() const override;
    void showNewTestTab() override;
    void updateTestList() override;

    // TestListHost
    bool canEditTestInfo() override;
    void editTestInfo(qint64 testID) override;

signals:
    void testListUpdateWanted();

private:
    void makeDeleteLinks();
    void connectLinks();

    Services& services_;
    const RunController& controller_;
    MainWindow& window_;
    std::unique_ptr<TestInfoDatabase> db_;
    std::unique_ptr<StoredTestEditor> editor_;
    std::unique_ptr<PickListEditor> pickLists_;
    std::array<ClickLabel*, kInfoFieldCount> deleteLinks_{};
};

} // namespace talvo
