#pragma once
// Shared set-up for the analysis tests: a state, a context, a recording notifier and
// the analysis working on them.

#include "analysis/analysis.h"
#include "recording_notifier.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace talvo::test {

class AnalysisTest : public ::testing::Test {
protected:
    AnalysisState st;
    AnalysisContext ctx;
    RecordingNotifier note;
    CurveAnalysis a{st, ctx, note};

    // RawPoints of a dump: index 0 empty, forces at 1..n, distances i × step.
    void setRaw(const std::vector<float>& forces, float step = 1000.0f)
    {
        st.RawPoints.assign(1, DataPoint{});
        for (std::size_t i = 0; i < forces.size(); ++i) {
            DataPoint p;
            p.Distance = static_cast<float>(i + 1) * step;
            p.Force = forces[i];
            st.RawPoints.push_back(p);
        }
    }

    // CleanPoints 0..n-1 with the given forces, distances i × step.
    void setClean(const std::vector<float>& forces, float step = 1000.0f)
    {
        st.CleanPoints.clear();
        for (std::size_t i = 0; i < forces.size(); ++i) {
            DataPoint p;
            p.Distance = static_cast<float>(i) * step;
            p.Force = forces[i];
            st.CleanPoints.push_back(p);
        }
    }

    // PeakPoints 0..n: index 0 zero, then the given (distance, force) entries.
    void setPeaks(const std::vector<std::pair<float, float>>& entries)
    {
        st.PeakPoints.assign(1, DataPoint{});
        for (const auto& [d, f] : entries) {
            DataPoint p;
            p.Distance = d;
            p.Force = f;
            st.PeakPoints.push_back(p);
        }
    }

    std::vector<float> peakForces(std::int32_t first, std::int32_t last) const
    {
        std::vector<float> out;
        for (std::int32_t i = first; i <= last; ++i)
            out.push_back(st.PeakPoints.at(static_cast<std::size_t>(i)).Force);
        return out;
    }

    static std::vector<float> repeat(float v, int n) { return std::vector<float>(static_cast<std::size_t>(n), v); }
    static std::vector<float> concat(std::initializer_list<std::vector<float>> parts)
    {
        std::vector<float> out;
        for (const auto& p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    }
};

} // namespace talvo::test
