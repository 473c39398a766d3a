#pragma once
// Test points and analysis records: the data the curve analysis works on.
//
// Every point array is a std::vector addressed with the tester software's own
// indices: element i of the vector is index i, the upper bound is size() - 1.
//   rawPoints    serial dump / board capture: 1..n, index 0 holds no sample;
//                roughness scan: 0..4999, all used; ticked stored tests one after
//                another from index 1 (each test's range in its tickedTests record).
//   cleanPoints  one analysed test, index 0 = the start-flat end (distance 0), 1..k.
//   peakPoints   peak runs of every test analysed since the last reset; index 0 holds
//                no peak; runs start at 1 and then at the next free index.
//   scorePoints  element p = score of peakPoints(p) (distance in mm, force = score);
//                index 0 is never written by the score curve.
// tickedTests holds the ticked tests at 1..tickedCount (and possibly the best-result
// test behind them); analysedTests holds run k of peakPoints at index k. Index 0 of
// both record arrays is unused.
//
// Acquisition fills AnalysisState::rawPoints; the analysis (analysis.h) derives the
// rest and leaves the process-wide values below for saving, charts and export.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace talvo {

struct DataPoint {
    float distance = 0.0f;            // position × 1000 (scorePoints: mm along the blade)
    float force = 0.0f;               // kg × 1000 (peakPoints: peak scale; scorePoints: score)
    double sampleTime = 0.0;          // board capture time stamp (days, OLE date style); 0 = unset
    float baseload = 0.0f;            // baseline force at the point (raw force units)
    float localMin = 0.0f;            // same value as baseload
    float noiseThreshold = 0.0f;      // noise margin at a local maximum (>= 25)
    float localNoiseThreshold = 0.0f; // level a local maximum must exceed (peak scale)
};

using PointArray = std::vector<DataPoint>;

struct TestRecord {
    std::string testId;               // empty in the re-scoring placeholder
    std::string legendLabel;
    std::int32_t firstIndex = 0;      // tickedTests: into rawPoints; analysedTests: into peakPoints
    std::int32_t lastIndex = 0;
    float score = 0.0f;               // stored knife score (tickedTests only)
    std::string ignorePeak;           // "Yes" / "No" / empty
    std::string deviceModelUsed;
    std::string testRef;              // test kind word ("Sharpness", "Wear", "Roughness", ...)
    // analysedTests only: true once the peak detection has written this record. A ticked
    // test of a kind that is not analysed leaves a gap record with analysed == false,
    // which the score curve skips.
    bool analysed = false;
};

using RecordArray = std::vector<TestRecord>;

// Upper bound of a 0-based array in the tester software's sense (size() - 1; -1 when empty).
template <class T>
inline std::int32_t upperBound(const std::vector<T>& v)
{
    return static_cast<std::int32_t>(v.size()) - 1;
}

// Re-dimension to 0..ub with fresh (all-zero) elements.
template <class T>
inline void redim(std::vector<T>& v, std::int32_t ub)
{
    v.assign(static_cast<std::size_t>(ub < 0 ? 0 : ub + 1), T{});
}

// Re-dimension to 0..ub keeping the contents of the indices that remain.
template <class T>
inline void redimPreserve(std::vector<T>& v, std::int32_t ub)
{
    v.resize(static_cast<std::size_t>(ub < 0 ? 0 : ub + 1));
}

// The analysis state the program keeps for its whole run: the four point arrays, the
// ticked and analysed test records and the values the analysis leaves behind. Owned
// by the application object; modules get it by reference.
struct AnalysisState {
    // Point arrays (start as the main window's default data: 0..1, all zero).
    PointArray rawPoints = PointArray(2);
    PointArray cleanPoints = PointArray(2);
    PointArray peakPoints = PointArray(2);
    PointArray scorePoints = PointArray(2);

    // Test records.
    RecordArray tickedTests = RecordArray(2); // 1..tickedCount (+ best-result test)
    RecordArray analysedTests;                // 1..k, index 0 unused; empty until first analysis
    std::int32_t tickedCount = 0;

    // Values left by the preload and start-flat search.
    float testPreload = 0.0f;                 // -99 when none could be found
    double preloadWindowMax = 0.0;
    double preloadWindowMin = 10000.0;
    std::optional<double> summaryPreload;     // empty until a preload was found
    std::optional<double> summaryStartFlat;

    // Values left by the knife score.
    std::int16_t tipLength = 0;
    float lastTipScore = 0.0f;
    float lastNonTipScore = 0.0f;
    double minTickedScore = 10.0;             // the chart code resets these to 10 and 0
    float maxTickedScore = 0.0f;
    std::optional<double> summaryBladeLength;
    std::optional<double> summaryTipLength;
    std::optional<double> summaryTipScore;
    std::optional<double> summaryNonTipScore;
    std::optional<double> summaryNonTipLength;
    std::optional<double> summaryIntegral;    // empty when the blade is not longer than the tip
    std::optional<double> summaryTotalScore;
};

} // namespace talvo
