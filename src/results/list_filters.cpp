/*
 * Holds one row per list filter (control, label, column, kind, source of choices, pick-list table)
 * and turns what the filters hold into the results-list query. buildListQuery walks the rows in
 * ListFilter order. Each filter that is set gives one condition on its column, with a placeholder
 * named after that column, and the conditions are joined by AND between the shared SELECT and
 * ORDER BY texts. View all skips the conditions, and the first value that cannot be used makes the
 * whole query Invalid.
 */
#include "results/list_filters.h"

#include "results/results_list_columns.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

namespace talvo {

namespace {

using F = ListFilter;
using K = FilterKind;
using C = FilterChoices;

// clang-format off
constexpr std::array<ListFilterSpec, kListFilterCount> kFilters{{
    {F::TestID,     "tb_testID_view",      "lbl_testID_view",     "TestID",      K::WholeNumber, C::None,            nullptr},
    {F::StartDate,  "tb_startdate_view",   "lbl_startdate_view",  "TestDate",    K::Date,        C::None,            nullptr},
    {F::TestType,   "cbx_testtype_view",   "lbl_viewtesttype",    "TestRef",     K::Text,        C::TestKinds,       nullptr},
    {F::Person,     "cbx_personID_view",   "lbl_personID_view",   "PersonID",    K::Text,        C::PickList,        "t_person"},
    {F::Knife,      "cbx_knifeID_view",    "lbl_knifeID_view",    "KnifeID",     K::Text,        C::PickList,        "t_blade"},
    {F::Custom4,    "cbx_custom04_view",   "lbl_v4",              "PlantID",     K::Text,        C::PickList,        "t_custom4"},
    {F::KnifeCond,  "cbx_knifecond_view",  "lbl_knifecond_view",  "KnifeCond",   K::Text,        C::BladeConditions, nullptr},
    {F::Custom3,    "cbx_custom03_view",   "lbl_v3",              "DepartID",    K::Text,        C::PickList,        "t_custom3"},
    {F::Custom1,    "cbx_custom01_view",   "lbl_v1",              "TaskID",      K::Text,        C::PickList,        "t_custom1"},
    {F::Custom2,    "cbx_custom02_view",   "lbl_v2",              "SpeciesID",   K::Text,        C::PickList,        "t_custom2"},
    {F::Custom5,    "cbx_custom05_view",   "lbl_referred_view",   "Referredby",  K::Text,        C::PickList,        "t_custom5"},
    {F::Custom6,    "cbx_custom06_view",   "lbl_v5",              "TroubleTask", K::Text,        C::PickList,        "t_custom6"},
    {F::Custom7,    "cbx_custom07_view",   "lbl_v6",              "GrindMethod", K::Text,        C::PickList,        "t_custom7"},
    {F::Custom8,    "cbx_custom08_view",   "lbl_v7",              "StoneMethod", K::Text,        C::PickList,        "t_custom8"},
    {F::Custom9,    "cbx_custom09_view",   "lbl_v8",              "SteelMethod", K::Text,        C::PickList,        "t_custom9"},
    {F::Score,      "tb_score_view",       "lbl_score_view",      "Score",       K::Number,      C::None,            nullptr},
    {F::Memo,       "tb_testmemo_view",    "lbl_testmemo_view",   "TestMemo",    K::Contains,    C::None,            nullptr},
    {F::IgnorePeak, "cbx_ignorepeak_view", "lbl_ignorepeak_view", "IgnorePeak",  K::Text,        C::IgnorePeakWords, nullptr},
}};
// clang-format on

constexpr bool inFilterOrder()
{
    // listFilter indexes this table by the ListFilter value, so row i must hold filter i; the
    // static_assert below checks that.
    for (int i = 0; i < kListFilterCount; ++i)
        if (static_cast<int>(kFilters[i].filter) != i) return false;
    return true;
}
static_assert(inFilterOrder(), "filter rows must follow the ListFilter order");

const QString kTable = QStringLiteral("t_KnifeTests");

QString qualified(const char* column) { return kTable + u'.' + QLatin1String(column); }

// The placeholder is the column's name, ":TestID" for TestID. Every column in the table differs,
// so no two placeholders collide.
QString placeholder(const char* column) { return u':' + QLatin1String(column); }

// A filter's condition and its value; error set when the value cannot be used.
struct Condition {
    QString text;
    QVariant value;
    QString error;
};

Condition wholeNumberCondition(const ListFilterSpec& s, const QString& typed)
{
    bool ok = false;
    // " 42 " trims to 42, while "4.2" or an empty trim fails; the message quotes the text as
    // typed.
    const qlonglong n = QLocale::c().toLongLong(typed.trimmed(), &ok);
    if (!ok)
        return {{}, {}, QStringLiteral("The Test ID \"%1\" is not a whole number.").arg(typed)};
    return {QStringLiteral("(%1 = %2)").arg(qualified(s.column), placeholder(s.column)), n, {}};
}

Condition numberCondition(const ListFilterSpec& s, const QString& typed)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(typed.trimmed(), &ok);
    // The C locale reads '.' as the decimal point whatever the system locale, and an infinite or
    // NaN result is refused too.
    if (!ok || !std::isfinite(v))
        return {{}, {}, QStringLiteral("The score \"%1\" is not a number.").arg(typed)};
    return {QStringLiteral("(%1 = %2)").arg(qualified(s.column), placeholder(s.column)), v, {}};
}

Condition conditionOf(const ListFilterSpec& s, const ListFilterValues& values)
{
    const QString& typed = values[s.filter];
    switch (s.kind) {
    case K::WholeNumber: return wholeNumberCondition(s, typed);
    case K::Number: return numberCondition(s, typed);
    case K::Date:
        // Reached only when isSet found a valid date, so the dereference has a value; the date is
        // compared as zero-padded year-month-day text.
        return {QStringLiteral("(%1 = %2)").arg(qualified(s.column), placeholder(s.column)),
                values.startDate->toString(QStringLiteral("yyyy-MM-dd")), {}};
    case K::Contains:
        // list_equal and list_contains are the list connection's own: texts
        // compared without case in any script, as the list's locale reads them.
        return {QStringLiteral("list_contains(%1, %2)").arg(qualified(s.column), placeholder(s.column)), typed, {}};
    case K::Text: break;
    }
    return {QStringLiteral("list_equal(%1, %2)").arg(qualified(s.column), placeholder(s.column)), typed, {}};
}

bool isSet(const ListFilterSpec& s, const ListFilterValues& values)
{
    // Any non-empty text counts as set, even spaces only. A Test ID of "  " is set, trims to
    // nothing and makes the query Invalid.
    if (s.kind == K::Date)
        return values.startDate.has_value() && values.startDate->isValid();
    return !values[s.filter].isEmpty();
}

} // namespace

const std::array<ListFilterSpec, kListFilterCount>& listFilters() { return kFilters; }

const ListFilterSpec& listFilter(ListFilter f) { return kFilters[static_cast<int>(f)]; }

// viewAll is not a filter here, so a ticked box with nothing else set gives false.
bool ListFilterValues::anySet() const
{
    for (const ListFilterSpec& s : kFilters)
        if (isSet(s, *this)) return true;
    return false;
}

QString listFieldsText()
{
    QStringList fields;
    for (const TestListColumn& c : testListColumns())
        fields << qualified(c.field);
    return QStringLiteral("SELECT ") + fields.join(QStringLiteral(", ")) + QStringLiteral("\nFROM ") + kTable;
}

// Highest TestID first.
QString listOrderText() { return QStringLiteral("\nORDER BY ") + qualified("TestID") + QStringLiteral(" DESC"); }

ListQuery buildListQuery(const ListFilterValues& filters)
{
    ListQuery q;
    // View all ignores every filter and binds nothing.
    if (filters.viewAll) {
        q.kind = ListQuery::Kind::Select;
        q.sql = listFieldsText() + listOrderText();
        return q;
    }
    QStringList conditions;
    for (const ListFilterSpec& s : kFilters) {
        if (!isSet(s, filters)) continue;
        Condition c = conditionOf(s, filters);
        // The first unusable value ends the build: the query carries that message and no SQL.
        if (!c.error.isEmpty()) {
            q.kind = ListQuery::Kind::Invalid;
            q.error = c.error;
            return q;
        }
        conditions << c.text;
        q.values.append({placeholder(s.column), c.value});
    }
    // With nothing set, the query keeps its defaults and has no SQL.
    if (conditions.isEmpty())
        return q;
    q.kind = ListQuery::Kind::Select;
    // Example: Test ID 42 and score 4.5 give "(t_KnifeTests.TestID = :TestID)" and
    // "(t_KnifeTests.Score = :Score)", joined by a new line and AND. The values are (":TestID",
    // 42) and (":Score", 4.5), in that order.
    q.where = conditions.join(QStringLiteral("\n  AND "));
    q.sql = listFieldsText() + QStringLiteral("\nWHERE ") + q.where + listOrderText();
    return q;
}

} // namespace talvo
