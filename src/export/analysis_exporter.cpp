/*
 * Writes the chart data, peak table and peak information files for the analysis on screen. Each
 * export takes its path from an ExportNames built from the panel's current destination, builds its
 * bytes from the analysis state, and writes them whole through the outputs. Any failure is
 * reported in a critical box under the export's heading. Chart data is computed on a copy of the
 * state, so the chart is left as shown.
 */
#include "export/analysis_exporter.h"

#include "analysis/analysis.h"
#include "export/analysis_files.h"
#include "export/export_names.h"
#include "export/export_panel.h"

#include <QAction>

#include <exception>
#include <vector>

namespace talvo {

namespace {

const QString kErrorTitle = QStringLiteral("Data Export Error");

} // namespace

AnalysisExporter::AnalysisExporter(Services& services, const AnalysisState& analysis, ListedTests& list,
                                   ExportPanel& panel, ExportOutputs& outputs, ExportHost& host, QObject* parent)
    : QObject(parent),
      services_(services),
      analysis_(analysis),
      list_(list),
      panel_(panel),
      outputs_(outputs),
      host_(host)
{
    // The panel's chart data action runs the export with no model name.
    connect(panel_.exportChartDataAction(), &QAction::triggered, this, &AnalysisExporter::popExportChartDataClick);
}

// Built on each call, so a change of destination on the panel applies to the next export.
ExportNames AnalysisExporter::names() const { return ExportNames(panel_.destination(), panel_.defaultFolder()); }

// Taken from the list rather than from the last charting: ticks made since
// (without Update Graph), or a set of mixed kinds that was not charted, still
// name the file after the test ticked first.
QString AnalysisExporter::firstTickedTestID() const
{
    std::vector<qint64> ids;
    QString error;
    // A failed or empty read of the ticked list gives an empty ID; the error text is not used.
    if (!list_.ticked(&ids, &error) || ids.empty())
        return {};
    return QString::number(ids.front());
}

void AnalysisExporter::popExportChartDataClick()
{
    // The confirmation comes only on success; failures have already shown their own box.
    if (exportChartData(QString()))
        services_.prompter.msgBox(QStringLiteral("Chart data exported"));
}

bool AnalysisExporter::exportChartData(const QString& model)
{
    const QString heading = QStringLiteral("Error exporting chart data.");
    // An upper bound below 2 counts as no chart to export.
    if (upperBound(analysis_.rawPoints) < 2) {
        services_.prompter.msgBox(QStringLiteral("There is no chart data to export.  Please graph a test first."),
                                  PromptButtons::Ok, PromptIcon::Exclamation, QStringLiteral("No chart selected!"));
        return false;
    }
    try {
        const QString path = names().chartDataFile(firstTickedTestID(), services_.clock.now());
        // The start-flat search and the knife score leave values behind: on a
        // copy, so the chart keeps what it shows.
        AnalysisState state = analysis_;
        const AnalysisContext context = host_.analysisContext();
        CurveAnalysis analysis(state, context, host_.analysisNotifier());
        // Exceptions from naming, analysis or building the bytes land in the catch below; write
        // failures are reported inside write().
        return write(path, chartDataBytes(analysis, model.toStdString()), heading);
    } catch (const std::exception& e) {
        reportFailure(heading, QString::fromLocal8Bit(e.what()));
        return false;
    }
}

void AnalysisExporter::cbExportPeaksClick() { exportPeaks(ExportNames::peakTableStamp(services_.clock.now())); }

bool AnalysisExporter::exportPeaks(const QString& stamp)
{
    const QString heading = QStringLiteral("Error exporting peaks.");
    try {
        if (!write(names().peakTableFile(stamp), peakTableBytes(analysis_), heading))
            return false;
    } catch (const std::exception& e) {
        reportFailure(heading, QString::fromLocal8Bit(e.what()));
        return false;
    }
    // Confirmation comes only after the write succeeded.
    services_.prompter.showMessage(QStringLiteral("justmessage"), QStringLiteral("Exporting of peaks complete"));
    return true;
}

bool AnalysisExporter::writePeakInfoFile(const QString& text) noexcept
{
    QString cause;
    try {
        const QString path = names().peakInfoFile(firstTickedTestID(), services_.clock.now());
        const auto failure = writeWholeFile(outputs_, path, peakInfoBytes(text));
        // No failure text means the whole file was written.
        if (!failure)
            return true;
        cause = *failure;
    } catch (const std::exception& e) {
        cause = QString::fromLocal8Bit(e.what());
    }
    // Not inside the handling of the tester's reply: once it is over.
    services_.clock.callAfter(0, this, [this, cause] {
        // With this as context, the report is dropped if the exporter is destroyed first; cause is
        // captured by value because the local is gone by then.
        reportFailure(QStringLiteral("Error writing the peak information file."), cause);
    });
    return false;
}

bool AnalysisExporter::write(const QString& path, const QByteArray& bytes, const QString& heading)
{
    const auto failure = writeWholeFile(outputs_, path, bytes);
    if (failure)
        reportFailure(heading, *failure);
    return !failure;
}

void AnalysisExporter::reportFailure(const QString& heading, const QString& cause)
{
    // Heading and cause are split by a blank line, under the fixed export error title.
    services_.prompter.msgBox(heading + QStringLiteral("\n\n") + cause, PromptButtons::Ok, PromptIcon::Critical,
                              kErrorTitle);
}

} // namespace talvo
