/*
 * Maps each DataSource to a name and a SELECT. Eleven pick-list tables in kTables build their id,
 * value and description column names from a short name, and five sources in kTestSources read
 * t_KnifeTests directly. Lookups scan these arrays in order. dataSourceName and dataSourceQuery
 * try the pick-list tables first and fall back to the test sources.
 */
#include "pick_list_table.h"

namespace talvo {

namespace {

using S = DataSource;

// Each entry gives the table name, the short name used for its column names, a t_KnifeTests column
// name, its DataSource and the source name.
constexpr std::array<PickListTable, 11> kTables = {{
    {"t_custom1", "custom1", "TaskID", S::Tasks, "tasks"},
    {"t_custom2", "custom2", "SpeciesID", S::Species, "Species"},
    {"t_custom3", "custom3", "DepartID", S::Departments, "Departments"},
    {"t_custom4", "custom4", "PlantID", S::Plants, "Plants"},
    {"t_custom5", "custom5", "Referredby", S::ReferralOptions, "Referral_Options"},
    {"t_custom6", "custom6", "TroubleTask", S::TroubleTasks, "TroubleTasks"},
    {"t_custom7", "custom7", "GrindMethod", S::GrindMethods, "Grind_Methods"},
    {"t_custom8", "custom8", "StoneMethod", S::StoningMethods, "Stoning_Methods"},
    {"t_custom9", "custom9", "SteelMethod", S::SteelingMethods, "Steeling_Methods"},
    {"t_person", "person", "PersonID", S::PersonID, "personID"},
    {"t_blade", "blade", "KnifeID", S::Knives, "Knives"},
}};

// The data sources that list the stored tests rather than a pick list.
struct TestSource {
    DataSource source;
    const char* name;
    const char* sql;
};

constexpr TestSource kTestSources[] = {
    {S::KnifeTests, "t_knifetests",
     "SELECT TestID,TestRef, TestDate, KnifeID,  knifeCond, PersonID, PlantID, DepartID, SpeciesID, "
     "TaskID, Referredby, Troubletask, Score, TestMemo FROM t_KnifeTests ORDER BY TestID"},
    {S::IgnorePeak, "Adodc_ignorepeak",
     "SELECT DISTINCT t_KnifeTests.IgnorePeak FROM t_KnifeTests ORDER BY t_KnifeTests.IgnorePeak"},
    {S::TestIDs, "TestIDs", "SELECT DISTINCT t_KnifeTests.TestID FROM t_KnifeTests ORDER BY t_KnifeTests.TestID"},
    {S::TestType, "t_TestType",
     "SELECT DISTINCT t_KnifeTests.TestRef FROM t_KnifeTests ORDER BY t_KnifeTests.TestRef"},
    {S::KnifeConditions, "Knife_conditions",
     "SELECT DISTINCT t_KnifeTests.knifecond FROM t_KnifeTests ORDER BY t_KnifeTests.knifecond"},
};

const TestSource* findTestSource(DataSource s)
{
    for (const TestSource& t : kTestSources)
        if (t.source == s) return &t;
    return nullptr;
}

} // namespace

const std::array<PickListTable, 11>& pickListTables() { return kTables; }

const PickListTable* findPickListTable(const QString& table)
{
    for (const PickListTable& t : kTables)
        if (table.compare(QLatin1String(t.table), Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

const PickListTable* findPickListTable(DataSource source)
{
    for (const PickListTable& t : kTables)
        if (t.source == source) return &t;
    return nullptr;
}

// For example, t_custom3 gives custom3_id, custom3_value and custom3_description.
QString listIdColumn(const PickListTable& t) { return QLatin1String(t.shortName) + QStringLiteral("_id"); }

QString listValueColumn(const PickListTable& t) { return QLatin1String(t.shortName) + QStringLiteral("_value"); }

QString listDescriptionColumn(const PickListTable& t)
{
    return QLatin1String(t.shortName) + QStringLiteral("_description");
}

QString dataSourceName(DataSource s)
{
    if (const PickListTable* t = findPickListTable(s)) return QString::fromLatin1(t->sourceName);
    // The source must be listed in kTables or kTestSources, since findTestSource returns nullptr
    // for any other and its result is used unchecked.
    return QString::fromLatin1(findTestSource(s)->name);
}

QString dataSourceQuery(DataSource s)
{
    if (const PickListTable* t = findPickListTable(s)) {
        const QString table = QString::fromLatin1(t->table);
        const QString value = table + QLatin1Char('.') + listValueColumn(*t);
        // %1 is the qualified value column and %2 the table. For example, Knives gives SELECT
        // DISTINCT t_blade.blade_value FROM t_blade ORDER BY t_blade.blade_value.
        return QStringLiteral("SELECT DISTINCT %1 FROM %2 ORDER BY %1").arg(value, table);
    }
    return QString::fromLatin1(findTestSource(s)->sql);
}

} // namespace talvo
