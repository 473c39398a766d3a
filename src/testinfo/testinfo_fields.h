#pragma once
// The test information fields: the one table that ties every identifying field
// of a test to its t_KnifeTests column, its entry control on the new-test
// screen, its label (and the setting that renames it), its pick list and the
// filter control on the test-list tab. Everything that names a field (saving,
// checking, editing, list filters, export) takes it from here.

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace talvo {

// The seventeen fields, in the order of the table.
enum class InfoField {
    Date,
    Time,
    Person,
    Blade,
    BladeCondition,
    Custom1,
    Custom2,
    Custom3,
    Custom4,
    Custom5,
    Custom6,
    Custom7,
    Custom8,
    Custom9,
    IgnoreTip,
    Memo,
    Score,
};

inline constexpr int kInfoFieldCount = 17;
inline constexpr int kRequiredFieldCount = 14;

// What kind of entry control a field has.
enum class EntryKind {
    DatePicker,   // QDateEdit
    TimePicker,   // QTimeEdit
    ListCombo,    // editable QComboBox on a pick-list model
    PlainCombo,   // editable QComboBox with fixed items (blade condition)
    CheckBox,     // QCheckBox (ignore tip)
    TextBox,      // QLineEdit (memo)
    DisplayBox,   // read-only QLineEdit (score)
};

// One row of the field table. Texts are plain ASCII names; nullptr where the
// field has none. Use the QString accessors below.
struct InfoFieldSpec {
    InfoField field;
    const char* title;            // short English name, for messages of our own and tests
    const char* column;           // t_KnifeTests column
    const char* entryControl;     // objectName of the entry control
    EntryKind entryKind;
    const char* labelControl;     // objectName of its label (nullptr: the check box's own caption)
    const char* labelKey;         // setting key that renames the label (CustomLabel1..9), else nullptr
    const char* listTable;        // pick-list table (t_person, t_blade, t_custom1..9), else nullptr
    const char* listValueColumn;  // the pick list's value column (person_value ...), else nullptr
    const char* dataSource;       // data source behind the entry/filter combo's list, else nullptr
    const char* filterControl;    // filter control on the test-list tab
    const char* filterLabel;      // its label
    int checkOrder;               // 1..14: place in the required-field check; 0: not required
};

// The whole table, indexed by InfoField.
const std::array<InfoFieldSpec, kInfoFieldCount>& infoFields();
const InfoFieldSpec& infoField(InfoField f);

// Look-ups by name (exact, case-insensitive for the column like the database);
// nullptr when no field has that name.
const InfoFieldSpec* infoFieldByColumn(const QString& column);
const InfoFieldSpec* infoFieldByEntryControl(const QString& name);
const InfoFieldSpec* infoFieldByListTable(const QString& table);

// The fourteen required fields in the order the check tests them.
std::vector<InfoField> requiredFieldsInCheckOrder();

// The eleven fields with a pick list (person, blade, custom 1..9).
std::vector<InfoField> listComboFields();

// The links that add a value to a field's pick list (beside its entry combo)
// and delete one (beside its filter combo): "lbl_add_person", "lbl_1_delVal"
// ...; empty for a field without a pick list. The add links are named after
// the lists, the delete links after the fields' numbers.
QString addLinkOf(InfoField f);
QString deleteLinkOf(InfoField f);

// The fixed items of the blade-condition combo.
QStringList bladeConditionItems();

// QString views of the table's texts (empty where the table has none).
inline QString qtext(const char* s) { return s ? QString::fromLatin1(s) : QString(); }
inline QString columnOf(InfoField f) { return qtext(infoField(f).column); }
inline QString entryControlOf(InfoField f) { return qtext(infoField(f).entryControl); }
inline QString labelControlOf(InfoField f) { return qtext(infoField(f).labelControl); }
inline QString labelKeyOf(InfoField f) { return qtext(infoField(f).labelKey); }
inline QString listTableOf(InfoField f) { return qtext(infoField(f).listTable); }
inline QString listValueColumnOf(InfoField f) { return qtext(infoField(f).listValueColumn); }
inline QString dataSourceOf(InfoField f) { return qtext(infoField(f).dataSource); }
inline QString filterControlOf(InfoField f) { return qtext(infoField(f).filterControl); }
inline QString filterLabelOf(InfoField f) { return qtext(infoField(f).filterLabel); }

} // namespace talvo
