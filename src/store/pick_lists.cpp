#include "pick_lists.h"

#include "database.h"
#include "schema.h"
#include "store_hooks.h"
#include "common/prompts.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

#include <array>
#include <memory>

namespace talvo {

namespace {

struct SourceDef {
    const char* name;
    const char* sql;
};

const std::array<SourceDef, kDataSourceCount> kSources = {{
    {"t_knifetests", "SELECT TestID,TestRef, TestDate, KnifeID,  knifeCond, PersonID, PlantID, DepartID, SpeciesID, "
                     "TaskID, Referredby, Troubletask, Score, TestMemo FROM t_KnifeTests ORDER BY TestID"},
    {"Knives", "SELECT DISTINCT  t_blade.blade_value FROM t_blade ORDER BY t_blade.blade_value"},
    {"TroubleTasks", "SELECT DISTINCT t_custom6.custom6_value FROM t_custom6 ORDER BY t_custom6.custom6_value"},
    {"personID", "SELECT DISTINCT t_person.person_value FROM t_person ORDER BY t_person.person_value"},
    {"Plants", "SELECT DISTINCT t_custom4.custom4_value FROM t_custom4 ORDER BY t_custom4.custom4_value"},
    {"Departments", "SELECT DISTINCT t_custom3.custom3_value FROM t_custom3 ORDER BY t_custom3.custom3_value"},
    {"tasks", "SELECT DISTINCT t_custom1.custom1_value FROM t_custom1 ORDER BY t_custom1.custom1_value"},
    {"Species", "SELECT DISTINCT t_custom2.custom2_value FROM t_custom2 ORDER BY t_custom2.custom2_value"},
    {"Referral_Options", "SELECT DISTINCT t_custom5.custom5_value FROM t_custom5 ORDER BY t_custom5.custom5_value"},
    {"Grind_Methods", "SELECT DISTINCT t_custom7.custom7_value FROM t_custom7 ORDER BY t_custom7.custom7_value"},
    {"Stoning_Methods", "SELECT DISTINCT t_custom8.custom8_value FROM t_custom8 ORDER BY t_custom8.custom8_value"},
    {"Steeling_Methods", "SELECT DISTINCT t_custom9.custom9_value FROM t_custom9 ORDER BY t_custom9.custom9_value"},
    {"Adodc_ignorepeak", "SELECT DISTINCT t_KnifeTests.IgnorePeak FROM t_KnifeTests ORDER BY t_KnifeTests.IgnorePeak"},
    {"TestIDs", "SELECT DISTINCT t_KnifeTests.TestID FROM t_KnifeTests ORDER BY t_KnifeTests.TestID"},
    {"t_TestType", "SELECT DISTINCT t_KnifeTests.TestRef FROM t_KnifeTests ORDER BY t_KnifeTests.TestRef"},
    {"Knife_conditions", "SELECT DISTINCT t_KnifeTests.knifecond FROM t_KnifeTests ORDER BY t_KnifeTests.knifecond"},
}};

std::array<std::unique_ptr<QSqlQueryModel>, kDataSourceCount>& models()
{
    static std::array<std::unique_ptr<QSqlQueryModel>, kDataSourceCount> m;
    return m;
}

// Re-reads one source; false with the driver's description on failure.
bool refreshSource(DataSource s, QString* error)
{
    QSqlQueryModel* model = dataSourceModel(s);
    QSqlQuery q(dbase());
    q.setForwardOnly(false);
    if (!q.exec(dataSourceQuery(s))) {
        if (error) *error = sqlErrorText(q.lastError());
        return false;
    }
    model->setQuery(std::move(q));
    if (model->lastError().isValid()) {
        if (error) *error = sqlErrorText(model->lastError());
        return false;
    }
    // The lists are short: read them whole so combos see every entry. The
    // test table itself is read as views scroll.
    if (s != DataSource::KnifeTests)
        while (model->canFetchMore()) model->fetchMore();
    return true;
}

} // namespace

QString dataSourceName(DataSource s) { return QString::fromLatin1(kSources[size_t(s)].name); }

QString dataSourceQuery(DataSource s) { return QString::fromLatin1(kSources[size_t(s)].sql); }

QSqlQueryModel* dataSourceModel(DataSource s)
{
    auto& m = models()[size_t(s)];
    if (!m) m = std::make_unique<QSqlQueryModel>();
    return m.get();
}

QSqlQueryModel* pickListModel(const QString& table)
{
    static const std::pair<const char*, DataSource> kTables[] = {
        {"t_custom1", DataSource::Tasks},           {"t_custom2", DataSource::Species},
        {"t_custom3", DataSource::Departments},     {"t_custom4", DataSource::Plants},
        {"t_custom5", DataSource::ReferralOptions}, {"t_custom6", DataSource::TroubleTasks},
        {"t_custom7", DataSource::GrindMethods},    {"t_custom8", DataSource::StoningMethods},
        {"t_custom9", DataSource::SteelingMethods}, {"t_person", DataSource::PersonID},
        {"t_blade", DataSource::Knives},
    };
    for (const auto& [name, source] : kTables)
        if (table.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return dataSourceModel(source);
    return nullptr;
}

void clearDataSourceModels()
{
    for (auto& m : models())
        if (m) m->clear();
}

PickListNotifier& pickListNotifier()
{
    static PickListNotifier n;
    return n;
}

bool RefreshListTables()
{
    if (!OpenDBaseConnection()) return false;
    bool all = true;
    for (int i = 0; i < kDataSourceCount; ++i) {
        QString error;
        if (refreshSource(DataSource(i), &error)) continue;
        all = false;
        if (!DBaseChecked()) {
            DBaseChecked() = true;
            msgBox(QStringLiteral("Error refreshing tables.  Checking Database...\nPlease try again and if the problem "
                                  "persists contact your software vendor"),
                   PromptButtons::Ok, PromptIcon::Information);
            UpdateDatabase(false);
            RemoveNullValues(QStringLiteral("t_KnifeTests"));
            if (!OpenDBaseConnection()) break;
        } else {
            msgBox(QStringLiteral("Error refreshing tables.  Check that the operating software is installed correctly."),
                   PromptButtons::Ok, PromptIcon::None);
            break;
        }
    }
    CloseDBaseConnection();
    emit pickListNotifier().refreshed();
    return all;
}

bool DeleteAllTests()
{
    if (msgBox(QStringLiteral("Are you sure you want to Delete ALL Tests?  This process cannot be undone."),
               PromptButtons::OkCancel, PromptIcon::None, QStringLiteral("WARNING: Delete ALL Tests"))
        != PromptAnswer::Ok)
        return false;
    if (!OpenDBaseConnection()) return false;
    QString error;
    bool ok;
    {
        // The tests and their points go together, or nothing goes.
        DbTransaction tx;
        ok = tx.active() && execBound(QStringLiteral("DELETE FROM t_KnifeTestData"), {}, &error)
             && execBound(QStringLiteral("DELETE FROM t_KnifeTests"), {}, &error) && tx.commit(&error);
        if (!tx.active() && !ok && error.isEmpty()) error = sqlErrorText(dbase().lastError());
    }
    CloseDBaseConnection();
    if (!ok) {
        msgBox(QStringLiteral("The tests could not be deleted; nothing was changed.\n") + error, PromptButtons::Ok,
               PromptIcon::Exclamation);
        return false;
    }
    msgBox(QStringLiteral("ALL tests deleted!"), PromptButtons::Ok, PromptIcon::None);
    if (storeHooks().updateTestList) storeHooks().updateTestList();
    return true;
}

} // namespace talvo
