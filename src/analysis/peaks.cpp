// Peak detection: the peak list of each analysed test in peakPoints.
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

double divBySin45(double x)
{
    return x / std::sin(282.74333886 / 360.0);
}

bool isPastTravelOffset(double a, double b, const std::string& model)
{
    double offset = 0.4 * divBySin45(2.4);
    if (model == kQrtv)
        offset = 0.2 * 0.4 * divBySin45(2.4);
    return a > b + offset;
}

double CurveAnalysis::getWindowMinimum(std::int32_t c, double h) const
{
    const auto& clean = st_.cleanPoints;
    const std::int32_t ub = upperBound(clean);
    if (c < 0 || c > ub)
        return 0.0;
    double result = clean[static_cast<std::size_t>(c)].force;
    const double first = (c <= 1 + h) ? c - 1.0 : c - h;
    const double last = (c >= ub - h - 1) ? static_cast<double>(ub) : c + h;
    if (h == std::floor(h)) {
        // Whole half-width: every counter value is an index already.
        std::int32_t lo = static_cast<std::int32_t>(first);
        const std::int32_t hi = static_cast<std::int32_t>(std::floor(last));
        if (lo < 0)
            lo = 0;
        for (std::int32_t i = lo; i <= hi && i <= ub; ++i) {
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
    const auto& clean = st_.cleanPoints;
    const std::int32_t ub = upperBound(clean);
    double sum = 0.0;
    std::int64_t count = 0;
    for (std::int32_t i = first; i <= last; ++i) {
        if (i >= 0 && i <= ub)
            sum += clean[static_cast<std::size_t>(i)].force;
        ++count;
    }
    return count == 0 ? 0.0 : sum / static_cast<double>(count);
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

void CurveAnalysis::detectPeaks()
{
    note_.busy(true);
    redim(st_.peakPoints, 1);
    auto fail = [&] { failBox("Error with peak detection", "Peak Detection Error", MessageIcon::Critical); };

    if (!ctx_.newTestData) {
        // Records left by an earlier run no longer describe peakPoints.
        for (auto& rec : st_.analysedTests)
            rec.analysed = false;
        for (std::int32_t i = 1; i <= upperBound(st_.tickedTests); ++i) {
            const TestRecord rec = st_.tickedTests[static_cast<std::size_t>(i)];
            if (!isAnalysedKind(rec.testRef))
                continue;
            if (!analyseTestPeaks(i, rec.firstIndex, rec.lastIndex, rec.ignorePeak == "Yes",
                                  rec.deviceModelUsed, rec.testRef)) {
                fail();
                return;
            }
        }
    } else {
        const bool ignoreTip = ctx_.ignoreTipChecked;
        const std::string model = ctx_.defaultDevice;
        if (ctx_.curTestType == "Sharpness" || ctx_.curTestType == "Roughness") {
            if (!analyseTestPeaks(1, 1, upperBound(st_.rawPoints), ignoreTip, model, std::string())) {
                fail();
                return;
            }
        }
    }
    note_.busy(false);
}

bool CurveAnalysis::analyseTestPeaks(std::int32_t k, std::int32_t start, std::int32_t end,
                                     bool ignoreTip, const std::string& model,
                                     const std::string& testType)
{
    const std::string kind = testType.empty() ? std::string("Sharpness") : testType;
    if (k < 1 || k > upperBound(st_.tickedTests))
        return false;
    // Until this analysis completes, record k does not describe peakPoints.
    if (k <= upperBound(st_.analysedTests))
        st_.analysedTests[static_cast<std::size_t>(k)].analysed = false;
    removeStartFlatAndPreload(start, end, model, st_.tickedTests[static_cast<std::size_t>(k)].testId, kind);

    auto& peaks = st_.peakPoints;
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

    if (!ctx_.newTestData) {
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
    return true;
}

CurveAnalysis::RunOutcome CurveAnalysis::appendSharpnessPeaks(std::int32_t first, bool ignoreTip,
                                                              const std::string& model, std::int32_t start)
{
    if (first < 0 || first > upperBound(st_.peakPoints))
        return RunOutcome::Failed;
    std::int32_t idx = first;
    auto& clean = st_.cleanPoints;
    auto& peaks = st_.peakPoints;
    const std::int32_t U = upperBound(clean);
    if (U < 0)
        return RunOutcome::Failed;
    const bool qrtv = model == kQrtv;
    const double W1 = qrtv ? 2.4 : 12.0;
    const double W2 = qrtv ? 0.8 : 4.0;
    const double P = st_.testPreload;
    bool pastTip = false;
    std::optional<double> noise; // the same for every candidate of the test

    for (std::int32_t j = 1; j <= U - 1; ++j) {
        const double base = pastTip ? getWindowMinimum(j, W1) : P;
        DataPoint& cp = clean[static_cast<std::size_t>(j)];
        cp.baseload = static_cast<float>(base);
        cp.localMin = static_cast<float>(base);
        const double prev = clean[static_cast<std::size_t>(j - 1)].force - base + 1100.0;
        const double cur = cp.force - base + 1100.0;
        const double next = clean[static_cast<std::size_t>(j + 1)].force - base + 1100.0;
        if (!(cur > prev && cur >= next && cur > 1100.0))
            continue;

        if (!noise) {
            double n = 25.0;
            if (!tipTouchingAtStart(start))
                n = 1.2 * (st_.preloadWindowMax - st_.preloadWindowMin);
            if (n < 25.0)
                n = 25.0;
            noise = n;
        }
        cp.noiseThreshold = static_cast<float>(*noise);
        const double lt = getWindowMinimum(j, W2) - base + 1100.0 + *noise;
        cp.localNoiseThreshold = static_cast<float>(lt);

        if (cur > lt && isPastTravelOffset(cp.distance, peaks[static_cast<std::size_t>(idx)].distance, model)) {
            ++idx;
            redimPreserve(peaks, idx);
            if (idx == first + 1) {
                peaks[static_cast<std::size_t>(first)].distance = 0.0f;
                peaks[static_cast<std::size_t>(first)].force = static_cast<float>(cur);
            }
            DataPoint& pk = peaks[static_cast<std::size_t>(idx)];
            pk.distance = cp.distance;
            pk.force = static_cast<float>(cur);
            pk.baseload = cp.baseload;
            pk.localMin = cp.localMin;
            pk.noiseThreshold = cp.noiseThreshold;
            pk.localNoiseThreshold = cp.localNoiseThreshold;
            if (!pastTip && pk.force < peaks[static_cast<std::size_t>(idx - 1)].force)
                pastTip = true;
            if (idx > kMaxSharpnessIndex)
                return RunOutcome::LimitReached;
        }
    }

    // Closing point at the end of the clean curve.
    ++idx;
    redimPreserve(peaks, idx);
    peaks[static_cast<std::size_t>(idx)] = DataPoint{};
    peaks[static_cast<std::size_t>(idx)].distance = clean[static_cast<std::size_t>(U)].distance;
    peaks[static_cast<std::size_t>(idx)].force = peaks[static_cast<std::size_t>(idx - 1)].force;

    applyTipPlateau(peaks, first, idx, ignoreTip);
    fillDips(peaks, first, idx);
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
            peaks[static_cast<std::size_t>(j)].force = static_cast<float>((fNext + fPrev) / 2.0);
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
    if (first < 0 || first > upperBound(st_.peakPoints))
        return RunOutcome::Failed;
    std::int32_t idx = first;
    const auto& clean = st_.cleanPoints;
    auto& peaks = st_.peakPoints;
    const std::int32_t U = upperBound(clean);

    for (std::int32_t j = 1; j <= U - 1; ++j) {
        double m;
        if (j < 16)
            m = meanCleanForce(1, j + 15);
        else if (j > U - 16)
            m = meanCleanForce(j - 15, U);
        else
            m = meanCleanForce(j - 15, j + 15);
        if (idx > upperBound(peaks))
            redimPreserve(peaks, idx);
        DataPoint& pk = peaks[static_cast<std::size_t>(idx)];
        pk = DataPoint{};
        pk.distance = clean[static_cast<std::size_t>(j)].distance;
        pk.force = static_cast<float>(1100.0 + std::fabs(clean[static_cast<std::size_t>(j)].force - m));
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
            v = meanPeakForce(first, m + win);
        else if (m > ub - win - 1)
            v = meanPeakForce(m - win, ub);
        else
            v = meanPeakForce(m - win, m + win);
        if (!v)
            return RunOutcome::Failed;
        peaks[static_cast<std::size_t>(m)].force = static_cast<float>(*v);
    }
    return RunOutcome::Done;
}

} // namespace talvo
