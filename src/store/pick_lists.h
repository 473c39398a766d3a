#pragma once
// The pick-list data sources: one QSqlQueryModel per list, always on the
// database in use, re-read by RefreshListTables. The entry and filter combos
// take their lists from these models. Also DeleteAllTests.

#include <QList>
#include <QObject>
#include <QString>

class QSqlQueryModel;

namespace talvo {

// The sixteen data sources, in refresh order (the first thirteen are the ones
// RefreshListTables re-reads; all sixteen read the database in use).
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

// The data source's name as in the main window ("Knives", "personID", ...).
QString dataSourceName(DataSource s);
// Its SELECT (column 0 is the list value, except KnifeTests).
QString dataSourceQuery(DataSource s);

// The model of a data source (owned by the store; lives for the whole run).
QSqlQueryModel* dataSourceModel(DataSource s);
// The model of a pick-list table ("t_custom1".."t_custom9", "t_person",
// "t_blade", matched without case), or nullptr.
QSqlQueryModel* pickListModel(const QString& table);

// Empties every model (the connection is about to close or change files).
void clearDataSourceModels();

// Emits refreshed() after every RefreshListTables, so views can restore their
// current text.
class PickListNotifier : public QObject {
    Q_OBJECT
signals:
    void refreshed();
};
PickListNotifier& pickListNotifier();

// Re-reads every data source from the database in use. On failure runs the
// automatic database check once per run (then goes on), afterwards reports.
// Returns true when every source was read.
bool RefreshListTables();
// Asks "Are you sure you want to Delete ALL Tests? ..." and on OK deletes every
// test and its points in one transaction, confirms and rebuilds the test list.
// Returns true when tests were deleted.
bool DeleteAllTests();

} // namespace talvo
