// Texts in the list compared and ordered as a reader of the list's locale
// sees them: letters of any script without regard to case, accents counting.

#include "results_fixture.h"

using namespace talvo;
using namespace talvo::test;

namespace {

// Five tests with names and memos beyond A to Z.
class TextOrderTest : public ResultsTest {
protected:
    void addNamedTests(const QStringList& persons)
    {
        // Rows 2 and 4 have no entry here, so QHash::value gives them an empty memo; row 5 holds
        // the capital form of the accented word that row 1 holds in small letters.
        static const QHash<int, QString> memos = {{1, "Ünïcödé blade"}, {3, "plain"}, {5, "chipped ÜNÏCÖDÉ edge"}};
        // Person i-1 becomes row i, so with fixtureRow(i) each name's position in the list plus
        // one is the TestID the filter cases expect.
        for (int i = 1; i <= persons.size(); ++i) {
            NewTestRow r = fixtureRow(i);
            r.PersonID = persons.at(i - 1);
            r.TestMemo = memos.value(i);
            QString error;
            // An ASSERT inside a void helper only returns from the helper: on a failed insert the
            // remaining rows are skipped, but the calling test goes on and then fails on its own
            // checks.
            ASSERT_TRUE(insertTestWithPoints(db(), r, fixturePoints(0), 1, &error).has_value()) << error.toStdString();
        }
    }
    // Collects the person column (model column 3) of every row, in the order the view shows them,
    // so sorting can be compared name by name.
    QStringList shownPersons()
    {
        QStringList out;
        for (int r = 0; r < model().rowCount(); ++r)
            out << model().cellText(r, 3);
        return out;
    }

    // "Élodie Dupré" is stored twice, as rows 1 and 4, so a person filter must return both rows
    // and not just the first match.
    const QStringList names_{"Élodie Dupré", "Zoë Ångström", "Bob", "Élodie Dupré", "Olaf"};
};

// typed is UTF-8 and is converted with fromUtf8 before it reaches the filter; expected holds
// TestIDs in the order listedIDs must return them.
struct TextFilterCase {
    const char* name;
    ListFilter filter;
    const char* typed;
    QList<qint64> expected;
};

// Makes gtest print only the case's name when a check fails, instead of dumping the struct's
// bytes.
void PrintTo(const TextFilterCase& c, std::ostream* os) { *os << c.name; }

class TextFilters : public TextOrderTest, public ::testing::WithParamInterface<TextFilterCase> {};

TEST_P(TextFilters, FoldCaseInEveryScriptAndKeepAccents)
{
    const TextFilterCase& c = GetParam();
    addNamedTests(names_);
    makeList();
    // Filters are cleared first so that the one filter set by the case is the only one that can
    // narrow the list.
    clearFilters();
    setFilter(c.filter, QString::fromUtf8(c.typed));
    list_->updateTestList();
    EXPECT_EQ(listedIDs(), c.expected) << c.name;
    // The prompter must report no unexpected message box, so a filter that worked only after
    // showing an error still fails.
    EXPECT_TRUE(prompter_.clean()) << prompter_.unexpected().join("\n").toStdString();
}

// Case folding works in any script, but accents are not folded: "Elodie Dupre" and "unicode" match
// nothing. "%" is taken as a plain character, and no memo contains it. Case names are built from
// the index because gtest accepts only letters, digits and underscores in parameter names.
INSTANTIATE_TEST_SUITE_P(
    Names, TextFilters,
    ::testing::Values(TextFilterCase{"person in small letters", ListFilter::Person, "élodie dupré", {4, 1}},
                      TextFilterCase{"person in capitals", ListFilter::Person, "ÉLODIE DUPRÉ", {4, 1}},
                      TextFilterCase{"person as stored", ListFilter::Person, "Zoë Ångström", {2}},
                      TextFilterCase{"person in other case", ListFilter::Person, "ZOË ÅNGSTRÖM", {2}},
                      TextFilterCase{"person without its accents", ListFilter::Person, "Elodie Dupre", {}},
                      TextFilterCase{"plain person without case", ListFilter::Person, "BOB", {3}},
                      TextFilterCase{"memo in capitals", ListFilter::Memo, "ÜNÏCÖDÉ", {5, 1}},
                      TextFilterCase{"memo part in small letters", ListFilter::Memo, "ünï", {5, 1}},
                      TextFilterCase{"memo without its accents", ListFilter::Memo, "unicode", {}},
                      TextFilterCase{"memo wildcards are plain", ListFilter::Memo, "%", {}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// ascending is the order of the person column once it is sorted under locale; descending is
// derived by reversing it.
struct SortCase {
    const char* name;
    QLocale locale;
    QStringList persons;
    QStringList ascending;
};

void PrintTo(const SortCase& c, std::ostream* os) { *os << c.name; }

class TextSorting : public TextOrderTest, public ::testing::WithParamInterface<SortCase> {};

// The list made from the filters and the operator's own SELECT sort alike.
TEST_P(TextSorting, FollowsTheListsLocale)
{
    const SortCase& c = GetParam();
    addNamedTests(c.persons);
    makeList();
    // The locale is set on the view before the list is built, so every sort below compares under
    // it.
    view_->setLocale(c.locale);
    QStringList descending = c.ascending;
    // Reversing works even with the duplicated name, because the two equal entries look the same
    // in either order.
    std::reverse(descending.begin(), descending.end());

    // With the view-all box ticked every stored test is listed, so the sort sees all of the case's
    // persons.
    panel_->viewAllBox()->setChecked(true);
    list_->updateTestList();
    // The first click on column 4 sorts ascending and a second click on the same column reverses
    // it, as the two checks that follow expect.
    list_->columnClicked(4);
    EXPECT_EQ(shownPersons(), c.ascending) << c.name << ", from the filters";
    list_->columnClicked(4);
    EXPECT_EQ(shownPersons(), descending) << c.name << ", from the filters";

    // The typed SELECT replaces the filter query; PersonID is its fourth column, so the same
    // column click must sort the same text.
    list_->updateTestList("SELECT TestID, TestDate, TestTime, PersonID FROM t_KnifeTests");
    list_->columnClicked(4);
    EXPECT_EQ(shownPersons(), c.ascending) << c.name << ", typed";
    list_->columnClicked(4);
    EXPECT_EQ(shownPersons(), descending) << c.name << ", typed";
    EXPECT_TRUE(prompter_.clean()) << prompter_.unexpected().join("\n").toStdString();
}

// French counts the accent only after the letters: "ecole" and "École" tie on letters and come
// first, then "élan" before "Eve" because l sorts before v. Swedish treats Å as its own letter
// after Z. English reads Å as A, so "Åke" comes before "Anna" because k sorts before n.
INSTANTIATE_TEST_SUITE_P(
    Locales, TextSorting,
    ::testing::Values(
        SortCase{"accented names among the plain ones",
                 QLocale(QLocale::English, QLocale::UnitedStates),
                 {"Élodie Dupré", "Zoë Ångström", "Bob", "Élodie Dupré", "Olaf"},
                 {"Bob", "Élodie Dupré", "Élodie Dupré", "Olaf", "Zoë Ångström"}},
        SortCase{"French", QLocale(QLocale::French, QLocale::France),
                 {"élan", "Eve", "Zoé", "ecole", "École"},
                 {"ecole", "École", "élan", "Eve", "Zoé"}},
        SortCase{"Swedish puts Å after Z", QLocale(QLocale::Swedish, QLocale::Sweden),
                 {"Åke", "Anna", "Zoë"},
                 {"Anna", "Zoë", "Åke"}},
        SortCase{"English reads Å as A", QLocale(QLocale::English, QLocale::UnitedKingdom),
                 {"Åke", "Anna", "Zoë"},
                 {"Åke", "Anna", "Zoë"}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

} // namespace
