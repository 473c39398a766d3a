// The row of a just-run test: kind, texts, decision, mode, scores and forces.
#include "store/new_test_record.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace talvo;

namespace {

// Fills every text, with custom slots c1 to c9, so each can be traced to its column.
NewTestInfo filledInfo()
{
    NewTestInfo i;
    i.date = QDate(2026, 3, 4);
    i.time = QTime(9, 8, 7);
    i.person = QStringLiteral("Ann");
    i.blade = QStringLiteral("O'Hara's \"best\" knife");
    i.bladeCondition = QStringLiteral("New");
    for (int k = 0; k < 9; ++k)
        i.custom[std::size_t(k)] = QStringLiteral("c%1").arg(k + 1);
    i.memo = QStringLiteral("memo");
    return i;
}

// The blank entry at index 0 comes first, then the given forces. The tip score 7.126 lets rounding
// to 7.13 be seen.
AnalysisState withPeaks(std::initializer_list<float> forces)
{
    AnalysisState st;
    st.peakPoints.assign(1, DataPoint{});
    for (float f : forces) {
        DataPoint p;
        p.force = f;
        st.peakPoints.push_back(p);
    }
    st.lastTipScore = 7.126f;
    st.lastNonTipScore = 8.5f;
    return st;
}

TEST(NewTestRecordTest, StoredKindFollowsTheRunAndTheLastTickedBox)
{
    struct Case {
        TestKind kind;
        bool rough, grip, wear;
        const char* ref;
    };
    // A ticked box outranks the run's kind, and Wear outranks Grip, which outranks Roughness. Wear
    // or Grip as the run's own kind with no box ticked stores an empty ref.
    const Case cases[] = {
        {TestKind::Sharpness, false, false, false, "Sharpness"},
        {TestKind::Roughness, false, false, false, "Roughness"},
        {TestKind::Cadence, false, false, false, "Cadence"},
        {TestKind::Wear, false, false, false, ""},   // a filter kind is never the run's
        {TestKind::Grip, false, false, false, ""},
        {TestKind::Sharpness, true, false, false, "Roughness"},
        {TestKind::Sharpness, false, true, false, "Grip"},
        {TestKind::Sharpness, true, false, true, "Wear"},
        {TestKind::Sharpness, true, true, false, "Grip"},
        {TestKind::Sharpness, false, true, true, "Wear"},
        {TestKind::Roughness, true, true, true, "Wear"},
        {TestKind::Cadence, false, false, true, "Wear"},
    };
    for (const Case& c : cases) {
        NewTestContext ctx;
        ctx.runKind = c.kind;
        ctx.roughnessTester = c.rough;
        ctx.gripTester = c.grip;
        ctx.wearMode = c.wear;
        EXPECT_EQ(storedTestRef(ctx), QString::fromLatin1(c.ref)) << int(c.kind) << c.rough << c.grip << c.wear;
    }
}

TEST(NewTestRecordTest, InformationGoesInAsEnteredWithItsStandIns)
{
    NewTestInfo info = filledInfo();
    NewTestContext ctx;
    ctx.deviceModel = QStringLiteral("EDG520e");
    ctx.acceptLimit = 8.1f;
    ctx.scoreType = QStringLiteral("Peak");
    // The last pair is the score and then the preload in raw units.
    NewTestRow r = newTestRow(info, ctx, withPeaks({}), {8.25f, 2000.0f});
    EXPECT_EQ(r.KnifeID, QStringLiteral("O'Hara's \"best\" knife"));   // quotes intact
    // custom slots 1 to 9 map in order onto TaskID through SteelMethod.
    EXPECT_EQ(r.TaskID, QStringLiteral("c1"));
    EXPECT_EQ(r.SpeciesID, QStringLiteral("c2"));
    EXPECT_EQ(r.DepartID, QStringLiteral("c3"));
    EXPECT_EQ(r.PlantID, QStringLiteral("c4"));
    EXPECT_EQ(r.Referredby, QStringLiteral("c5"));
    EXPECT_EQ(r.TroubleTask, QStringLiteral("c6"));
    EXPECT_EQ(r.GrindMethod, QStringLiteral("c7"));
    EXPECT_EQ(r.StoneMethod, QStringLiteral("c8"));
    EXPECT_EQ(r.SteelMethod, QStringLiteral("c9"));
    EXPECT_EQ(r.TestMemo, QStringLiteral("memo"));
    EXPECT_EQ(r.IgnorePeak, QStringLiteral("No"));
    EXPECT_EQ(r.DeviceModelUsed, QStringLiteral("EDG520e"));
    EXPECT_EQ(r.AcceptDecision, QStringLiteral("N-A"));
    EXPECT_EQ(r.TestType, QStringLiteral("Standard Mode"));
    EXPECT_EQ(r.ScoreType, QStringLiteral("Peak"));
    EXPECT_DOUBLE_EQ(r.AcceptLimitHigh, 8.1);
    EXPECT_EQ(r.TestDate, QDate(2026, 3, 4));
    EXPECT_EQ(r.TestTime, QTime(9, 8, 7));
    EXPECT_FALSE(r.Exported);

    info.memo.clear();
    for (auto& c : info.custom) c.clear();
    info.ignoreTip = true;
    ctx.acceptanceMode = true;
    // With the texts emptied, the memo becomes one blank and slots 5 and 6 become "not given",
    // while the others stay empty. ignoreTip gives Yes and acceptanceMode gives Acceptance Mode.
    r = newTestRow(info, ctx, withPeaks({}), {});
    EXPECT_EQ(r.TestMemo, QStringLiteral(" "));
    EXPECT_EQ(r.Referredby, QStringLiteral("not given"));
    EXPECT_EQ(r.TroubleTask, QStringLiteral("not given"));
    EXPECT_EQ(r.TaskID, QString());
    EXPECT_EQ(r.SteelMethod, QString());
    EXPECT_EQ(r.IgnorePeak, QStringLiteral("Yes"));
    EXPECT_EQ(r.TestType, QStringLiteral("Acceptance Mode"));
    EXPECT_EQ(r.AcceptDecision, QStringLiteral("N-A"));   // decided after the save
}

TEST(NewTestRecordTest, ForcesAndTipScoresOnlyForASharpnessRun)
{
    const AnalysisState st = withPeaks({1000.0f, 3000.0f, 2500.0f});
    NewTestContext ctx;
    // Score 8.256 is stored as 8.26, preload 1234.5 / 1000 as 1.23, and tip score 7.126 as 7.13.
    NewTestRow r = newTestRow(filledInfo(), ctx, st, {8.256f, 1234.5f});
    EXPECT_DOUBLE_EQ(r.MaxForce, 1.9);                 // 3 - 1.1
    EXPECT_DOUBLE_EQ(r.AvgForce, 1.07);                // 6500 / 3000 - 1.1 = 1.0667
    EXPECT_DOUBLE_EQ(r.TipScore, 7.13);
    EXPECT_DOUBLE_EQ(r.NonTipScore, 8.5);
    EXPECT_DOUBLE_EQ(r.PreLoadForce, 1.23);
    EXPECT_DOUBLE_EQ(r.Score, 8.26);
    // A peak of 1 kg stores -0.10.
    EXPECT_DOUBLE_EQ(newTestRow(filledInfo(), ctx, withPeaks({1000.0f}), {}).MaxForce, -0.1);

    // A wear test run as a sharpness run gets them too.
    ctx.wearMode = true;
    EXPECT_DOUBLE_EQ(newTestRow(filledInfo(), ctx, st, {}).MaxForce, 1.9);

    ctx.wearMode = false;
    ctx.runKind = TestKind::Roughness;
    // A roughness run zeroes forces and tip scores but keeps its score and preload.
    r = newTestRow(filledInfo(), ctx, st, {6.5f, 1234.5f});
    EXPECT_EQ(r.MaxForce, 0.0);
    EXPECT_EQ(r.AvgForce, 0.0);
    EXPECT_EQ(r.TipScore, 0.0);
    EXPECT_EQ(r.NonTipScore, 0.0);
    EXPECT_DOUBLE_EQ(r.PreLoadForce, 1.23);   // still computed
    EXPECT_DOUBLE_EQ(r.Score, 6.5);
}

TEST(NewTestRecordTest, OddResultsDoNotLoseTheTest)
{
    NewTestContext ctx;
    // No peaks at all: forces 0, not a failure.
    NewTestRow r = newTestRow(filledInfo(), ctx, withPeaks({}), {7.0f, 0.0f});
    EXPECT_EQ(r.MaxForce, 0.0);
    EXPECT_EQ(r.AvgForce, 0.0);
    EXPECT_DOUBLE_EQ(r.Score, 7.0);
    // A score that is not a number.
    r = newTestRow(filledInfo(), ctx, withPeaks({2000.0f}), {std::nanf(""), std::nanf("")});
    EXPECT_EQ(r.Score, 0.0);
    EXPECT_EQ(r.PreLoadForce, 0.0);
    EXPECT_EQ(r.AcceptDecision, QStringLiteral("N-A"));
    EXPECT_DOUBLE_EQ(r.MaxForce, 0.9);
    // A kind that is not scored keeps no score of an earlier test.
    ctx.runKind = TestKind::Cadence;
    // A cadence run drops the 9.5 given to it and stores 0.
    r = newTestRow(filledInfo(), ctx, withPeaks({2000.0f}), {9.5f, 0.0f});
    EXPECT_EQ(r.Score, 0.0);
    EXPECT_EQ(r.TestRef, QStringLiteral("Cadence"));
}

TEST(NewTestRecordTest, TwoDecimalsRoundHalvesAwayFromZero)
{
    // 8.125 goes to 8.13 and -8.125 to -8.13, away from zero, not to the even neighbour.
    EXPECT_DOUBLE_EQ(storedTwoDecimals(8.125), 8.13);
    EXPECT_DOUBLE_EQ(storedTwoDecimals(-8.125), -8.13);
    EXPECT_DOUBLE_EQ(storedTwoDecimals(2.0), 2.0);
    EXPECT_EQ(storedTwoDecimals(INFINITY), 0.0);
    // PointArray(1) holds only the index-0 entry, so there are no peaks and both forces are 0.
    const PeakForces none = peakForcesOf(PointArray(1));
    EXPECT_EQ(none.maxForce, 0.0);
    EXPECT_EQ(none.avgForce, 0.0);
}

} // namespace
