#pragma once
// How values become bytes in the export files. Every export file is
// Windows-1252 text with CR LF line ends; a character that Windows-1252 cannot
// hold is written as "?". A record stays on one line: a TAB or a line break
// inside a text field becomes one blank. Numbers use the decimal point and
// the plain forms of their types: whole numbers as they are, 32-bit floats
// with up to 7 significant digits, 64-bit floats with up to 15 ("8.25",
// "-12", "1.234568E+07"). Dates and times of the record files take the fixed
// forms "M/d/yyyy" and "h:mm:ss AM".

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringView>
#include <QTime>
#include <QVariant>

#include <cstdint>

namespace talvo {

// Appends text as Windows-1252 bytes ("?" for what the code page lacks; a
// character outside the 16-bit range counts once).
void appendWindows1252(QByteArray& out, QStringView text);
QByteArray toWindows1252(QStringView text);
// Whether every character of text has a Windows-1252 byte.
bool fitsWindows1252(QStringView text);

// Appends text as one field: CR LF, CR, LF, TAB and the other line breaks
// each become one blank, the rest as appendWindows1252.
void appendFieldText(QByteArray& out, QStringView text);

void appendInteger(QByteArray& out, std::int64_t value);
// A 32-bit float with up to 7 significant digits; -0 as "0".
void appendSingle(QByteArray& out, float value);
// A 64-bit float with up to 15 significant digits; -0 as "0".
void appendDouble(QByteArray& out, double value);

QString singleText(float value);
QString doubleText(double value);

// The fixed date and time forms of the record files ("3/5/2016", "3:07:09 PM").
QString recordDateText(const QDate& date);
QString recordTimeText(const QTime& time);

// How a stored value of a column is written.
enum class StoredKind {
    Text,      // as it is
    Integer,   // a whole number (TestID, SortKey)
    Number,    // a stored number as it is: whole numbers plain, others as 64-bit floats
    Single,    // a 32-bit float column (Score, MaxForce ...)
    Date,      // a stored "yyyy-MM-dd" in the record files' date form
    Time,      // a stored "HH:mm:ss" in the record files' time form
};

// A stored whole number (as SQLite gives Distance, Force and SortKey); false
// for any other value (then appendStoredValue applies).
bool storedWholeNumber(const QVariant& value, std::int64_t* n);
// Writes a whole number at p, which must have room for 20 characters; returns the end.
char* putInteger(char* p, std::int64_t n);

// Appends the stored value as its kind is written; a null as nothing. A value
// that is not what the kind expects (a damaged row) is written as stored.
void appendStoredValue(QByteArray& out, const QVariant& value, StoredKind kind);

// One line of an export file, built field by field, ended by CR LF.
class ExportLine {
public:
    explicit ExportLine(char separator = '\t') : separator_(separator) {}

    ExportLine& text(QStringView value);
    ExportLine& latin(const char* value);   // our own fixed texts (ASCII)
    ExportLine& integer(std::int64_t value);
    ExportLine& single(float value);
    ExportLine& real(double value);
    ExportLine& stored(const QVariant& value, StoredKind kind);
    ExportLine& empty();
    // The bytes of the line with its CR LF.
    const QByteArray& finish();
    void clear();

private:
    void next();

    QByteArray bytes_;
    char separator_;
    bool first_ = true;
};

} // namespace talvo
