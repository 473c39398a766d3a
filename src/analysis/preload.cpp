// Preload, start flat and cut end of a raw curve, and the clean curve between them.
#include "analysis.h"
#include "common/numeric.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace talvo {

namespace {

constexpr float kNotFound = -9.0f;
constexpr float kNoPreload = -99.0f;

// Whole-number index from a float holding one; nullopt when it is not a valid index.
std::optional<std::int32_t> indexFrom(float v, std::int32_t ub)
{
    auto i = clng32(v);
    if (!i || *i < 0 || *i > ub)
        return std::nullopt;
    return i;
}

// How the preload warnings name a test.
std::string testName(const std::optional<std::string>& testId)
{
    return testId ? "Test " + *testId : std::string("the new test");
}

// The recommended range of the media preload is 1.85 to 2.35 kg.
bool outsideRecommendedRange(float kg)
{
    return kg > 2.35 || kg < 1.85;
}

} // namespace

struct CurveAnalysis::PreloadEval {
    enum Kind { Ok, NoForce, OutOfRange } kind = Ok;
    float value = kNoPreload;
    double windowMax = 0.0;
    double windowMin = 10000.0;
    bool tipCalled = false;
    TipEval tip;
};

CurveAnalysis::CurveAnalysis(AnalysisState& state, const AnalysisContext& context,
                             AnalysisNotifier& notifier)
    : st_(state), ctx_(context), note_(notifier)
{
}

void CurveAnalysis::showBox(const std::string& text, const std::string& title, MessageIcon icon)
{
    AnalysisMessage m;
    m.text = text;
    m.title = title;
    m.icon = icon;
    note_.message(m);
}

void CurveAnalysis::failBox(const std::string& text, const std::string& title, MessageIcon icon)
{
    note_.busy(false);
    showBox(text, title, icon);
}

void CurveAnalysis::showPreloadWarning(const std::string& text)
{
    AnalysisMessage m;
    m.plain = true;
    m.text = text;
    note_.message(m);
}

// ---- tipTouchingAtStart --------------------------------------------------------------

CurveAnalysis::TipEval CurveAnalysis::evalTip(std::int64_t start) const
{
    const auto& raw = st_.rawPoints;
    const std::int32_t ub = upperBound(raw);
    const std::int64_t first = start < 1 ? 1 : start;
    TipEval e;
    int rising = 0;
    for (std::int64_t i = first + 1; i <= first + 6; ++i) {
        if (i > ub) {
            e.ok = false;
            return e;
        }
        if (raw[static_cast<std::size_t>(i)].force > raw[static_cast<std::size_t>(i - 1)].force + 10.0f)
            ++rising;
    }
    e.touching = static_cast<double>(rising) / 7.0 >= 0.8;
    return e;
}

bool CurveAnalysis::applyTip(const TipEval& e)
{
    if (e.ok)
        return e.touching;
    note_.busy(false);
    if (ctx_.updatingScores)
        return false;
    showBox("Error determining whether the tip is touching the media at the start of the test. ",
            "Tip Touch Detection Error", MessageIcon::Critical);
    return true;
}

bool CurveAnalysis::tipTouchingAtStart(std::int32_t start)
{
    return applyTip(evalTip(start));
}

// ---- calculatePreload ----------------------------------------------------------------

CurveAnalysis::PreloadEval CurveAnalysis::evalPreload(std::int64_t start) const
{
    const auto& raw = st_.rawPoints;
    const std::int32_t ub = upperBound(raw);
    std::int64_t lo = start + 1;
    if (lo < 1)
        lo = 1;
    PreloadEval e;
    float firstPositive = 0.0f;
    double sum = 0.0;
    int count = 0;
    for (std::int64_t i = lo; i <= lo + 9; ++i) {
        if (i > ub) {
            e.kind = PreloadEval::OutOfRange;
            return e;
        }
        const float f = raw[static_cast<std::size_t>(i)].force;
        if (f > 0.0f) {
            if (count == 0)
                firstPositive = f;
            sum += f;
            ++count;
            if (f > e.windowMax)
                e.windowMax = f;
            if (f < e.windowMin)
                e.windowMin = f;
        }
    }
    if (sum == 0.0) {
        e.kind = PreloadEval::NoForce;
        return e;
    }
    e.tipCalled = true;
    e.tip = evalTip(start);
    const bool touching = e.tip.ok ? e.tip.touching : !ctx_.updatingScores;
    e.value = touching ? firstPositive : toSingle(sum / count);
    return e;
}

float CurveAnalysis::applyPreload(const PreloadEval& e)
{
    st_.preloadWindowMax = e.windowMax;
    st_.preloadWindowMin = e.windowMin;
    switch (e.kind) {
    case PreloadEval::OutOfRange:
        return kNoPreload;
    case PreloadEval::NoForce:
        note_.busy(false);
        if (!ctx_.updatingScores)
            showBox("Error calculating preload. No force data", "Pre-load Detection Error", MessageIcon::Critical);
        return kNoPreload;
    case PreloadEval::Ok:
        break;
    }
    if (e.tipCalled)
        applyTip(e.tip);
    st_.summaryPreload = e.value;
    return e.value;
}

float CurveAnalysis::calculatePreload(std::int32_t start)
{
    return applyPreload(evalPreload(start));
}

// ---- findStartFlatEnd / findCutEnd ---------------------------------------------------
//
// Both scans repeat over the same indices with a threshold factor that shrinks by 0.99
// per pass (at most 230 passes). The preload window, its threshold and the three-point
// mean of an index do not depend on the factor, so they are worked out once per index
// and reused by later passes; only the comparison with factor × threshold is repeated.
// The process-wide preload-window values and summaryPreload end up as the last
// calculatePreload call of the last pass would have left them.

// What a pass needs of one index: the preload of the window before it (when it has
// one) with its threshold, and the mean of the three samples from it on (when they exist).
struct CurveAnalysis::ScanEntry {
    double threshold = 0.0;
    float preload = 0.0f;
    float mean3 = 0.0f;
    bool preloadOk = false;
    bool meanOk = false;
};

// One forward or backward scan: its indices, and what it has worked out so far
// (entry n and evals[n] belong to the n-th index of the scan).
struct CurveAnalysis::EdgeScan {
    bool forward = true;
    std::int64_t from = 0;
    std::int64_t step = 1;
    std::int64_t count = 0;
    PreloadEval baseEval;
    std::vector<ScanEntry> entries;
    std::vector<PreloadEval> evals;
    bool noForceShown = false;
};

CurveAnalysis::EdgeScan CurveAnalysis::makeEdgeScan(bool forward, std::int32_t start, std::int32_t end) const
{
    EdgeScan scan;
    scan.forward = forward;
    // 64-bit index arithmetic: start and end may be any 32-bit values.
    scan.from = forward ? std::int64_t{start} + 12 : std::int64_t{end} - 11;
    const std::int64_t to = forward ? std::int64_t{end} - 2 : std::int64_t{start} + 2;
    scan.step = forward ? 1 : -1;
    scan.count = forward ? (to - scan.from + 1) : (scan.from - to + 1);
    // Filled as the scan reaches each index: a range reaching far past the end of
    // rawPoints stops at the first index it cannot read, so it never costs more
    // entries than the curve has points.
    const std::int64_t readable = std::min<std::int64_t>(scan.count, std::int64_t{upperBound(st_.rawPoints)} + 2);
    if (readable > 0) {
        scan.entries.reserve(static_cast<std::size_t>(readable));
        scan.evals.reserve(static_cast<std::size_t>(readable));
    }
    scan.baseEval = evalPreload(std::int64_t{start} + 1);
    return scan;
}

// Works out index i, the next entry of the scan, when a pass first reaches it.
void CurveAnalysis::addScanEntry(EdgeScan& scan, std::int64_t i) const
{
    ScanEntry& se = scan.entries.emplace_back();
    PreloadEval& pe = scan.evals.emplace_back(evalPreload(i - 11));
    const double spread = pe.windowMax - pe.windowMin;
    const double margin = 1.2 * spread > 25.0 ? 1.2 * spread : 25.0;
    se.threshold = static_cast<double>(pe.value) + margin;
    se.preload = pe.value;
    se.preloadOk = pe.kind == PreloadEval::Ok;
    const auto& raw = st_.rawPoints;
    if (i >= 0 && i + 2 <= upperBound(raw)) {
        se.meanOk = true;
        se.mean3 = (raw[static_cast<std::size_t>(i)].force + raw[static_cast<std::size_t>(i + 1)].force
                    + raw[static_cast<std::size_t>(i + 2)].force)
            / 3.0f;
    }
}

// A window without a preload: the backward scan gives up (its value); the forward scan
// carries on, and the operator is told once per scan.
std::optional<float> CurveAnalysis::onWindowWithoutPreload(EdgeScan& scan, const PreloadEval& e)
{
    if (!scan.forward) {
        applyPreload(e);
        return kNotFound;
    }
    if (e.kind == PreloadEval::NoForce && !scan.noForceShown) {
        applyPreload(e);
        scan.noForceShown = true;
    }
    return std::nullopt;
}

// The preload-window values and summaryPreload as the last window examined left them.
void CurveAnalysis::leaveWindow(const PreloadEval& e, const std::optional<float>& lastPreload)
{
    st_.preloadWindowMax = e.windowMax;
    st_.preloadWindowMin = e.windowMin;
    if (lastPreload)
        st_.summaryPreload = *lastPreload;
}

// One pass over the scan's indices at the given factor. Sets result to the first index
// whose mean clears factor × threshold; returns a value when the whole scan ends with it.
std::optional<float> CurveAnalysis::scanPass(EdgeScan& scan, double factor, float& result)
{
    std::int64_t last = -1;   // -1: the base window
    std::optional<float> lastOk = scan.baseEval.value;
    std::int64_t known = static_cast<std::int64_t>(scan.entries.size());
    for (std::int64_t n = 0; n < scan.count; ++n) {
        const std::int64_t i = scan.from + n * scan.step;
        if (n == known) {
            addScanEntry(scan, i);
            ++known;
        }
        const ScanEntry& se = scan.entries[static_cast<std::size_t>(n)];
        last = n;
        if (se.preloadOk) {
            lastOk = se.preload;
        } else if (const auto stop = onWindowWithoutPreload(scan, scan.evals[static_cast<std::size_t>(n)])) {
            return stop;
        }
        if (!se.meanOk) {
            leaveWindow(scan.evals[static_cast<std::size_t>(n)], lastOk);
            return kNoPreload;
        }
        if (static_cast<double>(se.mean3) > factor * se.threshold) {
            result = toSingle(i);
            break;
        }
    }
    leaveWindow(last < 0 ? scan.baseEval : scan.evals[static_cast<std::size_t>(last)], lastOk);
    return std::nullopt;
}

float CurveAnalysis::scanForEdge(bool forward, std::int32_t start, std::int32_t end)
{
    EdgeScan scan = makeEdgeScan(forward, start, end);
    float result = kNotFound;
    double factor = 1.0;
    while (result == kNotFound) {
        // calculatePreload(start + 1) at the top of every pass.
        if (applyPreload(scan.baseEval) == kNoPreload)
            return kNoPreload;
        if (const auto stop = scanPass(scan, factor, result))
            return *stop;
        factor *= 0.99;
        if (factor <= 0.1)
            result = toSingle(forward ? std::int64_t{start} + 2 : std::int64_t{end} - 1);
    }
    return result;
}

// The range warnings are for sharpness tests on a single run outside wear mode.
bool CurveAnalysis::preloadWarningsApply(TestKind kind) const
{
    return kind != TestKind::Roughness && ctx_.curTestType != TestKind::Roughness && !ctx_.multiTestEnabled
        && !ctx_.wearMode;
}

void CurveAnalysis::warnIfStartPreloadOutOfRange(std::int32_t start, const std::string& model,
                                                 const std::optional<std::string>& testId, TestKind kind)
{
    const std::string name = testName(testId);
    // Read again at the start: this also leaves the start window's values behind.
    const float kg = toSingle(calculatePreload(start) / 1000.0);
    if (preloadWarningsApply(kind) && !isRgsFamily(model) && outsideRecommendedRange(kg)) {
        showPreloadWarning(ctx_.preloadOutsideRangeMessage1 + name + ctx_.preloadOutsideRangeMessage2 + "1.85"
                           + " - " + "2.35" + ctx_.preloadOutsideRangeMessage3);
    }
}

// False when the cut end is not an index of rawPoints.
bool CurveAnalysis::warnIfCutEndForceOutOfRange(float cutEnd, const std::optional<std::string>& testId,
                                                TestKind kind)
{
    const std::string name = testName(testId);
    const auto idx = indexFrom(cutEnd, upperBound(st_.rawPoints));
    if (!idx)
        return false;
    const float kg = toSingle(st_.rawPoints[static_cast<std::size_t>(*idx)].force / 1000.0);
    if (preloadWarningsApply(kind) && outsideRecommendedRange(kg)) {
        showPreloadWarning("Media preload for " + name + " is outside the recommended range of " + "1.85"
                           + " - " + "2.35" + " kg. Treat results with caution.");
    }
    return true;
}

float CurveAnalysis::findStartFlatEnd(std::int32_t start, std::int32_t end, const std::string& model,
                                      const std::optional<std::string>& testId, TestKind kind)
{
    const float result = scanForEdge(true, start, end);
    if (result == kNoPreload)
        return kNoPreload;
    st_.summaryStartFlat = result;
    if (!ctx_.updatingScores)
        warnIfStartPreloadOutOfRange(start, model, testId, kind);
    return result;
}

float CurveAnalysis::findCutEnd(std::int32_t start, std::int32_t end, const std::string& /*model*/,
                                const std::optional<std::string>& testId, TestKind kind)
{
    const float result = scanForEdge(false, start, end);
    if (result == kNoPreload || result == kNotFound)
        return result;
    if (!ctx_.updatingScores && !warnIfCutEndForceOutOfRange(result, testId, kind))
        return kNoPreload;
    return result;
}

// ---- removeStartFlatAndPreload -------------------------------------------------------

// A first sample without force takes the force of the second. False when start is
// not an index of rawPoints (or has no second sample to copy).
bool CurveAnalysis::fillZeroStartForce(std::int32_t start)
{
    auto& raw = st_.rawPoints;
    const std::int32_t ub = upperBound(raw);
    if (start < 0 || start > ub)
        return false;
    if (raw[static_cast<std::size_t>(start)].force != 0.0f)
        return true;
    if (start + 1 > ub)
        return false;
    raw[static_cast<std::size_t>(start)].force = raw[static_cast<std::size_t>(start + 1)].force;
    return true;
}

// The start-flat end and the cut end as rawPoints indices; nullopt when either is not found.
std::optional<std::pair<std::int32_t, std::int32_t>> CurveAnalysis::cleanRange(
    std::int32_t start, std::int32_t end, const std::string& model, const std::optional<std::string>& testId,
    TestKind kind)
{
    const float startFlatEnd = tipTouchingAtStart(start) ? toSingle(start)
                                                          : findStartFlatEnd(start, end, model, testId, kind);
    const float cutEnd = analysisRulesFor(kind) == AnalysisRules::Roughness
        ? findCutEnd(start, end, model, testId, kind)
        : toSingle(end);
    for (float v : {startFlatEnd, cutEnd})
        if (v == kNoPreload || v == kNotFound)
            return std::nullopt;
    const std::int32_t ub = upperBound(st_.rawPoints);
    const auto first = indexFrom(startFlatEnd, ub);
    const auto last = indexFrom(cutEnd, ub);
    if (!first || !last)
        return std::nullopt;
    return std::make_pair(*first, *last);
}

// cleanPoints(0) = the start-flat end at distance 0, then every raw point strictly
// between the two ends with its distance re-zeroed (× 0.28 for QRTV distances).
// False when start..end leaves rawPoints; what was copied stays.
bool CurveAnalysis::copyCleanPoints(std::int32_t start, std::int32_t end, std::int32_t startFlatEnd,
                                    std::int32_t cutEnd, bool qrtvDistance)
{
    const auto& raw = st_.rawPoints;
    const std::int32_t ub = upperBound(raw);
    const float x0 = raw[static_cast<std::size_t>(startFlatEnd)].distance;
    const float xe = raw[static_cast<std::size_t>(cutEnd)].distance;
    auto& clean = st_.cleanPoints;
    clean[0].distance = 0.0f;
    clean[0].force = raw[static_cast<std::size_t>(startFlatEnd)].force;
    std::int32_t k = 0;
    for (std::int32_t i = start; i <= end; ++i) {
        if (i > ub)
            return false;
        const DataPoint& rp = raw[static_cast<std::size_t>(i)];
        if (x0 < rp.distance && rp.distance < xe) {
            ++k;
            if (k > upperBound(clean))
                redimPreserve(clean, k);
            float d = rp.distance - x0;
            if (qrtvDistance)
                d = toSingle(static_cast<double>(d) * 0.28);
            clean[static_cast<std::size_t>(k)].distance = d;
            clean[static_cast<std::size_t>(k)].force = rp.force;
        }
    }
    return true;
}

void CurveAnalysis::removeStartFlatAndPreload(std::int32_t start, std::int32_t end, const std::string& model,
                                              const std::optional<std::string>& testId, TestKind kind)
{
    note_.busy(true);
    redim(st_.cleanPoints, 1);
    auto fail = [&] {
        failBox("Error when removing Start Flat and/or Preload", "Start Flat or Preload Error",
                MessageIcon::Critical);
    };
    if (!fillZeroStartForce(start))
        return fail();
    st_.testPreload = calculatePreload(start);
    if (st_.testPreload == kNoPreload) {
        note_.busy(false);
        return;
    }
    const auto range = cleanRange(start, end, model, testId, kind);
    if (!range || !copyCleanPoints(start, end, range->first, range->second, deviceTraits(model).qrtvDistance))
        return fail();
    note_.busy(false);
}

} // namespace talvo
