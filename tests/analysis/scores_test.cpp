// Score formulas, the score curve and the mean score.
#include "analysis_fixture.h"

#include <cmath>
#include <string>

namespace talvo::test {
namespace {

// Adds helpers on top of AnalysisTest that build the peak curve and the ticked and analysed test
// records directly, so generateScores can be run without the peak detection step.
class ScoresTest : public AnalysisTest {
protected:
    // One analysed test record k covering peakPoints(first..last).
    void setAnalysed(std::int32_t k, std::int32_t first, std::int32_t last, const std::string& kind)
    {
        // Grows the analysed records so that index k exists while keeping records already set,
        // which lets tests write record 3 after leaving record 2 unwritten.
        redimPreserve(st.analysedTests, k);
        auto& r = st.analysedTests[static_cast<std::size_t>(k)];
        r.firstIndex = first;
        r.lastIndex = last;
        // The kind as text; an empty string makes generateScores use the kind passed to it, as the
        // three-test case below relies on.
        r.testRef = kind;
        // Only records marked analysed count as written; a record left false is treated as a gap,
        // not as an error.
        r.analysed = true;
    }
    void setTickedCount(std::int32_t n)
    {
        // Only the count matters to generateScores here: it is compared with the analysed records,
        // and fewer analysed than ticked raises the score error.
        redim(st.tickedTests, n);
        st.tickedCount = n;
    }
    // peakPoints 1..n with the given forces, distances 1000 × index.
    void setPeakForces(const std::vector<float>& forces)
    {
        // Index 0 is a default point, so peaks run 1..n. Forces are in thousandths of the
        // kilograms the formulas take, so 1100 scores as 1.1 kg.
        st.peakPoints.assign(1, DataPoint{});
        for (std::size_t i = 0; i < forces.size(); ++i)
            st.peakPoints.push_back(DataPoint{1000.0f * static_cast<float>(i + 1), forces[i]});
    }
    // Uses at() so that reading past the curve throws instead of passing on stale data.
    float score(std::int32_t p) const { return st.scorePoints.at(static_cast<std::size_t>(p)).force; }
    // The roughness formula as the tests expect it: at 1.1 kg the base is 1.1 / 1.1 = 1, giving
    // 10; at 2.2 kg it is 1.1 / 3.3, giving 10 × (1/3)^2.95 ≈ 0.391.
    static double roughness(double kg) { return 10.0 * std::pow(1.1 / (2 * kg - 1.1), 2.95); }
};

// ---- Formulas ------------------------------------------------------------------------

TEST(ScoreFormulas, SharpnessIsTenAtTheBaselineAndFiveAtFourTimesIt)
{
    // Sharpness is 10 × sqrt(1.1 / kg): at 2.2 kg 10 / sqrt(2) = 7.071, at 100 kg 10 × sqrt(0.011)
    // = 1.0488. At 1.0 kg it would be 10.49, so it is cut to 10. Zero and negative forces score 0.
    const std::pair<double, double> cases[] = {
        {1.1, 10.0}, {4.4, 5.0}, {2.2, 7.0710678}, {100.0, 1.0488088},
        {1.0, 10.0}, // above 10 is cut
        {0.0, 0.0},  {-2.0, 0.0}};
    for (auto [kg, s] : cases)
        EXPECT_NEAR(sharpnessScoreFromForce(kg), s, 1e-5) << kg << " kg";
    EXPECT_FLOAT_EQ(sharpnessScoreFromForce(1100 / 1000.0f), 10.0f);
    EXPECT_FLOAT_EQ(sharpnessScoreFromForce(4400 / 1000.0f), 5.0f);
}

// The base 1.1 / (2 × kg − 1.1) has a zero denominator at 0.55 kg and is negative below it, so no
// score is returned. Forces at or below zero still give 0, so they are checked before the base. At
// 0.56 kg the base is 110, which is cut to 10.
TEST(ScoreFormulas, RoughnessIsTenAtTheBaselineAndUndefinedAtOrBelowHalfOfIt)
{
    EXPECT_NEAR(*roughnessScoreFromForce(1.1), 10.0, 1e-5);
    EXPECT_NEAR(*roughnessScoreFromForce(2.2), 0.391, 5e-4); // 10 × (1/3)^2.95
    EXPECT_NEAR(*roughnessScoreFromForce(0.56), 10.0, 1e-6); // cut to 10
    EXPECT_FLOAT_EQ(*roughnessScoreFromForce(0.0), 0.0f);
    EXPECT_FLOAT_EQ(*roughnessScoreFromForce(-3.0), 0.0f);
    EXPECT_FALSE(roughnessScoreFromForce(0.55).has_value()); // division by zero
    EXPECT_FALSE(roughnessScoreFromForce(0.3).has_value());  // negative base
    EXPECT_NEAR(*roughnessScoreFromForce(1100 / 1000.0f), 10.0, 1e-5);
}

// ---- Just-captured test ------------------------------------------------------------------

TEST_F(ScoresTest, NewSharpnessTestScoresEveryPeak)
{
    ctx.newTestData = true;
    setPeakForces({1100, 4400, 0});
    // The old curve is longer than the new one and must be cut to the three peaks, while its index
    // 0 is left untouched.
    st.scorePoints.assign(11, DataPoint{9, 9}); // longer old curve, and an old index 0
    // For a just-captured test the scoring kind comes from ctx.curTestType, not from the argument:
    // the roughness case below passes Sharpness and still gets roughness scores.
    a.generateScores(TestKind::Other);
    ASSERT_EQ(upperBound(st.scorePoints), 3);
    EXPECT_FLOAT_EQ(st.scorePoints[0].force, 9.0f);
    // The score distance is the peak distance divided by 1000, so 1000 becomes 1.
    EXPECT_FLOAT_EQ(st.scorePoints[1].distance, 1.0f);
    EXPECT_FLOAT_EQ(score(1), 10.0f);
    EXPECT_FLOAT_EQ(st.scorePoints[2].distance, 2.0f);
    EXPECT_FLOAT_EQ(score(2), 5.0f);
    EXPECT_FLOAT_EQ(score(3), 0.0f);
    EXPECT_FALSE(note.isBusy);
    EXPECT_TRUE(note.messages.empty());
}

TEST_F(ScoresTest, NewRoughnessTestScoresEachPeakAloneAndRepeatsOnZero)
{
    ctx.newTestData = true;
    ctx.curTestType = TestKind::Roughness;
    setPeakForces({0, 1100, 0, 2200});
    a.generateScores(TestKind::Sharpness);
    // Peaks are scored one by one. A zero force with no earlier score gives 0, while the zero at
    // peak 3 repeats the 10 of peak 2.
    ASSERT_EQ(upperBound(st.scorePoints), 4);
    EXPECT_FLOAT_EQ(score(1), 0.0f);
    EXPECT_NEAR(score(2), 10.0, 1e-5);
    EXPECT_NEAR(score(3), 10.0, 1e-5);
    EXPECT_NEAR(score(4), 0.391, 5e-4);
}

TEST_F(ScoresTest, NewTestOfAnotherKindIsNotScored)
{
    ctx.newTestData = true;
    ctx.curTestType = TestKind::Cadence;
    setPeakForces({1100, 4400});
    st.scorePoints.assign(5, DataPoint{3, 3});
    a.generateScores(TestKind::Sharpness);
    // A kind that is not scored leaves the old curve, including its size, as it was.
    EXPECT_EQ(st.scorePoints.size(), 5u);
    EXPECT_FLOAT_EQ(score(1), 3.0f);
}

// Grip is scored with the roughness formula. The 0.5 kg peak has no roughness value, so scoring
// stops after peak 1 and raises one critical message.
TEST_F(ScoresTest, RoughnessFormulaOutsideItsRangeEndsTheScoreCurve)
{
    ctx.newTestData = true;
    ctx.curTestType = TestKind::Grip;
    setPeakForces({1100, 500, 1100});
    a.generateScores(TestKind::Other);
    EXPECT_EQ(upperBound(st.scorePoints), 2); // what was written stays
    EXPECT_NEAR(score(1), 10.0, 1e-5);
    ASSERT_EQ(note.messages.size(), 1u);
    EXPECT_EQ(note.messages[0].text, "Error when generating scores");
    EXPECT_EQ(note.messages[0].title, "Score Generation Error");
    EXPECT_EQ(note.messages[0].icon, MessageIcon::Critical);
    EXPECT_FALSE(note.isBusy);
}

// ---- Ticked (stored) tests -------------------------------------------------------------

struct MeanWindowCase {
    // The run covers peak points 1..entries.
    int entries;    // run 1..entries
    int lastLow;    // entries 1..lastLow see the 2.2 kg entry at index 5 in their window
    int windowSize; // 2 × half-width + 1
};

// Runs the moving-mean case once for each run length given below.
class StoredRoughnessWindow : public ScoresTest, public ::testing::WithParamInterface<MeanWindowCase> {};

TEST_P(StoredRoughnessWindow, MovingMeanOfTheRun)
{
    // all 1.1 kg except index 5 at 2.2 kg. 41 entries: half-width 10, so p <= 15 has
    // index 5 in its window (the start window 1..21 for p < 11); 201 entries: 50.
    const auto& c = GetParam();
    std::vector<float> f(static_cast<std::size_t>(c.entries), 1100.0f);
    // Element 4 becomes peak index 5, because setPeakForces starts the peaks at 1.
    f[4] = 2200.0f;
    setPeakForces(f);
    setTickedCount(1);
    setAnalysed(1, 1, c.entries, "Roughness");
    a.generateScores(TestKind::Sharpness);
    ASSERT_EQ(upperBound(st.scorePoints), c.entries);
    // The window mean with one 2.2 kg entry: for 21 entries it is (20 × 1.1 + 2.2) / 21 = 1.1524
    // kg. Every window reaching index 5 has full size, including the start windows.
    const double low = roughness(((c.windowSize - 1) * 1.1 + 2.2) / c.windowSize);
    for (int p = 1; p <= c.entries; ++p)
        EXPECT_NEAR(score(p), p <= c.lastLow ? low : 10.0, 1e-4) << "p = " << p;
    EXPECT_TRUE(note.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Runs, StoredRoughnessWindow,
                         ::testing::Values(MeanWindowCase{41, 15, 21}, MeanWindowCase{201, 55, 101}));

TEST_F(ScoresTest, ShortStoredRoughnessRunKeepsItsEdgeWindowsToItself)
{
    // 61 entries at 1.1 kg (half-width 50): the edge windows 1..101 and -39..61 would
    // reach into the next test's run of 5 kg peaks; they stay inside 1..61.
    std::vector<float> f(61, 1100.0f);
    // Peaks 62..200 at 5 kg make up the sharpness run that follows the roughness run.
    f.insert(f.end(), 139, 5000.0f);
    setPeakForces(f);
    setTickedCount(2);
    setAnalysed(1, 1, 61, "Roughness");
    setAnalysed(2, 62, 200, "Sharpness");
    a.generateScores(TestKind::Sharpness);
    EXPECT_TRUE(note.messages.empty());
    for (int p = 1; p <= 61; ++p)
        EXPECT_NEAR(score(p), 10.0, 1e-5) << "p = " << p;
    // The first peak of the next run is scored alone with the sharpness formula.
    EXPECT_NEAR(score(62), sharpnessScoreFromForce(5.0), 1e-6);
}

TEST_F(ScoresTest, ZeroForceRepeatsTheLastRoughnessScoreAcrossTests)
{
    // test 1: roughness 1..5 at 2.2 kg (score 0.391); test 2: sharpness 6..8 at 1.1 kg
    // (10); test 3: roughness 9..11 starting with a zero entry: it repeats 0.391.
    setPeakForces({2200, 2200, 2200, 2200, 2200, 1100, 1100, 1100, 0, 1100, 1100});
    setTickedCount(3);
    setAnalysed(1, 1, 5, "Roughness");
    setAnalysed(2, 6, 8, "Sharpness");
    setAnalysed(3, 9, 11, ""); // empty kind: the argument's kind
    // Grip as the argument gives test 3 the roughness formula. Its leading zero repeats 0.391 from
    // test 1, not the 10 from the sharpness test in between, so the carried value is the last
    // roughness score only.
    a.generateScores(TestKind::Grip);
    ASSERT_EQ(upperBound(st.scorePoints), 11);
    EXPECT_NEAR(score(5), 0.391, 5e-4);
    EXPECT_NEAR(score(6), 10.0, 1e-5);
    EXPECT_NEAR(score(9), 0.391, 5e-4);
    EXPECT_NEAR(score(10), 10.0, 1e-5);
}

TEST_F(ScoresTest, AnUnwrittenRecordOfASkippedTestDoesNotWipeEarlierScores)
{
    // Ticked: sharpness, a kind that is not analysed (its record is a gap), sharpness.
    setPeakForces({1100, 4400, 1100, 4400, 1100, 4400});
    setTickedCount(3);
    setAnalysed(1, 1, 3, "Sharpness");
    // Record 2 now exists but is not marked analysed, so it is skipped; the runs on either side
    // are still scored.
    redimPreserve(st.analysedTests, 2); // record 2 never written
    setAnalysed(3, 4, 6, "Sharpness");
    a.generateScores(TestKind::Sharpness);
    ASSERT_EQ(upperBound(st.scorePoints), 6);
    EXPECT_FLOAT_EQ(score(1), 10.0f);
    EXPECT_FLOAT_EQ(score(2), 5.0f);
    EXPECT_FLOAT_EQ(score(3), 10.0f);
    EXPECT_FLOAT_EQ(score(6), 5.0f);
    EXPECT_TRUE(note.messages.empty());
}

TEST_F(ScoresTest, FewerAnalysedThanTickedIsAnError)
{
    setPeakForces({1100, 4400});
    setTickedCount(2);
    setAnalysed(1, 1, 2, "Wear");
    // Cutting the records to indices 0..1 drops record 2. Run 1 is still scored first: Wear at 4.4
    // kg gives the sharpness value 5.
    st.analysedTests.resize(2); // only record 1
    a.generateScores(TestKind::Sharpness);
    EXPECT_EQ(upperBound(st.scorePoints), 2);
    EXPECT_FLOAT_EQ(score(2), 5.0f);
    EXPECT_EQ(note.titles(), std::vector<std::string>{"Score Generation Error"});
}

TEST_F(ScoresTest, RunPastTheEndOfPeakPointsIsAnError)
{
    setPeakForces({1100, 4400});
    setTickedCount(1);
    // The run ends at index 5, but the peaks stop at 2. Only the existing peaks are scored before
    // the error is raised.
    setAnalysed(1, 1, 5, "Sharpness");
    a.generateScores(TestKind::Sharpness);
    EXPECT_EQ(upperBound(st.scorePoints), 2);
    EXPECT_EQ(note.titles(), std::vector<std::string>{"Score Generation Error"});
}

// ---- Means ---------------------------------------------------------------------------

TEST_F(ScoresTest, AverageScoreLeavesOutIndexZero)
{
    // The mean of 10, 8 and 6 is 8. The 100 at index 0 is left out, so a curve with only index 0,
    // or an empty one, gives 0.
    st.scorePoints = {DataPoint{0, 100}, DataPoint{1, 10}, DataPoint{2, 8}, DataPoint{3, 6}};
    EXPECT_DOUBLE_EQ(a.averageScore(), 8.0);
    st.scorePoints = {DataPoint{0, 100}};
    EXPECT_DOUBLE_EQ(a.averageScore(), 0.0);
    st.scorePoints.clear();
    EXPECT_DOUBLE_EQ(a.averageScore(), 0.0);
}

TEST_F(ScoresTest, MeanPeakForceKgNeedsEntries)
{
    setPeakForces({1000, 2000, 4000});
    // (1000 + 2000 + 4000) / 3 in kg is 7/3. A reversed range or one past the last peak gives no
    // value. meanPeakForce keeps the raw unit, so (1000 + 2000) / 2 = 1500.
    EXPECT_FLOAT_EQ(*a.meanPeakForceKg(1, 3), 7.0f / 3.0f);
    EXPECT_FALSE(a.meanPeakForceKg(3, 2).has_value());
    EXPECT_FALSE(a.meanPeakForceKg(2, 4).has_value());
    EXPECT_DOUBLE_EQ(*a.meanPeakForce(1, 2), 1500.0);
}

} // namespace
} // namespace talvo::test
