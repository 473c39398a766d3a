#pragma once
// Test points and analysis records: the data the curve analysis works on.
//
// Every point array is a std::vector addressed with the tester software's own
// indices: element i of the vector is index i, the upper bound is size() - 1.
//   RawPoints    serial dump / board capture: 1..n, index 0 holds no sample;
//                roughness scan: 0..4999, all used; ticked stored tests one after
//                another from index 1 (each test's range in its TickedTests record).
//   CleanPoints  one analysed test, index 0 = the start-flat end (distance 0), 1..k.
//   PeakPoints   peak runs of every test analysed since the last reset; index 0 holds
//                no peak; runs start at 1 and then at the next free index.
//   ScorePoints  element p = score of PeakPoints(p) (Distance in mm, Force = score);
//                index 0 is never written by the score curve.
// TickedTests holds the ticked tests at 1..TickedCount (and possibly the best-result
// test behind them); AnalysedTests holds run k of PeakPoints at index k. Index 0 of
// both record arrays is unused.
//
// Acquisition fills AnalysisState::RawPoints; the analysis (analysis.h) derives the
// rest and leaves the process-wide values below for saving, charts and export.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace talvo {

struct DataPoint {
    float Distance = 0.0f;            // position × 1000 (ScorePoints: mm along the blade)
    float Force = 0.0f;               // kg × 1000 (PeakPoints: peak scale; ScorePoints: score)
    double SampleTime = 0.0;          // board capture time stamp (days, OLE date style); 0 = unset
    float baseload = 0.0f;            // baseline force at the point (raw force units)
    float LocalMin = 0.0f;            // same value as baseload
    float NoiseThreshold = 0.0f;      // noise margin at a local maximum (>= 25)
    float LocalNoiseThreshold = 0.0f; // level a local maximum must exceed (peak scale)
};

using PointArray = std::vector<DataPoint>;

struct TestRecord {
    std::string TestID;               // empty in the re-scoring placeholder
    std::string LegendLabel;
    std::int32_t FirstIndex = 0;      // TickedTests: into RawPoints; AnalysedTests: into PeakPoints
    std::int32_t LastIndex = 0;
    float Score = 0.0f;               // stored knife score (TickedTests only)
    std::string IgnorePeak;           // "Yes" / "No" / empty
    std::string DeviceModelUsed;
    std::string TestRef;              // test kind word ("Sharpness", "Wear", "Roughness", ...)
    // AnalysedTests only: true once the peak detection has written this record. A ticked
    // test of a kind that is not analysed leaves a gap record with Analysed == false,
    // which the score curve skips.
    bool Analysed = false;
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
    PointArray RawPoints = PointArray(2);
    PointArray CleanPoints = PointArray(2);
    PointArray PeakPoints = PointArray(2);
    PointArray ScorePoints = PointArray(2);

    // Test records.
    RecordArray TickedTests = RecordArray(2); // 1..TickedCount (+ best-result test)
    RecordArray AnalysedTests;                // 1..k, index 0 unused; empty until first analysis
    std::int32_t TickedCount = 0;

    // Values left by preload / start flat (see preload.h).
    float TestPreload = 0.0f;                 // -99 when none could be found
    double PreloadWindowMax = 0.0;
    double PreloadWindowMin = 10000.0;
    std::optional<double> SummaryPreload;     // empty until a preload was found
    std::optional<double> SummaryStartFlat;

    // Values left by the knife score (see knife_score.h).
    std::int16_t TipLength = 0;
    float LastTipScore = 0.0f;
    float LastNonTipScore = 0.0f;
    double MinTickedScore = 10.0;             // the chart code resets these to 10 and 0
    float MaxTickedScore = 0.0f;
    std::optional<double> SummaryBladeLength;
    std::optional<double> SummaryTipLength;
    std::optional<double> SummaryTipScore;
    std::optional<double> SummaryNonTipScore;
    std::optional<double> SummaryNonTipLength;
    std::optional<double> SummaryIntegral;    // empty when the blade is not longer than the tip
    std::optional<double> SummaryTotalScore;
};

} // namespace talvo
