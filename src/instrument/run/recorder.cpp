#include "instrument/run/recorder.h"

#include "analysis/analysis.h"
#include "common/number_text.h"
#include "common/numeric.h"
#include "instrument/run/accept_reject.h"
#include "instrument/run/run_context.h"
#include "store/database.h"
#include "store/settings_model.h"
#include "store/knife_test_writer.h"

#include <cmath>
#include <exception>

namespace talvo {

namespace {

// The score as the operator sees it: rounded to the digits the score box shows.
std::optional<float> asShown(double score, int digits)
{
    if (!std::isfinite(score))
        return std::nullopt;
    return csng(QString::number(score, 'g', digits).toDouble());
}

} // namespace

// A score, the text the score box shows for it and the number the decision takes.
struct TestRecorder::Score {
    QString text;
    std::optional<float> number;
};

TestRecorder::TestRecorder(Parts parts, QObject* parent) : QObject(parent), p_(std::move(parts)) {}

RecordResult TestRecorder::record(TestKind kind, const TestInfoInForce& info)
{
    try {
        return recordScored(kind, info);
    } catch (const std::exception&) {
        RecordResult r;
        r.failedStep = RecordStep::Evaluating;
        r.step = QStringLiteral("Error evaluating validity of test data");
        return r;
    }
}

RecordResult TestRecorder::recordScored(TestKind kind, const TestInfoInForce& info)
{
    // What is recorded is always the test just run, also when a board run's
    // stop has stopped holding it as the new test (its save was declined),
    // and of the kind just run, whatever the results list filters by.
    AnalysisContext context = analysisContextFor(p_.settings, true, p_.texts, info.info.ignoreTip);
    context.curTestType = kind;
    CurveAnalysis a(p_.analysis, context, p_.notifier);
    const Score shown = scoreTest(a, kind, info);
    RecordResult r;
    r.shownScore = shown.text;
    if (!info.complete) {
        r.failedStep = RecordStep::IncompleteInfo;
        return r;
    }
    const NewTestScores scores = storedScores(a, kind);
    // The decision on the score just shown goes into the stored test.
    if (!p_.decision.makeAcceptRejectDecision(shown.number, shown.text)) {
        r.failedStep = RecordStep::Decision;
        r.step = QStringLiteral("Error setting variables");
        r.description = QStringLiteral("The result \"%1\" is not a number.").arg(shown.text);
        return r;
    }
    NewTestContext c = rowContext(kind);
    c.acceptDecision = p_.decision.storedDecision();
    return store(newTestRow(info.info, c, p_.analysis, scores), r);
}

// The score shown for the test; a kind that is not scored keeps the score shown.
TestRecorder::Score TestRecorder::scoreTest(CurveAnalysis& a, TestKind kind, const TestInfoInForce& info)
{
    const bool mean = kind == TestKind::Roughness || kind == TestKind::Grip;
    if (!mean && kind != TestKind::Sharpness && kind != TestKind::Wear)
        return {info.shownScore, typedScore(info.shownScore)};
    a.detectPeaks();
    a.generateScores(kind);
    Score s;
    if (mean) {
        const double average = a.averageScore();
        s = {QString::number(average), asShown(average, 6)};
    } else {
        bool ignoreTip = info.info.ignoreTip;
        const float knife = a.calculateKnifeScore(&ignoreTip, p_.settings.curScoreType.toStdString());
        s = {singleToText(knife), asShown(double(knife), 7)};
    }
    emit scoreShown(s.text);
    return s;
}

// The scores stored with the test: a roughness test keeps the mean score it
// showed, as re-scoring gives it; a kind that is not scored stores none.
NewTestScores TestRecorder::storedScores(CurveAnalysis& a, TestKind kind)
{
    NewTestScores scores;
    if (kind == TestKind::Roughness)
        scores.score = toSingle(a.averageScore());
    else if (kind != TestKind::Cadence && kind != TestKind::Other)
        scores.score = a.calculateKnifeScore(nullptr, std::string("Average"));
    scores.preload = a.calculatePreload(1);
    return scores;
}

NewTestContext TestRecorder::rowContext(TestKind kind) const
{
    const SettingsModel& s = p_.settings;
    NewTestContext c;
    c.runKind = kind;
    c.roughnessTester = s.roughnessTester;
    c.gripTester = s.gripTester;
    c.wearMode = s.wearTestMode;
    c.deviceModel = s.defaultDevice;
    c.acceptanceMode = s.acceptRejectMode;
    c.acceptLimit = s.acceptLimit;
    c.scoreType = s.curScoreType;
    return c;
}

// The row and all its points, in one transaction.
RecordResult TestRecorder::store(const NewTestRow& row, RecordResult r)
{
    r.storedScore = row.Score;
    if (!p_.database.openDBaseConnection()) {
        r.failedStep = RecordStep::Connection;
        r.step = QStringLiteral("Error establishing database connection");
        r.description = QStringLiteral("The test database could not be opened.");
        return r;
    }
    QString error;
    if (p_.database.inTransaction()) {
        // A test is stored only by a commit of its own. A transaction still
        // open belongs to another task of the program whose box is on screen
        // (settings being applied, scores being updated): joined to it, the
        // test would be reported stored and then go with its rollback. Waiting
        // is no way out: that task goes on only once this save has returned.
        error = QStringLiteral("The database is in the middle of another change (settings being saved or scores "
                               "being updated), so the test was not written. Close the open message first.");
    } else {
        // Another program writing the same file makes the save wait and try
        // again; the whole transaction is tried each time.
        p_.database.retryWhileBusy([&] {
            error.clear();
            r.id = insertTestWithPoints(p_.database, row, p_.analysis.rawPoints, 1, &error);
            return r.id.has_value();
        });
    }
    p_.database.closeDBaseConnection();
    if (!r.id) {
        r.failedStep = RecordStep::Statement;
        r.step = QStringLiteral("Error executing SQL statement when saving test info");
        r.description = error + QStringLiteral("\r\n\r\nThe test has not been stored; it is still on screen and can be "
                                               "saved again.");
    }
    return r;
}

} // namespace talvo
