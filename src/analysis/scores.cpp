// Score formulas and the score curve.
#include "analysis.h"
#include "common/numeric.h"

#include <cmath>

namespace talvo {

float sharpnessScoreFromForce(double F)
{
    if (!(F > 0.0))
        return 0.0f;
    double s = 10.0 * std::pow(1.1 / F, 0.5);
    if (s > 10.0)
        s = 10.0;
    return static_cast<float>(s);
}

std::optional<float> roughnessScoreFromForce(double F)
{
    if (!(F > 0.0))
        return 0.0f;
    const double d = 2.0 * F - 1.1;
    if (!(d > 0.0)) // division by zero or a negative base: the formula has no value
        return std::nullopt;
    double s = 10.0 * std::pow(1.1 / d, 2.95);
    if (!std::isfinite(s))
        return std::nullopt;
    if (s > 10.0)
        s = 10.0;
    return static_cast<float>(s);
}

std::optional<float> CurveAnalysis::meanPeakForceKg(std::int32_t first, std::int32_t last) const
{
    const auto& peaks = st_.peakPoints;
    if (first > last || first < 0 || last > upperBound(peaks))
        return std::nullopt;
    double sum = 0.0;
    for (std::int32_t i = first; i <= last; ++i)
        sum += static_cast<float>(peaks[static_cast<std::size_t>(i)].force / 1000.0f);
    return static_cast<float>(sum / static_cast<double>(last - first + 1));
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

void CurveAnalysis::generateScores(const std::string& testType)
{
    note_.busy(true);
    auto& peaks = st_.peakPoints;
    auto& scores = st_.scorePoints;
    auto fail = [&] {
        failBox("Error when generating scores", "Score Generation Error", MessageIcon::Critical);
    };
    // Sets the upper bound of scorePoints to p (contents kept) and writes its distance.
    auto startEntry = [&](std::int32_t p) -> bool {
        if (p < 0 || p > upperBound(peaks))
            return false;
        redimPreserve(scores, p);
        scores[static_cast<std::size_t>(p)].distance = peaks[static_cast<std::size_t>(p)].distance / 1000.0f;
        return true;
    };

    if (!ctx_.newTestData) {
        float lastRoughScore = 0.0f; // last score written by the roughness rules in this call
        for (std::int32_t i = 1; i <= upperBound(st_.tickedTests); ++i) {
            if (i > upperBound(st_.analysedTests)) {
                fail();
                return;
            }
            const TestRecord& rec = st_.analysedTests[static_cast<std::size_t>(i)];
            // A ticked test of a kind that is not analysed has no peak run of its own.
            if (!rec.analysed)
                continue;
            const std::int32_t first = rec.firstIndex;
            const std::int32_t last = rec.lastIndex;
            const std::string kind = rec.testRef.empty() ? testType : rec.testRef;
            if (kind == "Sharpness" || kind == "Wear") {
                for (std::int32_t p = first; p <= last; ++p) {
                    if (!startEntry(p)) {
                        fail();
                        return;
                    }
                    scores[static_cast<std::size_t>(p)].force =
                        sharpnessScoreFromForce(peaks[static_cast<std::size_t>(p)].force / 1000.0f);
                }
            } else if (kind == "Roughness" || kind == "Grip") {
                const std::int32_t win = scoreMeanHalfWidth(last - first);
                for (std::int32_t p = first; p <= last; ++p) {
                    if (!startEntry(p)) {
                        fail();
                        return;
                    }
                    if (peaks[static_cast<std::size_t>(p)].force != 0.0f) {
                        std::int32_t lo, hi;
                        if (p < first + win) {
                            lo = first;
                            hi = first + 2 * win;
                        } else if (p > last - win) {
                            lo = last - 2 * win;
                            hi = last;
                        } else {
                            lo = p - win;
                            hi = p + win;
                        }
                        // The edge windows of a short run stay inside the test's own entries.
                        if (lo < first)
                            lo = first;
                        if (hi > last)
                            hi = last;
                        const auto F = meanPeakForceKg(lo, hi);
                        const auto s = F ? roughnessScoreFromForce(*F) : std::nullopt;
                        if (!s) {
                            fail();
                            return;
                        }
                        lastRoughScore = *s;
                    }
                    scores[static_cast<std::size_t>(p)].force = lastRoughScore;
                }
            }
        }
    } else {
        const std::string& kind = ctx_.curTestType;
        const std::int32_t n = upperBound(peaks);
        if (kind == "Sharpness" || kind == "Wear") {
            for (std::int32_t p = 1; p <= n; ++p) {
                startEntry(p);
                scores[static_cast<std::size_t>(p)].force =
                    sharpnessScoreFromForce(peaks[static_cast<std::size_t>(p)].force / 1000.0f);
            }
        } else if (kind == "Roughness" || kind == "Grip") {
            for (std::int32_t p = 1; p <= n; ++p) {
                startEntry(p);
                const float f = peaks[static_cast<std::size_t>(p)].force;
                float s = 0.0f;
                if (f == 0.0f) {
                    s = p == 1 ? 0.0f : scores[static_cast<std::size_t>(p - 1)].force;
                } else {
                    const auto r = roughnessScoreFromForce(f / 1000.0f);
                    if (!r) {
                        fail();
                        return;
                    }
                    s = *r;
                }
                scores[static_cast<std::size_t>(p)].force = s;
            }
        }
    }
    note_.busy(false);
}

} // namespace talvo
