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

// What a failed statement means for the operator. Read-only, full-disk and
// busy failures get a plain description instead of the driver's text.
enum class StorageFault {
    None,
    ReadOnly,    // the file, its folder or the connection cannot be written
    DiskFull,    // no room left on the disk (or in the file's size limit)
    IoError,     // the disk did not do what was asked (a full disk may be behind it)
    Unstorable,  // a value that cannot be stored exactly was refused
    Busy,        // another program held the file (its write lock) past the wait
    Other,
};
StorageFault storageFault(const QSqlError& e);
// The plain description of a read-only, full-disk or busy fault, else empty.
QString storageFaultText(StorageFault fault);

// The driver's description of an error, for boxes; "the database is
// read-only", "the disk is full" and "the database is busy ..." in place of
// the driver's text for those.
QString sqlErrorText(const QSqlError& e);

// A name read from a database file (a column, a table) written as an SQL
// identifier: in double quotes, inner double quotes doubled.
QString quotedIdentifier(const QString& name);

// Text the database keeps exactly as given: false for text with a lone UTF-16
// surrogate or the noncharacter U+FFFE or U+FFFF, which would come back as
// another character.
bool storableText(const QString& text);
// False (error set) when one of the values is text that cannot be stored exactly.
bool storableValues(const QVariantList& values, QString* error = nullptr);
// The message for such a text.
QString unstorableTextMessage();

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
