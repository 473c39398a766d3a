// Peak detection: the peak list of each analysed test in PeakPoints.
#include "analysis.h"
#include "common/numeric.h"

#include <cmath>

namespace talvo {

namespace {

constexpr std::int32_t kMaxSharpnessIndex = 20000;
constexpr std::int32_t kMaxRoughnessIndex = 50000;
const std::string kQrtv = "EDG410eQRTV";

bool isAnalysedKind(const std::string& kind)
{
    return kind == "Wear" || kind == "Sharpness" || kind == "Roughness" || kind == "Grip";
}

} // namespace

double DivBySin45(double x)
{
    return x / std::sin(282.74333886 / 360.0);
}

bool IsPastTravelOffset(double a, double b, const std::string& model)
{
    double offset = 0.4 * DivBySin45(2.4);
    if (model == kQrtv)
        offset = 0.2 * 0.4 * DivBySin45(2.4);
    return a > b + offset;
}

double CurveAnalysis::GetWindowMinimum(std::int32_t c, double h) const
{
    const auto& clean = st_.CleanPoints;
    const std::int32_t ub = upperBound(clean);
    if (c < 0 || c > ub)
        return 0.0;
    double result = clean[static_cast<std::size_t>(c)].Force;
    const double first = (c <= 1 + h) ? c - 1.0 : c - h;
    const double last = (c >= ub - h - 1) ? static_cast<double>(ub) : c + h;
    if (h == std::floor(h)) {
        // Whole half-width: every counter value is an index already.
        std::int32_t lo = static_cast<std::int32_t>(first);
        const std::int32_t hi = static_cast<std::int32_t>(std::floor(last));
        if (lo < 0)
            lo = 0;
        for (std::int32_t i = lo; i <= hi && i <= ub; ++i) {
            const float f = clean[static_cast<std::size_t>(i)].Force;
            if (f < result)
                result = f;
        }
        return result;
    }
    for (double x = first; x <= last; x += 1.0) {
        const auto i = roundHalfEven(x, 0, ub);
        if (!i)
            continue;
        const float f = clean[static_cast<std::size_t>(*i)].Force;
        if (f < result)
            result = f;
    }
    return result;
}

double CurveAnalysis::MeanCleanForce(std::int32_t first, std::int32_t last) const
{
    const auto& clean = st_.CleanPoints;
    const std::int32_t ub = upperBound(clean);
    double sum = 0.0;
    std::int64_t count = 0;
    for (std::int32_t i = first; i <= last; ++i) {
        if (i >= 0 && i <= ub)
            sum += clean[static_cast<std::size_t>(i)].Force;
        ++count;
    }
    return count == 0 ? 0.0 : sum / static_cast<double>(count);
}

std::optional<double> CurveAnalysis::MeanPeakForce(std::int32_t first, std::int32_t last) const
{
    const auto& peaks = st_.PeakPoints;
    if (first > last || first < 0 || last > upperBound(peaks))
        return std::nullopt;
    double sum = 0.0;
    for (std::int32_t i = first; i <= last; ++i)
        sum += static_cast<double>(peaks[static_cast<std::size_t>(i)].Force) - 1100.0;
    return sum / static_cast<double>(last - first + 1) + 1100.0;
}

void CurveAnalysis::DetectPeaks()
{
    note_.busy(true);
    redim(st_.PeakPoints, 1);
    auto fail = [&] { failBox("Error with peak detection", "Peak Detection Error", MessageIcon::Critical); };

    if (!ctx_.NewTestData) {
        // Records left by an earlier run no longer describe PeakPoints.
        for (auto& rec : st_.AnalysedTests)
            rec.Analysed = false;
        for (std::int32_t i = 1; i <= upperBound(st_.TickedTests); ++i) {
            const TestRecord rec = st_.TickedTests[static_cast<std::size_t>(i)];
            if (!isAnalysedKind(rec.TestRef))
                continue;
            if (!AnalyseTestPeaks(i, rec.FirstIndex, rec.LastIndex, rec.IgnorePeak == "Yes",
                                  rec.DeviceModelUsed, rec.TestRef)) {
                fail();
                return;
            }
        }
    } else {
        const bool ignoreTip = ctx_.IgnoreTipChecked;
        const std::string model = ctx_.DefaultDevice;
        if (ctx_.CurTestType == "Sharpness" || ctx_.CurTestType == "Roughness") {
            if (!AnalyseTestPeaks(1, 1, upperBound(st_.RawPoints), ignoreTip, model, std::string())) {
                fail();
                return;
            }
        }
    }
    note_.busy(false);
}

bool CurveAnalysis::AnalyseTestPeaks(std::int32_t k, std::int32_t start, std::int32_t end,
                                     bool ignoreTip, const std::string& model,
                                     const std::string& testType)
{
    const std::string kind = testType.empty() ? std::string("Sharpness") : testType;
    if (k < 1 || k > upperBound(st_.TickedTests))
        return false;
    // Until this analysis completes, record k does not describe PeakPoints.
    if (k <= upperBound(st_.AnalysedTests))
        st_.AnalysedTests[static_cast<std::size_t>(k)].Analysed = false;
    RemoveStartFlatAndPreload(start, end, model, st_.TickedTests[static_cast<std::size_t>(k)].TestID, kind);

    auto& peaks = st_.PeakPoints;
    const std::int32_t pub = upperBound(peaks);
    const std::int32_t first = pub <= 1 ? 1 : pub + 1;
    redimPreserve(peaks, first);

    RunOutcome outcome = RunOutcome::Done;
    if (kind == "Sharpness" || kind == "Wear")
        outcome = appendSharpnessPeaks(first, ignoreTip, model, start);
    else if (kind == "Roughness" || kind == "Grip")
        outcome = appendRoughnessPoints(first);
    if (outcome == RunOutcome::Failed)
        return false;
    if (outcome == RunOutcome::LimitReached)
        return true; // the test's analysis ends without its record

    if (!ctx_.NewTestData) {
        const TestRecord& src = st_.TickedTests[static_cast<std::size_t>(k)];
        redimPreserve(st_.AnalysedTests, k);
        TestRecord& rec = st_.AnalysedTests[static_cast<std::size_t>(k)];
        rec.TestID = src.TestID;
        rec.LegendLabel = src.LegendLabel;
        rec.DeviceModelUsed = src.DeviceModelUsed;
        rec.TestRef = src.TestRef;
        rec.FirstIndex = first;
        rec.LastIndex = upperBound(st_.PeakPoints);
        rec.Analysed = true;
    }
    return true;
}

CurveAnalysis::RunOutcome CurveAnalysis::appendSharpnessPeaks(std::int32_t first, bool ignoreTip,
                                                              const std::string& model, std::int32_t start)
{
    if (first < 0 || first > upperBound(st_.PeakPoints))
        return RunOutcome::Failed;
    std::int32_t idx = first;
    auto& clean = st_.CleanPoints;
    auto& peaks = st_.PeakPoints;
    const std::int32_t U = upperBound(clean);
    if (U < 0)
        return RunOutcome::Failed;
    const bool qrtv = model == kQrtv;
    const double W1 = qrtv ? 2.4 : 12.0;
    const double W2 = qrtv ? 0.8 : 4.0;
    const double P = st_.TestPreload;
    bool pastTip = false;
    std::optional<double> noise; // the same for every candidate of the test

    for (std::int32_t j = 1; j <= U - 1; ++j) {
        const double base = pastTip ? GetWindowMinimum(j, W1) : P;
        DataPoint& cp = clean[static_cast<std::size_t>(j)];
        cp.baseload = static_cast<float>(base);
        cp.LocalMin = static_cast<float>(base);
        const double prev = clean[static_cast<std::size_t>(j - 1)].Force - base + 1100.0;
        const double cur = cp.Force - base + 1100.0;
        const double next = clean[static_cast<std::size_t>(j + 1)].Force - base + 1100.0;
        if (!(cur > prev && cur >= next && cur > 1100.0))
            continue;

        if (!noise) {
            double n = 25.0;
            if (!TipTouchingAtStart(start))
                n = 1.2 * (st_.PreloadWindowMax - st_.PreloadWindowMin);
            if (n < 25.0)
                n = 25.0;
            noise = n;
        }
        cp.NoiseThreshold = static_cast<float>(*noise);
        const double lt = GetWindowMinimum(j, W2) - base + 1100.0 + *noise;
        cp.LocalNoiseThreshold = static_cast<float>(lt);

        if (cur > lt && IsPastTravelOffset(cp.Distance, peaks[static_cast<std::size_t>(idx)].Distance, model)) {
            ++idx;
            redimPreserve(peaks, idx);
            if (idx == first + 1) {
                peaks[static_cast<std::size_t>(first)].Distance = 0.0f;
                peaks[static_cast<std::size_t>(first)].Force = static_cast<float>(cur);
            }
            DataPoint& pk = peaks[static_cast<std::size_t>(idx)];
            pk.Distance = cp.Distance;
            pk.Force = static_cast<float>(cur);
            pk.baseload = cp.baseload;
            pk.LocalMin = cp.LocalMin;
            pk.NoiseThreshold = cp.NoiseThreshold;
            pk.LocalNoiseThreshold = cp.LocalNoiseThreshold;
            if (!pastTip && pk.Force < peaks[static_cast<std::size_t>(idx - 1)].Force)
                pastTip = true;
            if (idx > kMaxSharpnessIndex)
                return RunOutcome::LimitReached;
        }
    }

    // Closing point at the end of the clean curve.
    ++idx;
    redimPreserve(peaks, idx);
    peaks[static_cast<std::size_t>(idx)] = DataPoint{};
    peaks[static_cast<std::size_t>(idx)].Distance = clean[static_cast<std::size_t>(U)].Distance;
    peaks[static_cast<std::size_t>(idx)].Force = peaks[static_cast<std::size_t>(idx - 1)].Force;

    applyTipPlateau(peaks, first, idx, ignoreTip);
    fillDips(peaks, first, idx);
    return RunOutcome::Done;
}

void applyTipPlateau(PointArray& peaks, std::int32_t first, std::int32_t idx, bool ignoreTip)
{
    if (first < 0 || idx > upperBound(peaks) || first > idx)
        return;
    float top = peaks[static_cast<std::size_t>(first)].Force;
    std::int32_t topIndex = -1;
    int run = 0;
    for (std::int32_t q = first + 2; q <= idx; ++q) {
        const float f = peaks[static_cast<std::size_t>(q)].Force;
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
            peaks[static_cast<std::size_t>(q)].Force = top;
    }
}

void fillDips(PointArray& peaks, std::int32_t first, std::int32_t idx)
{
    if (first < 0 || idx > upperBound(peaks))
        return;
    // Dip fill: an isolated low peak between two clearly higher ones is lifted.
    for (std::int32_t j = first + 1; j <= idx - 1; ++j) {
        const double fPrev = peaks[static_cast<std::size_t>(j - 1)].Force;
        const double fCur = peaks[static_cast<std::size_t>(j)].Force;
        const double fNext = peaks[static_cast<std::size_t>(j + 1)].Force;
        if (0.75 * (fPrev - 1100.0) > fCur - 1100.0 && 0.75 * (fNext - 1100.0) > fCur - 1100.0)
            peaks[static_cast<std::size_t>(j)].Force = static_cast<float>((fNext + fPrev) / 2.0);
    }
}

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

CurveAnalysis::RunOutcome CurveAnalysis::appendRoughnessPoints(std::int32_t first)
{
    if (first < 0 || first > upperBound(st_.PeakPoints))
        return RunOutcome::Failed;
    std::int32_t idx = first;
    const auto& clean = st_.CleanPoints;
    auto& peaks = st_.PeakPoints;
    const std::int32_t U = upperBound(clean);

    for (std::int32_t j = 1; j <= U - 1; ++j) {
        double m;
        if (j < 16)
            m = MeanCleanForce(1, j + 15);
        else if (j > U - 16)
            m = MeanCleanForce(j - 15, U);
        else
            m = MeanCleanForce(j - 15, j + 15);
        if (idx > upperBound(peaks))
            redimPreserve(peaks, idx);
        DataPoint& pk = peaks[static_cast<std::size_t>(idx)];
        pk = DataPoint{};
        pk.Distance = clean[static_cast<std::size_t>(j)].Distance;
        pk.Force = static_cast<float>(1100.0 + std::fabs(clean[static_cast<std::size_t>(j)].Force - m));
        ++idx;
        if (idx > kMaxRoughnessIndex)
            return RunOutcome::LimitReached;
    }

    // Smoothing with a moving mean, in place.
    const std::int32_t ub = upperBound(peaks);
    const std::int32_t n = ub - first;
    const std::int32_t win = peakSmoothingHalfWidth(n);
    for (std::int32_t m = first; m <= ub; ++m) {
        std::optional<double> v;
        if (m < first + win + 1)
            v = MeanPeakForce(first, m + win);
        else if (m > ub - win - 1)
            v = MeanPeakForce(m - win, ub);
        else
            v = MeanPeakForce(m - win, m + win);
        if (!v)
            return RunOutcome::Failed;
        peaks[static_cast<std::size_t>(m)].Force = static_cast<float>(*v);
    }
    return RunOutcome::Done;
}

} // namespace talvo
