#pragma once
// Renaming the custom field labels and keeping the pick lists: a click on a
// custom field's label renames it (unless the settings lock the labels), the
// add link beside an entry combo adds a value to its list, the delete link
// beside a filter combo deletes the value shown there (refused while a stored
// test uses it), and "Update Dropdown Lists" re-reads every list. Texts and
// values longer than their database columns are refused with a message, and
// so is every list change on a database open for reading only, before
// anything is asked.

#include "common/services.h"
#include "testinfo/testinfo_fields.h"

#include <QObject>
#include <QString>

namespace talvo {

class NewTestPanel;
class PickLists;
class SettingsStore;
class TestInfoDatabase;
struct PickListTable;

class PickListEditor : public QObject {
    Q_OBJECT
public:
    // The columns that hold labels and list values take this many characters.
    static constexpr int kMaxTextLength = 50;

    PickListEditor(const Services& services, SettingsStore& settings, PickLists& lists, TestInfoDatabase& db,
                   NewTestPanel& panel, QObject* parent = nullptr);

    // A custom field's label clicked (lbl_1_Click ... lbl_referred_Click).
    void renameLabel(InfoField f);
    // The field's add link clicked (lbl_add_person_Click ...).
    void addValueClicked(InfoField f);
    // Adds value to the list unless it is there (without regard to letter
    // case) and says which happened. True when it was added.
    bool addListValue(const PickListTable& list, const QString& value);
    // The field's delete link clicked with the filter combo holding filterText.
    // True when the value was deleted (the caller then empties the filter).
    bool deleteValueClicked(InfoField f, const QString& filterText);
    // Asks, then deletes value from the list unless a stored test uses it.
    // 1 when it was deleted, 0 otherwise.
    int deleteListValue(const PickListTable& list, const QString& value);
    // "Update Dropdown Lists".
    void cbUpdatelistsClick();

private:
    QString text(const char* name) const;
    bool tooLong(const QString& value, const QString& what);
    void reportFailure(const QString& what, const QString& error);
    void message(const QString& text);

    Services services_;
    SettingsStore& settings_;
    PickLists& lists_;
    TestInfoDatabase& db_;
    NewTestPanel& panel_;
};

// The pick list of a field (person, blade, custom 1..9), or nullptr.
const PickListTable* pickListOf(InfoField f);

} // namespace talvo
