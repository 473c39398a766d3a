#pragma once
// Conversions of stored setting texts into numbers and check-box values, as the
// start-up applies them. A text that is not a number, a number out of range or
// a check-box value other than 0, 1 or 2 throws ConversionError, which the
// start-up reports as a failure of the step that was running.

#include "common/number_text.h"

#include <QString>

#include <cstdint>
#include <stdexcept>

namespace talvo {

struct ConversionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A plain number in the C locale (blanks around it allowed).
double textToDouble(const QString& text);
// 16-bit whole number, halves to even.
std::int16_t textToInt16(const QString& text);
// 32-bit float.
float textToSingle(const QString& text);
// A check box's value: 0 unticked, 1 ticked, 2 (grayed) ticked.
bool textToCheckBox(const QString& text);
// (singleToText, the way back for a float, comes with store/number_text.h.)

} // namespace talvo
