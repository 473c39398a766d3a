/*
 * Pins the numeric helpers. Whole-number conversion rounds halves to even and fails when the
 * rounded value leaves the target range or is NaN. Fixed formatting rounds the stored binary value
 * with halves going away from zero. Single conversion keeps the nearest float and fails beyond the
 * float range.
 */
#include "common/numeric.h"

#include <gtest/gtest.h>

using namespace talvo;

TEST(Numeric, WholeNumberConversionRoundsHalvesToEven)
{
    // Each half goes to its even neighbour: 0.5 and -0.5 give 0, while 1.5 and 2.5 both give 2.
    const struct { double in; int out; } cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {32767.4, 32767}, {-32768.0, -32768},
    };
    for (const auto& c : cases) {
        auto r = cint16(c.in);
        ASSERT_TRUE(r.has_value()) << c.in;
        EXPECT_EQ(*r, c.out) << c.in;
    }
    // 32767.5 rounds to 32768 and -32768.6 to -32769, both outside the 16-bit range, so no value
    // is returned.
    EXPECT_FALSE(cint16(32767.5).has_value());
    EXPECT_FALSE(cint16(-32768.6).has_value());
    EXPECT_FALSE(cint16(std::numeric_limits<double>::quiet_NaN()).has_value());
    EXPECT_FALSE(clng32(1e12).has_value());
}

TEST(Numeric, FixedFormatRoundsHalvesAwayFromZero)
{
    // A negative value that rounds to zero prints without a minus sign, and 99.995000001 carries
    // over into a third integer digit.
    const struct { double in; int dec; const char* out; } cases[] = {
        {8.125, 2, "8.13"}, {8.0, 2, "8.00"}, {9.5, 2, "9.50"}, {-8.125, 2, "-8.13"},
        {0.391, 3, "0.391"}, {2.5, 0, "3"}, {-0.001, 2, "0.00"}, {9.995, 2, "9.99"}, // 9.995 is 9.99499.. in binary
        {99.995000001, 2, "100.00"}, {0.0, 1, "0.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatFixed(c.in, c.dec), c.out) << c.in;
}

// The nearest 32-bit float decides which way a "0.00" half goes, in any build:
// two conversions side by side (as the peak forces are worked out) each keep it.
TEST(Numeric, SingleRoundingIsKeptOnBothSidesOfAHalf)
{
    const struct {
        double in;
        double single;
        const char* shown;
    } cases[] = {
        {21385 / 1000.0 - 1.1, 20.284999847412109, "20.28"},
        {1245 / 1000.0 - 1.1, 0.14499999582767487, "0.14"},   // 0.14500000000000002
        {-(21385 / 1000.0 - 1.1), -20.284999847412109, "-20.28"},
        {1125 / 1000.0 - 1.1, 0.025000000372529030, "0.03"},   // 0.024999999999999911
        {1255 / 1000.0 - 1.1, 0.15500000119209290, "0.16"},    // 0.1549999999999998
        {1.115, 1.1150000095367432, "1.12"},
        {16777217.0, 16777216.0, "16777216.00"},
        {2.5, 2.5, "2.50"},
    };
    for (const auto& c : cases) {
        // Each input is narrowed to float before formatting, so the float decides the half. For
        // example, 1245/1000 - 1.1 lies just above 0.145 as a double but is 0.14499999... as a
        // float, so it prints 0.14.
        const double single = double(toSingle(c.in));
        EXPECT_EQ(single, c.single) << c.in;
        EXPECT_EQ(formatFixed(single, 2), c.shown) << c.in;
    }
    // Converting two neighbouring inputs into one array must give each the same float it gets
    // alone.
    for (std::size_t i = 0; i + 1 < std::size(cases); ++i) {
        const double pair[] = {double(toSingle(cases[i].in)), double(toSingle(cases[i + 1].in))};
        EXPECT_EQ(pair[0], cases[i].single) << cases[i].in;
        EXPECT_EQ(pair[1], cases[i + 1].single) << cases[i + 1].in;
    }
}

TEST(Numeric, SingleConversionFailsBeyondTheLargestFloat)
{
    const double maxF = double(std::numeric_limits<float>::max());
    EXPECT_EQ(csng(1.5), std::optional<float>(1.5f));
    EXPECT_EQ(csng(-maxF), std::optional<float>(-std::numeric_limits<float>::max()));
    EXPECT_EQ(csng(maxF), std::optional<float>(std::numeric_limits<float>::max()));
    // A value below the smallest float becomes 0 rather than failing. Only magnitudes past the
    // largest float, infinities and NaN fail.
    EXPECT_EQ(csng(1e-50), std::optional<float>(0.0f));
    for (double bad : {1e39, -1e39, maxF * 1.0001, std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::quiet_NaN()})
        EXPECT_FALSE(csng(bad).has_value()) << bad;
}
