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

    // rawPoints of a dump: index 0 empty, forces at 1..n, distances i × step.
    void setRaw(const std::vector<float>& forces, float step = 1000.0f)
    {
        st.rawPoints.assign(1, DataPoint{});
        for (std::size_t i = 0; i < forces.size(); ++i) {
            DataPoint p;
            p.distance = static_cast<float>(i + 1) * step;
            p.force = forces[i];
            st.rawPoints.push_back(p);
        }
    }

    // cleanPoints 0..n-1 with the given forces, distances i × step.
    void setClean(const std::vector<float>& forces, float step = 1000.0f)
    {
        st.cleanPoints.clear();
        for (std::size_t i = 0; i < forces.size(); ++i) {
            DataPoint p;
            p.distance = static_cast<float>(i) * step;
            p.force = forces[i];
            st.cleanPoints.push_back(p);
        }
    }

    // peakPoints 0..n: index 0 zero, then the given (distance, force) entries.
    void setPeaks(const std::vector<std::pair<float, float>>& entries)
    {
        st.peakPoints.assign(1, DataPoint{});
        for (const auto& [d, f] : entries) {
            DataPoint p;
            p.distance = d;
            p.force = f;
            st.peakPoints.push_back(p);
        }
    }

    std::vector<float> peakForces(std::int32_t first, std::int32_t last) const
    {
        std::vector<float> out;
        for (std::int32_t i = first; i <= last; ++i)
            out.push_back(st.peakPoints.at(static_cast<std::size_t>(i)).force);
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
