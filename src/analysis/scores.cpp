// Score formulas and the score curve.
#include "analysis.h"
#include "common/numeric.h"

#include <cmath>

namespace talvo {

float sharpnessScoreFromForce(double force)
{
    if (!(force > 0.0))
        return 0.0f;
    double s = 10.0 * std::pow(1.1 / force, 0.5);
    if (s > 10.0)
        s = 10.0;
    return toSingle(s);
}

std::optional<float> roughnessScoreFromForce(double force)
{
    if (!(force > 0.0))
        return 0.0f;
    const double d = 2.0 * force - 1.1;
    if (!(d > 0.0)) // division by zero or a negative base: the formula has no value
        return std::nullopt;
    double s = 10.0 * std::pow(1.1 / d, 2.95);
    if (!std::isfinite(s))
        return std::nullopt;
    if (s > 10.0)
        s = 10.0;
    return toSingle(s);
}

std::optional<float> CurveAnalysis::meanPeakForceKg(std::int32_t first, std::int32_t last) const
{
    const auto& peaks = st_.peakPoints;
    if (first > last || first < 0 || last > upperBound(peaks))
        return std::nullopt;
    double sum = 0.0;
    for (std::int32_t i = first; i <= last; ++i)
        sum += toSingle(peaks[static_cast<std::size_t>(i)].force / 1000.0f);
    return toSingle(sum / static_cast<double>(last - first + 1));
}

double CurveAnalysis::averageScore() const
{
    const auto& scores = st_.scorePoints;
    const std::int32_t n = upperBound(scores);
    if (n < 1)
        return 0.0;
    double sum = 0.0;
    for (std::int32_t i = 1; i <= n; ++i)
        sum += scores[static_cast<std::size_t>(i)].force;
    return sum / static_cast<double>(n);
}

// Sets the upper bound of scorePoints to p (contents kept) and writes its distance.
// False when p is not an index of peakPoints.
bool CurveAnalysis::startScoreEntry(std::int32_t p)
{
    const auto& peaks = st_.peakPoints;
    if (p < 0 || p > upperBound(peaks))
        return false;
    redimPreserve(st_.scorePoints, p);
    st_.scorePoints[static_cast<std::size_t>(p)].distance = peaks[static_cast<std::size_t>(p)].distance / 1000.0f;
    return true;
}

// Every entry of peakPoints(first..last) scored by the sharpness formula.
bool CurveAnalysis::scoreSharpnessRun(std::int32_t first, std::int32_t last)
{
    for (std::int32_t p = first; p <= last; ++p) {
        if (!startScoreEntry(p))
            return false;
        st_.scorePoints[static_cast<std::size_t>(p)].force =
            sharpnessScoreFromForce(st_.peakPoints[static_cast<std::size_t>(p)].force / 1000.0f);
    }
    return true;
}

// The roughness score of entry p of a stored run: the formula on the mean of the
// entries within halfWidth of it (at the edges, the first or last 2 × halfWidth + 1
// entries), the window kept inside the run.
std::optional<float> CurveAnalysis::movingMeanRoughnessScore(std::int32_t p, std::int32_t first, std::int32_t last,
                                                             std::int32_t halfWidth) const
{
    std::int32_t lo, hi;
    if (p < first + halfWidth) {
        lo = first;
        hi = first + 2 * halfWidth;
    } else if (p > last - halfWidth) {
        lo = last - 2 * halfWidth;
        hi = last;
    } else {
        lo = p - halfWidth;
        hi = p + halfWidth;
    }
    if (lo < first)
        lo = first;
    if (hi > last)
        hi = last;
    const auto kg = meanPeakForceKg(lo, hi);
    return kg ? roughnessScoreFromForce(*kg) : std::nullopt;
}

// A stored roughness run scored on the moving mean of its peak values. An entry without
// force repeats lastRoughnessScore, the score last written by these rules (across runs).
bool CurveAnalysis::scoreStoredRoughnessRun(std::int32_t first, std::int32_t last, float& lastRoughnessScore)
{
    const std::int32_t halfWidth = scoreMeanHalfWidth(last - first);
    for (std::int32_t p = first; p <= last; ++p) {
        if (!startScoreEntry(p))
            return false;
        if (st_.peakPoints[static_cast<std::size_t>(p)].force != 0.0f) {
            const auto s = movingMeanRoughnessScore(p, first, last, halfWidth);
            if (!s)
                return false;
            lastRoughnessScore = *s;
        }
        st_.scorePoints[static_cast<std::size_t>(p)].force = lastRoughnessScore;
    }
    return true;
}

// Every analysed ticked test by the rules of its kind; the score curve shares the
// indices of peakPoints.
bool CurveAnalysis::scoreTickedTests(TestKind fallbackKind)
{
    float lastRoughnessScore = 0.0f;
    for (std::int32_t i = 1; i <= upperBound(st_.tickedTests); ++i) {
        if (i > upperBound(st_.analysedTests))
            return false;
        const TestRecord& rec = st_.analysedTests[static_cast<std::size_t>(i)];
        // A ticked test of a kind that is not analysed has no peak run of its own.
        if (!rec.analysed)
            continue;
        const TestKind kind = rec.testRef.empty() ? fallbackKind : testKindFromText(rec.testRef);
        bool ok = true;
        switch (analysisRulesFor(kind)) {
        case AnalysisRules::Sharpness:
            ok = scoreSharpnessRun(rec.firstIndex, rec.lastIndex);
            break;
        case AnalysisRules::Roughness:
            ok = scoreStoredRoughnessRun(rec.firstIndex, rec.lastIndex, lastRoughnessScore);
            break;
        case AnalysisRules::None:
            break;
        }
        if (!ok)
            return false;
    }
    return true;
}

// A just-captured roughness test: each entry scored on its own peak value; an entry
// without force repeats the score before it.
bool CurveAnalysis::scoreNewRoughnessTest()
{
    auto& scores = st_.scorePoints;
    for (std::int32_t p = 1; p <= upperBound(st_.peakPoints); ++p) {
        startScoreEntry(p);
        const float f = st_.peakPoints[static_cast<std::size_t>(p)].force;
        float s = 0.0f;
        if (f == 0.0f) {
            s = p == 1 ? 0.0f : scores[static_cast<std::size_t>(p - 1)].force;
        } else {
            const auto r = roughnessScoreFromForce(f / 1000.0f);
            if (!r)
                return false;
            s = *r;
        }
        scores[static_cast<std::size_t>(p)].force = s;
    }
    return true;
}

bool CurveAnalysis::scoreNewTest(TestKind kind)
{
    switch (analysisRulesFor(kind)) {
    case AnalysisRules::Sharpness:
        return scoreSharpnessRun(1, upperBound(st_.peakPoints));
    case AnalysisRules::Roughness:
        return scoreNewRoughnessTest();
    case AnalysisRules::None:
        break;
    }
    return true;
}

void CurveAnalysis::generateScores(TestKind fallbackKind)
{
    note_.busy(true);
    const bool ok = ctx_.newTestData ? scoreNewTest(ctx_.curTestType) : scoreTickedTests(fallbackKind);
    if (!ok) {
        failBox("Error when generating scores", "Score Generation Error", MessageIcon::Critical);
        return;
    }
    note_.busy(false);
}

} // namespace talvo
