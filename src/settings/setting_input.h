#pragma once
// What the settings window accepts from its number boxes. A typed number is
// plain decimal text in the C locale (an optional sign, digits with at most one
// decimal point, an optional exponent, blanks around it); anything else, and a
// number outside the box's range, is refused so that it never reaches a setting.

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace talvo {

// The text as a finite number; std::nullopt when it is not plain decimal text.
std::optional<double> typedNumber(QStringView text);

// What one number box accepts.
struct NumberRule {
    bool whole = false;        // taken as the nearest 16-bit whole number, halves to even
    bool single = false;       // taken as a 32-bit float
    double min = 0;
    bool minExclusive = false; // min itself is refused
    double max = 0;
};

// The boxes of the settings window.
namespace numberRules {
inline constexpr NumberRule kBoardNumber{true, false, 0, false, 32767};
inline constexpr NumberRule kCommPort{true, false, 1, false, 40};
inline constexpr NumberRule kMultiTestCycles{true, false, 1, false, 32767};
inline constexpr NumberRule kGripDuration{false, true, 0, true, 3600};
// A millisecond timer cannot follow more than 1000 readings a second.
inline constexpr NumberRule kSampleRate{true, false, 0, false, 1000};
inline constexpr NumberRule kLoadCell{false, true, -1e6, false, 1e6};
// Score thresholds after rounding to two decimals.
inline constexpr NumberRule kThreshold{false, false, 0, true, 100};
inline constexpr NumberRule kAcceptLimit{false, false, 0, false, 1000};
} // namespace numberRules

// What a box under the rule takes, in words: "a whole number from 1 to 40".
QString ruleDescription(const NumberRule& rule);

// The accepted value of the text under the rule: whole numbers rounded, 32-bit
// floats narrowed; std::nullopt when the text is empty, not a number or outside
// the range.
std::optional<double> acceptedNumber(QStringView text, const NumberRule& rule);

// A score threshold as the settings keep it: the typed number rounded to two
// decimals ("0.00"); std::nullopt when refused (not a number, 0 or below once
// rounded, above the range).
std::optional<double> acceptedThreshold(QStringView text);

// The acquisition timer's interval for a sample rate: 1000 / rate ms, rounded
// to the nearest whole number, halves to even; std::nullopt for a rate of 0.
std::optional<int> acquisitionIntervalMs(int sampleRate);

} // namespace talvo
