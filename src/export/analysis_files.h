#pragma once
// The files that record the analysis behind a chart rather than stored tests:
// the chart-data file (summary figures, the peak list and the raw points, comma
// separated), the peak table (the peak-summary values and every peak with its
// analysis values, TAB separated) and the peak-info file (the tester's own
// peak list as it sent it). They read the analysis state as the last analysis
// left it; where the score curve is shorter than the peak list, a peak without
// a score gets an empty score field, and a start flat that was not found
// counts as distance 0.

#include "analysis/analysis.h"
#include "export/export_file.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>

namespace talvo {

// The chart-data file's bytes. Runs the start-flat search over the whole raw
// curve and the knife score twice (tip included, then ignored), as the file
// reports them.
QByteArray chartDataBytes(CurveAnalysis& analysis, const std::string& model);
// The peak table's bytes.
QByteArray peakTableBytes(const AnalysisState& state);
// The peak-info file's bytes: the text as it is, then CR LF.
QByteArray peakInfoBytes(const QString& text);

// Writes bytes as one whole file; the cause of the failure (the path and the
// system's words) when it could not be written.
std::optional<QString> writeWholeFile(ExportOutputs& outputs, const QString& path, const QByteArray& bytes);

} // namespace talvo
