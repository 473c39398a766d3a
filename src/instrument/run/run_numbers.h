#pragma once
// Numbers the operator types for a run (cycle counts, the cadence tester's
// sample rate and duration, the serial number), checked before they are used.

#include <QString>
#include <optional>

namespace talvo {

// A whole number typed as digits only (blanks around it allowed) within
// [lo, hi]; std::nullopt for anything else.
inline std::optional<int> typedWholeNumber(const QString& text, int lo, int hi)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 9)
        return std::nullopt;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    const int v = t.toInt();
    if (v < lo || v > hi)
        return std::nullopt;
    return v;
}

// A tester serial number: one to eight digits, nothing else.
inline bool validSerialNumber(const QString& text)
{
    if (text.isEmpty() || text.size() > 8)
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace talvo
