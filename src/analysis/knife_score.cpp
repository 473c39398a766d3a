// Knife score of a single test or of the ticked set.
#include "analysis.h"
#include "common/numeric.h"

#include <charconv>
#include <cmath>
#include <string>

namespace talvo {

namespace {

const std::string kAverageScoreType = "Average";

// r as the "0.00" format shows it, read back: two decimals. nullopt when r is not a number.
std::optional<float> twoDecimals(double r)
{
    if (!std::isfinite(r))
        return std::nullopt;
    const std::string text = formatFixed(r, 2);
    double value = 0.0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    if (res.ec != std::errc())
        return std::nullopt;
    return toSingle(value);
}

} // namespace

// The non-tip part of a single test's score: the score, the length it covers and the
// area under the score curve over it (none when the blade is not longer than the tip).
struct CurveAnalysis::NonTipResult {
    float score = 0.0f;
    double length = 0.0;
    std::optional<double> area;
};

std::int16_t tipLengthFor(double length, const std::string& model)
{
    if (deviceTraits(model).qrtvDistance)
        return 0;
    if (length <= 30)
        return 5;
    if (length <= 75)
        return 15;
    return 25;
}

void CurveAnalysis::setTipLength(double length, const std::string& model)
{
    st_.tipLength = tipLengthFor(length, model);
}

// The ticked set: the mean of the stored scores, noting the lowest and highest.
std::optional<double> CurveAnalysis::tickedSetScore()
{
    const std::int32_t n = upperBound(st_.tickedTests);
    if (n < 1)
        return std::nullopt;
    float sum = 0.0f;
    for (std::int32_t i = 1; i <= n; ++i) {
        const float s = st_.tickedTests[static_cast<std::size_t>(i)].score;
        sum += s;
        if (s <= st_.minTickedScore)
            st_.minTickedScore = s;
        if (s >= st_.maxTickedScore)
            st_.maxTickedScore = s;
    }
    return static_cast<double>(sum) / n;
}

// Score type "Peak": the highest clean force in kg.
double CurveAnalysis::highestCleanForceKg() const
{
    const auto& clean = st_.cleanPoints;
    double r = 0.0;
    for (std::int32_t i = 1; i <= upperBound(clean); ++i) {
        const float f = clean[static_cast<std::size_t>(i)].force / 1000.0f;
        if (f > r)
            r = f;
    }
    return r;
}

// Tip score: the lowest score within the tip length (10 when there is none; 4 when the
// first point already lies beyond it). Returns the last index within the tip (0: none).
std::int32_t CurveAnalysis::scoreTip(std::int32_t n)
{
    const auto& sp = st_.scorePoints;
    st_.lastTipScore = 10.0f;
    std::int32_t tipEnd = 0;
    for (std::int32_t i = 1; i <= n - 1; ++i) {
        const DataPoint& point = sp[static_cast<std::size_t>(i)];
        if (point.distance > st_.tipLength) {
            if (i == 1)
                st_.lastTipScore = 4.0f;
            break;
        }
        if (point.force < st_.lastTipScore)
            st_.lastTipScore = point.force;
        tipEnd = i;
    }
    st_.summaryTipScore = st_.lastTipScore;
    return tipEnd;
}

// Non-tip score: the distance-weighted mean score from the end of the tip to the end of
// the blade (trapezoids), the last score when too few points remain, the tip score when
// the blade is not longer than the tip. nullopt when it cannot be worked out.
std::optional<CurveAnalysis::NonTipResult> CurveAnalysis::nonTipScore(std::int32_t n, std::int32_t tipEnd,
                                                                      float bladeLength) const
{
    const auto& sp = st_.scorePoints;
    auto distanceAt = [&](std::int32_t i) { return sp[static_cast<std::size_t>(i)].distance; };
    auto scoreAt = [&](std::int32_t i) { return sp[static_cast<std::size_t>(i)].force; };
    NonTipResult r;
    if (bladeLength <= st_.tipLength) {
        r.score = st_.lastTipScore;
        return r;
    }
    r.length = static_cast<double>(distanceAt(n)) - distanceAt(tipEnd);
    if (!(n - 1 > tipEnd + 1)) {
        r.score = scoreAt(n);
        r.area = 0.0;
        return r;
    }
    double area = 0.0;
    for (std::int32_t i = tipEnd + 1; i <= n; ++i)
        area += (static_cast<double>(scoreAt(i - 1)) + scoreAt(i)) / 2.0
            * (static_cast<double>(distanceAt(i)) - distanceAt(i - 1));
    if (r.length == 0.0 || !std::isfinite(area))
        return std::nullopt;
    const double score = area / r.length;
    if (!std::isfinite(toSingle(score)))
        return std::nullopt;
    r.score = toSingle(score);
    r.area = area;
    return r;
}

// The knife score from the tip and non-tip scores: the non-tip score alone when the
// tip is ignored, else weighted by length (0.8 / 0.2 for a tip under a fifth of the blade).
std::optional<double> CurveAnalysis::combineTipAndNonTip(bool ignoreTip, float bladeLength)
{
    const std::int16_t tip = st_.tipLength;
    double r;
    if (ignoreTip) {
        r = st_.lastNonTipScore;
    } else {
        if (bladeLength == 0.0f)
            return std::nullopt;
        const double ratio = static_cast<double>(tip) / bladeLength;
        if (ratio < 0.2)
            r = 0.8 * st_.lastNonTipScore + 0.2 * st_.lastTipScore;
        else if (bladeLength > tip)
            r = ((static_cast<double>(bladeLength) - tip) * st_.lastNonTipScore
                 + static_cast<double>(tip) * st_.lastTipScore)
                / bladeLength;
        else
            r = st_.lastTipScore;
    }
    st_.summaryTotalScore = r;
    return r;
}

// A single test's score from its score curve; leaves the tip and non-tip scores and the
// summary values behind.
std::optional<double> CurveAnalysis::singleTestScore(bool& ignoreTip, const std::string& model)
{
    if (ctx_.ignoreTipChecked && ctx_.newTestData)
        ignoreTip = true;
    const std::int32_t n = upperBound(st_.scorePoints);
    if (n < 1)
        return std::nullopt;
    const float bladeLength = st_.scorePoints[static_cast<std::size_t>(n)].distance;
    setTipLength(bladeLength, model);
    st_.summaryBladeLength = bladeLength;
    st_.summaryTipLength = st_.tipLength;

    const std::int32_t tipEnd = scoreTip(n);
    const auto nonTip = nonTipScore(n, tipEnd, bladeLength);
    if (!nonTip)
        return std::nullopt;
    st_.lastNonTipScore = nonTip->score;
    st_.summaryNonTipScore = st_.lastNonTipScore;
    st_.summaryNonTipLength = nonTip->length;
    st_.summaryIntegral = nonTip->area;
    return combineTipAndNonTip(ignoreTip, bladeLength);
}

float CurveAnalysis::calculateKnifeScore(bool* ignoreTipArg, const std::optional<std::string>& scoreTypeArg,
                                         const std::optional<std::string>& testIdArg, const std::string& model)
{
    bool ignoreTipLocal = false;
    bool& ignoreTip = ignoreTipArg ? *ignoreTipArg : ignoreTipLocal;
    std::optional<double> r;
    if (!(ctx_.newTestData || ctx_.updatingScores))
        r = tickedSetScore();
    else if (scoreTypeArg.value_or(kAverageScoreType) != kAverageScoreType)
        r = highestCleanForceKg();
    else
        r = singleTestScore(ignoreTip, model);

    if (const auto rounded = r ? twoDecimals(*r) : std::nullopt)
        return *rounded;
    showBox("There is insufficient information to calculate the Knife Score for Test "
                + testIdArg.value_or("<Test ID not provided>"),
            "Error generating graphs", MessageIcon::Information);
    return 0.0f;
}

} // namespace talvo
