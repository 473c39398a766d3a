// The score tab's overlays: the bands, the threshold lines and labels, the zone
// labels and the overall score caption, all kept by the chart under handles and
// removed together before every redraw.

#include "chart_controller.h"

#include "analysis/analysis.h"
#include "common/numeric.h"
#include "results/chart_host.h"
#include "results/score_zones.h"
#include "store/settings_model.h"

namespace talvo {

namespace {

OverlayStyle thresholdLineStyle()
{
    OverlayStyle s;
    s.pen = QColor(60, 60, 60);
    s.penWidth = 1.5;
    s.penStyle = Qt::DashLine;
    return s;
}

OverlayStyle labelStyle(bool zone)
{
    OverlayStyle s;
    s.pen = zone ? QColor(20, 40, 120) : QColor(40, 40, 40);
    s.fill = zone ? QColor(Qt::transparent) : QColor(255, 255, 255, 210);
    s.fontPointSize = 8;
    return s;
}

// Bands have no outline and sit behind the series; the upper band takes one fill and every other
// band the other.
OverlayStyle bandStyle(bool upper)
{
    OverlayStyle s;
    s.penWidth = 0;
    s.fill = upper ? QColor(200, 235, 200) : QColor(245, 215, 205);
    s.behindSeries = true;
    return s;
}

OverlayStyle captionStyle()
{
    OverlayStyle s;
    s.pen = Qt::black;
    s.fill = QColor(255, 255, 240, 230);
    s.fontPointSize = 10;
    return s;
}

} // namespace

void ChartController::clearChartAnnotations() { chart_.clearOverlays(); }

void ChartController::drawScoreOverlays()
{
    // Only the bands obey the print tab's suppress box. Threshold lines, zone labels and the
    // caption are drawn either way, the caption subject to showOverallScore.
    if (!p_.host.suppressScoreZones())
        shadeScoreBands();
    drawScoreZones();
    showScoreOnChart();
}

void ChartController::shadeScoreBands()
{
    // The chart's current axis ranges are passed, so after a zoom the bands are worked out for the
    // visible area.
    const QList<ZoneItem> bands = scoreBandItems(p_.settings.sharpThreshold, tabShown() == ChartTab::Score,
                                                 chart_.minimum(ChartAxis::X), chart_.maximum(ChartAxis::X),
                                                 chart_.minimum(ChartAxis::Y), chart_.maximum(ChartAxis::Y));
    for (const ZoneItem& b : bands)
        chart_.addBox(b.from, b.to, bandStyle(b.kind == ZoneItem::Kind::UpperBand));
}

void ChartController::drawScoreZones()
{
    const ScoreThresholds t{p_.settings.sharpThreshold, p_.settings.verySharpThreshold,
                            p_.settings.extremelySharpThreshold};
    const QList<ZoneItem> items =
        scoreZoneItems(t, p_.settings.curTestType, chart_.minimum(ChartAxis::X), chart_.maximum(ChartAxis::X),
                       chart_.minimum(ChartAxis::Y), chart_.maximum(ChartAxis::Y));
    // Band items are skipped here; shadeScoreBands draws them, so they can be suppressed on their
    // own.
    for (const ZoneItem& item : items) {
        switch (item.kind) {
        case ZoneItem::Kind::ThresholdLine: chart_.addLine(item.from, item.to, thresholdLineStyle()); break;
        case ZoneItem::Kind::ThresholdLabel: chart_.addText(item.from, item.text, labelStyle(false)); break;
        case ZoneItem::Kind::ZoneLabel: chart_.addText(item.from, item.text, labelStyle(true)); break;
        case ZoneItem::Kind::UpperBand:
        case ZoneItem::Kind::LowerBand: break;
        }
    }
}

// The overall score: the mean stored score of the ticked tests (the comparison
// test does not count), or the knife score of the test just run; the mean score
// for roughness and grip kinds.
void ChartController::showScoreOnChart()
{
    if (!p_.settings.showOverallScore)
        return;
    const QString kind = p_.settings.curTestType;
    float score = 0.0f;
    TickedScores ticked;
    // The test just run is analysed afresh from the charts' own state_, through notifier_, so each
    // message appears once per charting. Sharpness kinds get the knife score, and roughness kinds
    // get the average score in single precision.
    if (showingNewTest_) {
        const AnalysisContext ctx = analysisContext();
        CurveAnalysis analysis(state_, ctx, notifier_);
        if (isSharpnessKind(kind))
            score = analysis.calculateKnifeScore();
        else if (isRoughnessKind(kind))
            score = toSingle(analysis.averageScore());
        else
            return;   // a kind the analysis does not score
    } else {
        if (state_.tickedCount < 1)
            return;   // nothing charted
        ticked = tickedScores(state_.tickedTests, state_.tickedCount);
        // The ticked min and max are kept in state_, where chartState() exposes them.
        state_.minTickedScore = ticked.min;
        state_.maxTickedScore = ticked.max;
        score = ticked.mean;
        // For roughness kinds the mean of the stored scores gives way to the analysis' average,
        // while the min and max shown stay those of the stored scores.
        if (isRoughnessKind(kind)) {
            const AnalysisContext ctx = analysisContext();
            score = toSingle(CurveAnalysis(state_, ctx, notifier_).averageScore());
        }
    }
    // The min/max part is never shown for the test just run, where ticked stays
    // default-constructed.
    const QString text = scoreCaptionText(texts().overallScore, score, p_.settings.showMinMaxScore && !showingNewTest_,
                                          ticked.count, ticked.min, ticked.max);
    const double xMin = chart_.minimum(ChartAxis::X);
    const double xMax = chart_.maximum(ChartAxis::X);
    const double yMin = chart_.minimum(ChartAxis::Y);
    const double yMax = chart_.maximum(ChartAxis::Y);
    // The caption sits at the horizontal centre, a sixth of the way up the Y range: X 0 to 220 and
    // Y 5 to 10 put it at (110, 5.833).
    chart_.addCaption(QPointF(xMin + (xMax - xMin) / 2, yMin + (yMax - yMin) / 6), text, captionStyle());
}

} // namespace talvo
