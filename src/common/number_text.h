#pragma once
// Numbers written as text in the C locale (decimal point): setting values,
// stored values and the tester's fields.

#include <QString>
#include <QStringView>

#include <optional>

namespace talvo {

// The text (blanks around it allowed) as a finite number in the C locale;
// std::nullopt when it is not one.
std::optional<double> cLocaleNumber(QStringView text);

// A 32-bit float as plain decimal text with up to 7 significant digits ("8.5", "1").
QString singleToText(float value);

} // namespace talvo
