// Knife score of a single test or of the ticked set.
#include "analysis.h"
#include "common/numeric.h"

#include <charconv>
#include <cmath>

namespace talvo {

std::int16_t tipLengthFor(double length, const std::string& model)
{
    if (model == "EDG410eQRTV")
        return 0;
    if (length <= 30)
        return 5;
    if (length <= 75)
        return 15;
    return 25;
}

void CurveAnalysis::setTipLength(double length, const std::string& model)
{
    st_.tipLength = tipLengthFor(length, model);
}

float CurveAnalysis::calculateKnifeScore(bool* ignoreTipArg, const std::optional<std::string>& scoreTypeArg,
                                         const std::optional<std::string>& testIDArg,
                                         const std::string& model)
{
    bool ignoreTipLocal = false;
    bool& ignoreTip = ignoreTipArg ? *ignoreTipArg : ignoreTipLocal;
    const std::string scoreType = scoreTypeArg.value_or("Average");
    const std::string testID = testIDArg.value_or("<Test ID not provided>");
    auto fail = [&]() -> float {
        showBox("There is insufficient information to calculate the Knife Score for Test " + testID,
                "Error generating graphs", MessageIcon::Information);
        return 0.0f;
    };

    double r = 0.0;
    if (!(ctx_.newTestData || ctx_.updatingScores)) {
        // Ticked set: the mean of the stored scores.
        const std::int32_t n = upperBound(st_.tickedTests);
        if (n < 1)
            return fail();
        float sum = 0.0f;
        for (std::int32_t i = 1; i <= n; ++i) {
            const float s = st_.tickedTests[static_cast<std::size_t>(i)].score;
            sum += s;
            if (s <= st_.minTickedScore)
                st_.minTickedScore = s;
            if (s >= st_.maxTickedScore)
                st_.maxTickedScore = s;
        }
        r = static_cast<double>(sum) / n;
    } else if (scoreType != "Average") {
        // Highest clean force in kg.
        const auto& clean = st_.cleanPoints;
        for (std::int32_t i = 1; i <= upperBound(clean); ++i) {
            const float f = clean[static_cast<std::size_t>(i)].force / 1000.0f;
            if (f > r)
                r = f;
        }
    } else {
        if (ctx_.ignoreTipChecked && ctx_.newTestData)
            ignoreTip = true;
        const auto& sp = st_.scorePoints;
        const std::int32_t n = upperBound(sp);
        if (n < 1)
            return fail();
        auto D = [&](std::int32_t i) { return sp[static_cast<std::size_t>(i)].distance; };
        auto S = [&](std::int32_t i) { return sp[static_cast<std::size_t>(i)].force; };
        const float L = D(n);
        setTipLength(L, model);
        const std::int16_t T = st_.tipLength;
        st_.summaryBladeLength = L;
        st_.summaryTipLength = T;

        // Tip score: the lowest score within the tip length.
        st_.lastTipScore = 10.0f;
        std::int32_t tipEnd = 0;
        for (std::int32_t i = 1; i <= n - 1; ++i) {
            if (D(i) > T) {
                if (i == 1)
                    st_.lastTipScore = 4.0f;
                break;
            }
            if (S(i) < st_.lastTipScore)
                st_.lastTipScore = S(i);
            tipEnd = i;
        }
        st_.summaryTipScore = st_.lastTipScore;

        // Non-tip score: distance-weighted mean of the rest of the blade.
        std::optional<double> area;
        double nonTipLength = 0.0;
        if (L <= T) {
            st_.lastNonTipScore = st_.lastTipScore;
        } else if (n - 1 > tipEnd + 1) {
            double a = 0.0;
            for (std::int32_t i = tipEnd + 1; i <= n; ++i)
                a += (static_cast<double>(S(i - 1)) + S(i)) / 2.0 * (static_cast<double>(D(i)) - D(i - 1));
            nonTipLength = static_cast<double>(D(n)) - D(tipEnd);
            if (nonTipLength == 0.0 || !std::isfinite(a))
                return fail();
            const double nonTip = a / nonTipLength;
            if (!std::isfinite(static_cast<float>(nonTip)))
                return fail();
            area = a;
            st_.lastNonTipScore = static_cast<float>(nonTip);
        } else {
            st_.lastNonTipScore = S(n);
            nonTipLength = static_cast<double>(D(n)) - D(tipEnd);
            area = 0.0;
        }
        st_.summaryNonTipScore = st_.lastNonTipScore;
        st_.summaryNonTipLength = nonTipLength;
        st_.summaryIntegral = area;

        // Combination of tip and non-tip scores.
        if (ignoreTip) {
            r = st_.lastNonTipScore;
        } else {
            if (L == 0.0f)
                return fail();
            const double ratio = static_cast<double>(T) / L;
            if (ratio < 0.2)
                r = 0.8 * st_.lastNonTipScore + 0.2 * st_.lastTipScore;
            else if (L > T)
                r = ((static_cast<double>(L) - T) * st_.lastNonTipScore + static_cast<double>(T) * st_.lastTipScore) / L;
            else
                r = st_.lastTipScore;
        }
        st_.summaryTotalScore = r;
    }

    if (!std::isfinite(r))
        return fail();
    // Two decimals as the "0.00" format gives them.
    const std::string text = formatFixed(r, 2);
    double value = 0.0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    if (res.ec != std::errc())
        return fail();
    return static_cast<float>(value);
}

} // namespace talvo
