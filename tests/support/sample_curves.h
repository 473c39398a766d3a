#pragma once
// Synthetic force curves for tests and benchmarks (deterministic).
//
// The curve makers return the samples only; asDumpPoints() turns them into a
// rawPoints array of a serial dump (index 0 empty, samples at 1..n), and
// appendTickedTest() adds them as one more ticked stored test.

#include "analysis/points.h"

#include <cstdint>
#include <vector>

namespace talvo {

// A sharpness stroke of n samples (n >= 60): a start flat at a preload of about 2 kg
// (force 2000 with ±4 of noise) over the first 6 % of the samples, then a sawtooth of
// cuts (teeth of 8 to 12 samples, peak forces rising over the tip region to about
// 4.6 kg and then varying between 3.6 and 5 kg). The distance runs from 0 to about
// 60 mm (× 1000) in whole units.
std::vector<DataPoint> makeSharpnessCurve(int n, std::uint32_t seed = 1);

// n samples at one force (default 2000) with distances 0, 10, 20 ... : a curve that
// never leaves its start flat. At the usual preload the start-flat scan still stops in
// its third pass (the threshold factor shrinks below force / (force + 25)); with a
// force of 2.7 or less it runs all its 230 passes (the worst case).
std::vector<DataPoint> makeFlatCurve(int n, float force = 2000.0f);

// A roughness scan of n samples (n >= 600; distance = elapsed ms, 1 ms apart from 0):
// 200 samples of preload at 2000, a rough stretch around 2600 with deviations up to
// ±300, a release spike of 3 samples at 4000 and a tail of 300 samples back at 2000.
std::vector<DataPoint> makeRoughnessScan(int n = 5000, std::uint32_t seed = 7);

// rawPoints of a serial dump: index 0 all zero, samples at 1..n.
PointArray asDumpPoints(const std::vector<DataPoint>& samples);

// Appends samples to state.rawPoints as the next ticked stored test (after index 0 or
// the previous test's points), fills firstIndex/lastIndex of rec, stores rec at
// tickedTests(tickedCount + 1) and raises tickedCount. Returns the record's index.
std::int32_t appendTickedTest(AnalysisState& state, const std::vector<DataPoint>& samples,
                              TestRecord rec);

} // namespace talvo
