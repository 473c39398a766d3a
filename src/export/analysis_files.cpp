/*
 * Builds the bytes of the analysis export files from the analysis state and writes one of them as
 * a whole file. chartDataBytes runs the start-flat search and two knife scores on the analysis,
 * then writes header lines, one comma-separated line per peak (distance shifted by the start-flat
 * distance) and one per raw point. peakTableBytes writes TAB-separated summary lines, then one row
 * per peak. Every line ends in CR LF, and the point lists are read from index 1 through
 * upperBound, so entry 0 is never written.
 */
#include "export/analysis_files.h"

#include "common/numeric.h"
#include "export/export_text.h"

#include <cmath>

namespace talvo {

namespace {

using std::size_t;

void endLine(QByteArray& out) { out.append("\r\n", 2); }

void labelled(QByteArray& out, const char* label, float value)
{
    out.append(label);
    appendSingle(out, value);
    endLine(out);
}

// The raw distance at the start-flat end; 0 when none was found (-99) or the
// index lies outside the raw curve.
float startFlatDistance(const AnalysisState& st, float startFlatEnd)
{
    // Rejects a non-finite, negative (the -99 of "not found") or too-large index; a fractional
    // index such as 12.7 is truncated to raw point 12 by the size_t cast below.
    if (!std::isfinite(startFlatEnd) || startFlatEnd < 0 || startFlatEnd > toSingle(upperBound(st.rawPoints)))
        return 0.0f;
    return st.rawPoints[size_t(startFlatEnd)].distance;
}

void appendPeakLines(QByteArray& out, const AnalysisState& st, float startFlat)
{
    const std::int32_t scores = upperBound(st.scorePoints);
    for (std::int32_t i = 1; i <= upperBound(st.peakPoints); ++i) {
        const DataPoint& p = st.peakPoints[size_t(i)];
        appendInteger(out, i);
        out.append(',');
        // Distances and forces are divided by 1000: a peak at distance 2500 with a start flat of
        // 500 is written as 3.
        appendSingle(out, (p.distance + startFlat) / 1000.0f);
        out.append(',');
        appendSingle(out, p.force / 1000.0f);
        out.append(',');
        // With 5 peaks and a score curve whose upperBound is 3, peaks 4 and 5 end right after
        // their third comma, leaving an empty score field.
        if (i <= scores)
            appendSingle(out, st.scorePoints[size_t(i)].force);
        endLine(out);
    }
}

void appendRawLines(QByteArray& out, const AnalysisState& st)
{
    for (std::int32_t i = 1; i <= upperBound(st.rawPoints); ++i) {
        const DataPoint& p = st.rawPoints[size_t(i)];
        appendInteger(out, i);
        out.append(',');
        appendSingle(out, p.distance / 1000.0f);
        out.append(',');
        appendSingle(out, p.force / 1000.0f);
        endLine(out);
    }
}

// A value that is absent leaves the field after the TAB empty; single picks single-precision or
// double formatting.
void summaryLine(QByteArray& out, const char* name, const std::optional<double>& value, bool single)
{
    out.append(name);
    out.append('\t');
    if (value) {
        if (single)
            appendSingle(out, toSingle(*value));
        else
            appendDouble(out, *value);
    }
    endLine(out);
}

void appendPeakTableRows(QByteArray& out, const AnalysisState& st)
{
    const std::int32_t scores = upperBound(st.scorePoints);
    for (std::int32_t i = 1; i <= upperBound(st.peakPoints); ++i) {
        const DataPoint& p = st.peakPoints[size_t(i)];
        ExportLine line;
        line.single(p.distance).single(p.force);
        // The empty field keeps baseload and the later values in the same columns as in rows that
        // have a score.
        if (i <= scores)
            line.single(st.scorePoints[size_t(i)].force);
        else
            line.empty();
        line.single(p.baseload).single(p.localMin).single(p.noiseThreshold).single(p.localNoiseThreshold);
        out.append(line.finish());
    }
}

} // namespace

QByteArray chartDataBytes(CurveAnalysis& analysis, const std::string& model)
{
    AnalysisState& st = analysis.state();
    // The search spans raw points 1 through upperBound; its result may be -99 or out of range,
    // which startFlatDistance turns into 0.
    const float startFlatEnd =
        analysis.findStartFlatEnd(1, upperBound(st.rawPoints), model, std::nullopt, TestKind::Other);
    const float startFlat = startFlatDistance(st, startFlatEnd);
    QByteArray out;
    // Only a capacity guess (64 bytes per point plus 1024 for the header); longer output still
    // grows the array.
    out.reserve(64 * (st.rawPoints.size() + st.peakPoints.size()) + 1024);
    labelled(out, "Preload = ", st.testPreload / 1000.0f);
    out.append("Postload = 0\r\n");
    labelled(out, "StartFlat distance = ", startFlat / 1000.0f);
    out.append("Total number of peaks = ");
    appendInteger(out, upperBound(st.peakPoints));
    endLine(out);
    labelled(out, "Tip Score = ", st.lastTipScore);
    labelled(out, "Non Tip Score = ", st.lastNonTipScore);
    out.append("Blade Length = 0\r\n");
    // The knife score takes its flag by pointer: false is passed for the include-tip line and true
    // for the ignore-tip line, each through its own local.
    bool includeTip = false;
    labelled(out, "Overall Score (include tip) = ", analysis.calculateKnifeScore(&includeTip));
    bool ignoreTip = true;
    labelled(out, "Overall Score (ignore tip) = ", analysis.calculateKnifeScore(&ignoreTip));
    out.append("Window offset = 0 mm\r\n");
    out.append("Window width = 0 mm\r\n");
    out.append("Peak,Distance(inc. start flat),Force (normalised),Score\r\n");
    appendPeakLines(out, st, startFlat);
    out.append("Datapoint,Distance(inc. start flat),Force (raw)\r\n");
    appendRawLines(out, st);
    return out;
}

QByteArray peakTableBytes(const AnalysisState& st)
{
    QByteArray out;
    summaryLine(out, "Start Flat", st.summaryStartFlat, true);
    summaryLine(out, "Preload", st.summaryPreload, true);
    summaryLine(out, "Bladelength", st.summaryBladeLength, true);
    summaryLine(out, "Tip Score", st.summaryTipScore, true);
    summaryLine(out, "Nonip Score", st.summaryNonTipScore, true);
    summaryLine(out, "Nonip Distance", st.summaryNonTipLength, true);
    summaryLine(out, "Tip Length", st.summaryTipLength, false);
    summaryLine(out, "Integral Total", st.summaryIntegral, false);
    summaryLine(out, "Total Score", st.summaryTotalScore, false);
    out.append("Distance\tForce\tScore\tbaseload\tLocalMin\tNoiseThreshold\tLocalNoiseThreshold\r\n");
    appendPeakTableRows(out, st);
    return out;
}

QByteArray peakInfoBytes(const QString& text)
{
    // The text is converted to Windows-1252 bytes, and only a CR LF is added.
    QByteArray out = toWindows1252(text);
    endLine(out);
    return out;
}

std::optional<QString> writeWholeFile(ExportOutputs& outputs, const QString& path, const QByteArray& bytes)
{
    ExportTextFile file(outputs);
    // The steps short-circuit, so writing and commit only happen after a successful open; any
    // failing step leaves error() holding the path and the cause.
    if (file.open(path) && file.writeLine(bytes) && file.commit())
        return std::nullopt;
    return file.error();
}

} // namespace talvo
