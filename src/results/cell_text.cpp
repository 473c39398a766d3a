/*
 * Turns stored values into results-list cell text. A field's name picks the format, and numeric
 * variants are written from their value. Other values go through their string form; for date and
 * time fields that form is reformatted, falling back to the stored text when it does not parse.
 */
#include "results/cell_text.h"

#include <QDate>
#include <QLocale>
#include <QTime>

#include <cmath>

namespace talvo {

CellFormat cellFormatOfField(const QString& fieldName)
{
    if (fieldName.compare(QLatin1String("TestDate"), Qt::CaseInsensitive) == 0)
        return CellFormat::Date;
    if (fieldName.compare(QLatin1String("TestTime"), Qt::CaseInsensitive) == 0)
        return CellFormat::Time;
    return CellFormat::Plain;
}

QString listDateText(const QString& stored)
{
    // "yyyy-MM-dd", optionally followed by a time.
    if (stored.size() >= 10 && (stored.size() == 10 || stored.at(10) == u' ' || stored.at(10) == u'T')) {
        // Only the first ten characters are parsed, so "2016-03-05 15:07:09" becomes "3/05/2016".
        // An impossible date such as month 13 is returned unchanged.
        const QDate d = QDate::fromString(stored.left(10), QStringLiteral("yyyy-MM-dd"));
        if (d.isValid())
            return QLocale::c().toString(d, QStringLiteral("M/dd/yyyy"));
    }
    return stored;
}

QString listTimeText(const QString& stored)
{
    // "HH:mm:ss", or a date and a time: the time of day.
    const QString t = stored.size() > 8 ? stored.right(8) : stored;
    // The last eight characters are parsed only when the text is exactly eight long or a space or
    // T stands before them; "2016-03-05T15:07:09" gives "3:07:09 pm".
    if (stored.size() == 8 || (stored.size() > 8 && (stored.at(stored.size() - 9) == u' '
                                                     || stored.at(stored.size() - 9) == u'T'))) {
        const QTime time = QTime::fromString(t, QStringLiteral("HH:mm:ss"));
        if (time.isValid())
            return QLocale::c().toString(time, QStringLiteral("h:mm:ss ap"));
    }
    return stored;
}

QString plainNumberText(double value)
{
    // Whole values below 1e15 in magnitude go through qint64, so 3.0 gives "3" with no point or
    // exponent. NaN, infinities, fractions and larger values use the shortest form that reads back
    // to the same double.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString cellText(const QVariant& value, CellFormat format)
{
    if (value.isNull())
        return {};
    // Integer and floating types are written before the format is considered, so a number in a
    // date or time field stays a number.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return plainNumberText(value.toDouble());
    default:
        break;
    }
    const QString text = value.toString();
    switch (format) {
    case CellFormat::Date: return listDateText(text);
    case CellFormat::Time: return listTimeText(text);
    case CellFormat::Plain: break;
    }
    return text;
}

} // namespace talvo
