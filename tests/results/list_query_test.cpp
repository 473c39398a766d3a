// The SELECT the filters make: one bound value per filter, never a value in
// the SQL text.

#include "results/list_filters.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace talvo;

namespace {

// Returns the value bound to a named placeholder by scanning q.values in order; the first matching
// pair wins, and a name that is not bound gives an invalid QVariant, so a check on a missing
// placeholder fails on its type or text rather than crashing.
QVariant valueOf(const ListQuery& q, const QString& name)
{
    for (const auto& [n, v] : q.values)
        if (n == name) return v;
    return {};
}

// A default ListFilterValues has no filter set and viewAll false; buildListQuery then reports
// Kind::Nothing with empty SQL instead of selecting every test.
TEST(ListQuery, NoFilterAndNotViewAllListsNothing)
{
    ListFilterValues f;
    const ListQuery q = buildListQuery(f);
    EXPECT_EQ(q.kind, ListQuery::Kind::Nothing);
    EXPECT_TRUE(q.sql.isEmpty());
}

TEST(ListQuery, ViewAllIgnoresEveryFilter)
{
    ListFilterValues f;
    f.viewAll = true;
    // View All takes precedence, so even a TestID text that is not a number leaves no WHERE clause
    // and no bound values. On its own, such a TestID would give Kind::Invalid.
    f[ListFilter::Person] = "Ann";
    f[ListFilter::TestID] = "not a number";
    const ListQuery q = buildListQuery(f);
    ASSERT_EQ(q.kind, ListQuery::Kind::Select);
    EXPECT_FALSE(q.sql.contains("WHERE"));
    EXPECT_TRUE(q.values.isEmpty());
    EXPECT_TRUE(q.sql.endsWith("ORDER BY t_KnifeTests.TestID DESC"));
}

// The field list is pinned by its first six fields, the last three before the FROM line, and a
// count of 29 table-qualified names, which is the column count the list model shows.
TEST(ListQuery, SelectsTheTwentyNineFieldsInColumnOrder)
{
    const QString fields = listFieldsText();
    EXPECT_TRUE(fields.startsWith("SELECT t_KnifeTests.TestID, t_KnifeTests.TestDate, t_KnifeTests.TestTime, "
                                  "t_KnifeTests.PersonID, t_KnifeTests.KnifeID, t_KnifeTests.Score, "));
    EXPECT_TRUE(fields.contains("t_KnifeTests.PreLoadForce, t_KnifeTests.TipScore, t_KnifeTests.NonTipScore\nFROM "
                                "t_KnifeTests"));
    EXPECT_EQ(fields.count("t_KnifeTests."), 29);
}

// The filters are set in an order different from the SQL. The conditions still come out in the
// filter order (test type, person, ignore peak), each wrapped in list_equal with a placeholder
// named after its column, one per line joined by AND.
TEST(ListQuery, ConditionsFollowTheFilterOrderJoinedByAnd)
{
    ListFilterValues f;
    f[ListFilter::IgnorePeak] = "Yes";
    f[ListFilter::Person] = "O'Neil";
    f[ListFilter::TestType] = "Sharpness";
    const ListQuery q = buildListQuery(f);
    ASSERT_EQ(q.kind, ListQuery::Kind::Select);
    EXPECT_TRUE(q.sql.contains("WHERE list_equal(t_KnifeTests.TestRef, :TestRef)\n"
                               "  AND list_equal(t_KnifeTests.PersonID, :PersonID)\n"
                               "  AND list_equal(t_KnifeTests.IgnorePeak, :IgnorePeak)\nORDER BY"))
        << q.sql.toStdString();
    // The first bound pair being :TestRef shows that the values follow the same order as the
    // conditions. The quote in O'Neil appears only in the bound value.
    ASSERT_EQ(q.values.size(), 3);
    EXPECT_EQ(q.values[0].first, ":TestRef");
    EXPECT_EQ(valueOf(q, ":PersonID").toString(), "O'Neil");
}

struct HostileCase {
    ListFilter filter;
    const char* typed;
};

// Lets gtest print the typed text for a failing parameter instead of the struct's raw bytes.
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.typed; }

class HostileValues : public ::testing::TestWithParam<HostileCase> {};

// A typed value never becomes SQL text: it is bound exactly as typed.
TEST_P(HostileValues, AreBoundNeverSpliced)
{
    // Each case sets one filter only, so exactly one condition and one bound value are expected.
    const HostileCase& c = GetParam();
    ListFilterValues f;
    f[c.filter] = c.typed;
    const ListQuery q = buildListQuery(f);
    ASSERT_EQ(q.kind, ListQuery::Kind::Select);
    // Neither the typed text nor the DROP keyword from the cases may appear anywhere in the
    // generated SQL.
    EXPECT_FALSE(q.sql.contains(QString::fromUtf8(c.typed)));
    EXPECT_FALSE(q.sql.contains("DROP"));
    ASSERT_EQ(q.values.size(), 1);
    // The bound value equals the typed text character for character, quotes and separators
    // included.
    EXPECT_EQ(q.values[0].second.toString(), QString::fromUtf8(c.typed));
}

// The cases mix quotes, statement separators, comment markers and OR conditions across text
// filters. For Custom9, "1 OR 1=1" is accepted as a Select and bound as text rather than refused
// as a number.
INSTANTIATE_TEST_SUITE_P(Filters, HostileValues,
                         ::testing::Values(HostileCase{ListFilter::Person, "O'Neil"},
                                           HostileCase{ListFilter::Person, "';DROP TABLE t_KnifeTestInfo;--"},
                                           HostileCase{ListFilter::TestType, "x' OR '1'='1"},
                                           HostileCase{ListFilter::Custom9, "1 OR 1=1"},
                                           HostileCase{ListFilter::IgnorePeak, "Yes'); DELETE FROM t_KnifeTests;--"}));

struct NumberCase {
    ListFilter filter;
    const char* typed;
    bool accepted;
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.typed; }

class NumberFilters : public ::testing::TestWithParam<NumberCase> {};

// Accepted cases only check the kind and an empty error. Refused ones must have no SQL, and their
// error must quote the typed text, so the operator sees which entry failed.
TEST_P(NumberFilters, TakeOnlyNumbers)
{
    const NumberCase& c = GetParam();
    ListFilterValues f;
    f[c.filter] = c.typed;
    const ListQuery q = buildListQuery(f);
    if (c.accepted) {
        EXPECT_EQ(q.kind, ListQuery::Kind::Select);
        EXPECT_TRUE(q.error.isEmpty());
    } else {
        EXPECT_EQ(q.kind, ListQuery::Kind::Invalid);
        EXPECT_TRUE(q.sql.isEmpty());
        EXPECT_TRUE(q.error.contains(QString::fromUtf8(c.typed))) << q.error.toStdString();
    }
}

// TestID accepts " 12 " with spaces but refuses decimals, words, an OR condition and a value
// beyond the 64-bit range. Score accepts "8.5" and "9" but refuses a comma decimal, "nan" and
// "inf".
INSTANTIATE_TEST_SUITE_P(
    Values, NumberFilters,
    ::testing::Values(NumberCase{ListFilter::TestID, "12", true}, NumberCase{ListFilter::TestID, " 12 ", true},
                      NumberCase{ListFilter::TestID, "1 OR 1=1", false}, NumberCase{ListFilter::TestID, "12.5", false},
                      NumberCase{ListFilter::TestID, "abc", false},
                      NumberCase{ListFilter::TestID, "99999999999999999999999", false},
                      NumberCase{ListFilter::Score, "8.5", true}, NumberCase{ListFilter::Score, "9", true},
                      NumberCase{ListFilter::Score, "8.5 OR 1=1", false}, NumberCase{ListFilter::Score, "8,5", false},
                      NumberCase{ListFilter::Score, "nan", false}, NumberCase{ListFilter::Score, "inf", false}));

// Accepted numbers are bound with numeric types, qlonglong for TestID and double for Score, so the
// SQL compares them against numbers, not text.
TEST(ListQuery, NumbersAreBoundAsNumbers)
{
    ListFilterValues f;
    f[ListFilter::TestID] = "12";
    f[ListFilter::Score] = "8.5";
    const ListQuery q = buildListQuery(f);
    EXPECT_EQ(valueOf(q, ":TestID").typeId(), QMetaType::LongLong);
    EXPECT_EQ(valueOf(q, ":TestID").toLongLong(), 12);
    EXPECT_EQ(valueOf(q, ":Score").typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(valueOf(q, ":Score").toDouble(), 8.5);
}

// The start date binds as yyyy-MM-dd text, here "2016-03-05". Resetting the optional removes the
// date filter entirely, and with no other filter the result is Kind::Nothing.
TEST(ListQuery, DateIsBoundAsStoredAndUnsetDateIsNoFilter)
{
    ListFilterValues f;
    f.startDate = QDate(2016, 3, 5);
    const ListQuery q = buildListQuery(f);
    ASSERT_EQ(q.kind, ListQuery::Kind::Select);
    EXPECT_EQ(valueOf(q, ":TestDate").toString(), "2016-03-05");
    f.startDate.reset();
    EXPECT_EQ(buildListQuery(f).kind, ListQuery::Kind::Nothing);
}

// Memo uses list_contains rather than list_equal. The bound value keeps percent, underscore and
// backslash exactly as typed, with nothing escaped or added in the query builder.
TEST(ListQuery, MemoIsAContainsMatchOfThePlainText)
{
    ListFilterValues f;
    f[ListFilter::Memo] = "100%_\\x";
    const ListQuery q = buildListQuery(f);
    EXPECT_TRUE(q.sql.contains("list_contains(t_KnifeTests.TestMemo, :TestMemo)"));
    EXPECT_EQ(valueOf(q, ":TestMemo").toString(), "100%_\\x");
}

// A single space counts as a set filter: anySet is true and the query is a Select, so blank text
// is not treated as an empty entry.
TEST(ListQuery, ABlankTextIsStillAFilter)
{
    ListFilterValues f;
    f[ListFilter::Person] = " ";
    EXPECT_TRUE(f.anySet());
    EXPECT_EQ(buildListQuery(f).kind, ListQuery::Kind::Select);
}

// Every filter gets a value its kind accepts ("1" for number kinds, "v" otherwise), plus a start
// date. The test then expects one bound value per filter.
TEST(ListQuery, EveryFilterHasItsOwnPlaceholder)
{
    ListFilterValues f;
    for (const ListFilterSpec& s : listFilters())
        f[s.filter] = s.kind == FilterKind::WholeNumber || s.kind == FilterKind::Number ? "1" : "v";
    f.startDate = QDate(2026, 1, 1);
    const ListQuery q = buildListQuery(f);
    ASSERT_EQ(q.kind, ListQuery::Kind::Select);
    EXPECT_EQ(q.values.size(), kListFilterCount);
    // The word boundary after each column name keeps a placeholder from matching only as the start
    // of a longer placeholder.
    for (const ListFilterSpec& s : listFilters())
        EXPECT_TRUE(q.sql.contains(QRegularExpression(":" + QLatin1String(s.column) + "\\b"))) << s.column;
}

} // namespace
