#pragma once
// The names of the export files, formed from the destination text of the
// export tab. A destination ending in "/" or "\" is a folder, into which each
// file goes under its fixed name; any other text is a base name to which each
// file adds its own ending. A "\" counts as "/" (the destination may be typed
// in either form); an empty destination is the default folder. The time
// stamps come from the caller's clock.

#include <QDateTime>
#include <QString>

namespace talvo {

class ExportNames {
public:
    // defaultFolder is used when the destination is empty.
    ExportNames(const QString& destination, const QString& defaultFolder);

    bool isFolder() const;
    // The destination as used ("\" turned into "/").
    const QString& destination() const { return destination_; }

    // "TestData <id>.txt" in a folder; else the base without a final ".csv",
    // then "-Test <id>.txt".
    QString testDataFile(qint64 testID) const;
    // "TestInfo.txt"; else the base without a final ".txt", then "-TestInfo.txt".
    QString testInfoFile() const;
    // "TalvoWebExport-<yyyyMMdd-HHmm>.txt"; else the base without a final
    // ".txt", then "-TalvoWebExport-<stamp>.txt".
    QString webFile(const QDateTime& now) const;
    // Always in a folder (a base name is taken as one):
    // "ChartData-ID<id>-<yyMMdd_HH-mm>.csv".
    QString chartDataFile(const QString& testID, const QDateTime& now) const;
    // "TestData <stamp>.txt"; else the base without a final ".csv", then
    // "-Test <stamp>.txt".
    QString peakTableFile(const QString& stamp) const;
    // Always in a folder: "EDG410-peakinfo-ID<id>-<yyMMdd_HH-mm>.csv".
    QString peakInfoFile(const QString& testID, const QDateTime& now) const;

    // The stamps of the file names.
    static QString webStamp(const QDateTime& now);         // yyyyMMdd-HHmm
    static QString chartStamp(const QDateTime& now);       // yyMMdd_HH-mm
    static QString peakTableStamp(const QDateTime& now);   // yyMMdd_HHmm

private:
    QString folder() const;
    QString baseWithout(const QString& ending) const;

    QString destination_;
};

} // namespace talvo
