#pragma once
// The score tab's overlays as plain geometry: the three threshold lines with
// their labels, a label in each visible score zone (F, C, B, A from the bottom),
// the two shaded bands above and below the first threshold, and the overall
// score caption. The chart controller draws what these give.

#include "analysis/points.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <optional>

namespace talvo {

struct ScoreThresholds {
    double sharp = 8.0;
    double verySharp = 9.0;
    double extremelySharp = 9.5;
};

// The top of the score scale.
inline constexpr double kTopScore = 10.0;

struct ZoneItem {
    enum class Kind { ThresholdLine, ThresholdLabel, ZoneLabel, UpperBand, LowerBand };
    Kind kind = Kind::ThresholdLine;
    QPointF from;     // a line's or box's first corner; a label's place
    QPointF to;       // a line's or box's second corner
    QString text;     // labels
};

// DrawScoreZones for the chart's Y range yMin..yMax across xMin..xMax: the lines
// and labels of the thresholds that lie in the Y range, the threshold labels
// named for the test kind ("Sharpness"/"Wear": sharp; "Roughness"/"Grip":
// smooth; other kinds none), and a label in the middle of the visible part of
// each zone.
QList<ZoneItem> scoreZoneItems(const ScoreThresholds& t, const QString& testKind, double xMin, double xMax,
                               double yMin, double yMax);

// ShadeScoreBands: the band above and the band below the first threshold,
// within the chart's range (Y at most 10 on the score tab).
QList<ZoneItem> scoreBandItems(double sharpThreshold, bool scoreTab, double xMin, double xMax, double yMin,
                               double yMax);

// The mean, lowest and highest stored score of the ticked tests (the first
// tickedCount records; a comparison test behind them does not count). The mean
// is rounded to two decimals as the knife score is.
struct TickedScores {
    float mean = 0.0f;
    float min = 0.0f;
    float max = 0.0f;
    int count = 0;
};
TickedScores tickedScores(const RecordArray& ticked, std::int32_t tickedCount);

// The caption's text: the label, ": ", the score, and with showMinMax (only for
// more than one ticked test) a line break and " (Min = ..., Max = ...) ".
// Numbers in their general form (up to seven significant digits).
QString scoreCaptionText(const QString& label, float score, bool showMinMax, int tickedCount, float min, float max);

} // namespace talvo
