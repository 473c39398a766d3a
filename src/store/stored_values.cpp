#include "stored_values.h"

#include <QLocale>

namespace talvo {

QString sqlErrorText(const QSqlError& e)
{
    QString t = e.driverText();
    const QString d = e.databaseText();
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
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Bool:
        return v.toDouble();
    default: break;
    }
    const QString s = v.toString().trimmed();
    if (s.isEmpty()) return std::nullopt;
    bool ok = false;
    const double d = QLocale::c().toDouble(s, &ok);
    if (!ok) return std::nullopt;
    return d;
}

} // namespace talvo
