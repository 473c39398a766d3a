#pragma once
// Values as the test database holds them, converted at the edges: dates and
// times as ISO text, numbers read back whatever their stored form, and the
// texts of driver errors for the boxes.

#include <QDate>
#include <QSqlError>
#include <QString>
#include <QTime>
#include <QVariant>

#include <optional>

namespace talvo {

// The driver's description of an error, for boxes.
QString sqlErrorText(const QSqlError& e);

// The text with every single quote doubled. Kept for texts that are shown or
// compared; SQL never needs it (values are bound).
QString cleanedInputQuotes(const QString& text);

// Date and time as stored (ISO text) and back.
QString toStoredDate(const QDate& d);            // "yyyy-MM-dd"
QString toStoredTime(const QTime& t);            // "HH:mm:ss"
QDate storedDate(const QVariant& v);             // invalid when not a date
QTime storedTime(const QVariant& v);             // invalid when not a time

// A stored value as a number: true numbers as they are, text only when it is a
// plain C-locale number. std::nullopt otherwise (null, empty, "8,25", "abc").
std::optional<double> storedNumber(const QVariant& v);

} // namespace talvo
