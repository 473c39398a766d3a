// The stored column order: reading it, writing it and where it puts the columns.

#include "results/column_order.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace talvo;

namespace {

constexpr int kColumns = 29;

std::vector<int> designOrder()
{
    std::vector<int> v(kColumns);
    std::iota(v.begin(), v.end(), 0);
    return v;
}

// The display order a stored text gives, as the list applies it (a text it
// cannot take leaves the design order).
std::vector<int> displayOrderOf(const QString& stored)
{
    return columnsInDisplayOrder(parseColumnOrder(stored, kColumns).value_or(std::vector<int>{}), kColumns);
}

struct OrderCase {
    const char* stored;
    std::vector<int> leftmost;   // the first columns on screen (0-based)
    bool valid;
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << '"' << c.stored << '"'; }

class StoredOrders : public ::testing::TestWithParam<OrderCase> {};

TEST_P(StoredOrders, PutTheColumnsInPlaceOrLeaveTheDesignOrder)
{
    const OrderCase& c = GetParam();
    EXPECT_EQ(parseColumnOrder(c.stored, kColumns).has_value(), c.valid);
    const std::vector<int> order = displayOrderOf(c.stored);
    ASSERT_EQ(order.size(), std::size_t(kColumns));
    std::vector<int> expected = c.leftmost;
    for (int col : designOrder())
        if (std::find(expected.begin(), expected.end(), col) == expected.end()) expected.push_back(col);
    EXPECT_EQ(order, expected) << c.stored;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, StoredOrders,
    ::testing::Values(OrderCase{"", {}, true},
                      // column 2 to position 1, column 3 to 2, column 1 to 3
                      OrderCase{"3,1,2", {1, 2, 0}, true},
                      // 2, 0, 1: column 3 first, column 1 second, column 2 third
                      OrderCase{"2,,1", {2, 0, 1}, true},
                      OrderCase{"1,1", {}, true},
                      OrderCase{"x", {}, false},
                      OrderCase{"99999", {}, false},
                      OrderCase{"3,1,x", {}, false},
                      OrderCase{" 3,1,2", {}, false},
                      OrderCase{"-1,2", {}, false},
                      OrderCase{"30", {}, false},
                      OrderCase{"99999999999999999999", {}, false},
                      OrderCase{"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30",
                                {}, false},
                      OrderCase{",,,", {}, true},
                      OrderCase{"6,1,2,3,4,5", {1, 2, 3, 4, 5, 0}, true}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(ColumnOrder, SavingAfterTheScoreColumnWasDraggedToTheFront)
{
    // Score (column 6) first: the others shift one place to the right.
    std::vector<int> positions(kColumns);
    for (int c = 0; c < kColumns; ++c)
        positions[std::size_t(c)] = c < 5 ? c + 2 : c == 5 ? 1 : c + 1;
    const QString stored = formatColumnOrder(positions);
    EXPECT_TRUE(stored.startsWith("2,3,4,5,6,1,7,8,"));
    EXPECT_TRUE(stored.endsWith(",29"));
    // Read back, it gives the same screen.
    const std::vector<int> order = displayOrderOf(stored);
    EXPECT_EQ(order[0], 5);
    EXPECT_EQ(order[1], 0);
    EXPECT_EQ(order[6], 6);
}

TEST(ColumnOrder, AnyShuffleSurvivesSavingAndReading)
{
    std::vector<int> shown = designOrder();
    std::reverse(shown.begin(), shown.begin() + 10);
    std::rotate(shown.begin() + 12, shown.begin() + 20, shown.end());
    std::vector<int> positions(kColumns);
    for (int p = 0; p < kColumns; ++p)
        positions[std::size_t(shown[std::size_t(p)])] = p + 1;
    EXPECT_EQ(displayOrderOf(formatColumnOrder(positions)), shown);
}

TEST(ColumnOrder, DesignOrderReadsOneToTwentyNine)
{
    std::vector<int> positions(kColumns);
    std::iota(positions.begin(), positions.end(), 1);
    const QString stored = formatColumnOrder(positions);
    EXPECT_TRUE(stored.startsWith("1,2,3,"));
    EXPECT_TRUE(stored.endsWith("28,29"));
    EXPECT_EQ(displayOrderOf(stored), designOrder());
}

} // namespace
