/*
 * Turns score thresholds and the chart's visible ranges into plain ZoneItem geometry: threshold
 * lines and labels, zone labels, and the shaded bands above and below the first threshold.
 * scoreZoneItems puts lines from 2% to 98% of the X span, threshold labels at its middle and zone
 * labels at 90%. tickedScores sums up the ticked records' scores, and scoreCaptionText builds the
 * caption from a score and an optional min and max.
 */
#include "score_zones.h"

#include "common/number_text.h"
#include "common/numeric.h"

#include <algorithm>
#include <array>

namespace talvo {

namespace {

// Halfway between a and b; for a = 8 and b = 9 it gives 8.5.
double mid(double a, double b) { return a + (b - a) / 2; }

// A threshold's line is drawn unless the Y range lies wholly above or below it.
bool lineShown(double threshold, double yMin, double yMax) { return !(yMin > threshold || yMax < threshold); }

// Three captions, lowest threshold first, chosen by an exact, case-sensitive match on the kind.
// Any other kind gives three empty strings, which scoreZoneItems skips, so only the lines are
// drawn.
std::array<QString, 3> thresholdLabels(const QString& kind)
{
    if (kind == QLatin1String("Sharpness") || kind == QLatin1String("Wear"))
        return {QStringLiteral(" Sharp "), QStringLiteral(" Very Sharp "), QStringLiteral(" Extremely Sharp ")};
    if (kind == QLatin1String("Roughness") || kind == QLatin1String("Grip"))
        return {QStringLiteral(" Smooth "), QStringLiteral(" Very Smooth "), QStringLiteral(" Extremely Smooth ")};
    return {};
}

// The zone labels, bottom first, each at the middle of its visible part.
QList<ZoneItem> zoneLabels(const ScoreThresholds& t, double x90, double yMin, double yMax)
{
    QList<ZoneItem> out;
    auto label = [&](const char* text, double y) {
        out.append({ZoneItem::Kind::ZoneLabel, QPointF(x90, y), {}, QString::fromLatin1(text)});
    };
    // Zone F is the band below sharp. With thresholds 8, 9, 9.5 and a range of 6 to 12, its label
    // sits at mid(6, 8) = 7.
    if (yMin < t.sharp)
        label(" Zone F ", mid(yMin, std::min(yMax, t.sharp)));
    // A middle zone is labelled when the Y range overlaps it, and the label is centred on the
    // overlap only; with a range of 8.6 to 12, Zone C sits at mid(8.6, 9) = 8.8.
    if (yMin < t.verySharp && yMax > t.sharp)
        label(" Zone C ", mid(std::max(yMin, t.sharp), std::min(yMax, t.verySharp)));
    if (yMin < t.extremelySharp && yMax > t.verySharp)
        label(" Zone B ", mid(std::max(yMin, t.verySharp), std::min(yMax, t.extremelySharp)));
    // Unlike the other zones, Zone A uses inclusive tests, so a range that only touches either end
    // still gets its label.
    if (yMin <= kTopScore && yMax >= t.extremelySharp)
        label(" Zone A ", mid(std::max(yMin, t.extremelySharp), std::min(yMax, kTopScore)));
    return out;
}

} // namespace

QList<ZoneItem> scoreZoneItems(const ScoreThresholds& t, const QString& testKind, double xMin, double xMax,
                               double yMin, double yMax)
{
    // With xMin 0 and xMax 50, lines run from 1 to 49, threshold labels sit at 25 and zone labels
    // at 45.
    const double span = xMax - xMin;
    const double x2 = xMin + 0.02 * span;
    const double x98 = xMin + 0.98 * span;
    const double x90 = xMin + 0.9 * span;
    const double xMid = xMin + span / 2;
    const std::array<double, 3> levels = {t.sharp, t.verySharp, t.extremelySharp};
    const std::array<QString, 3> names = thresholdLabels(testKind);

    QList<ZoneItem> out;
    for (double level : levels)
        if (lineShown(level, yMin, yMax))
            out.append({ZoneItem::Kind::ThresholdLine, QPointF(x2, level), QPointF(x98, level), {}});
    // Index i pairs each level with its caption. A threshold outside the Y range gets neither a
    // line nor a label.
    for (std::size_t i = 0; i < levels.size(); ++i)
        if (!names[i].isEmpty() && lineShown(levels[i], yMin, yMax))
            out.append({ZoneItem::Kind::ThresholdLabel, QPointF(xMid, levels[i]), {}, names[i]});
    out.append(zoneLabels(t, x90, yMin, yMax));
    return out;
}

QList<ZoneItem> scoreBandItems(double sharpThreshold, bool scoreTab, double xMin, double xMax, double yMin,
                               double yMax)
{
    // level is the boundary between the two bands, clamped into the Y range. A range wholly above
    // the threshold keeps only the upper band, starting at yMin; a range wholly below it keeps
    // only the lower band, ending at yMax.
    double level = sharpThreshold;
    // On the score tab the upper band stops at kTopScore, even when the chart shows more.
    if (scoreTab && yMax > kTopScore)
        yMax = kTopScore;
    bool upper = true;
    bool lower = true;
    if (yMin > level) {
        lower = false;
        level = yMin;
    }
    if (yMax < level) {
        upper = false;
        level = yMax;
    }
    QList<ZoneItem> out;
    if (upper)
        out.append({ZoneItem::Kind::UpperBand, QPointF(xMin, level), QPointF(xMax, yMax), {}});
    if (lower)
        out.append({ZoneItem::Kind::LowerBand, QPointF(xMin, yMin), QPointF(xMax, level), {}});
    return out;
}

TickedScores tickedScores(const RecordArray& ticked, std::int32_t tickedCount)
{
    TickedScores out;
    // min starts high and max at zero, so the first score replaces both. With no records, count
    // stays 0 and min and max stay 10 and 0.
    out.min = 10.0f;
    out.max = 0.0f;
    // Records are read from index 1 through last inclusive, capped by upperBound; index 0 is never
    // read.
    const std::int32_t last = std::min(tickedCount, upperBound(ticked));
    float sum = 0.0f;
    for (std::int32_t i = 1; i <= last; ++i) {
        const float score = ticked[std::size_t(i)].score;
        sum += score;
        if (score <= out.min)
            out.min = score;
        if (score >= out.max)
            out.max = score;
        ++out.count;
    }
    if (out.count > 0) {
        // The mean goes through fixed two-decimal text and is parsed back, so 8.4567 becomes 8.46;
        // text that cannot be parsed gives 0.
        const QString rounded = QString::fromStdString(formatFixed(double(sum / toSingle(out.count)), 2));
        out.mean = toSingle(cLocaleNumber(rounded).value_or(0.0));
    }
    return out;
}

QString scoreCaptionText(const QString& label, float score, bool showMinMax, int tickedCount, float min, float max)
{
    QString text = singleToText(score);
    // Min and max are added only when more than one test is ticked, on a new line after a CRLF.
    if (showMinMax && tickedCount > 1)
        text += QStringLiteral("\r\n (Min = ") + singleToText(min) + QStringLiteral(", Max = ") + singleToText(max)
                + QStringLiteral(") ");
    return label + QStringLiteral(": ") + text;
}

} // namespace talvo
