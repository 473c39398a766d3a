// Editing stored tests and keeping pick lists in the program: "Edit Test Info"
// of the results list loads the highlighted test and the save button writes
// it back and rebuilds the list; the popup item is off while a test is
// pending; the add and delete links and the label clicks reach their lists
// and settings; the settings' list-editing switch reaches all 22 links; the
// list's column captions follow the language.

#include "fake_clock.h"
#include "shell_fixture.h"

#include "analysis/points.h"
#include "instrument/run/run_controller.h"
#include "results/filter_controls.h"
#include "results/filter_panel.h"
#include "results/list_pages.h"
#include "results/results_list.h"
#include "results/results_list_model.h"
#include "results/results_list_view.h"
#include "settings/settings_host.h"
#include "settings/settings_window.h"
#include "shell/main_window.h"
#include "shell/shell_parts.h"
#include "shell/testinfo_editing.h"
#include "store/settings_model.h"
#include "store/settings_store.h"
#include "store/store.h"
#include "store/knife_test_writer.h"
#include "testinfo/click_label.h"
#include "testinfo/new_test_panel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>

using namespace talvo;
using namespace talvo::testing;

namespace {

// Drives the started program through test-info editing: loading a highlighted test from the
// results list into the new-test panel, saving or cancelling it, refusing while a captured test is
// pending, the add, delete and rename links, the settings switch over the list-editing links, and
// translated list captions. Started wraps StartedProgram; its store writes a full test row
// straight into the database, its sql reads back one value and its listAll rebuilds the list with
// every test shown. Each slot builds its own Started, so no test shares a database, window or
// prompter with another. Prompts are scripted on s.prompter beforehand and checked afterwards with
// clean().
struct Started : StartedProgram {
    Started() { onlyScriptedBoxes(); }
    NewTestPanel* panel() const { return window()->newTestPanel(); }
    TestList& list() const { return program().testList(); }
    // Every field but PersonID gets a fixed value and the nine text fields all get "x", so two
    // calls differ only in the person; the row carries a single default data point, and the new
    // TestID is returned, or -1 when the insert yields no id.
    qint64 store(const QString& person)
    {
        NewTestRow r;
        r.TestRef = QStringLiteral("Sharpness");
        r.TestDate = QDate(2026, 1, 2);
        r.TestTime = QTime(3, 4, 5);
        r.PersonID = person;
        r.KnifeID = QStringLiteral("K1");
        r.KnifeCond = QStringLiteral("Used");
        for (QString* s : {&r.PlantID, &r.DepartID, &r.SpeciesID, &r.TaskID, &r.Referredby, &r.TroubleTask,
                           &r.GrindMethod, &r.StoneMethod, &r.SteelMethod})
            *s = QStringLiteral("x");
        r.Score = 7.5;
        return insertTestWithPoints(program().store().database(), r, std::vector<DataPoint>(1), 1).value_or(-1);
    }
    // Gives the first column of the first row as text, or "<no row>", so an empty result can't
    // pass for a stored empty string in a comparison.
    QString sql(const QString& select)
    {
        QSqlQuery q = program().store().database().selectBound(select);
        return q.next() ? q.value(0).toString() : QStringLiteral("<no row>");
    }
    // The view-all box is checked before the rebuild, so the list is built with that box on and
    // the stored rows can be counted.
    void listAll()
    {
        list().filters().viewAllBox()->setChecked(true);
        list().updateTestList();
    }
};

} // namespace

class EditingPartTest : public QObject {
    Q_OBJECT

private slots:
    // Bob is stored second, so with the newest first row 0 holds his id; the tester tabs are put
    // on tab 1 beforehand, so finding tab 0 afterwards shows the action switched tabs itself.
    void editFromTheListAndSave()
    {
        Started s;
        s.store(QStringLiteral("Ann"));
        const qint64 id = s.store(QStringLiteral("Bob"));
        s.listAll();
        QCOMPARE(s.list().model().rowCount(), 2);
        s.list().view().highlightRow(0);   // newest first
        s.window()->testerTabs()->setCurrentIndex(1);
        s.list().view().editTestInfoAction()->trigger();
        QVERIFY(s.program().editing()->editor().editing());
        QCOMPARE(s.window()->testerTabs()->currentIndex(), 0);
        QCOMPARE(s.panel()->frame()->title(), QStringLiteral("(TestID: %1)").arg(id));
        QCOMPARE(s.panel()->fieldText(InfoField::Person), QStringLiteral("Bob"));
        QCOMPARE(s.panel()->cancelButton()->text(), QStringLiteral("&Cancel Edit"));

        // The apostrophe checks that a quote in the text travels through the save to the database
        // and back into the rebuilt list.
        s.panel()->setFieldText(InfoField::Person, QStringLiteral("Bob O'Hara"));
        s.panel()->saveButton()->click();
        // On failure the texts of the shown boxes are printed, one per line.
        QVERIFY2(s.prompter.clean(), qPrintable(s.prompter.texts().join('\n')));
        QVERIFY(!s.program().editing()->editor().editing());
        QCOMPARE(s.sql(QStringLiteral("SELECT PersonID FROM t_KnifeTests WHERE TestID = %1").arg(id)),
                 QStringLiteral("Bob O'Hara"));
        // The list was built again and shows the change.
        QCOMPARE(s.list().model().cellText(0, 3), QStringLiteral("Bob O'Hara"));
    }

    // With no row highlighted the action must leave the panel alone: the text typed beforehand is
    // still there and no box was shown.
    void noHighlightedRowMeansNothingToEdit()
    {
        Started s;
        s.store(QStringLiteral("Ann"));
        s.listAll();
        s.list().view().highlightRow(-1);
        s.panel()->setFieldText(InfoField::Person, QStringLiteral("typed"));
        s.list().view().editTestInfoAction()->trigger();
        QVERIFY(!s.program().editing()->editor().editing());
        QCOMPARE(s.panel()->fieldText(InfoField::Person), QStringLiteral("typed"));
        QVERIFY(s.prompter.shown().isEmpty());
    }

    void cancelButtonLeavesEditModeWritingNothing()
    {
        Started s;
        const qint64 id = s.store(QStringLiteral("Ann"));
        // Edit mode is entered directly by id here, without going through the list.
        s.program().editing()->editTestInfo(id);
        s.panel()->setFieldText(InfoField::Person, QStringLiteral("Zed"));
        s.panel()->cancelButton()->click();
        QVERIFY(!s.program().editing()->editor().editing());
        QCOMPARE(s.sql(QStringLiteral("SELECT PersonID FROM t_KnifeTests")), QStringLiteral("Ann"));
        QVERIFY(s.prompter.clean());
    }

    void editingIsOffWhileATestIsPending()
    {
        Started s;
        const qint64 id = s.store(QStringLiteral("Ann"));
        s.listAll();
        s.list().view().highlightRow(0);
        TestInfoEditing& editing = *s.program().editing();
        QVERIFY(editing.canEditTestInfo());
        // After beginCapture the menu item and a direct call are both refused.
        s.program().controller().beginCapture();   // a test just captured waits to be saved
        QVERIFY(!editing.canEditTestInfo());
        // The signal is emitted by hand so the enable update that runs before the popup appears
        // runs without opening a menu.
        emit s.list().view().popupAboutToShow();
        QVERIFY(!s.list().view().editTestInfoAction()->isEnabled());
        s.panel()->setFieldText(InfoField::Person, QStringLiteral("pending"));
        // The refusal is expected as one Ok box whose text contains "waiting to be saved"; the
        // panel keeps its typed text, showing nothing was loaded.
        s.prompter.expect(PromptAnswer::Ok, QStringLiteral("waiting to be saved"));
        editing.editTestInfo(id);
        QVERIFY(s.prompter.clean());
        QVERIFY(!s.program().editing()->editor().editing());
        QCOMPARE(s.panel()->fieldText(InfoField::Person), QStringLiteral("pending"));
    }

    void linksReachTheirLists()
    {
        Started s;
        // Both the custom-field lock and the list-edit switch are released before the links are
        // checked as enabled.
        s.program().settings().lockCustomFields = false;
        qobject_cast<SettingsWindow*>(s.window()->secondaryWindow(QStringLiteral("frmOptions")))->enableListEdit();
        TestInfoEditing& editing = *s.program().editing();
        for (ClickLabel* l : {s.panel()->addLink(InfoField::Custom2), editing.deleteLink(InfoField::Custom2)})
            QVERIFY(l && l->isEnabled());

        // The add link asks for the new value, gets "Hake", then shows an Ok box mentioning it.
        s.prompter.expectInput(QStringLiteral("Hake")).expect(PromptAnswer::Ok, QStringLiteral("Hake"));
        emit s.panel()->addLink(InfoField::Custom2)->clicked();
        QCOMPARE(s.sql(QStringLiteral("SELECT custom2_value FROM t_custom2")), QStringLiteral("Hake"));

        FilterCombo* filter = s.window()->selectionPage()->filters()->combo(ListFilter::Custom2);
        QCOMPARE(editing.deleteLink(InfoField::Custom2)->objectName(), QStringLiteral("lbl_2_delVal"));
        // Setting the filter to the value about to be deleted lets the test see that deleting it
        // also empties that filter box.
        filter->setFilterText(QStringLiteral("Hake"));
        // Yes answers the delete confirmation and Ok the box reporting the deletion.
        s.prompter.expect(PromptAnswer::Yes).expect(PromptAnswer::Ok, QStringLiteral("deleted"));
        emit editing.deleteLink(InfoField::Custom2)->clicked();
        QCOMPARE(s.sql(QStringLiteral("SELECT count(*) FROM t_custom2")), QStringLiteral("0"));
        QCOMPARE(filter->currentText(), QString());

        s.prompter.expectInput(QStringLiteral("Line"), QStringLiteral("Please enter new label"));
        // The new caption is stored as the CustomLabel1 default setting.
        emit s.panel()->renameLabel(InfoField::Custom1)->clicked();
        QCOMPARE(s.program().store().settings().getDefaultSetting(QStringLiteral("CustomLabel1")),
                 QStringLiteral("Line"));
        QVERIFY2(s.prompter.clean(), qPrintable(s.prompter.unexpected().join('\n')));
    }

    // Disabling first checks both directions, whatever state the links start in; each failure
    // names the link.
    void listEditingSwitchReachesAll22Links()
    {
        Started s;
        auto* options = qobject_cast<SettingsWindow*>(s.window()->secondaryWindow(QStringLiteral("frmOptions")));
        QVERIFY(options);
        const QStringList names = listEditLinkNames();
        QCOMPARE(names.size(), 22);
        options->disableListEdit();
        for (const QString& n : names) {
            auto* link = s.window()->findChild<ClickLabel*>(n);
            QVERIFY2(link, qPrintable(n));
            QVERIFY2(!link->isEnabled(), qPrintable(n));
        }
        options->enableListEdit();
        for (const QString& n : names)
            QVERIFY2(s.window()->findChild<ClickLabel*>(n)->isEnabled(), qPrintable(n));
        // The rename labels and "Update Dropdown Lists" stay as they are.
        options->disableListEdit();
        QVERIFY(s.panel()->renameLabel(InfoField::Custom1)->isEnabled());
        QVERIFY(s.panel()->updateListsButton()->isEnabled());
    }

    void listCaptionsFollowTheLanguage()
    {
        Started s;
        s.program().settings().language = QStringLiteral("DE-German");
        // The language is applied before the headers are rebuilt, so the captions are taken in the
        // new language; columns 1 and 7 are sampled.
        s.program().parts().applyLanguage();
        s.program().parts().updateTestListHeaders();
        QCOMPARE(s.list().model().headerData(1, Qt::Horizontal).toString(), QStringLiteral("Datum"));
        QCOMPARE(s.list().model().headerData(7, Qt::Horizontal).toString(), QStringLiteral("Klingenzustand"));
        QVERIFY(s.prompter.clean());
    }
};

QTEST_MAIN(EditingPartTest)
#include "editing_part_qtest.moc"
