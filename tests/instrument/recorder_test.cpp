// The recorder on its own: a captured test scored, decided and stored in a
// real database, or the step at which it stopped.
#include "store_folder_test.h"

#include "analysis/points.h"
#include "instrument/run/accept_reject.h"
#include "instrument/run/recorder.h"
#include "recording_notifier.h"
#include "sample_curves.h"

#include <cmath>

using namespace talvo;
using namespace talvo::test;

namespace {

class RecorderTest : public StoreFolderTest {
protected:
    RecorderTest()
    {
        settings_.curScoreType = QStringLiteral("Average");
        settings_.defaultDevice = QStringLiteral("EDG520e");
        decision.setDecimalPoint(QLatin1Char('.'));
        QObject::connect(&recorder, &TestRecorder::scoreShown, [this](const QString& s) { shown << s; });
    }

    static TestInfoInForce completeInfo()
    {
        TestInfoInForce in;
        in.info.date = QDate(2026, 3, 4);
        in.info.time = QTime(10, 11, 12);
        in.info.person = QStringLiteral("Ann");
        in.info.blade = QStringLiteral("Blade 7");
        in.info.bladeCondition = QStringLiteral("New");
        in.complete = true;
        in.shownScore = QStringLiteral("0");
        return in;
    }
    RecordResult recordSharpness(const TestInfoInForce& in = completeInfo())
    {
        analysis.rawPoints = asDumpPoints(makeSharpnessCurve(300));
        return recorder.record(TestKind::Sharpness, in);
    }
    int storedTests() { return value(QStringLiteral("SELECT count(*) FROM t_KnifeTests")).toInt(); }
    int storedPoints() { return value(QStringLiteral("SELECT count(*) FROM t_KnifeTestData")).toInt(); }
    QVariant stored(const char* column, qint64 id)
    {
        return value(QStringLiteral("SELECT %1 FROM t_KnifeTests WHERE TestID = ?").arg(QLatin1String(column)), {id});
    }

    AnalysisState analysis;
    RecordingNotifier notifier;
    AcceptRejectDecision decision{settings_, prompter_};
    TestRecorder recorder{{settings_, analysis, notifier, db(), decision, keyTranslator()}};
    QStringList shown;
};

// Each kind is scored once (a kind that is not scored keeps the score shown)
// and stored with all its points under the id the recorder returns.
TEST_F(RecorderTest, StoresTheTestWithItsPointsAndReturnsItsIdAndScore)
{
    struct Case {
        TestKind kind;
        std::vector<DataPoint> samples;
        bool scored;
    };
    const Case cases[] = {
        {TestKind::Sharpness, makeSharpnessCurve(300), true},
        {TestKind::Roughness, makeRoughnessScan(), true},
        {TestKind::Cadence, makeFlatCurve(50), false},
    };
    int points = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testKindText(c.kind));
        shown.clear();
        analysis.rawPoints = asDumpPoints(c.samples);
        TestInfoInForce in = completeInfo();
        in.shownScore = QStringLiteral("4.5");
        const RecordResult r = recorder.record(c.kind, in);
        ASSERT_EQ(r.failedStep, RecordStep::None) << r.description.toStdString();
        ASSERT_TRUE(r.stored());
        points += int(c.samples.size());
        EXPECT_EQ(storedPoints(), points);
        EXPECT_DOUBLE_EQ(stored("Score", *r.id).toDouble(), r.storedScore);
        EXPECT_EQ(stored("PersonID", *r.id).toString(), QStringLiteral("Ann"));
        if (c.scored) {
            EXPECT_EQ(shown, QStringList{r.shownScore});
            EXPECT_GT(r.storedScore, 0.0);
        } else {
            EXPECT_TRUE(shown.isEmpty());
            EXPECT_EQ(r.shownScore, QStringLiteral("4.5"));
        }
    }
    EXPECT_EQ(storedTests(), 3);
}

// A step that fails stores nothing: not a row, not a point.
TEST_F(RecorderTest, AFailedStepStoresNothingAndSaysWhich)
{
    prompter_.allowUnexpected();
    struct Case {
        const char* what;
        std::function<void(TestInfoInForce&)> arrange;
        RecordStep step;
        const char* says;
    };
    const Case cases[] = {
        {"incomplete information", [](TestInfoInForce& in) { in.complete = false; }, RecordStep::IncompleteInfo, ""},
        {"database for reading only", [this](TestInfoInForce&) { sql(QStringLiteral("PRAGMA query_only = 1")); },
         RecordStep::Statement, "saving test info"},
        {"full database",
         [this](TestInfoInForce&) {
             sql(QStringLiteral("PRAGMA query_only = 0"));
             const int pages = value(QStringLiteral("PRAGMA page_count")).toInt();
             sql(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
         },
         RecordStep::Statement, "saving test info"},
        {"database that cannot be opened",
         [this](TestInfoInForce&) {
             db().releaseDBaseConnection();
             db().setPath(folderPath(QStringLiteral("missing/none.tlv")));
         },
         RecordStep::Connection, "database connection"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestInfoInForce in = completeInfo();
        c.arrange(in);
        shown.clear();
        const RecordResult r = recordSharpness(in);
        EXPECT_EQ(r.failedStep, c.step);
        EXPECT_FALSE(r.stored());
        EXPECT_TRUE(r.step.contains(QLatin1String(c.says))) << r.step.toStdString();
        // The test was scored all the same.
        EXPECT_EQ(shown, QStringList{r.shownScore});
        if (c.step != RecordStep::Connection) {
            EXPECT_EQ(storedTests(), 0);
            EXPECT_EQ(storedPoints(), 0);
        }
    }
}

// A save made while another task of the program holds a transaction open
// (its box on screen) is refused and says so, whatever that task then does:
// joined, the test would be reported stored and go with its rollback. Once
// the task has ended, the same test is stored.
TEST_F(RecorderTest, ASaveIntoAnotherTasksOpenTransactionIsRefused)
{
    for (const bool taskKept : {false, true}) {
        SCOPED_TRACE(taskKept ? "task committed" : "task rolled back");
        RecordResult r;
        {
            ASSERT_TRUE(db().openDBaseConnection());
            DbTransaction task(db());
            ASSERT_TRUE(task.active());
            ASSERT_TRUE(db().execBound(QStringLiteral("UPDATE t_default_settings SET CompanyName = 'Acme'")));
            r = recordSharpness();
            if (taskKept) EXPECT_TRUE(task.commit());
        }
        EXPECT_EQ(r.failedStep, RecordStep::Statement);
        EXPECT_FALSE(r.stored());
        EXPECT_TRUE(r.description.contains(QStringLiteral("the test was not written"))) << r.description.toStdString();
        EXPECT_TRUE(r.description.contains(QStringLiteral("still on screen and can be saved again")));
        EXPECT_EQ(storedTests(), 0);
        EXPECT_EQ(storedPoints(), 0);
    }
    const RecordResult r = recordSharpness();
    ASSERT_TRUE(r.stored()) << r.description.toStdString();
    EXPECT_EQ(storedTests(), 1);
    EXPECT_EQ(storedPoints(), 300);
}

// Acceptance mode decides on the score itself, whatever text is on screen:
// below the limit accepts, at it or above rejects; the decision is stored
// with the test. A result that is not a number decides nothing and stores nothing.
TEST_F(RecorderTest, DecidesOnTheScoreAtAndAroundTheLimit)
{
    settings_.acceptRejectMode = true;
    settings_.acceptLimit = 100.0f;
    const RecordResult first = recordSharpness();
    ASSERT_TRUE(first.stored()) << first.description.toStdString();
    const float score = float(first.shownScore.toDouble());
    ASSERT_GT(score, 0.0f);
    struct Case {
        float limit;
        QString decision;
    };
    const Case cases[] = {
        {score, kDecisionReject},
        {std::nextafter(score, 100.0f), kDecisionAccept},
        {std::nextafter(score, 0.0f), kDecisionReject},
        {score + 1.0f, kDecisionAccept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        settings_.acceptLimit = c.limit;
        TestInfoInForce in = completeInfo();
        in.shownScore = QStringLiteral("not a number");
        const RecordResult r = recordSharpness(in);
        ASSERT_TRUE(r.stored()) << r.description.toStdString();
        EXPECT_EQ(r.shownScore, first.shownScore);
        EXPECT_EQ(decision.acceptDecisionResult(), c.decision);
        EXPECT_EQ(stored("AcceptDecision", *r.id).toString(), c.decision);
        EXPECT_FLOAT_EQ(stored("AcceptLimitHigh", *r.id).toFloat(), c.limit);
    }

    const int before = storedTests();
    TestInfoInForce in = completeInfo();
    in.shownScore = QStringLiteral("not a number");
    analysis.rawPoints = asDumpPoints(makeFlatCurve(50));
    const RecordResult r = recorder.record(TestKind::Cadence, in);
    EXPECT_EQ(r.failedStep, RecordStep::Decision);
    EXPECT_TRUE(r.description.contains(QStringLiteral("\"not a number\" is not a number"))) << r.description.toStdString();
    EXPECT_FALSE(r.stored());
    EXPECT_EQ(storedTests(), before);
}

// A roughness result is a mean score, which the score box shows to six
// digits; the decision takes the number shown, not the mean behind it. The
// limit is put between the two: a mean just below it that shows as the limit
// is rejected, a mean at or above it that shows below it is accepted.
TEST_F(RecorderTest, DecidesAMeanScoreOnTheNumberTheScoreBoxShows)
{
    settings_.acceptRejectMode = true;
    for (const std::uint32_t seed : {7u, 5u}) {   // shown above the mean, below it
        SCOPED_TRACE(seed);
        settings_.acceptLimit = 100.0f;
        analysis.rawPoints = asDumpPoints(makeRoughnessScan(5000, seed));
        const RecordResult first = recorder.record(TestKind::Roughness, completeInfo());
        ASSERT_TRUE(first.stored()) << first.description.toStdString();
        double sum = 0.0;
        for (std::size_t i = 1; i < analysis.scorePoints.size(); ++i)
            sum += analysis.scorePoints[i].force;
        const double mean = sum / double(analysis.scorePoints.size() - 1);
        const float shown = float(first.shownScore.toDouble());
        const float nearMean = float(mean);
        const bool showsAbove = shown > nearMean;
        // The fixture's mean shows at least a float step away from itself
        // (below it, two steps, so that a limit fits between).
        ASSERT_TRUE(showsAbove || std::nextafter(shown, 100.0f) < nearMean)
            << first.shownScore.toStdString() << " for " << mean;

        settings_.acceptLimit = showsAbove ? shown : std::nextafter(shown, 100.0f);
        const QString expected = showsAbove ? kDecisionReject : kDecisionAccept;
        const RecordResult r = recorder.record(TestKind::Roughness, completeInfo());
        ASSERT_TRUE(r.stored()) << r.description.toStdString();
        EXPECT_EQ(r.shownScore, first.shownScore);
        EXPECT_EQ(decision.acceptDecisionResult(), expected);
        EXPECT_EQ(stored("AcceptDecision", *r.id).toString(), expected);
    }
}

} // namespace
