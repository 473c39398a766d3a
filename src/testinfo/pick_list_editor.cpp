/*
 * Handles the clicks of the new-test screen that rename a custom field's caption, add a value to a
 * field's pick list, or delete one from it. Each list action first finds the field's table through
 * pickListOf and stops when the database refuses changes. It then asks or tells the user through
 * the prompter and writes through TestInfoDatabase. After an add click or a successful delete,
 * PickLists re-reads its tables so the bound combos show the new lists. The length check against
 * kMaxTextLength and the failure box are shared by tooLong and reportFailure.
 */
#include "testinfo/pick_list_editor.h"

#include "store/pick_list_table.h"
#include "store/pick_lists.h"
#include "store/settings_store.h"
#include "testinfo/new_test_panel.h"
#include "testinfo/testinfo_database.h"

#include <QComboBox>
#include <QLabel>

namespace talvo {

namespace {

// Cuts only trailing whitespace and keeps leading blanks, so "  abc  " becomes "  abc".
QString withoutTrailingBlanks(QString s)
{
    // n steps back past each trailing space; an empty or all-blank text ends at n = 0 and comes
    // back empty.
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    s.truncate(n);
    return s;
}

} // namespace

// A field that names no list table gets nullptr without a lookup.
const PickListTable* pickListOf(InfoField f)
{
    const QString table = listTableOf(f);
    return table.isEmpty() ? nullptr : findPickListTable(table);
}

PickListEditor::PickListEditor(const Services& services, SettingsStore& settings, PickLists& lists,
                               TestInfoDatabase& db, NewTestPanel& panel, QObject* parent)
    : QObject(parent), services_(services), settings_(settings), lists_(lists), db_(db), panel_(panel)
{
}

QString PickListEditor::text(const char* name) const { return services_.translator.text(QLatin1String(name)); }

void PickListEditor::message(const QString& text) { services_.prompter.msgBox(text); }

bool PickListEditor::tooLong(const QString& value, const QString& what)
{
    // Exactly kMaxTextLength characters still passes; 51 characters gets the message, and true
    // tells the caller to stop.
    if (value.size() <= kMaxTextLength)
        return false;
    services_.prompter.msgBox(QStringLiteral("%1 may be at most %2 characters long; the one entered has %3.\r\n\r\n"
                                             "Nothing has been changed.")
                                  .arg(what)
                                  .arg(kMaxTextLength)
                                  .arg(value.size()),
                              PromptButtons::Ok, PromptIcon::Exclamation);
    return true;
}

void PickListEditor::reportFailure(const QString& what, const QString& error)
{
    if (error.isEmpty())
        return;   // the database reported that it could not be opened
    services_.prompter.msgBox(what + QStringLiteral("\r\n\r\n") + error, PromptButtons::Ok, PromptIcon::Exclamation);
}

// ---------------------------------------------------------------- labels

void PickListEditor::renameLabel(InfoField f)
{
    const QString key = labelKeyOf(f);
    QLabel* label = panel_.label(f);
    // Fields without a settings key or label are ignored, and so is every click while the settings
    // lock the custom fields.
    if (key.isEmpty() || !label || settings_.model().lockCustomFields)
        return;
    const QString caption = label->text();
    // Cancel yields no value, which is read as empty text and leaves the caption as it is.
    const QString answer = services_.prompter.inputBox(QStringLiteral("Please enter new label"), caption, caption)
                               .value_or(QString());
    if (!answer.isEmpty()) {
        // An overlong answer returns before the save, so neither the label nor the setting
        // changes.
        if (tooLong(answer, QStringLiteral("A label")))
            return;
        label->setText(answer);
    }
    // Stored also after Cancel (the caption unchanged).
    settings_.saveDefaultSetting(key, label->text());
}

// ---------------------------------------------------------------- adding

void PickListEditor::addValueClicked(InfoField f)
{
    const PickListTable* list = pickListOf(f);
    QLabel* promptLabel = panel_.label(f);
    // The read-only check comes before the prompt, so nothing is asked on such a database.
    if (!list || !promptLabel || db_.refuseChangeWhenReadOnly())
        return;
    const QString answer = services_.prompter
                               .inputBox(text("Lvar_AddNewListValueMsg") + promptLabel->text(),
                                         QStringLiteral("Enter new list value"))
                               .value_or(QString());
    // An answer of blanks only becomes empty and adds nothing.
    const QString value = withoutTrailingBlanks(answer);
    if (!value.isEmpty())
        addListValue(*list, value);
    // The person and the last custom list take the answer as typed, also after Cancel.
    if (f == InfoField::Person || f == InfoField::Custom9)
        if (QComboBox* c = panel_.combo(f))
            c->setEditText(answer);
    // The lists are re-read on every path past the first checks, also when nothing was added.
    lists_.refreshListTables();
}

bool PickListEditor::addListValue(const PickListTable& list, const QString& value)
{
    if (tooLong(value, QStringLiteral("A list value")))
        return false;
    QString error;
    // There are three outcomes: nullopt when the read failed, true when the value is present,
    // false when it is absent.
    const std::optional<bool> present = db_.listHasValue(list, value, &error);
    if (!present) {
        reportFailure(QStringLiteral("The list could not be read."), error);
        return false;
    }
    if (*present) {
        message(value + text("LVar_NewListValueAlreadyExists"));
        return false;
    }
    if (!db_.addListValue(list, value, &error)) {
        reportFailure(QStringLiteral("The value could not be added to the list."), error);
        return false;
    }
    message(value + text("Lvar_ListValueAdded"));
    return true;
}

// ---------------------------------------------------------------- deleting

bool PickListEditor::deleteValueClicked(InfoField f, const QString& filterText)
{
    const PickListTable* list = pickListOf(f);
    if (!list || db_.refuseChangeWhenReadOnly())
        return false;
    // An empty filter means no value is picked, and this is reported instead of deleting.
    if (filterText.isEmpty()) {
        message(text("Lvar_NoValueSelectedToDelete"));
        return false;
    }
    // Only a return of 1 counts as deleted; only then are the lists re-read so the combos drop the
    // value.
    if (deleteListValue(*list, filterText) != 1)
        return false;
    lists_.refreshListTables();
    return true;
}

int PickListEditor::deleteListValue(const PickListTable& list, const QString& value)
{
    // The trimmed text is used only in messages; the use check and the delete get value as given.
    const QString shown = value.trimmed();
    QString error;
    // Use is checked before asking, so a value that a stored test still holds is refused without a
    // question.
    const std::optional<bool> used = db_.valueInUse(list, value, &error);
    if (!used) {
        reportFailure(QStringLiteral("The stored tests could not be read."), error);
        return 0;
    }
    if (*used) {
        message(shown + text("LVar_DelValueStillBeingUsed"));
        return 0;
    }
    const QString question = text("LVar_ConfirmDelete1") + shown + QStringLiteral("\r\n\r\n") + text("LVar_ConfirmDelete2");
    // Any answer but Yes leaves the list unchanged.
    if (services_.prompter.msgBox(question, PromptButtons::YesNo) != PromptAnswer::Yes)
        return 0;
    const std::optional<int> removed = db_.deleteListValue(list, value, &error);
    if (!removed) {
        reportFailure(QStringLiteral("The value could not be deleted from the list."), error);
        return 0;
    }
    // The delete ran but matched no row, so 0 is returned with a note.
    if (*removed == 0) {
        message(QStringLiteral("\"%1\" is not in the list; nothing was deleted.").arg(shown));
        return 0;
    }
    message(shown + QStringLiteral(" ") + text("LVar_ListValueDeleted"));
    return 1;
}

void PickListEditor::cbUpdatelistsClick() { lists_.refreshListTables(); }

} // namespace talvo
