#pragma once
// How the results list writes a stored value as cell text: the field named
// TestDate as "M/dd/yyyy", the field named TestTime as "h:mm:ss am/pm", numbers
// in their plain form, null as the empty text. A value that is not what its
// field should hold (a damaged row) is shown as stored.

#include <QString>
#include <QVariant>

namespace talvo {

enum class CellFormat { Plain, Date, Time };

// The format a field gets by its name (case ignored).
CellFormat cellFormatOfField(const QString& fieldName);

// "3/05/2016" for a stored date (ISO text, with or without a time); any other
// text as it is.
QString listDateText(const QString& stored);
// "3:07:09 pm" for a stored time ("HH:mm:ss", or a date and a time); any other
// text as it is.
QString listTimeText(const QString& stored);
// A number in its plain form: whole numbers without a decimal point, others
// in the shortest form that reads back as the same value.
QString plainNumberText(double value);

// The cell text of a stored value in a field of the given format.
QString cellText(const QVariant& value, CellFormat format);

} // namespace talvo
