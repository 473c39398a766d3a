/*
 * Turns the text of the settings window's number boxes into accepted values. typedNumber trims the
 * text, checks it against a plain-decimal grammar and only then hands it to cLocaleNumber, so
 * group separators or a locale comma never reach the conversion. acceptedNumber builds on it,
 * rounding whole-number rules through cint16 or narrowing single rules to float before the range
 * check; acceptedThreshold instead rounds to two decimals through formatFixed.
 * acquisitionIntervalMs turns a sample rate into a timer interval.
 */
#include "setting_input.h"

#include "common/number_text.h"
#include "common/numeric.h"

#include <cmath>
#include <limits>

namespace talvo {

namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Plain decimal text: [+-] digits [. digits] [e [+-] digits], at least one digit
// in the mantissa; ASCII only, no group separators.
bool isPlainDecimal(QStringView t)
{
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && (t[i] == u'+' || t[i] == u'-')) ++i;
    qsizetype digits = 0;
    while (i < n && isDigit(t[i])) { ++i; ++digits; }
    if (i < n && t[i] == u'.') {
        ++i;
        while (i < n && isDigit(t[i])) { ++i; ++digits; }
    }
    // Digits on either side of the point count, so ".5" and "5." pass while ".", "+" or "-" alone
    // are refused.
    if (digits == 0) return false;
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        if (i < n && (t[i] == u'+' || t[i] == u'-')) ++i;
        qsizetype expDigits = 0;
        while (i < n && isDigit(t[i])) { ++i; ++expDigits; }
        // An exponent mark needs digits after it: "1e" and "1e+" are refused.
        if (expDigits == 0) return false;
    }
    // Anything left over refuses the text: "1,5" stops at the comma and "12abc" at the "a".
    return i == n;
}

bool inRange(double v, const NumberRule& rule)
{
    // With minExclusive the minimum itself fails: under kThreshold (min 0, exclusive) 0 is refused
    // and 0.01 passes.
    if (rule.minExclusive ? v <= rule.min : v < rule.min) return false;
    return v <= rule.max;
}

} // namespace

std::optional<double> typedNumber(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty() || !isPlainDecimal(t)) return std::nullopt;
    return cLocaleNumber(t);
}

QString ruleDescription(const NumberRule& rule)
{
    const QString min = QString::number(rule.min, 'g', 10);
    const QString max = QString::number(rule.max, 'g', 10);
    if (rule.whole) return QStringLiteral("a whole number from %1 to %2").arg(min, max);
    if (rule.minExclusive) return QStringLiteral("a number above %1 and at most %2").arg(min, max);
    return QStringLiteral("a number from %1 to %2").arg(min, max);
}

std::optional<double> acceptedNumber(QStringView text, const NumberRule& rule)
{
    std::optional<double> v = typedNumber(text);
    if (!v) return std::nullopt;
    if (rule.whole) {
        const auto w = cint16(*v);
        // An empty result from cint16 refuses the text rather than clamping it.
        if (!w) return std::nullopt;
        v = double(*w);
    } else if (rule.single) {
        // Values beyond float's largest finite value are refused before narrowing, so toSingle
        // only sees numbers a float can hold.
        if (std::fabs(*v) > double(std::numeric_limits<float>::max())) return std::nullopt;
        v = double(toSingle(*v));
    }
    // The range is checked on the rounded or narrowed value, so what passes is what the setting
    // will hold.
    if (!inRange(*v, rule)) return std::nullopt;
    return v;
}

std::optional<double> acceptedThreshold(QStringView text)
{
    const std::optional<double> v = typedNumber(text);
    // The magnitude is bounded before formatting with two decimals.
    if (!v || std::fabs(*v) > 1e12) return std::nullopt;
    // QString::toDouble reads the C locale whatever the process locale is.
    const double rounded = QString::fromStdString(formatFixed(*v, 2)).toDouble();
    // Rounding happens first: "0.004" becomes 0.00 and is refused by the exclusive minimum,
    // "99.999" becomes 100.00 and is accepted.
    if (!inRange(rounded, numberRules::kThreshold)) return std::nullopt;
    return rounded;
}

std::optional<int> acquisitionIntervalMs(int sampleRate)
{
    if (sampleRate == 0) return std::nullopt;
    // Rate 3 gives 333.33 and so 333 ms; rate 1000, the most kSampleRate allows, gives 1 ms.
    const auto ms = roundHalfEven(1000.0 / double(sampleRate), 0, std::numeric_limits<int>::max());
    if (!ms) return std::nullopt;
    return int(*ms);
}

} // namespace talvo
