/*
 * Turns program values into the bytes of export lines. Text is mapped to Windows-1252 through
 * byteOf and appendChar, and appendFieldText keeps a field on one line. Numbers pass through
 * appendInteger, appendSingle and appendDouble, which all end in std::to_chars. appendStoredValue
 * picks among these by the column's StoredKind and by the QVariant's type. ExportLine collects one
 * line's fields in a reused buffer, putting the separator before each field but the first; finish
 * adds CR LF, and clear must run before the next line is built.
 */
#include "export/export_text.h"

#include "common/numeric.h"
#include "store/stored_values.h"

#include <QLocale>

#include <charconv>
#include <cmath>

namespace talvo {

namespace {

// Windows-1252 bytes 0x80..0x9F and the characters they stand for; 0 where the
// code page has none (those five bytes pass through as themselves).
constexpr char16_t kHighBlock[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The byte of a character, or 0 when Windows-1252 has none (NUL itself is 0 too,
// and is written as it is).
char byteOf(char16_t c)
{
    // Below 0x80 and from 0xA0 to 0xFF, Windows-1252 bytes equal the Unicode code points, so only
    // the 0x80..0x9F block needs the table; a character found at index i gives byte 0x80 + i, e.g.
    // U+00E9 gives 0xE9 without a lookup.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int i = 0; i < 32; ++i)
        if (kHighBlock[i] == c)
            return char(0x80 + i);
    // Callers read 0 as "no byte", which is why NUL is tested on its own in appendChar and
    // fitsWindows1252.
    return 0;
}

bool isLineBreak(char16_t c)
{
    return c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == 0x0085 || c == 0x2028
           || c == 0x2029;
}

// Appends one character (or a surrogate pair as one) and returns how many
// UTF-16 units it took.
qsizetype appendChar(QByteArray& out, QStringView text, qsizetype i)
{
    const char16_t c = text[i].unicode();
    // NUL has to be caught before byteOf, whose 0 result would otherwise turn it into '?'.
    if (c == 0) {
        out.append('\0');
        return 1;
    }
    if (const char b = byteOf(c)) {
        out.append(b);
        return 1;
    }
    out.append('?');
    // A character above U+FFFF arrives as a high and a low surrogate; both units are consumed so
    // that it yields a single '?', while a lone surrogate yields one '?' per unit.
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return 2;
    return 1;
}

// The digits of printf's %.<precision>g, with a capital E, and "0" for a zero
// of either sign.
void appendGeneral(QByteArray& out, double value, int precision)
{
    // Zero is caught first so that -0.0 comes out as "0" rather than "-0".
    if (value == 0) {
        out.append('0');
        return;
    }
    char buf[40];
    // The general format gives at most precision significant digits and drops trailing zeros; e.g.
    // 1.5 at 15 gives "1.5", and 12345678 at 7 gives "1.234568e+07", written below as
    // "1.234568E+07".
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, precision);
    for (char* p = buf; p != r.ptr; ++p)
        out.append(*p == 'e' ? 'E' : *p);
}

bool isWholeNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    // Bool counts as whole, so a stored true or false is written as an integer.
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool isFloatNumber(const QVariant& v)
{
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

void appendNumberAsStored(QByteArray& out, const QVariant& v)
{
    if (isWholeNumber(v)) {
        appendInteger(out, v.toLongLong());
        return;
    }
    const double d = v.toDouble();
    // A floating value with no fraction and a magnitude below 10^15 is written as an integer, e.g.
    // 8.0 as "8"; 8.25, 1e15, NaN and the infinities go to appendDouble.
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
        appendInteger(out, std::int64_t(d));
    else
        appendDouble(out, d);
}

// A stored whole number as a 32-bit float (exact below 10^7, where it is its own text).
void appendWholeAsSingle(QByteArray& out, qlonglong n)
{
    // Below 10^7 in magnitude a 32-bit float holds every whole number exactly, so the integer text
    // is what appendSingle would write anyway; larger values, e.g. 12345678, go through toSingle
    // and appendSingle.
    if (n > -10000000 && n < 10000000)
        appendInteger(out, n);
    else
        appendSingle(out, toSingle(n));
}

void appendDateValue(QByteArray& out, const QVariant& v)
{
    const QDate d = storedDate(v);
    // An invalid result falls back to the value's own text, so a stored value that is not a date
    // is still written as a field.
    if (d.isValid())
        appendFieldText(out, recordDateText(d));
    else
        appendFieldText(out, v.toString());
}

void appendTimeValue(QByteArray& out, const QVariant& v)
{
    const QTime t = storedTime(v);
    // As for dates: a value that is not a time is written as its text.
    if (t.isValid())
        appendFieldText(out, recordTimeText(t));
    else
        appendFieldText(out, v.toString());
}

} // namespace

void appendWindows1252(QByteArray& out, QStringView text)
{
    for (qsizetype i = 0; i < text.size();)
        i += appendChar(out, text, i);
}

QByteArray toWindows1252(QStringView text)
{
    QByteArray out;
    // One byte per UTF-16 unit is the most a conversion can need, since a surrogate pair gives a
    // single byte.
    out.reserve(text.size());
    appendWindows1252(out, text);
    return out;
}

bool fitsWindows1252(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() != 0 && byteOf(c.unicode()) == 0)
            return false;
    return true;
}

void appendFieldText(QByteArray& out, QStringView text)
{
    for (qsizetype i = 0; i < text.size();) {
        const char16_t c = text[i].unicode();
        if (!isLineBreak(c)) {
            i += appendChar(out, text, i);
            continue;
        }
        // Each line break, TAB included, becomes one blank; e.g. "a\r\nb\tc" gives "a b c".
        out.append(' ');
        // CR LF is one line break.
        i += (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ? 2 : 1;
    }
}

void appendInteger(QByteArray& out, std::int64_t value)
{
    // 24 bytes hold any 64-bit integer: at most 19 digits and a sign.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr - buf);
}

void appendSingle(QByteArray& out, float value)
{
    // Whole floats below 10^7 in magnitude print as integers, e.g. 1234567.0f as "1234567"; all
    // others are written with up to 7 significant digits.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e7f) {
        appendInteger(out, std::int64_t(value));
        return;
    }
    appendGeneral(out, double(value), 7);
}

void appendDouble(QByteArray& out, double value)
{
    appendGeneral(out, value, 15);
}

QString singleText(float value)
{
    QByteArray b;
    appendSingle(b, value);
    return QString::fromLatin1(b);
}

QString doubleText(double value)
{
    QByteArray b;
    appendDouble(b, value);
    return QString::fromLatin1(b);
}

QString recordDateText(const QDate& date) { return QLocale::c().toString(date, QStringLiteral("M/d/yyyy")); }

QString recordTimeText(const QTime& time) { return QLocale::c().toString(time, QStringLiteral("h:mm:ss AP")); }

bool storedWholeNumber(const QVariant& value, std::int64_t* n)
{
    switch (value.typeId()) {
    // Only Int and LongLong are read, straight from the variant's storage; UInt, Bool and floating
    // types return false.
    case QMetaType::LongLong: *n = *static_cast<const qlonglong*>(value.constData()); return true;
    case QMetaType::Int: *n = *static_cast<const int*>(value.constData()); return true;
    default: return false;
    }
}

// No 64-bit value needs more than 20 characters, so the p + 20 bound never cuts one short.
char* putInteger(char* p, std::int64_t n) { return std::to_chars(p, p + 20, n).ptr; }

void appendStoredValue(QByteArray& out, const QVariant& value, StoredKind kind)
{
    // A null writes nothing, which leaves an empty field between its separators.
    if (value.isNull())
        return;
    // True only for integer, bool and floating variant types; text that merely looks numeric stays
    // text.
    const bool number = isWholeNumber(value) || isFloatNumber(value);
    switch (kind) {
    case StoredKind::Integer:
    case StoredKind::Number:
        if (number)
            appendNumberAsStored(out, value);
        else
            appendFieldText(out, value.toString());
        return;
    case StoredKind::Single:
        // Whole types go through appendWholeAsSingle, so large ones are rounded as a 32-bit float;
        // floating values are narrowed with toSingle first.
        if (isWholeNumber(value))
            appendWholeAsSingle(out, value.toLongLong());
        else if (number)
            appendSingle(out, toSingle(value.toDouble()));
        else
            appendFieldText(out, value.toString());
        return;
    case StoredKind::Date:
        appendDateValue(out, value);
        return;
    case StoredKind::Time:
        appendTimeValue(out, value);
        return;
    case StoredKind::Text:
        // Text falls through to the common tail: a numeric variant in a text column is still
        // written in the number forms, anything else as field text.
        break;
    }
    if (number)
        appendNumberAsStored(out, value);
    else
        appendFieldText(out, value.toString());
}

// ---------------------------------------------------------------- ExportLine

void ExportLine::next()
{
    // The separator goes before every field but the first, so n fields give n-1 separators and
    // none at the end.
    if (!first_)
        bytes_.append(separator_);
    first_ = false;
}

ExportLine& ExportLine::text(QStringView value)
{
    next();
    appendFieldText(bytes_, value);
    return *this;
}

ExportLine& ExportLine::latin(const char* value)
{
    next();
    // Appended as raw bytes, with no line-break flattening or code-page mapping.
    bytes_.append(value);
    return *this;
}

ExportLine& ExportLine::integer(std::int64_t value)
{
    next();
    appendInteger(bytes_, value);
    return *this;
}

ExportLine& ExportLine::single(float value)
{
    next();
    appendSingle(bytes_, value);
    return *this;
}

ExportLine& ExportLine::real(double value)
{
    next();
    appendDouble(bytes_, value);
    return *this;
}

ExportLine& ExportLine::stored(const QVariant& value, StoredKind kind)
{
    next();
    appendStoredValue(bytes_, value, kind);
    return *this;
}

ExportLine& ExportLine::empty()
{
    next();
    // Calling next on its own adds only the separator, which gives an empty field.
    return *this;
}

const QByteArray& ExportLine::finish()
{
    // finish does not reset the line: calling it twice adds a second CR LF, and clear must come
    // before the next line's fields.
    bytes_.append("\r\n", 2);
    return bytes_;
}

void ExportLine::clear()
{
    bytes_.resize(0);   // keeps the room for the next line
    // first_ is reset so that the next line's first field gets no leading separator.
    first_ = true;
}

} // namespace talvo
