/*
 * Holds the field table as one constexpr array with a row per InfoField, and answers every
 * question about fields by reading it. Compile-time checks keep the rows in enum order, so
 * infoField can index directly. They also keep the number of required rows equal to
 * kRequiredFieldCount. The name look-ups scan the rows in order and return the first match. The
 * add and delete link names come from a field's position among the custom fields, not from the
 * table.
 */
#include "testinfo/testinfo_fields.h"

namespace talvo {

namespace {

using F = InfoField;
using K = EntryKind;

// clang-format off
constexpr std::array<InfoFieldSpec, kInfoFieldCount> kFields{{
    // field            title              column          entry control     kind           label            label key       list table   list value column  data source           filter control         filter label          check
    {F::Date,           "date",            "TestDate",     "tb_date",        K::DatePicker, "lbl_date",      nullptr,        nullptr,     nullptr,           nullptr,              "tb_startdate_view",   "lbl_startdate_view",  1},
    {F::Time,           "time",            "TestTime",     "tb_time",        K::TimePicker, "lbl_time",      nullptr,        nullptr,     nullptr,           nullptr,              "tb_time_view",        "lbl_time_view",       2},
    {F::Person,         "person",          "PersonID",     "cbx_personID",   K::ListCombo,  "lbl_personID",  nullptr,        "t_person",  "person_value",    "personID",           "cbx_personID_view",   "lbl_personID_view",   6},
    {F::Blade,          "blade",           "KnifeID",      "cbx_knifeID",    K::ListCombo,  "lbl_knifeID",   nullptr,        "t_blade",   "blade_value",     "Knives",             "cbx_knifeID_view",    "lbl_knifeID_view",    4},
    {F::BladeCondition, "blade condition", "KnifeCond",    "cbx_knifecond",  K::PlainCombo, "lbl_knifecond", nullptr,        nullptr,     nullptr,           "Knife_conditions",   "cbx_knifecond_view",  "lbl_knifecond_view",  5},
    {F::Custom1,        "custom 1",        "TaskID",       "cbx_custom01",   K::ListCombo,  "lbl_1",         "CustomLabel1", "t_custom1", "custom1_value",   "tasks",              "cbx_custom01_view",   "lbl_v1",              9},
    {F::Custom2,        "custom 2",        "SpeciesID",    "cbx_custom02",   K::ListCombo,  "lbl_2",         "CustomLabel2", "t_custom2", "custom2_value",   "Species",            "cbx_custom02_view",   "lbl_v2",              8},
    {F::Custom3,        "custom 3",        "DepartID",     "cbx_custom03",   K::ListCombo,  "lbl_3",         "CustomLabel3", "t_custom3", "custom3_value",   "Departments",        "cbx_custom03_view",   "lbl_v3",              3},
    {F::Custom4,        "custom 4",        "PlantID",      "cbx_custom04",   K::ListCombo,  "lbl_4",         "CustomLabel4", "t_custom4", "custom4_value",   "Plants",             "cbx_custom04_view",   "lbl_v4",              7},
    {F::Custom5,        "custom 5",        "Referredby",   "cbx_custom05",   K::ListCombo,  "lbl_referred",  "CustomLabel9", "t_custom5", "custom5_value",   "Referral_Options",   "cbx_custom05_view",   "lbl_referred_view",   13},
    {F::Custom6,        "custom 6",        "TroubleTask",  "cbx_custom06",   K::ListCombo,  "lbl_5",         "CustomLabel5", "t_custom6", "custom6_value",   "TroubleTasks",       "cbx_custom06_view",   "lbl_v5",              14},
    {F::Custom7,        "custom 7",        "GrindMethod",  "cbx_custom07",   K::ListCombo,  "lbl_6",         "CustomLabel6", "t_custom7", "custom7_value",   "Grind_Methods",      "cbx_custom07_view",   "lbl_v6",              10},
    {F::Custom8,        "custom 8",        "StoneMethod",  "cbx_custom08",   K::ListCombo,  "lbl_7",         "CustomLabel7", "t_custom8", "custom8_value",   "Stoning_Methods",    "cbx_custom08_view",   "lbl_v7",              11},
    {F::Custom9,        "custom 9",        "SteelMethod",  "cbx_custom09",   K::ListCombo,  "lbl_8",         "CustomLabel8", "t_custom9", "custom9_value",   "Steeling_Methods",   "cbx_custom09_view",   "lbl_v8",              12},
    {F::IgnoreTip,      "ignore tip",      "IgnorePeak",   "chk_ignoretip",  K::CheckBox,   nullptr,         nullptr,        nullptr,     nullptr,           "Adodc_ignorepeak",   "cbx_ignorepeak_view", "lbl_ignorepeak_view", 0},
    {F::Memo,           "memo",            "TestMemo",     "tb_testmemo",    K::TextBox,    "lbl_testmemo",  nullptr,        nullptr,     nullptr,           nullptr,              "tb_testmemo_view",    "lbl_testmemo_view",   0},
    {F::Score,          "score",           "Score",        "tb_score",       K::DisplayBox, "lbl_score",     nullptr,        nullptr,     nullptr,           nullptr,              "tb_score_view",       "lbl_score_view",      0},
}};
// clang-format on

constexpr bool tableIsInFieldOrder()
{
    for (int i = 0; i < kInfoFieldCount; ++i)
        if (static_cast<int>(kFields[i].field) != i) return false;
    return true;
}
// A reordered row fails the build; otherwise infoField(F::Blade) would silently read whatever row
// sits at index 3.
static_assert(tableIsInFieldOrder(), "field table rows must follow the InfoField order");

constexpr int requiredCount()
{
    int n = 0;
    for (const auto& f : kFields)
        if (f.checkOrder > 0) ++n;
    return n;
}
// requiredFieldsInCheckOrder relies on the nonzero checkOrder values being 1..14, each used once.
// This assertion checks only how many there are.
static_assert(requiredCount() == kRequiredFieldCount, "fourteen fields are required");

// Returns a pointer into the static table, so the result stays valid for the whole run. The first
// matching row wins, and nullptr comes back when none matches.
template <typename Pred>
const InfoFieldSpec* findField(Pred pred)
{
    for (const auto& f : kFields)
        if (pred(f)) return &f;
    return nullptr;
}

} // namespace

const std::array<InfoFieldSpec, kInfoFieldCount>& infoFields() { return kFields; }

// Direct indexing by the enum's value, valid because of the order assertion above.
const InfoFieldSpec& infoField(InfoField f) { return kFields[static_cast<int>(f)]; }

const InfoFieldSpec* infoFieldByColumn(const QString& column)
{
    return findField([&](const InfoFieldSpec& f) {
        // Compared without letter case, so "knifeid" finds the Blade row.
        return column.compare(QLatin1String(f.column), Qt::CaseInsensitive) == 0;
    });
}

const InfoFieldSpec* infoFieldByEntryControl(const QString& name)
{
    // Control names are compared exactly, with letter case.
    return findField([&](const InfoFieldSpec& f) { return name == QLatin1String(f.entryControl); });
}

const InfoFieldSpec* infoFieldByListTable(const QString& table)
{
    return findField([&](const InfoFieldSpec& f) {
        // The null check skips rows without a pick list before any comparison.
        return f.listTable && table.compare(QLatin1String(f.listTable), Qt::CaseInsensitive) == 0;
    });
}

std::vector<InfoField> requiredFieldsInCheckOrder()
{
    // The vector is pre-sized to fourteen slots, and each required field is written at checkOrder
    // − 1. Date is only the initial filler. The result starts Date, Time, Custom3, Blade,
    // BladeCondition, Person, because Custom3 has order 3.
    std::vector<InfoField> out(kRequiredFieldCount, InfoField::Date);
    for (const auto& f : kFields)
        if (f.checkOrder > 0) out[f.checkOrder - 1] = f.field;
    return out;
}

std::vector<InfoField> listComboFields()
{
    std::vector<InfoField> out;
    // Kept in table order: Person, Blade, then Custom1..Custom9.
    for (const auto& f : kFields)
        if (f.entryKind == EntryKind::ListCombo) out.push_back(f.field);
    return out;
}

QString addLinkOf(InfoField f)
{
    switch (f) {
    // Only Person and Blade have links named after their lists; every other field goes through the
    // custom number below.
    case F::Person: return QStringLiteral("lbl_add_person");
    case F::Blade: return QStringLiteral("lbl_add_blade");
    default: break;
    }
    // n is the position counted from Custom1: Custom1 gives 1 and Custom9 gives 9. Date gives −4
    // and IgnoreTip gives 10, so fields outside 1..9 get an empty name.
    const int n = static_cast<int>(f) - static_cast<int>(F::Custom1) + 1;
    if (n < 1 || n > 9) return {};
    // Padded to two digits: Custom3 gives "lbl_add_custom03".
    return QStringLiteral("lbl_add_custom%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString deleteLinkOf(InfoField f)
{
    switch (f) {
    case F::Person: return QStringLiteral("lbl_person_delVal");
    case F::Blade: return QStringLiteral("lbl_knife_delVal");
    default: break;
    }
    const int n = static_cast<int>(f) - static_cast<int>(F::Custom1) + 1;
    if (n < 1 || n > 9) return {};
    // Not padded, unlike the add link: Custom3 gives "lbl_3_delVal".
    return QStringLiteral("lbl_%1_delVal").arg(n);
}

QStringList bladeConditionItems()
{
    return {QStringLiteral("Brand New"), QStringLiteral("Freshly Sharpened"), QStringLiteral("Used")};
}

} // namespace talvo
