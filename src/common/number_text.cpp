/*
 * Parses and prints numbers in the C locale.
 */
#include "number_text.h"

#include <QLocale>

#include <cmath>

namespace talvo {

std::optional<double> cLocaleNumber(QStringView text)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString singleToText(float value)
{
    // Seven digits undo the widening: 0.1f is 0.100000001 as a double yet prints "0.1".
    return QString::number(double(value), 'g', 7);
}

} // namespace talvo
