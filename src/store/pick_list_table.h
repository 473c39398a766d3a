#pragma once
// The one table of pick lists: the eleven list tables (t_custom1..t_custom9,
// t_person, t_blade), the t_KnifeTests column of the information field each one
// serves, and the data source that lists it; and the sixteen data sources the
// entry and filter combos take their lists from. Every place of the store that
// names a pick list goes by it.

#include <QString>

#include <array>

namespace talvo {

// The sixteen data sources, in refresh order.
enum class DataSource {
    KnifeTests,        // t_knifetests: the stored tests (TestID, TestRef, TestDate, ...)
    Knives,            // t_blade.blade_value
    TroubleTasks,      // t_custom6.custom6_value
    PersonID,          // t_person.person_value
    Plants,            // t_custom4.custom4_value
    Departments,       // t_custom3.custom3_value
    Tasks,             // t_custom1.custom1_value
    Species,           // t_custom2.custom2_value
    ReferralOptions,   // t_custom5.custom5_value
    GrindMethods,      // t_custom7.custom7_value
    StoningMethods,    // t_custom8.custom8_value
    SteelingMethods,   // t_custom9.custom9_value
    IgnorePeak,        // distinct t_KnifeTests.IgnorePeak
    TestIDs,           // distinct t_KnifeTests.TestID
    TestType,          // distinct t_KnifeTests.TestRef
    KnifeConditions,   // distinct t_KnifeTests.KnifeCond
};
inline constexpr int kDataSourceCount = 16;

// One pick-list table. Its columns are <shortName>_id (the key), _value (the
// entry) and _description.
struct PickListTable {
    const char* table;         // "t_custom1"
    const char* shortName;     // "custom1"
    const char* sourceColumn;  // the t_KnifeTests column of the field it serves ("TaskID")
    DataSource source;         // the data source that lists its entries
    const char* sourceName;    // that source's name in the main window ("tasks")
};

// The eleven tables in the order the upgrade handles them (list index 0 to 10).
const std::array<PickListTable, 11>& pickListTables();
// The entry of a table name (matched without case), or nullptr.
const PickListTable* findPickListTable(const QString& table);
// The entry of a data source that lists a pick-list table, or nullptr.
const PickListTable* findPickListTable(DataSource source);

QString listIdColumn(const PickListTable& t);           // "custom1_id"
QString listValueColumn(const PickListTable& t);        // "custom1_value"
QString listDescriptionColumn(const PickListTable& t);  // "custom1_description"

// The data source's name as in the main window ("Knives", "personID", ...).
QString dataSourceName(DataSource s);
// Its SELECT (column 0 is the list value, except KnifeTests).
QString dataSourceQuery(DataSource s);

} // namespace talvo
