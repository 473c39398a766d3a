#pragma once
// The exports of the analysis behind a chart: the chart-data file (popup item
// "Export Chart Data" of the export tab), the peak table ("export peaks" on
// the manual-controls tab) and the peak-info file, written when the tester
// sends its peak list. Each goes to the export tab's destination; a file that
// cannot be written is reported and leaves nothing behind. The peak-info file
// is written while the tester's reply is handled: its failure is reported
// once that handling is over, and nothing escapes to the caller.

#include "analysis/points.h"
#include "common/services.h"
#include "export/export_file.h"
#include "export/export_host.h"

#include <QObject>
#include <QString>

namespace talvo {

class ExportNames;
class ExportPanel;

class AnalysisExporter : public QObject {
    Q_OBJECT
public:
    // analysis: the analysis behind the chart as the last charting left it
    // (the chart-data file works on a copy of it). list: the results list,
    // whose first ticked test names the chart-data and peak-info files.
    AnalysisExporter(Services& services, const AnalysisState& analysis, ListedTests& list, ExportPanel& panel,
                     ExportOutputs& outputs, ExportHost& host, QObject* parent = nullptr);

    // The popup item: the chart-data file, then "Chart data exported".
    void popExportChartDataClick();
    // The chart-data file; model goes to the start-flat search. False after a
    // failure (reported).
    bool exportChartData(const QString& model);

    // The "export peaks" button: the peak table stamped with the present minute.
    void cbExportPeaksClick();
    // The peak table, then "Exporting of peaks complete". False after a
    // failure (reported).
    bool exportPeaks(const QString& stamp);

    // The tester's peak list to the peak-info file. False when it could not be
    // written; the operator is told after the running event.
    bool writePeakInfoFile(const QString& text) noexcept;

private:
    ExportNames names() const;
    // The TestID of the first test ticked in the list now (charted or not);
    // empty when none is ticked.
    QString firstTickedTestID() const;
    bool write(const QString& path, const QByteArray& bytes, const QString& heading);
    void reportFailure(const QString& heading, const QString& cause);

    Services& services_;
    const AnalysisState& analysis_;
    ListedTests& list_;
    ExportPanel& panel_;
    ExportOutputs& outputs_;
    ExportHost& host_;
};

} // namespace talvo
