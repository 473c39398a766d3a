/*
 * Rounds doubles to bounded whole numbers with ties to even, and writes them as fixed-point text
 * rounded on their exact binary value.
 */
#include "numeric.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace talvo {

std::optional<std::int64_t> roundHalfEven(double value, std::int64_t lo, std::int64_t hi)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double r = std::nearbyint(value); // default rounding mode: to nearest, ties to even
    // The range is checked after rounding: cint16 takes 32767.4 as 32767 but refuses 32767.5,
    // which rounds to 32768.
    if (r < static_cast<double>(lo) || r > static_cast<double>(hi))
        return std::nullopt;
    return static_cast<std::int64_t>(r);
}

std::string formatFixed(double value, int decimals)
{
    if (!std::isfinite(value))
        return "0";
    if (decimals < 0) decimals = 0;
    // glibc prints the exact binary value when asked for enough digits; round that
    // decimal text by hand so halves go away from zero.
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.60f", std::fabs(value));
    std::string s(buf);
    const auto dot = s.find('.');
    std::string intPart = s.substr(0, dot);
    std::string frac = s.substr(dot + 1);
    // The digit just past the kept ones decides: 0.125 with 2 decimals has '5' there and becomes
    // 0.13, while 2.675 is stored as 2.67499… and stays 2.67.
    const bool roundUp = frac[static_cast<std::size_t>(decimals)] >= '5';
    std::string digits = intPart + frac.substr(0, static_cast<std::size_t>(decimals));
    if (roundUp) {
        int i = static_cast<int>(digits.size()) - 1;
        while (i >= 0) {
            if (digits[static_cast<std::size_t>(i)] == '9') {
                digits[static_cast<std::size_t>(i)] = '0';
                --i;
            } else {
                ++digits[static_cast<std::size_t>(i)];
                break;
            }
        }
        // A carry past the first digit adds a new one: 9.5 with no decimals turns "9" into "0" and
        // then into "10".
        if (i < 0) digits.insert(digits.begin(), '1');
    }
    std::string out = digits.substr(0, digits.size() - static_cast<std::size_t>(decimals));
    if (decimals > 0)
        out += "." + digits.substr(digits.size() - static_cast<std::size_t>(decimals));
    const bool allZero = digits.find_first_not_of('0') == std::string::npos;
    if (value < 0 && !allZero)
        out.insert(out.begin(), '-');
    return out;
}

} // namespace talvo
