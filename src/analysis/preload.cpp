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
    e.value = touching ? firstPositive : static_cast<float>(sum / count);
    return e;
}

float CurveAnalysis::applyPreload(const PreloadEval& e, bool showNoForceMessage)
{
    st_.preloadWindowMax = e.windowMax;
    st_.preloadWindowMin = e.windowMin;
    switch (e.kind) {
    case PreloadEval::OutOfRange:
        return kNoPreload;
    case PreloadEval::NoForce:
        note_.busy(false);
        if (!ctx_.updatingScores && showNoForceMessage)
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

namespace {

struct ScanEntry {
    bool ready = false;
    bool meanOk = false;
    float mean3 = 0.0f;
    double threshold = 0.0;
};

} // namespace

float CurveAnalysis::scanForEdge(bool forward, std::int32_t start, std::int32_t end, bool& failed)
{
    failed = false;
    const auto& raw = st_.rawPoints;
    const std::int32_t ub = upperBound(raw);
    // 64-bit index arithmetic: start and end may be any 32-bit values.
    const std::int64_t from = forward ? std::int64_t{start} + 12 : std::int64_t{end} - 11;
    const std::int64_t to = forward ? std::int64_t{end} - 2 : std::int64_t{start} + 2;
    const std::int64_t step = forward ? 1 : -1;
    const std::int64_t count = forward ? (to - from + 1) : (from - to + 1);

    // Filled as the scan reaches each index: a range reaching far past the end of
    // rawPoints stops at the first index it cannot read, so it never costs more
    // entries than the curve has points.
    std::vector<ScanEntry> entries;
    std::vector<PreloadEval> evals;
    const std::int64_t readable = std::min<std::int64_t>(count, std::int64_t{ub} + 2);
    if (readable > 0) {
        entries.reserve(static_cast<std::size_t>(readable));
        evals.reserve(static_cast<std::size_t>(readable));
    }
    const PreloadEval baseEval = evalPreload(std::int64_t{start} + 1);

    float result = kNotFound;
    double factor = 1.0;
    bool noForceShown = false;
    while (result == kNotFound) {
        // calculatePreload(base) at the top of every pass.
        if (applyPreload(baseEval) == kNoPreload)
            return kNoPreload;
        const PreloadEval* last = &baseEval;
        std::optional<float> lastOk = baseEval.value;
        for (std::int64_t n = 0; n < count; ++n) {
            const std::int64_t i = from + n * step;
            if (static_cast<std::size_t>(n) == entries.size()) {
                entries.emplace_back();
                evals.emplace_back();
            }
            ScanEntry& se = entries[static_cast<std::size_t>(n)];
            PreloadEval& pe = evals[static_cast<std::size_t>(n)];
            if (!se.ready) {
                pe = evalPreload(i - 11);
                const double spread = pe.windowMax - pe.windowMin;
                const double margin = 1.2 * spread > 25.0 ? 1.2 * spread : 25.0;
                se.threshold = static_cast<double>(pe.value) + margin;
                if (i >= 0 && i + 2 <= ub) {
                    se.meanOk = true;
                    se.mean3 = (raw[static_cast<std::size_t>(i)].force + raw[static_cast<std::size_t>(i + 1)].force
                                + raw[static_cast<std::size_t>(i + 2)].force)
                        / 3.0f;
                }
                se.ready = true;
            }
            last = &pe;
            if (pe.kind == PreloadEval::Ok) {
                lastOk = pe.value;
            } else {
                if (!forward) {
                    // The backward scan gives up at a window without preload.
                    applyPreload(pe);
                    return kNotFound;
                }
                if (pe.kind == PreloadEval::NoForce && !noForceShown) {
                    // The forward scan carries on; the operator is told once per scan.
                    applyPreload(pe);
                    noForceShown = true;
                }
            }
            if (!se.meanOk) {
                failed = true;
                st_.preloadWindowMax = pe.windowMax;
                st_.preloadWindowMin = pe.windowMin;
                if (lastOk)
                    st_.summaryPreload = *lastOk;
                return kNoPreload;
            }
            if (static_cast<double>(se.mean3) > factor * se.threshold) {
                result = static_cast<float>(i);
                break;
            }
        }
        st_.preloadWindowMax = last->windowMax;
        st_.preloadWindowMin = last->windowMin;
        if (lastOk)
            st_.summaryPreload = *lastOk;
        factor *= 0.99;
        if (factor <= 0.1)
            result = static_cast<float>(forward ? std::int64_t{start} + 2 : std::int64_t{end} - 1);
    }
    return result;
}

float CurveAnalysis::findStartFlatEnd(std::int32_t start, std::int32_t end, const std::string& model,
                                      const std::optional<std::string>& testID,
                                      const std::string& testType)
{
    bool failed = false;
    const float result = scanForEdge(true, start, end, failed);
    if (result == kNoPreload)
        return kNoPreload;
    st_.summaryStartFlat = result;

    if (!ctx_.updatingScores) {
        const std::string name = testID ? "Test " + *testID : std::string("the new test");
        const float p = static_cast<float>(calculatePreload(start) / 1000.0);
        if (testType != "Roughness" && ctx_.curTestType != "Roughness" && !ctx_.multiTestEnabled
            && !ctx_.wearMode && model.substr(0, 3) != "RGS" && (p > 2.35 || p < 1.85)) {
            showPreloadWarning(ctx_.preloadOutsideRangeMessage1 + name
                               + ctx_.preloadOutsideRangeMessage2 + "1.85" + " - " + "2.35"
                               + ctx_.preloadOutsideRangeMessage3);
        }
    }
    return result;
}

float CurveAnalysis::findCutEnd(std::int32_t start, std::int32_t end, const std::string& /*model*/,
                                const std::optional<std::string>& testID, const std::string& testType)
{
    bool failed = false;
    const float result = scanForEdge(false, start, end, failed);
    if (result == kNoPreload || result == kNotFound)
        return result;

    if (!ctx_.updatingScores) {
        const std::string name = testID ? "Test " + *testID : std::string("the new test");
        const auto idx = indexFrom(result, upperBound(st_.rawPoints));
        if (!idx)
            return kNoPreload;
        const float f = static_cast<float>(st_.rawPoints[static_cast<std::size_t>(*idx)].force / 1000.0);
        if (testType != "Roughness" && ctx_.curTestType != "Roughness" && !ctx_.multiTestEnabled
            && !ctx_.wearMode && (f > 2.35 || f < 1.85)) {
            showPreloadWarning("Media preload for " + name + " is outside the recommended range of "
                               + "1.85" + " - " + "2.35" + " kg. Treat results with caution.");
        }
    }
    return result;
}

// ---- removeStartFlatAndPreload -------------------------------------------------------

void CurveAnalysis::removeStartFlatAndPreload(std::int32_t start, std::int32_t end,
                                              const std::string& model,
                                              const std::optional<std::string>& testID,
                                              const std::string& testType)
{
    note_.busy(true);
    redim(st_.cleanPoints, 1);
    auto& raw = st_.rawPoints;
    const std::int32_t ub = upperBound(raw);
    auto fail = [&] {
        failBox("Error when removing Start Flat and/or Preload", "Start Flat or Preload Error",
                MessageIcon::Critical);
    };

    if (start < 0 || start > ub) {
        fail();
        return;
    }
    if (raw[static_cast<std::size_t>(start)].force == 0.0f) {
        if (start + 1 > ub) {
            fail();
            return;
        }
        raw[static_cast<std::size_t>(start)].force = raw[static_cast<std::size_t>(start + 1)].force;
    }

    st_.testPreload = calculatePreload(start);
    if (st_.testPreload == kNoPreload) {
        note_.busy(false);
        return;
    }

    const float sf = tipTouchingAtStart(start) ? static_cast<float>(start)
                                                : findStartFlatEnd(start, end, model, testID, testType);
    const float ce = (testType == "Grip" || testType == "Roughness")
        ? findCutEnd(start, end, model, testID, testType)
        : static_cast<float>(end);
    if (sf == kNoPreload || sf == kNotFound || ce == kNoPreload || ce == kNotFound) {
        fail();
        return;
    }
    const auto sfi = indexFrom(sf, ub);
    const auto cei = indexFrom(ce, ub);
    if (!sfi || !cei) {
        fail();
        return;
    }

    const float x0 = raw[static_cast<std::size_t>(*sfi)].distance;
    const float xe = raw[static_cast<std::size_t>(*cei)].distance;
    auto& clean = st_.cleanPoints;
    clean[0].distance = 0.0f;
    clean[0].force = raw[static_cast<std::size_t>(*sfi)].force;
    const bool qrtv = model == "EDG410eQRTV";
    std::int32_t k = 0;
    for (std::int32_t i = start; i <= end; ++i) {
        if (i > ub) {
            fail();
            return;
        }
        const DataPoint& rp = raw[static_cast<std::size_t>(i)];
        if (x0 < rp.distance && rp.distance < xe) {
            ++k;
            if (k > upperBound(clean))
                redimPreserve(clean, k);
            float d = rp.distance - x0;
            if (qrtv)
                d = static_cast<float>(static_cast<double>(d) * 0.28);
            clean[static_cast<std::size_t>(k)].distance = d;
            clean[static_cast<std::size_t>(k)].force = rp.force;
        }
    }
    note_.busy(false);
}

} // namespace talvo
