#include "common/numeric.h"

#include <gtest/gtest.h>

using namespace talvo;

TEST(Numeric, WholeNumberConversionRoundsHalvesToEven)
{
    const struct { double in; int out; } cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {32767.4, 32767}, {-32768.0, -32768},
    };
    for (const auto& c : cases) {
        auto r = cint16(c.in);
        ASSERT_TRUE(r.has_value()) << c.in;
        EXPECT_EQ(*r, c.out) << c.in;
    }
    EXPECT_FALSE(cint16(32767.5).has_value());
    EXPECT_FALSE(cint16(-32768.6).has_value());
    EXPECT_FALSE(cint16(std::numeric_limits<double>::quiet_NaN()).has_value());
    EXPECT_FALSE(clng32(1e12).has_value());
}

TEST(Numeric, FixedFormatRoundsHalvesAwayFromZero)
{
    const struct { double in; int dec; const char* out; } cases[] = {
        {8.125, 2, "8.13"}, {8.0, 2, "8.00"}, {9.5, 2, "9.50"}, {-8.125, 2, "-8.13"},
        {0.391, 3, "0.391"}, {2.5, 0, "3"}, {-0.001, 2, "0.00"}, {9.995, 2, "9.99"}, // 9.995 is 9.99499.. in binary
        {99.995000001, 2, "100.00"}, {0.0, 1, "0.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatFixed(c.in, c.dec), c.out) << c.in;
}

TEST(Numeric, SingleConversionFailsBeyondTheLargestFloat)
{
    const double maxF = double(std::numeric_limits<float>::max());
    EXPECT_EQ(csng(1.5), std::optional<float>(1.5f));
    EXPECT_EQ(csng(-maxF), std::optional<float>(-std::numeric_limits<float>::max()));
    EXPECT_EQ(csng(maxF), std::optional<float>(std::numeric_limits<float>::max()));
    EXPECT_EQ(csng(1e-50), std::optional<float>(0.0f));
    for (double bad : {1e39, -1e39, maxF * 1.0001, std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::quiet_NaN()})
        EXPECT_FALSE(csng(bad).has_value()) << bad;
}
