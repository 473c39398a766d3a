/*
 * Builds deterministic force curves from a seeded linear congruential generator, so the same n and
 * seed always give the same samples. It also places samples into raw-point arrays behind an empty
 * point at index 0, so the samples start at index 1.
 */
#include "sample_curves.h"

#include <algorithm>
#include <cmath>

namespace talvo {

namespace {

// Small deterministic generator (LCG), enough for test curves.
class Lcg {
public:
    // The seed is scrambled once before the first step. next() returns the upper 24 bits of the
    // state, because the low bits of such a generator repeat soonest.
    explicit Lcg(std::uint32_t seed) : s_(seed * 2654435761u + 12345u) {}
    std::uint32_t next()
    {
        s_ = s_ * 1664525u + 1013904223u;
        return s_ >> 8;
    }
    // Uniform whole number in [lo, hi].
    int range(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<std::uint32_t>(hi - lo + 1)); }

private:
    std::uint32_t s_;
};

DataPoint point(double distance, double force)
{
    DataPoint p;
    p.distance = static_cast<float>(distance);
    p.force = static_cast<float>(force);
    return p;
}

} // namespace

std::vector<DataPoint> makeSharpnessCurve(int n, std::uint32_t seed)
{
    std::vector<DataPoint> out;
    if (n <= 0)
        return out;
    out.reserve(static_cast<std::size_t>(n));
    Lcg rng(seed);
    // For example, n = 1000 gives a step of 60 distance units and a flat of 60 samples. Above n =
    // 60000 the step stays at 1.
    const double step = std::max(1.0, std::floor(60000.0 / n));
    const int flat = std::max(20, n * 6 / 100);
    for (int i = 0; i < n && i < flat; ++i)
        out.push_back(point(i * step, 2000 + rng.range(-4, 4)));
    int tooth = 0;
    while (static_cast<int>(out.size()) < n) {
        // Each tooth climbs in len-1 equal steps from low to peak, then drops back to low on its
        // last sample. For example, with len 10, low 2200 and peak 3400, it goes 2333, 2467 …
        // 3400, then 2200. The last tooth is cut short when n is reached.
        const int len = rng.range(8, 12);
        double peak;
        if (tooth < 4)
            peak = 3000 + 400 * tooth + rng.range(0, 100); // rising tip region
        else
            peak = 3600 + rng.range(0, 1400);
        const double low = 2100 + rng.range(0, 200);
        for (int k = 0; k < len && static_cast<int>(out.size()) < n; ++k) {
            double f;
            if (k < len - 1)
                f = low + (peak - low) * (k + 1) / (len - 1); // build-up to the cut
            else
                f = low; // the cut releases the load
            const auto i = static_cast<double>(out.size());
            out.push_back(point(i * step, f + rng.range(-3, 3)));
        }
        ++tooth;
    }
    return out;
}

std::vector<DataPoint> makeFlatCurve(int n, float force)
{
    std::vector<DataPoint> out;
    for (int i = 0; i < n; ++i)
        out.push_back(point(i * 10.0, force));
    return out;
}

std::vector<DataPoint> makeRoughnessScan(int n, std::uint32_t seed)
{
    std::vector<DataPoint> out;
    if (n <= 0)
        return out;
    out.reserve(static_cast<std::size_t>(n));
    Lcg rng(seed);
    // With n = 5000, samples 0 to 199 and 4700 to 4999 sit near 2000, 4697 to 4699 form the spike
    // near 4000, and the rest follow the sine around 2600. Below n = 200, every sample is preload.
    const int head = std::min(200, n);
    const int tail = std::min(300, n - head);
    for (int i = 0; i < n; ++i) {
        double f;
        if (i < head || i >= n - tail)
            f = 2000 + rng.range(-3, 3);
        else if (i >= n - tail - 3)
            f = 4000 + rng.range(-3, 3);
        else
            f = 2600 + 200 * std::sin(i / 15.0) + rng.range(-100, 100);
        out.push_back(point(i, f));
    }
    return out;
}

PointArray asDumpPoints(const std::vector<DataPoint>& samples)
{
    PointArray raw(1);
    raw.insert(raw.end(), samples.begin(), samples.end());
    return raw;
}

std::int32_t appendTickedTest(AnalysisState& state, const std::vector<DataPoint>& samples, TestRecord rec)
{
    auto& raw = state.rawPoints;
    // When no test is ticked yet, or the array is empty, earlier points are discarded and the
    // array restarts from the single empty point.
    if (state.tickedCount == 0 || raw.empty())
        raw.assign(1, DataPoint{});
    // The new test starts right after the last filled index. For example, 100 samples after a test
    // ending at 150 span 151 to 250.
    rec.firstIndex = upperBound(raw) + 1;
    raw.insert(raw.end(), samples.begin(), samples.end());
    rec.lastIndex = upperBound(raw);
    const std::int32_t k = state.tickedCount + 1;
    redimPreserve(state.tickedTests, k);
    state.tickedTests[static_cast<std::size_t>(k)] = rec;
    state.tickedCount = k;
    return k;
}

} // namespace talvo
