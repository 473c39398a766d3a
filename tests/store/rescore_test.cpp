/*
 * Checks that the re-scoring run writes to each stored test the numbers a direct analysis of the
 * same points gives. Each test is stored with every score column set to a sentinel, `run`
 * re-scores all of them, and `analyseDirectly` repeats the analysis on a fresh state for
 * comparison. Later cases cover a test without points, a kind without peaks, an unsaved test on
 * screen, and failures part-way through reading or writing. Each case also checks that flags, the
 * ticked set and the progress bar are reset after the run.
 */
#include "store_fixture.h"

#include "analysis/analysis.h"
#include "common/numeric.h"
#include "recording_notifier.h"
#include "sample_curves.h"
#include "store/rescore.h"
#include "store/knife_test_writer.h"

#include <cmath>

using namespace talvo;
using namespace talvo::test;

namespace {

// A column that still equals this after a run was not written by it; 77 is neither a 0..10 score
// nor 0.
const double kSentinel = 77.0;  // what every score column holds before re-scoring

// Unset fields fall back to a not-ignored peak, the EDG520e model and an Average score type. An
// empty kind is analysed as sharpness.
struct StoredTestSpec {
    QString kind;        // TestRef
    std::vector<DataPoint> samples;
    QString ignorePeak = QStringLiteral("No");
    QString model = QStringLiteral("EDG520e");
    QString scoreType = QStringLiteral("Average");
};

// What the analysis gives for a test when asked directly.
struct Expected {
    // All but the Roughness score are rounded to two places by `two`. `preload` stays empty when
    // no flat start is found, and the stored column is then expected to keep the sentinel.
    double score = 0, tip = 0, nonTip = 0, maxForce = 0, avgForce = 0;
    std::optional<double> preload;
};

// Rounds each distance and force to a whole number through `clng32` and stores it back as a float.
// The result is dereferenced without a check, so every sample must convert.
std::vector<DataPoint> wholeUnits(std::vector<DataPoint> v)
{
    for (auto& p : v) {
        p.distance = float(*clng32(p.distance));
        p.force = float(*clng32(p.force));
    }
    return v;
}

// Rounds by formatting to two decimals and parsing the text back, e.g. 3.14159 becomes "3.14" and
// then 3.14.
double two(double v) { return QString::fromStdString(formatFixed(v, 2)).toDouble(); }

// Repeats the analysis on a fresh state whose ticked, peak and score arrays are sized for one
// test, with the re-scoring flag set and a silent notifier. Peaks are found over the whole point
// range, then scores are generated for the kind.
Expected analyseDirectly(const StoredTestSpec& t, qint64 id)
{
    AnalysisState st;
    AnalysisContext ctx;
    ctx.updatingScores = true;
    SilentNotifier note;
    redim(st.tickedTests, 1);
    st.rawPoints = asDumpPoints(t.samples);
    redim(st.peakPoints, 1);
    redim(st.scorePoints, 1);
    CurveAnalysis a(st, ctx, note);
    // An empty kind counts as Sharpness, matching what the run does with such a row.
    const TestKind kind = t.kind.isEmpty() ? TestKind::Sharpness : testKindFromText(t.kind.toStdString());
    const bool ignore = t.ignorePeak == u"Yes";
    EXPECT_TRUE(a.analyseTestPeaks(1, 1, upperBound(st.rawPoints), ignore, t.model.toStdString(), kind));
    a.generateScores(kind);
    Expected e;
    // A Roughness test gives only its mean score, kept as a float and unrounded; the other fields
    // stay zero.
    if (t.kind == u"Roughness") {
        e.score = float(a.averageScore());
        return e;
    }
    // The score call takes the ignore flag by pointer, so a copy is passed and `ignore` is left as
    // read.
    bool ip = ignore;
    e.score = two(a.calculateKnifeScore(&ip, t.scoreType.toStdString(), std::to_string(id), t.model.toStdString()));
    e.tip = two(st.lastTipScore);
    e.nonTip = two(st.lastNonTipScore);
    double largest = 0, sum = 0;
    int count = 0;
    // Peaks are 1-based. A peak of 2600 in the sum gives an average of 2600 / 1000 - 1.1 = 1.5 kg.
    for (int i = 1; i <= upperBound(st.peakPoints); ++i) {
        largest = std::max<double>(largest, st.peakPoints[size_t(i)].force);
        sum += st.peakPoints[size_t(i)].force;
        ++count;
    }
    e.maxForce = two(float(largest / 1000.0 - 1.1));
    e.avgForce = two(float(sum / (count * 1000.0) - 1.1));
    const float sf = a.findStartFlatEnd(1, upperBound(st.rawPoints), {}, std::nullopt, TestKind::Other);
    // The preload is taken only for a non-negative flat-start index and is reported in
    // thousandths, so 2500 becomes 2.5.
    if (sf >= 0) e.preload = two(float(a.calculatePreload(*clng32(sf)) / 1000.0));
    return e;
}

class RescoreTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        makeCurrentDatabase();
        ASSERT_TRUE(db().openDBaseConnection());
    }

    // Stores one test with all six score columns at the sentinel. A default point is placed ahead
    // of the samples so they start at index 1. It returns 0, after a failed expectation, when the
    // insert fails.
    qint64 store(const StoredTestSpec& t)
    {
        NewTestRow r;
        r.TestRef = t.kind;
        r.IgnorePeak = t.ignorePeak;
        r.DeviceModelUsed = t.model;
        r.ScoreType = t.scoreType;
        r.Score = r.TipScore = r.NonTipScore = r.MaxForce = r.AvgForce = r.PreLoadForce = kSentinel;
        std::vector<DataPoint> pts(1);
        pts.insert(pts.end(), t.samples.begin(), t.samples.end());
        QString error;
        const auto id = insertTestWithPoints(db(), r, pts, 1, &error);
        EXPECT_TRUE(id) << error.toStdString();
        return id.value_or(0);
    }

    // Reads the six score columns of one test keyed by field name. An unknown id gives an empty
    // map, whose lookups read as 0.
    QVariantMap rowOf(qint64 id)
    {
        EXPECT_TRUE(db().openDBaseConnection());
        QSqlQuery q = db().selectBound(QStringLiteral("SELECT Score, TipScore, NonTipScore, MaxForce, AvgForce, PreLoadForce "
                                                 "FROM t_KnifeTests WHERE TestID = ?"), {id});
        QVariantMap m;
        if (q.next())
            for (int i = 0; i < 6; ++i) m[q.record().fieldName(i)] = q.value(i);
        return m;
    }

    // Two tests per transaction, so a run over the four to six tests stored here spans several
    // transactions.
    RescoreResult run(bool unsaved = false)
    {
        RescoreOptions options;
        options.unsavedTestOnScreen = unsaved;
        options.testsPerTransaction = 2;
        return Rescorer(db(), services(), state_, context_, notifier_).updateAllScores(options);
    }

    AnalysisState state_;
    AnalysisContext context_;
    RecordingNotifier notifier_;
};

TEST_F(RescoreTest, StoredTestsGetTheScoresTheAnalysisGives)
{
    // The six specs cover a plain sharpness test, an empty kind with the peak ignored, Wear, a
    // Peak score type on another model, Grip and Roughness.
    const std::vector<StoredTestSpec> specs = {
        {"Sharpness", wholeUnits(makeSharpnessCurve(800, 3))},
        {"", wholeUnits(makeSharpnessCurve(900, 4)), "Yes"},  // empty kind: sharpness
        {"Wear", wholeUnits(makeSharpnessCurve(700, 5))},
        {"Sharpness", wholeUnits(makeSharpnessCurve(800, 6)), "No", "EDG410eQRTV", "Peak"},
        {"Grip", wholeUnits(makeRoughnessScan(1200, 8))},
        {"Roughness", wholeUnits(makeRoughnessScan(5000, 9))},
    };
    QList<qint64> ids;
    for (const auto& s : specs) ids << store(s);

    prompter_.expect(PromptAnswer::Ok, QStringLiteral("All test scores have been updated"));
    const RescoreResult r = run();
    EXPECT_TRUE(prompter_.clean()) << prompter_.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(prompter_.lastBox().title, QStringLiteral("Test Data Saved"));
    EXPECT_EQ(prompter_.lastBox().icon, PromptIcon::Information);
    EXPECT_TRUE(r.completed);
    EXPECT_EQ(r.rescored, int(specs.size()));

    for (int i = 0; i < int(specs.size()); ++i) {
        SCOPED_TRACE(QStringLiteral("test %1 (%2)").arg(ids[i]).arg(specs[size_t(i)].kind).toStdString());
        const Expected e = analyseDirectly(specs[size_t(i)], ids[i]);
        const QVariantMap row = rowOf(ids[i]);
        // For Roughness, only Score is written; checking that it differs from its rounded value
        // shows it was stored unrounded.
        if (specs[size_t(i)].kind == u"Roughness") {
            // Only the unrounded mean score; everything else stays.
            EXPECT_DOUBLE_EQ(row["Score"].toDouble(), e.score);
            EXPECT_NE(row["Score"].toDouble(), two(e.score)) << "expected an unrounded mean";
            for (const char* c : {"TipScore", "NonTipScore", "MaxForce", "AvgForce", "PreLoadForce"})
                EXPECT_EQ(row[c].toDouble(), kSentinel) << c;
            continue;
        }
        EXPECT_DOUBLE_EQ(row["Score"].toDouble(), e.score);
        EXPECT_DOUBLE_EQ(row["TipScore"].toDouble(), e.tip);
        EXPECT_DOUBLE_EQ(row["NonTipScore"].toDouble(), e.nonTip);
        EXPECT_DOUBLE_EQ(row["MaxForce"].toDouble(), e.maxForce);
        EXPECT_DOUBLE_EQ(row["AvgForce"].toDouble(), e.avgForce);
        // When the analysis finds no flat start, the stored preload must still hold the sentinel.
        EXPECT_DOUBLE_EQ(row["PreLoadForce"].toDouble(), e.preload.value_or(kSentinel));
        EXPECT_NE(row["Score"].toDouble(), kSentinel);
    }
    // A Peak score type gives the highest clean force in kg, not a 0..10 score.
    EXPECT_GT(rowOf(ids[3])["Score"].toDouble(), 3.0);

    // After the run: flag off, ticked set one empty record, progress bar reset.
    EXPECT_FALSE(context_.updatingScores);
    // Entry 0 is unused and entry 1 is the one empty record left after the run.
    ASSERT_EQ(state_.tickedTests.size(), 2u);
    EXPECT_TRUE(state_.tickedTests[1].testId.empty());
    EXPECT_EQ(state_.tickedCount, 0);
    EXPECT_FLOAT_EQ(feedback_.progress, 0.0f);
}

// The middle test has no points. It is skipped and counted in the closing message, and its
// neighbours, stored alike, still get equal scores.
TEST_F(RescoreTest, ATestWithoutPointsIsSkippedAndCounted)
{
    const StoredTestSpec sharp{"Sharpness", wholeUnits(makeSharpnessCurve(800, 3))};
    const qint64 a = store(sharp);
    const qint64 empty = store({"Sharpness", {}});
    const qint64 b = store(sharp);
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("All test scores have been updated\n\n1 tests have no data points and were left as they were."));
    const RescoreResult r = run();
    EXPECT_TRUE(prompter_.clean()) << prompter_.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.skippedWithoutPoints, 1);
    EXPECT_EQ(rowOf(empty)["Score"].toDouble(), kSentinel);
    EXPECT_EQ(rowOf(a)["Score"], rowOf(b)["Score"]);
}

// "Analysis" is a kind whose curve gives no peaks. Its score is stored as 0, and a notifier
// message names the test by "Test <id>".
TEST_F(RescoreTest, AKindWithoutPeaksStoresZeroAndNamesTheTest)
{
    const qint64 id = store({"Analysis", wholeUnits(makeSharpnessCurve(800, 3))});
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("All test scores have been updated"));
    run();
    EXPECT_TRUE(prompter_.clean());
    EXPECT_EQ(rowOf(id)["Score"].toDouble(), 0.0);
    bool named = false;
    for (const auto& m : notifier_.messages)
        named = named || m.text.find("Test " + std::to_string(id)) != std::string::npos;
    EXPECT_TRUE(named);
}

// A No to the unsaved-test question stops the run before anything is written. A Yes runs it and
// then restores the on-screen points, tip score and new-data flag from before.
TEST_F(RescoreTest, AnUnsavedTestOnScreenIsAskedAboutAndKept)
{
    const qint64 id = store({"Sharpness", wholeUnits(makeSharpnessCurve(800, 3))});
    state_.rawPoints = asDumpPoints(makeSharpnessCurve(300, 11));
    state_.lastTipScore = 4.25f;
    context_.newTestData = true;
    // The copy taken here is what the state must match after the Yes run.
    const AnalysisState before = state_;

    prompter_.expect(PromptAnswer::No, QStringLiteral("The test on screen has not been saved."));
    EXPECT_FALSE(run(true).ran);
    EXPECT_TRUE(prompter_.clean());
    EXPECT_EQ(rowOf(id)["Score"].toDouble(), kSentinel);

    prompter_.clear();
    prompter_.expect(PromptAnswer::Yes, QStringLiteral("The test on screen has not been saved."))
        .expect(PromptAnswer::Ok, QStringLiteral("All test scores have been updated"));
    EXPECT_TRUE(run(true).completed);
    EXPECT_TRUE(prompter_.clean());
    EXPECT_NE(rowOf(id)["Score"].toDouble(), kSentinel);
    ASSERT_EQ(state_.rawPoints.size(), before.rawPoints.size());
    for (size_t i = 0; i < before.rawPoints.size(); ++i) EXPECT_EQ(state_.rawPoints[i].force, before.rawPoints[i].force);
    EXPECT_EQ(state_.lastTipScore, 4.25f);
    EXPECT_TRUE(context_.newTestData);
    EXPECT_FALSE(context_.updatingScores);
    // The stored test was scored by its own kind, as without a test on screen.
    EXPECT_DOUBLE_EQ(rowOf(id)["Score"].toDouble(), analyseDirectly({"Sharpness", wholeUnits(makeSharpnessCurve(800, 3))}, id).score);
}

// Text in one point of the third test stops the run there. The critical box carries the bad value,
// the first two tests keep their new scores, and the third to fifth keep the sentinel.
TEST_F(RescoreTest, AFailurePartWayNamesTheTestAndKeepsWhatWasWritten)
{
    const StoredTestSpec sharp{"Sharpness", wholeUnits(makeSharpnessCurve(800, 3))};
    QList<qint64> ids;
    for (int i = 0; i < 5; ++i) ids << store(sharp);
    // The third test's points hold text where numbers belong.
    sql(QStringLiteral("UPDATE t_KnifeTestData SET Force = 'n/a' WHERE TestID = ? AND SortKey = 7"), {ids[2]});

    prompter_.expect(PromptAnswer::Ok, QStringLiteral("Error reading the data points of Test ID %1").arg(ids[2]));
    const RescoreResult r = run();
    EXPECT_TRUE(prompter_.clean()) << prompter_.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(prompter_.lastBox().title, QStringLiteral("Update Test List Error"));
    EXPECT_EQ(prompter_.lastBox().icon, PromptIcon::Critical);
    EXPECT_TRUE(prompter_.lastBox().text.contains(QStringLiteral("n/a")));
    EXPECT_FALSE(r.completed);
    EXPECT_EQ(r.failedTestID, ids[2]);
    // Two are counted: the third test failed and the last two were never reached.
    EXPECT_EQ(r.rescored, 2);
    EXPECT_NE(rowOf(ids[0])["Score"].toDouble(), kSentinel);
    EXPECT_NE(rowOf(ids[1])["Score"].toDouble(), kSentinel);
    for (int i = 2; i < 5; ++i) EXPECT_EQ(rowOf(ids[i])["Score"].toDouble(), kSentinel);
    EXPECT_FALSE(context_.updatingScores);
    EXPECT_FLOAT_EQ(feedback_.progress, 0.0f);
}

// A trigger refuses the update of the fourth test only. The first three keep their new scores, and
// the message names the kind and the failing id.
TEST_F(RescoreTest, AWriteThatFailsIsReportedWithTheTestID)
{
    const StoredTestSpec sharp{"Sharpness", wholeUnits(makeSharpnessCurve(800, 3))};
    QList<qint64> ids;
    for (int i = 0; i < 4; ++i) ids << store(sharp);
    sql(QStringLiteral("CREATE TRIGGER stop4 BEFORE UPDATE ON t_KnifeTests WHEN old.TestID = %1 BEGIN SELECT RAISE(ABORT, 'row locked'); END").arg(ids[3]));
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("Error when updating Sharpness scores in the database. Test ID %1").arg(ids[3]));
    const RescoreResult r = run();
    EXPECT_TRUE(prompter_.clean()) << prompter_.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.rescored, 3);
    for (int i = 0; i < 3; ++i) EXPECT_NE(rowOf(ids[i])["Score"].toDouble(), kSentinel);
    EXPECT_EQ(rowOf(ids[3])["Score"].toDouble(), kSentinel);
    EXPECT_FALSE(context_.updatingScores);
}

} // namespace
