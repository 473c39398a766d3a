#pragma once
// Curve analysis and scoring: preload and start flat, cut end, peak detection, score
// curve, knife score. Plain C++ (no Qt).
//
// CurveAnalysis works on an AnalysisState that the caller owns, reads what it needs
// from the windows through an AnalysisContext and reports to the operator through an
// AnalysisNotifier. Indices are rawPoints / cleanPoints / peakPoints indices as
// described in points.h. Test kinds are TestKind values; the stored kind words of the
// records are converted where they are compared.
//
// Typical use:
//   talvo::CurveAnalysis a(state, context, notifier);
//   a.detectPeaks();
//   a.generateScores(context.curTestType);
//   float score = a.calculateKnifeScore();

#include "analysis_context.h"
#include "points.h"
#include "knife_test_kind.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace talvo {

// Which rules the peak detection and the score curve apply to a kind of test:
// Sharpness for sharpness and wear tests, Roughness for roughness and grip tests,
// None for every other kind (not analysed).
enum class AnalysisRules { Sharpness, Roughness, None };
AnalysisRules analysisRulesFor(TestKind kind);

// ---- Score formulas and helpers that need no state --------------------------------

// Sharpness score of a peak force F (kg, peak scale): 10 × (1.1 / F)^0.5, 0 for F <= 0,
// at most 10.
float sharpnessScoreFromForce(double force);

// Roughness score of a peak force F (kg, peak scale): 10 × (1.1 / (2F − 1.1))^2.95,
// 0 for F <= 0, at most 10. std::nullopt where the formula is undefined
// (0 < F <= 0.55), which callers treat as a failure.
std::optional<float> roughnessScoreFromForce(double force);

// x / sin(45°).
double divBySin45(double x);

// The travel offset of a model: 0.4 × divBySin45(2.4), a fifth of that for a model
// with QRTV distances.
double travelOffsetFor(const std::string& model);
// Whether distance a lies beyond b by the travel offset of the model.
bool isPastTravelOffset(double a, double b, const std::string& model = {});

// Half-width of the moving mean that smooths a roughness peak run of n + 1 entries:
// 100, or n / 4 rounded (halves to even) when n < 200.
std::int32_t peakSmoothingHalfWidth(std::int32_t n);

// Half-width of the moving mean of the stored-roughness score curve for a run whose
// last - first is span: 50, or span / 4 rounded (halves to even) when span <= 50.
std::int32_t scoreMeanHalfWidth(std::int32_t span);

// Tip plateau of a sharpness peak run peakPoints(first..last): the entries up to the
// highest peak of the rising tip region take its force (not when ignoreTip).
void applyTipPlateau(PointArray& peaks, std::int32_t first, std::int32_t last, bool ignoreTip);

// Dip fill of a sharpness peak run: an entry well below both neighbours (on the peak
// scale, less than 0.75 of each) becomes their mean. In place, in index order.
void fillDips(PointArray& peaks, std::int32_t first, std::int32_t last);

// Tip length (mm) for a blade of the given length: 0 for a model with QRTV distances
// (no tip region), else 5 up to 30 mm, 15 up to 75 mm, 25 above.
std::int16_t tipLengthFor(double length, const std::string& model);

// ---- The analysis -----------------------------------------------------------------

class CurveAnalysis {
public:
    CurveAnalysis(AnalysisState& state, const AnalysisContext& context, AnalysisNotifier& notifier);

    AnalysisState& state() { return st_; }
    const AnalysisContext& context() const { return ctx_; }

    // -- Preload, start flat and cut end --
    // Preload (raw force units) of the ten samples after start, -99 when none.
    float calculatePreload(std::int32_t start);
    // Whether the force rises by more than 10 in each of the six steps after start.
    bool tipTouchingAtStart(std::int32_t start);
    // Index of the first sample after the start flat; -99 when no preload is found.
    float findStartFlatEnd(std::int32_t start, std::int32_t end, const std::string& model = {},
                           const std::optional<std::string>& testId = std::nullopt,
                           TestKind kind = TestKind::Other);
    // Index of the last sample of the cut (backward scan); -99 / -9 when not found.
    float findCutEnd(std::int32_t start, std::int32_t end, const std::string& model = {},
                     const std::optional<std::string>& testId = std::nullopt,
                     TestKind kind = TestKind::Other);
    // Sets testPreload and rebuilds cleanPoints from rawPoints(start..end).
    void removeStartFlatAndPreload(std::int32_t start, std::int32_t end, const std::string& model,
                                   const std::optional<std::string>& testId, TestKind kind);

    // -- Peak detection --
    // Peak lists of the just-captured test or of every ticked test.
    void detectPeaks();
    // Analyses rawPoints(start..end) as ticked test k of the given kind and appends its
    // peaks to peakPoints. Returns false when it failed (the caller reports it).
    bool analyseTestPeaks(std::int32_t k, std::int32_t start, std::int32_t end, bool ignoreTip,
                          const std::string& model, TestKind kind);

    // The two rule sets analyseTestPeaks applies to cleanPoints (with testPreload and the
    // preload-window values as removeStartFlatAndPreload left them). The run starts at
    // peakPoints(first), which must exist. start: the test's first raw index.
    enum class RunOutcome { Done, LimitReached, Failed };
    RunOutcome appendSharpnessPeaks(std::int32_t first, bool ignoreTip, const std::string& model,
                                    std::int32_t start);
    RunOutcome appendRoughnessPoints(std::int32_t first);
    // Lowest cleanPoints force in the window round centre.
    double getWindowMinimum(std::int32_t centre, double halfWidth) const;
    // Mean cleanPoints force over first..last (indices outside count but add nothing).
    double meanCleanForce(std::int32_t first, std::int32_t last) const;
    // Mean peakPoints force over first..last; nullopt when the range is empty or
    // leaves peakPoints.
    std::optional<double> meanPeakForce(std::int32_t first, std::int32_t last) const;

    // -- Score curve --
    // Builds scorePoints from peakPoints: for the just-captured test by the kind of
    // context().curTestType, or for every analysed ticked test by the kind of its record
    // (fallbackKind for a record without one).
    void generateScores(TestKind fallbackKind);
    // Mean of peakPoints(first..last).force / 1000; nullopt when empty or out of range.
    std::optional<float> meanPeakForceKg(std::int32_t first, std::int32_t last) const;
    // Mean score of scorePoints(1..upper bound); 0 when there is none.
    double averageScore() const;

    // -- Knife score --
    // Knife score 0..10 rounded to two decimals (or the highest clean force in kg for a
    // score type other than "Average"). ignoreTip may be null (= false); when given it
    // may be set to true from the ignore-tip box. scoreType nullopt = "Average".
    float calculateKnifeScore(bool* ignoreTip = nullptr,
                              const std::optional<std::string>& scoreType = std::nullopt,
                              const std::optional<std::string>& testId = std::nullopt,
                              const std::string& model = {});
    // Sets tipLength for a blade of the given length (mm).
    void setTipLength(double length, const std::string& model);

private:
    struct PreloadEval;
    struct TipEval {
        bool ok = true;
        bool touching = false;
    };
    struct ScanEntry;
    struct EdgeScan;
    struct SharpnessRun;
    struct NonTipResult;

    // -- Preload, start flat and cut end --
    // 64-bit start: the scans pass indices derived from any 32-bit start and end.
    TipEval evalTip(std::int64_t start) const;
    bool applyTip(const TipEval& e);
    PreloadEval evalPreload(std::int64_t start) const;
    float applyPreload(const PreloadEval& e);
    float scanForEdge(bool forward, std::int32_t start, std::int32_t end);
    EdgeScan makeEdgeScan(bool forward, std::int32_t start, std::int32_t end) const;
    std::optional<float> scanPass(EdgeScan& scan, double factor, float& result);
    void addScanEntry(EdgeScan& scan, std::int64_t i) const;
    std::optional<float> onWindowWithoutPreload(EdgeScan& scan, const PreloadEval& e);
    void leaveWindow(const PreloadEval& e, const std::optional<float>& lastPreload);
    bool preloadWarningsApply(TestKind kind) const;
    void warnIfStartPreloadOutOfRange(std::int32_t start, const std::string& model,
                                      const std::optional<std::string>& testId, TestKind kind);
    bool warnIfCutEndForceOutOfRange(float cutEnd, const std::optional<std::string>& testId, TestKind kind);
    bool fillZeroStartForce(std::int32_t start);
    std::optional<std::pair<std::int32_t, std::int32_t>> cleanRange(std::int32_t start, std::int32_t end,
                                                                    const std::string& model,
                                                                    const std::optional<std::string>& testId,
                                                                    TestKind kind);
    bool copyCleanPoints(std::int32_t start, std::int32_t end, std::int32_t startFlatEnd, std::int32_t cutEnd,
                         bool qrtvDistance);
    void showPreloadWarning(const std::string& text);

    // -- Peak detection --
    bool analyseTickedTests();
    bool analyseNewTest();
    void recordAnalysedTest(std::int32_t k, std::int32_t first);
    bool considerCandidate(SharpnessRun& run, std::int32_t j, double base, double cur);
    bool appendPeak(SharpnessRun& run, const DataPoint& candidate, double peakForce);
    std::int32_t appendClosingPoint(std::int32_t idx);
    double noiseMargin(std::int32_t start);
    RunOutcome appendDeviations(std::int32_t first);
    bool smoothPeakRun(std::int32_t first);

    // -- Score curve --
    bool scoreTickedTests(TestKind fallbackKind);
    bool scoreNewTest(TestKind kind);
    bool startScoreEntry(std::int32_t p);
    bool scoreSharpnessRun(std::int32_t first, std::int32_t last);
    bool scoreStoredRoughnessRun(std::int32_t first, std::int32_t last, float& lastRoughnessScore);
    bool scoreNewRoughnessTest();
    std::optional<float> movingMeanRoughnessScore(std::int32_t p, std::int32_t first, std::int32_t last,
                                                  std::int32_t halfWidth) const;

    // -- Knife score --
    std::optional<double> tickedSetScore();
    double highestCleanForceKg() const;
    std::optional<double> singleTestScore(bool& ignoreTip, const std::string& model);
    std::int32_t scoreTip(std::int32_t n);
    std::optional<NonTipResult> nonTipScore(std::int32_t n, std::int32_t tipEnd, float bladeLength) const;
    std::optional<double> combineTipAndNonTip(bool ignoreTip, float bladeLength);

    // A box with a title and an icon; failBox first puts the pointer back.
    void showBox(const std::string& text, const std::string& title, MessageIcon icon);
    void failBox(const std::string& text, const std::string& title, MessageIcon icon);

    AnalysisState& st_;
    const AnalysisContext& ctx_;
    AnalysisNotifier& note_;
};

} // namespace talvo
