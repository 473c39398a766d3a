/*
 * Forms export file names from one destination text. The text is normalised once in the
 * constructor, then each name picks the folder form or the base-name form from its final "/".
 * Stamps are formatted with the C locale, so their digits and layout do not follow the system
 * locale.
 */
#include "export/export_names.h"

#include <QLocale>

namespace talvo {

ExportNames::ExportNames(const QString& destination, const QString& defaultFolder)
{
    // A blank or space-only destination falls back to the default folder; a non-blank one keeps
    // its surrounding spaces.
    QString d = destination.trimmed().isEmpty() ? defaultFolder : destination;
    // Makes "C:\out\" into "C:/out/", which isFolder then treats as a folder.
    d.replace(QLatin1Char('\\'), QLatin1Char('/'));
    destination_ = d;
}

bool ExportNames::isFolder() const { return destination_.endsWith(QLatin1Char('/')); }

QString ExportNames::folder() const
{
    // A base name becomes a folder here: "C:/out/run" gives "C:/out/run/".
    return isFolder() ? destination_ : destination_ + QLatin1Char('/');
}

QString ExportNames::baseWithout(const QString& ending) const
{
    // Exact, case-sensitive.
    return destination_.endsWith(ending) ? destination_.chopped(ending.size()) : destination_;
}

QString ExportNames::testDataFile(qint64 testID) const
{
    const QString id = QString::number(testID);
    if (isFolder())
        return destination_ + QStringLiteral("TestData ") + id + QStringLiteral(".txt");
    return baseWithout(QStringLiteral(".csv")) + QStringLiteral("-Test ") + id + QStringLiteral(".txt");
}

QString ExportNames::testInfoFile() const
{
    if (isFolder())
        return destination_ + QStringLiteral("TestInfo.txt");
    return baseWithout(QStringLiteral(".txt")) + QStringLiteral("-TestInfo.txt");
}

QString ExportNames::webFile(const QDateTime& now) const
{
    const QString tail = QStringLiteral("TalvoWebExport-") + webStamp(now) + QStringLiteral(".txt");
    if (isFolder())
        return destination_ + tail;
    return baseWithout(QStringLiteral(".txt")) + QLatin1Char('-') + tail;
}

QString ExportNames::chartDataFile(const QString& testID, const QDateTime& now) const
{
    return folder() + QStringLiteral("ChartData-ID") + testID + QLatin1Char('-') + chartStamp(now)
           + QStringLiteral(".csv");
}

QString ExportNames::peakTableFile(const QString& stamp) const
{
    if (isFolder())
        return destination_ + QStringLiteral("TestData ") + stamp + QStringLiteral(".txt");
    return baseWithout(QStringLiteral(".csv")) + QStringLiteral("-Test ") + stamp + QStringLiteral(".txt");
}

QString ExportNames::peakInfoFile(const QString& testID, const QDateTime& now) const
{
    return folder() + QStringLiteral("EDG410-peakinfo-ID") + testID + QLatin1Char('-') + chartStamp(now)
           + QStringLiteral(".csv");
}

QString ExportNames::webStamp(const QDateTime& now)
{
    return QLocale::c().toString(now, QStringLiteral("yyyyMMdd-HHmm"));
}

QString ExportNames::chartStamp(const QDateTime& now)
{
    return QLocale::c().toString(now, QStringLiteral("yyMMdd_HH-mm"));
}

QString ExportNames::peakTableStamp(const QDateTime& now)
{
    return QLocale::c().toString(now, QStringLiteral("yyMMdd_HHmm"));
}

} // namespace talvo
