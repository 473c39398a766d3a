/*
 * Converts setting texts by parsing them in the C locale first and then narrowing, with each
 * failure thrown as a ConversionError that carries the text.
 */
#include "text_conversion.h"

#include "common/numeric.h"

#include <cmath>
#include <limits>

namespace talvo {

double textToDouble(const QString& text)
{
    const auto v = cLocaleNumber(text);
    if (!v)
        throw ConversionError("type mismatch: \"" + text.toStdString() + "\"");
    return *v;
}

std::int16_t textToInt16(const QString& text)
{
    const auto v = cint16(textToDouble(text));
    if (!v)
        throw ConversionError("overflow: \"" + text.toStdString() + "\"");
    return *v;
}

float textToSingle(const QString& text)
{
    const double v = textToDouble(text);
    // Checked before narrowing, so "1e39" throws instead of becoming infinity.
    if (std::fabs(v) > double(std::numeric_limits<float>::max()))
        throw ConversionError("overflow: \"" + text.toStdString() + "\"");
    return toSingle(v);
}

bool textToCheckBox(const QString& text)
{
    const std::int16_t v = textToInt16(text);
    // The text is rounded first, so "2.4" counts as 2 and is ticked, "0.4" is unticked, and "3" or
    // "-1" throws.
    if (v < 0 || v > 2)
        throw ConversionError("invalid check box value: \"" + text.toStdString() + "\"");
    return v != 0;
}

} // namespace talvo
