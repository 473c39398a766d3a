/*
 * Table tests for turning typed text into numbers. typedNumber takes trimmed plain decimal text
 * with an optional sign, fraction and exponent, and refuses the rest. acceptedNumber applies one
 * box's NumberRule of range, rounding and narrowing on top of that. acceptedThreshold rounds to
 * two decimals and keeps only results above zero up to 100. acquisitionIntervalMs turns a sample
 * rate into a period in milliseconds.
 */
#include "settings/setting_input.h"

#include <gtest/gtest.h>

#include <optional>

using namespace talvo;

namespace {

// A value of nullopt means the text must be refused.
struct NumberCase {
    QString text;
    std::optional<double> value;
};

TEST(TypedNumber, TakesPlainDecimalTextOnly)
{
    // Ten thousand nines overflow a double, so the text must be refused rather than read as
    // infinity.
    const QString longDigits(10000, QLatin1Char('9'));
    const NumberCase cases[] = {
        {"", std::nullopt},        {"   ", std::nullopt},     {"abc", std::nullopt},   {"12", 12},
        {" 12 ", 12},              {"-3", -3},                {"+4", 4},               {"1.5", 1.5},
        {".5", 0.5},               {"5.", 5},                 {"1e3", 1000},           {"2.5E-1", 0.25},
        {"1e", std::nullopt},      {"8,25", std::nullopt},    {"1,000", std::nullopt}, {"0x10", std::nullopt},
        {"inf", std::nullopt},     {"nan", std::nullopt},     {"12abc", std::nullopt}, {"1 2", std::nullopt},
        {"--1", std::nullopt},     {"1.2.3", std::nullopt},   {".", std::nullopt},     {"-", std::nullopt},
        {QString::fromUtf8("١٢"), std::nullopt},             // Arabic-Indic digits
        {QString::fromUtf8("１２"), std::nullopt},           // full-width digits
        {QString::fromUtf8("二十"), std::nullopt},
        {longDigits, std::nullopt},                          // beyond any double
        {QString(10000, QLatin1Char('a')), std::nullopt},
    };
    for (const NumberCase& c : cases) {
        // Only the first 20 characters are traced, since some inputs are 10000 characters long.
        SCOPED_TRACE(c.text.left(20).toStdString());
        // Comparing optionals checks refusal and the exact value in one step.
        EXPECT_EQ(typedNumber(c.text), c.value);
    }
}

// box is only a label for the trace.
struct RuleCase {
    const char* box;
    NumberRule rule;
    QString text;
    std::optional<double> value;
};

TEST(AcceptedNumber, EachBoxTakesItsRangeOnly)
{
    namespace R = numberRules;
    // Ranges shown: board 0 to 32767, port 1 to 40 ("07" reads as 7), cycles above 0, rate 0 to
    // 1000, duration above 0 and refused at 3601 or more, limit 0 or more. For gain, 1e39 is
    // beyond a 32-bit float and is refused.
    const RuleCase cases[] = {
        {"board", R::kBoardNumber, "0", 0},           {"board", R::kBoardNumber, "3", 3},
        {"board", R::kBoardNumber, "1.5", 2},         {"board", R::kBoardNumber, "2.5", 2},   // halves to even
        {"board", R::kBoardNumber, "-1", std::nullopt}, {"board", R::kBoardNumber, "32767", 32767},
        {"board", R::kBoardNumber, "32768", std::nullopt}, {"board", R::kBoardNumber, "", std::nullopt},
        {"port", R::kCommPort, "1", 1},               {"port", R::kCommPort, "40", 40},
        {"port", R::kCommPort, "0", std::nullopt},    {"port", R::kCommPort, "41", std::nullopt},
        {"port", R::kCommPort, "-3", std::nullopt},   {"port", R::kCommPort, "07", 7},
        {"cycles", R::kMultiTestCycles, "10", 10},    {"cycles", R::kMultiTestCycles, "0", std::nullopt},
        {"rate", R::kSampleRate, "0", 0},             {"rate", R::kSampleRate, "1000", 1000},
        {"rate", R::kSampleRate, "1001", std::nullopt}, {"rate", R::kSampleRate, "-5", std::nullopt},
        {"duration", R::kGripDuration, "0.5", 0.5},   {"duration", R::kGripDuration, "0", std::nullopt},
        {"duration", R::kGripDuration, "-1", std::nullopt}, {"duration", R::kGripDuration, "3601", std::nullopt},
        {"gain", R::kLoadCell, "-0.25", -0.25},       {"gain", R::kLoadCell, "1e39", std::nullopt},
        {"gain", R::kLoadCell, "0.1", double(0.1f)},  // narrowed to a 32-bit float
        {"limit", R::kAcceptLimit, "0", 0},           {"limit", R::kAcceptLimit, "-0.5", std::nullopt},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.text.toStdString());
        EXPECT_EQ(acceptedNumber(c.text, c.rule), c.value);
    }
}

TEST(AcceptedThreshold, RoundsToTwoDecimalsAndRefusesZeroOrBelow)
{
    // The zero check comes after rounding: 0.005 rounds to 0.01 and passes, while 0.004 does not.
    // 100 is accepted and 100.01 refused.
    const NumberCase cases[] = {
        {"8.456", 8.46}, {"8", 8},          {"9.5", 9.5},         {"0.005", 0.01},        {"100", 100},
        {"0", std::nullopt},                {"0.004", std::nullopt},  // 0.00 once rounded
        {"-1", std::nullopt},               {"100.01", std::nullopt}, {"abc", std::nullopt},
        {"", std::nullopt},                 {"1e300", std::nullopt},  {QString(10000, QLatin1Char('8')), std::nullopt},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.text.left(20).toStdString());
        EXPECT_EQ(acceptedThreshold(c.text), c.value);
    }
}

TEST(AcquisitionInterval, IsTheRoundedPeriodAndNothingForZero)
{
    // The interval is 1000 divided by the rate, rounded: 3 gives 333.3 so 333, and 6 gives 166.7
    // so 167. The halves go to even: 16 gives 62.5 so 62, and 400 gives 2.5 so 2. Rate 0 gives no
    // interval at all.
    const std::pair<int, std::optional<int>> cases[] = {
        {3, 333}, {400, 2}, {20, 50}, {50, 20}, {500, 2}, {1, 1000}, {1000, 1}, {6, 167}, {16, 62}, {0, std::nullopt},
    };
    for (const auto& [rate, ms] : cases) {
        SCOPED_TRACE(rate);
        EXPECT_EQ(acquisitionIntervalMs(rate), ms);
    }
}

} // namespace
