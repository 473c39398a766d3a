// Peak detection: the peak list of each analysed test in peakPoints.
#include "analysis.h"
#include "common/numeric.h"

#include <algorithm>
#include <cmath>

namespace talvo {

namespace {

constexpr std::int32_t kMaxSharpnessIndex = 20000;
constexpr std::int32_t kMaxRoughnessIndex = 50000;

} // namespace

AnalysisRules analysisRulesFor(TestKind kind)
{
    switch (kind) {
    case TestKind::Sharpness:
    case TestKind::Wear:
        return AnalysisRules::Sharpness;
    case TestKind::Roughness:
    case TestKind::Grip:
        return AnalysisRules::Roughness;
    case TestKind::Cadence:
    case TestKind::Other:
        break;
    }
    return AnalysisRules::None;
}

double divBySin45(double x)
{
    return x / std::sin(282.74333886 / 360.0);
}

double travelOffsetFor(const std::string& model)
{
    double offset = 0.4 * divBySin45(2.4);
    if (deviceTraits(model).qrtvDistance)
        offset = 0.2 * 0.4 * divBySin45(2.4);
    return offset;
}

bool isPastTravelOffset(double a, double b, const std::string& model)
{
    return a > b + travelOffsetFor(model);
}

double CurveAnalysis::getWindowMinimum(std::int32_t c, double h) const
{
    const auto& clean = st_.cleanPoints;
    const std::int32_t ub = upperBound(clean);
    if (c < 0 || c > ub)
        return 0.0;
    // Every candidate is a float, so the lowest is found comparing floats.
    float result = clean[static_cast<std::size_t>(c)].force;
    const double first = (c <= 1 + h) ? c - 1.0 : c - h;
    const double last = (c >= ub - h - 1) ? static_cast<double>(ub) : c + h;
    if (h == std::floor(h)) {
        // Whole half-width: every counter value is an index already.
        const std::int32_t lo = std::max(static_cast<std::int32_t>(first), 0);
        const std::int32_t hi = std::min(static_cast<std::int32_t>(std::floor(last)), ub);
        for (std::int32_t i = lo; i <= hi; ++i) {
            const float f = clean[static_cast<std::size_t>(i)].force;
            if (f < result)
                result = f;
        }
        return result;
    }
    for (double x = first; x <= last; x += 1.0) {
        const auto i = roundHalfEven(x, 0, ub);
        if (!i)
            continue;
        const float f = clean[static_cast<std::size_t>(*i)].force;
        if (f < result)
            result = f;
    }
    return result;
}

double CurveAnalysis::meanCleanForce(std::int32_t first, std::int32_t last) const
{
    if (first > last)
        return 0.0;
    const auto& clean = st_.cleanPoints;
    // Indices outside cleanPoints count but add nothing.
    const std::int32_t lo = std::max(first, 0);
    const std::int32_t hi = std::min(last, upperBound(clean));
    double sum = 0.0;
    for (std::int32_t i = lo; i <= hi; ++i)
        sum += clean[static_cast<std::size_t>(i)].force;
    const std::int64_t count = std::int64_t{last} - first + 1;
    return sum / static_cast<double>(count);
}

std::optional<double> CurveAnalysis::meanPeakForce(std::int32_t first, std::int32_t last) const
{
    const auto& peaks = st_.peakPoints;
    if (first > last || first < 0 || last > upperBound(peaks))
        return std::nullopt;
    double sum = 0.0;
    for (std::int32_t i = first; i <= last; ++i)
        sum += static_cast<double>(peaks[static_cast<std::size_t>(i)].force) - 1100.0;
    return sum / static_cast<double>(last - first + 1) + 1100.0;
}

// ---- detectPeaks and analyseTestPeaks ------------------------------------------------

// Every ticked test of an analysed kind, in order.
bool CurveAnalysis::analyseTickedTests()
{
    // Records left by an earlier run no longer describe peakPoints.
    for (auto& rec : st_.analysedTests)
        rec.analysed = false;
    for (std::int32_t i = 1; i <= upperBound(st_.tickedTests); ++i) {
        const TestRecord rec = st_.tickedTests[static_cast<std::size_t>(i)];
        const TestKind kind = testKindFromText(rec.testRef);
        if (analysisRulesFor(kind) == AnalysisRules::None)
            continue;
        if (!analyseTestPeaks(i, rec.firstIndex, rec.lastIndex, rec.ignorePeak == "Yes", rec.deviceModelUsed,
                              kind))
            return false;
    }
    return true;
}

// The just-captured test, with the ignore-tip box and the device of the settings; a
// roughness scan is analysed by the sharpness rules too.
bool CurveAnalysis::analyseNewTest()
{
    if (ctx_.curTestType != TestKind::Sharpness && ctx_.curTestType != TestKind::Roughness)
        return true;
    return analyseTestPeaks(1, 1, upperBound(st_.rawPoints), ctx_.ignoreTipChecked, ctx_.defaultDevice,
                            TestKind::Sharpness);
}

void CurveAnalysis::detectPeaks()
{
    note_.busy(true);
    redim(st_.peakPoints, 1);
    const bool ok = ctx_.newTestData ? analyseNewTest() : analyseTickedTests();
    if (!ok) {
        failBox("Error with peak detection", "Peak Detection Error", MessageIcon::Critical);
        return;
    }
    note_.busy(false);
}

// analysedTests(k) describes the run of ticked test k from peakPoints(first) to the end.
void CurveAnalysis::recordAnalysedTest(std::int32_t k, std::int32_t first)
{
    const TestRecord& src = st_.tickedTests[static_cast<std::size_t>(k)];
    redimPreserve(st_.analysedTests, k);
    TestRecord& rec = st_.analysedTests[static_cast<std::size_t>(k)];
    rec.testId = src.testId;
    rec.legendLabel = src.legendLabel;
    rec.deviceModelUsed = src.deviceModelUsed;
    rec.testRef = src.testRef;
    rec.firstIndex = first;
    rec.lastIndex = upperBound(st_.peakPoints);
    rec.analysed = true;
}

bool CurveAnalysis::analyseTestPeaks(std::int32_t k, std::int32_t start, std::int32_t end, bool ignoreTip,
                                     const std::string& model, TestKind kind)
{
    if (k < 1 || k > upperBound(st_.tickedTests))
        return false;
    // Until this analysis completes, record k does not describe peakPoints.
    if (k <= upperBound(st_.analysedTests))
        st_.analysedTests[static_cast<std::size_t>(k)].analysed = false;
    removeStartFlatAndPreload(start, end, model, st_.tickedTests[static_cast<std::size_t>(k)].testId, kind);

    const std::int32_t ub = upperBound(st_.peakPoints);
    const std::int32_t first = ub <= 1 ? 1 : ub + 1;
    redimPreserve(st_.peakPoints, first);

    RunOutcome outcome = RunOutcome::Done;
    switch (analysisRulesFor(kind)) {
    case AnalysisRules::Sharpness:
        outcome = appendSharpnessPeaks(first, ignoreTip, model, start);
        break;
    case AnalysisRules::Roughness:
        outcome = appendRoughnessPoints(first);
        break;
    case AnalysisRules::None:
        break;
    }
    if (outcome == RunOutcome::Failed)
        return false;
    if (outcome == RunOutcome::LimitReached)
        return true; // the test's analysis ends without its record
    if (!ctx_.newTestData)
        recordAnalysedTest(k, first);
    return true;
}

// ---- Sharpness rules -----------------------------------------------------------------

// The sharpness peak run of one test while it is being built: idx is the last entry
// written (the zero entry at first until the first peak).
struct CurveAnalysis::SharpnessRun {
    std::int32_t first = 0;
    std::int32_t idx = 0;
    std::int32_t start = 0;          // the test's first raw index
    double preload = 0.0;            // the baseline until the tip region ends
    double baseHalfWidth = 12.0;     // window of the baseline past the tip
    double levelHalfWidth = 4.0;     // window of the level a maximum must clear
    double travelOffset = 0.0;
    bool pastTip = false;
    std::optional<double> noise;     // the same for every candidate of the test
};

// The noise margin of a test's candidates: 25 when the tip touched at the start, else
// 1.2 × the spread of the last preload window; never below 25.
double CurveAnalysis::noiseMargin(std::int32_t start)
{
    double n = 25.0;
    if (!tipTouchingAtStart(start))
        n = 1.2 * (st_.preloadWindowMax - st_.preloadWindowMin);
    if (n < 25.0)
        n = 25.0;
    return n;
}

// Appends the candidate as the next peak (the first also fills the zero entry). False
// when the run has passed its limit.
bool CurveAnalysis::appendPeak(SharpnessRun& run, const DataPoint& candidate, double peakForce)
{
    auto& peaks = st_.peakPoints;
    const std::int32_t idx = ++run.idx;
    redimPreserve(peaks, idx);
    if (idx == run.first + 1) {
        peaks[static_cast<std::size_t>(run.first)].distance = 0.0f;
        peaks[static_cast<std::size_t>(run.first)].force = toSingle(peakForce);
    }
    DataPoint& pk = peaks[static_cast<std::size_t>(idx)];
    pk.distance = candidate.distance;
    pk.force = toSingle(peakForce);
    pk.baseload = candidate.baseload;
    pk.localMin = candidate.localMin;
    pk.noiseThreshold = candidate.noiseThreshold;
    pk.localNoiseThreshold = candidate.localNoiseThreshold;
    // The first peak lower than its predecessor ends the tip region.
    if (!run.pastTip && pk.force < peaks[static_cast<std::size_t>(idx - 1)].force)
        run.pastTip = true;
    return idx <= kMaxSharpnessIndex;
}

// A local maximum at clean point j (cur on the peak scale over the baseline base):
// whether it clears the noise and lies past the travel offset of the previous peak,
// and if so the next peak. False when the run has passed its limit.
bool CurveAnalysis::considerCandidate(SharpnessRun& run, std::int32_t j, double base, double cur)
{
    DataPoint& cp = st_.cleanPoints[static_cast<std::size_t>(j)];
    if (!run.noise)
        run.noise = noiseMargin(run.start);
    cp.noiseThreshold = toSingle(*run.noise);
    const double level = getWindowMinimum(j, run.levelHalfWidth) - base + 1100.0 + *run.noise;
    cp.localNoiseThreshold = toSingle(level);

    const double previousPeak = st_.peakPoints[static_cast<std::size_t>(run.idx)].distance;
    if (cur > level && cp.distance > previousPeak + run.travelOffset)
        return appendPeak(run, cp, cur);
    return true;
}

// The closing point after entry idx: the end of the clean curve at the last force.
std::int32_t CurveAnalysis::appendClosingPoint(std::int32_t idx)
{
    auto& peaks = st_.peakPoints;
    ++idx;
    redimPreserve(peaks, idx);
    DataPoint& closing = peaks[static_cast<std::size_t>(idx)];
    closing = DataPoint{};
    closing.distance = st_.cleanPoints[static_cast<std::size_t>(upperBound(st_.cleanPoints))].distance;
    closing.force = peaks[static_cast<std::size_t>(idx - 1)].force;
    return idx;
}

CurveAnalysis::RunOutcome CurveAnalysis::appendSharpnessPeaks(std::int32_t first, bool ignoreTip,
                                                              const std::string& model, std::int32_t start)
{
    if (first < 0 || first > upperBound(st_.peakPoints))
        return RunOutcome::Failed;
    const std::int32_t lastClean = upperBound(st_.cleanPoints);
    if (lastClean < 0)
        return RunOutcome::Failed;
    const bool qrtv = deviceTraits(model).qrtvDistance;
    SharpnessRun run;
    run.first = first;
    run.idx = first;
    run.start = start;
    run.preload = st_.testPreload;
    run.baseHalfWidth = qrtv ? 2.4 : 12.0;
    run.levelHalfWidth = qrtv ? 0.8 : 4.0;
    run.travelOffset = travelOffsetFor(model);

    auto& clean = st_.cleanPoints;
    for (std::int32_t j = 1; j <= lastClean - 1; ++j) {
        // The baseline: the preload until the tip region ends, then the local minimum.
        const double base = run.pastTip ? getWindowMinimum(j, run.baseHalfWidth) : run.preload;
        DataPoint& cp = clean[static_cast<std::size_t>(j)];
        cp.baseload = toSingle(base);
        cp.localMin = toSingle(base);
        // On the peak scale: force above the baseline + 1100.
        const double prev = clean[static_cast<std::size_t>(j - 1)].force - base + 1100.0;
        const double cur = cp.force - base + 1100.0;
        const double next = clean[static_cast<std::size_t>(j + 1)].force - base + 1100.0;
        if (cur > prev && cur >= next && cur > 1100.0 && !considerCandidate(run, j, base, cur))
            return RunOutcome::LimitReached;
    }

    const std::int32_t last = appendClosingPoint(run.idx);
    applyTipPlateau(st_.peakPoints, first, last, ignoreTip);
    fillDips(st_.peakPoints, first, last);
    return RunOutcome::Done;
}

void applyTipPlateau(PointArray& peaks, std::int32_t first, std::int32_t idx, bool ignoreTip)
{
    if (first < 0 || idx > upperBound(peaks) || first > idx)
        return;
    float top = peaks[static_cast<std::size_t>(first)].force;
    std::int32_t topIndex = -1;
    int run = 0;
    for (std::int32_t q = first + 2; q <= idx; ++q) {
        const float f = peaks[static_cast<std::size_t>(q)].force;
        if (f > top) {
            top = f;
            topIndex = q;
            run = 0;
        } else if (++run > 1) {
            break;
        }
    }
    if (!ignoreTip && topIndex >= 0) {
        for (std::int32_t q = first; q <= topIndex; ++q)
            peaks[static_cast<std::size_t>(q)].force = top;
    }
}

void fillDips(PointArray& peaks, std::int32_t first, std::int32_t idx)
{
    if (first < 0 || idx > upperBound(peaks))
        return;
    // Dip fill: an isolated low peak between two clearly higher ones is lifted.
    for (std::int32_t j = first + 1; j <= idx - 1; ++j) {
        const double fPrev = peaks[static_cast<std::size_t>(j - 1)].force;
        const double fCur = peaks[static_cast<std::size_t>(j)].force;
        const double fNext = peaks[static_cast<std::size_t>(j + 1)].force;
        if (0.75 * (fPrev - 1100.0) > fCur - 1100.0 && 0.75 * (fNext - 1100.0) > fCur - 1100.0)
            peaks[static_cast<std::size_t>(j)].force = toSingle((fNext + fPrev) / 2.0);
    }
}

// ---- Roughness rules -----------------------------------------------------------------

std::int32_t peakSmoothingHalfWidth(std::int32_t n)
{
    if (n >= 200)
        return 100;
    return static_cast<std::int32_t>(*roundHalfEven(n / 4.0, INT32_MIN, INT32_MAX));
}

std::int32_t scoreMeanHalfWidth(std::int32_t span)
{
    if (span > 50)
        return 50;
    return static_cast<std::int32_t>(*roundHalfEven(span / 4.0, INT32_MIN, INT32_MAX));
}

// One entry per inner clean point from peakPoints(first) on: its deviation from the
// mean of the clean forces round it, on the peak scale.
CurveAnalysis::RunOutcome CurveAnalysis::appendDeviations(std::int32_t first)
{
    std::int32_t idx = first;
    const auto& clean = st_.cleanPoints;
    auto& peaks = st_.peakPoints;
    const std::int32_t lastClean = upperBound(clean);
    for (std::int32_t j = 1; j <= lastClean - 1; ++j) {
        double m;
        if (j < 16)
            m = meanCleanForce(1, j + 15);
        else if (j > lastClean - 16)
            m = meanCleanForce(j - 15, lastClean);
        else
            m = meanCleanForce(j - 15, j + 15);
        if (idx > upperBound(peaks))
            redimPreserve(peaks, idx);
        DataPoint& pk = peaks[static_cast<std::size_t>(idx)];
        pk = DataPoint{};
        pk.distance = clean[static_cast<std::size_t>(j)].distance;
        pk.force = toSingle(1100.0 + std::fabs(clean[static_cast<std::size_t>(j)].force - m));
        ++idx;
        if (idx > kMaxRoughnessIndex)
            return RunOutcome::LimitReached;
    }
    return RunOutcome::Done;
}

// Smooths the run from peakPoints(first) to the end with a moving mean, in place (a
// window reads the entries before it already smoothed). False when a mean fails.
bool CurveAnalysis::smoothPeakRun(std::int32_t first)
{
    auto& peaks = st_.peakPoints;
    const std::int32_t ub = upperBound(peaks);
    const std::int32_t win = peakSmoothingHalfWidth(ub - first);
    for (std::int32_t m = first; m <= ub; ++m) {
        std::optional<double> v;
        if (m < first + win + 1)
            v = meanPeakForce(first, m + win);
        else if (m > ub - win - 1)
            v = meanPeakForce(m - win, ub);
        else
            v = meanPeakForce(m - win, m + win);
        if (!v)
            return false;
        peaks[static_cast<std::size_t>(m)].force = toSingle(*v);
    }
    return true;
}

CurveAnalysis::RunOutcome CurveAnalysis::appendRoughnessPoints(std::int32_t first)
{
    if (first < 0 || first > upperBound(st_.peakPoints))
        return RunOutcome::Failed;
    const RunOutcome outcome = appendDeviations(first);
    if (outcome != RunOutcome::Done)
        return outcome;
    return smoothPeakRun(first) ? RunOutcome::Done : RunOutcome::Failed;
}

} // namespace talvo
