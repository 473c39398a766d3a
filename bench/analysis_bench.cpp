// Speed of the curve analysis: a realistic sharpness test, the worst-case start-flat
// scan, and a roughness scan analysed as a new test and as a stored test.
#include "analysis/analysis.h"
#include "sample_curves.h"

#include <benchmark/benchmark.h>

namespace {

using namespace talvo;

// Clean curve, peaks, score curve and knife score of one just-captured test.
void analyseNewTest(AnalysisState& st, const AnalysisContext& ctx, const PointArray& raw)
{
    SilentNotifier note;
    CurveAnalysis a(st, ctx, note);
    st.rawPoints = raw;
    a.detectPeaks();
    a.generateScores(ctx.curTestType);
    bool ignoreTip = false;
    benchmark::DoNotOptimize(a.calculateKnifeScore(&ignoreTip, std::string("Average"), std::string("1"), "EDG300"));
}

// The same curve analysed as a just-captured test on every iteration; the state it leaves.
AnalysisState analyseEachIteration(benchmark::State& state, const PointArray& raw, AnalysisContext ctx)
{
    ctx.newTestData = true;
    AnalysisState st;
    for (auto _ : state)
        analyseNewTest(st, ctx, raw);
    return st;
}

void BM_SharpnessTest2000(benchmark::State& state)
{
    AnalysisContext ctx;
    ctx.curTestType = TestKind::Sharpness;
    const AnalysisState st = analyseEachIteration(state, asDumpPoints(makeSharpnessCurve(2000)), ctx);
    state.counters["peaks"] = upperBound(st.peakPoints);
}
BENCHMARK(BM_SharpnessTest2000)->Unit(benchmark::kMicrosecond);

// A 5000-point curve whose start flat never ends: all 230 passes of the scan.
void BM_FlatCurve5000WorstCase(benchmark::State& state)
{
    AnalysisContext ctx;
    ctx.wearMode = true; // no preload warning
    const AnalysisState st = analyseEachIteration(state, asDumpPoints(makeFlatCurve(5000, 2.0f)), ctx);
    state.counters["startFlat"] = st.summaryStartFlat.value_or(-1);
}
BENCHMARK(BM_FlatCurve5000WorstCase)->Unit(benchmark::kMillisecond);

// The same at the usual preload level (the scan stops in its third pass).
void BM_FlatCurve5000AtPreload(benchmark::State& state)
{
    analyseEachIteration(state, asDumpPoints(makeFlatCurve(5000, 2000.0f)), AnalysisContext{});
}
BENCHMARK(BM_FlatCurve5000AtPreload)->Unit(benchmark::kMillisecond);

// A just-captured roughness scan (indices 0..4999; sharpness rules, peak-by-peak scores).
void BM_RoughnessScan5000New(benchmark::State& state)
{
    const auto samples = makeRoughnessScan(5000);
    const PointArray raw(samples.begin(), samples.end());
    AnalysisState st;
    AnalysisContext ctx;
    ctx.newTestData = true;
    ctx.curTestType = TestKind::Roughness;
    for (auto _ : state) {
        analyseNewTest(st, ctx, raw);
        SilentNotifier note;
        CurveAnalysis a(st, ctx, note);
        benchmark::DoNotOptimize(a.averageScore());
    }
}
BENCHMARK(BM_RoughnessScan5000New)->Unit(benchmark::kMillisecond);

// The same scan loaded as a stored roughness test (cut end, deviations, smoothing, moving mean).
void BM_RoughnessScan5000Stored(benchmark::State& state)
{
    AnalysisState base;
    appendTickedTest(base, makeRoughnessScan(5000), TestRecord{"1", "Test 1", 0, 0, 0.0f, "No", "", "Roughness"});
    AnalysisContext ctx;
    for (auto _ : state) {
        AnalysisState st = base;
        SilentNotifier note;
        CurveAnalysis a(st, ctx, note);
        a.detectPeaks();
        a.generateScores(TestKind::Roughness);
        benchmark::DoNotOptimize(a.averageScore());
    }
}
BENCHMARK(BM_RoughnessScan5000Stored)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
