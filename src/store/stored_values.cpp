/*
 * Turns driver errors into faults and operator texts, checks text before it is bound, and converts
 * stored dates, times and numbers. storageFault reads the engine's result code and falls back to
 * its message. storageFaultText and sqlErrorText build the text for a box from that fault, and use
 * the driver's text only when no plain description applies.
 */
#include "stored_values.h"

#include <QLocale>

namespace talvo {

namespace {

// SQLite's primary result codes (the low byte of an extended code).
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteReadOnly = 8;
constexpr int kSqliteIoErr = 10;
constexpr int kSqliteFull = 13;

} // namespace

StorageFault storageFault(const QSqlError& e)
{
    if (!e.isValid()) return StorageFault::None;
    bool numeric = false;
    // Extended result codes carry the primary code in their low byte, so 1032 masks to 8,
    // read-only. A non-numeric code leaves numeric false, and then only the message is checked.
    const int code = e.nativeErrorCode().toInt(&numeric) & 0xff;
    if (numeric && code == kSqliteReadOnly) return StorageFault::ReadOnly;
    if (numeric && code == kSqliteFull) return StorageFault::DiskFull;
    if (numeric && code == kSqliteIoErr) return StorageFault::IoError;
    if (numeric && (code == kSqliteBusy || code == kSqliteLocked)) return StorageFault::Busy;
    // Some driver paths (a failed COMMIT) keep only the engine's message.
    const QString text = e.databaseText();
    if (text.contains(QLatin1String("readonly database"))) return StorageFault::ReadOnly;
    if (text.contains(QLatin1String("database or disk is full"))) return StorageFault::DiskFull;
    // A numeric code other than busy or locked is not reclassified by this message and falls
    // through to Other.
    if (!numeric && text.contains(QLatin1String("database is locked"))) return StorageFault::Busy;
    return StorageFault::Other;
}

QString storageFaultText(StorageFault fault)
{
    switch (fault) {
    case StorageFault::ReadOnly: return QStringLiteral("the database is read-only");
    case StorageFault::DiskFull: return QStringLiteral("the disk is full");
    case StorageFault::Busy:
        return QStringLiteral("the database is busy: another program using it did not finish its work in time");
    default: return {};
    }
}

QString quotedIdentifier(const QString& name)
{
    // For example, a"b becomes "a""b".
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

bool storableText(const QString& text)
{
    // SQLite reads the noncharacters U+FFFE and U+FFFF back as U+FFFD.
    return QStringView(text).isValidUtf16() && !text.contains(QChar(0xFFFE)) && !text.contains(QChar(0xFFFF));
}

QString unstorableTextMessage()
{
    return QStringLiteral("The text holds a character that cannot be stored exactly (a lone UTF-16 surrogate, "
                          "U+FFFE or U+FFFF); nothing was saved.");
}

bool storableValues(const QVariantList& values, QString* error)
{
    for (const QVariant& v : values) {
        // Only values of type QString are checked, so numbers, dates and nulls always pass; the
        // first bad text stops the loop.
        if (v.typeId() != QMetaType::QString || storableText(v.toString())) continue;
        if (error) *error = unstorableTextMessage();
        return false;
    }
    return true;
}

QString sqlErrorText(const QSqlError& e)
{
    const QString plain = storageFaultText(storageFault(e));
    if (!plain.isEmpty()) return plain;
    QString t = e.driverText();
    const QString d = e.databaseText();
    // The database text is appended only when it adds something: driver "Unable to fetch row" with
    // "no such table: x" gives "Unable to fetch row: no such table: x". When both are empty,
    // e.text() is used.
    if (!d.isEmpty() && d != t)
        t = t.isEmpty() ? d : t + QStringLiteral(": ") + d;
    return t.isEmpty() ? e.text() : t;
}

QString cleanedInputQuotes(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('\''), QStringLiteral("''"));
    return out;
}

QString toStoredDate(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

QString toStoredTime(const QTime& t) { return t.toString(QStringLiteral("HH:mm:ss")); }

QDate storedDate(const QVariant& v)
{
    const QString s = v.toString().trimmed();
    // left(10) reads only the date part of a date-and-time text.
    return QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
}

QTime storedTime(const QVariant& v)
{
    QString s = v.toString().trimmed();
    if (s.size() > 8) s = s.right(8);  // "yyyy-MM-dd HH:mm:ss"
    return QTime::fromString(s, QStringLiteral("HH:mm:ss"));
}

std::optional<double> storedNumber(const QVariant& v)
{
    if (v.isNull()) return std::nullopt;
    switch (v.typeId()) {
    // Numeric types, Bool included (true gives 1.0), convert directly without any text parsing.
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Bool:
        return v.toDouble();
    default: break;
    }
    const QString s = v.toString().trimmed();
    if (s.isEmpty()) return std::nullopt;
    bool ok = false;
    // The C locale accepts only a dot as the decimal separator, whatever the system locale: "8.25"
    // gives 8.25, and "8,25" gives nullopt.
    const double d = QLocale::c().toDouble(s, &ok);
    if (!ok) return std::nullopt;
    return d;
}

} // namespace talvo
