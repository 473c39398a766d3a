#pragma once
// Number conversions shared by the whole program.
// - Whole-number conversion rounds halves to even (the tester software's
//   CInt/CLng rule).
// - Fixed formats such as "0.00" round halves away from zero on the exact value.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace talvo {

// Rounds to the nearest whole number, halves to even. std::nullopt when the value
// is not finite or does not fit the range [lo, hi].
std::optional<std::int64_t> roundHalfEven(double value, std::int64_t lo, std::int64_t hi);

// 16-bit conversion (CInt): nullopt on overflow or NaN.
inline std::optional<std::int16_t> cint16(double value)
{
    auto r = roundHalfEven(value, -32768, 32767);
    if (!r) return std::nullopt;
    return static_cast<std::int16_t>(*r);
}

// 32-bit conversion (CLng): nullopt on overflow or NaN.
inline std::optional<std::int32_t> clng32(double value)
{
    auto r = roundHalfEven(value, INT32_MIN, INT32_MAX);
    if (!r) return std::nullopt;
    return static_cast<std::int32_t>(*r);
}

// Rounds to the nearest 32-bit float: the value a 32-bit variable holds. Every
// narrowing to a 32-bit value goes through here. The rounded value passes
// through memory behind an empty asm the optimiser cannot see through, so the
// rounding is never dropped: GCC 12 at -O2 folds double(float(x)) back to x
// when its straight-line vectoriser pairs two such conversions. (A constraint
// with alternatives such as "+m,r" is not an option: GCC at -O0 hands the asm
// an operand it never filled.)
inline float toSingle(double value) noexcept
{
    float single = static_cast<float>(value);
#if defined(__GNUC__) || defined(__clang__)
    __asm__("" : "+m"(single));
#else
    volatile float held = single;
    single = held;
#endif
    return single;
}

// 32-bit float conversion (CSng): nullopt when the value is not finite or lies
// beyond the largest 32-bit float.
inline std::optional<float> csng(double value)
{
    if (!(value >= -double(std::numeric_limits<float>::max()) && value <= double(std::numeric_limits<float>::max())))
        return std::nullopt;
    return toSingle(value);
}

// Formats value with the given number of decimals, halves away from zero
// ("0.00" → formatFixed(v, 2)); "-0.00" never appears.
std::string formatFixed(double value, int decimals);

} // namespace talvo
