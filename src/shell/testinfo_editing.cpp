/*
 * Builds the test-info editing for the main window. The TestInfoDatabase wraps the store's
 * database and is created first, since both the StoredTestEditor, which takes this object as host,
 * and the PickListEditor take it; the member order db_, editor_, pickLists_ keeps that.
 * makeDeleteLinks must run before connectLinks, because connectLinks reads the delete links from
 * deleteLinks_. The remaining methods answer the editor and the results list from the run
 * controller and the tester tabs.
 */
#include "shell/testinfo_editing.h"

#include "common/prompts.h"
#include "instrument/run/run_controller.h"
#include "results/filter_controls.h"
#include "results/filter_panel.h"
#include "shell/main_window.h"
#include "shell/tab_tasks.h"
#include "store/store.h"
#include "testinfo/click_label.h"
#include "testinfo/new_test_panel.h"
#include "testinfo/pick_list_editor.h"
#include "testinfo/testinfo_database.h"
#include "results/list_pages.h"

#include <QPushButton>
#include <QTabWidget>

#include <limits>

namespace talvo {

TestInfoEditing::TestInfoEditing(Services& services, Store& store, const RunController& controller,
                                 MainWindow& window, QObject* parent)
    : QObject(parent), services_(services), controller_(controller), window_(window),
      db_(std::make_unique<TestInfoDatabase>(store.database()))
{
    NewTestPanel& panel = *window.newTestPanel();
    editor_ = std::make_unique<StoredTestEditor>(services, *this, *db_, panel);
    pickLists_ = std::make_unique<PickListEditor>(services, store.settings(), store.pickLists(), *db_, panel);
    makeDeleteLinks();
    connectLinks();
}

TestInfoEditing::~TestInfoEditing() = default;

// Indexed by the field's enum value. Fields that got no delete link hold nullptr, because the
// array is value-initialised.
ClickLabel* TestInfoEditing::deleteLink(InfoField f) const { return deleteLinks_[static_cast<int>(f)]; }

void TestInfoEditing::makeDeleteLinks()
{
    TestListFilterPanel* filters = window_.selectionPage()->filters();
    // Only list combo fields whose filter control names a results-list filter get a link. It is
    // parented to the filter panel and placed beside that filter.
    for (InfoField f : listComboFields()) {
        const auto filter = listFilterWithControl(filterControlOf(f));
        if (!filter)
            continue;
        ClickLabel* link = makeLinkLabel(deleteLinkOf(f), QStringLiteral("delete"), QString(), filters);
        filters->placeBeside(*filter, link);
        deleteLinks_[static_cast<int>(f)] = link;
    }
}

void TestInfoEditing::connectLinks()
{
    NewTestPanel& panel = *window_.newTestPanel();
    PickListEditor& lists = *pickLists_;
    for (const InfoFieldSpec& spec : infoFields()) {
        const InfoField f = spec.field;
        if (ClickLabel* l = panel.renameLabel(f))
            connect(l, &ClickLabel::clicked, this, [&lists, f] { lists.renameLabel(f); });
        if (ClickLabel* l = panel.addLink(f))
            connect(l, &ClickLabel::clicked, this, [&lists, f] { lists.addValueClicked(f); });
        ClickLabel* del = deleteLink(f);
        const auto filter = listFilterWithControl(filterControlOf(f));
        if (!del || !filter)
            continue;
        FilterCombo* combo = window_.selectionPage()->filters()->combo(*filter);
        // The combo's filter text is cleared only when the deletion reports success.
        connect(del, &ClickLabel::clicked, this, [&lists, f, combo] {
            if (lists.deleteValueClicked(f, combo->currentText()))
                combo->setFilterText(QString());
        });
    }
    connect(panel.updateListsButton(), &QPushButton::clicked, this, [&lists] { lists.cbUpdatelistsClick(); });
}

bool TestInfoEditing::testPending() const
{
    const RunController& c = controller_;
    // A test counts as pending while a run is active, while new unsaved data is held, or while
    // test data is awaited.
    return c.state() != RunState::Idle || c.flags().newTestData || c.flags().awaitingTestData;
}

void TestInfoEditing::showNewTestTab() { window_.testerTabs()->setCurrentIndex(MainWindow::NewTestTab); }

// A signal, because the results list is built with this object as its host and cannot be called
// directly.
void TestInfoEditing::updateTestList() { emit testListUpdateWanted(); }

bool TestInfoEditing::canEditTestInfo() { return editor_->canEdit(); }

void TestInfoEditing::editTestInfo(qint64 testID)
{
    // The editor takes a qint32, so IDs below 1 or above its range are refused with a message. For
    // example, 3000000000 is refused rather than wrapped.
    if (testID < 1 || testID > std::numeric_limits<qint32>::max()) {
        services_.prompter.msgBox(QStringLiteral("Test %1 cannot be edited.").arg(testID), PromptButtons::Ok,
                                  PromptIcon::Exclamation, QStringLiteral("Edit Test Info"));
        return;
    }
    editor_->editTestInfo(qint32(testID));
}

} // namespace talvo
