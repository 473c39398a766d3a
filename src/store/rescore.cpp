/*
 * Re-scores every stored test: rescoreAllTests reads all test rows in TestID order, and a Run
 * walks them, loading each test's points into the shared AnalysisState through one prepared query,
 * analysing them again as a sharpness or roughness test and writing the results in batched
 * transactions. updateAllScores wraps the walk: it refuses read-only files, asks first when an
 * unsaved test is on screen, and keeps a copy of the state that a scope guard puts back, whatever
 * way the run ends. A roughness test is analysed with the ignore-peak, model and score-type
 * settings left by the last test before it that is not a roughness test.
 */
#include "rescore.h"

#include "analysis/analysis.h"
#include "analysis/knife_test_kind.h"
#include "common/numeric.h"

#include <QSqlQuery>

#include <exception>
#include <memory>
#include <optional>

namespace talvo {

namespace {

const QString kFailTitle = QStringLiteral("Update Test List Error");
// Ordering by SortKey keeps rawPoints in stored order; SortKey is read only so that an error
// message can name the bad point.
const QString kPointsSql =
    QStringLiteral("SELECT Distance, Force, SortKey FROM t_KnifeTestData WHERE TestID = ? ORDER BY SortKey");

QString kindText(TestKind kind) { return QString::fromUtf8(testKindText(kind)); }
bool isRoughness(const QString& testRef) { return testKindFromText(testRef.toStdString()) == TestKind::Roughness; }

// A value as the "0.00" text the column takes it from: two decimals.
double twoDecimals(double v) { return QString::fromStdString(formatFixed(v, 2)).toDouble(); }

// Reads one test's points with a prepared query into rawPoints(1..n).
int readPoints(QSqlQuery& q, AnalysisState& state, qint64 testID, QString* error)
{
    // The query must already be prepared with kPointsSql; only the bound TestID changes, so one
    // prepared query serves every test of a run.
    q.bindValue(0, testID);
    if (!q.exec()) {
        if (error) *error = sqlErrorText(q.lastError());
        return -1;
    }
    // Values stored as integers convert directly; any other value goes through storedNumber, and
    // an empty optional means it is not a number.
    auto number = [](const QVariant& v) -> std::optional<double> {
        if (v.typeId() == QMetaType::LongLong) return double(v.toLongLong());
        return storedNumber(v);
    };
    // Index 0 is a placeholder, so the points are numbered from 1: three rows give a size of 4 and
    // n = 3.
    PointArray pts(1);
    pts.reserve(4096);
    while (q.next()) {
        const auto d = number(q.value(0));
        const auto f = number(q.value(1));
        if (!d || !f) {
            if (error)
                *error = QStringLiteral("A data point (SortKey %1) holds \"%2\" / \"%3\", which is not a number.")
                             .arg(q.value(2).toString(), q.value(0).toString(), q.value(1).toString());
            // The result set is released before returning, so no read stays open on the
            // connection.
            q.finish();
            return -1;
        }
        DataPoint p;
        p.distance = toSingle(*d);
        p.force = toSingle(*f);
        pts.push_back(p);
    }
    q.finish();
    const int n = int(pts.size()) - 1;
    // With n = 0, rawPoints still holds the previous test's points, so callers must not analyse
    // after a 0.
    if (n > 0) state.rawPoints = std::move(pts);  // a test without points leaves rawPoints alone
    return n;
}

struct TestRow {
    qint64 id = 0;
    QString testRef, ignorePeak, model, scoreType;
};

bool readTestRows(const SqlConnection& c, QList<TestRow>* rows, QString* error)
{
    // Every row is copied into the list before any row is written, so the walk does not depend on
    // the select while it updates.
    QSqlQuery q = c.selectBound(
        QStringLiteral("SELECT TestID, TestRef, IgnorePeak, DeviceModelUsed, ScoreType FROM t_KnifeTests "
                       "ORDER BY TestID ASC"),
        {}, error);
    if (!q.isActive()) return false;
    while (q.next())
        rows->append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                      q.value(4).toString()});
    return true;
}

QString updateFailure(qint64 id, const QString& error)
{
    return QStringLiteral("Error when updating Sharpness scores in the database. Test ID %1\n%2").arg(id).arg(error);
}

// The peak statistics of the test just analysed, as the row keeps them (kg).
struct PeakForces {
    float maxForce = 0, avgForce = 0;
};

PeakForces peakForces(const AnalysisState& st)
{
    double largest = 0.0, sum = 0.0;
    qint64 count = 0;
    // peakPoints is numbered from 1; largest starts at 0, so a force of 0 or less never becomes
    // the maximum.
    for (std::int32_t i = 1; i <= upperBound(st.peakPoints); ++i) {
        const double f = st.peakPoints[size_t(i)].force;
        if (f > largest) largest = f;
        sum += f;
        ++count;
    }
    // Forces become kg by dividing by 1000 and subtracting 1.1: a largest force of 3100 gives 3.1
    // - 1.1 = 2.0.
    return {toSingle(largest / 1000.0 - 1.1), count > 0 ? toSingle(sum / (double(count) * 1000.0) - 1.1) : 0.0f};
}

} // namespace

// One walk over the stored tests: the points query, the write transaction of
// the current batch, what the last test that is not a roughness test left (a
// roughness result does not depend on it), and the counts.
class Rescorer::Run {
public:
    // A testsPerTransaction of 0 or less becomes 1. The first transaction begins here, and the
    // points query is prepared once for the whole run.
    Run(Rescorer& r, const RescoreOptions& options)
        : r_(r), perTransaction_(qMax(1, options.testsPerTransaction)), points_(r.db_.handle()),
          tx_(std::make_unique<DbTransaction>(r.db_))
    {
        points_.setForwardOnly(true);
        points_.prepare(kPointsSql);
    }

    // Handles one test; false when the run stops (failure set).
    bool rescore(const TestRow& row)
    {
        // Nothing is written outside a transaction (one that could not begin
        // because another program kept the file busy).
        if (!tx_->active())
            return stop(row.id, updateFailure(row.id, tx_->beginError()));
        QString error;
        // The points go into the Rescorer's shared state, replacing the previous test's points
        // unless this test has none.
        const int n = readPoints(points_, r_.state_, row.id, &error);
        if (n < 0)
            return stop(row.id, QStringLiteral("Error reading the data points of Test ID %1\n%2").arg(row.id).arg(error));
        if (n == 0) {
            // Nothing to analyse: the test keeps its stored values.
            ++result.skippedWithoutPoints;
            return true;
        }
        float score = 0.0f;
        if (!analyse(row, &score, &error)) {
            QString text = QStringLiteral("Error analysing Test ID %1").arg(row.id);
            if (!error.isEmpty()) text += QStringLiteral("\n") + error;
            return stop(row.id, text);
        }
        // saveRescoredValues fails unless exactly one row changed.
        if (!r_.saveRescoredValues(row.id, row.testRef, score, &error))
            return stop(row.id, updateFailure(row.id, error));
        ++result.rescored;
        // Once inBatch_ reaches perTransaction_, the batch commits and a new transaction begins:
        // with 200 per transaction, the 200th test commits and kept_ becomes 200.
        return ++inBatch_ < perTransaction_ || commitBatch(row.id);
    }

    // Whatever was re-scored before a failure is kept.
    void finish()
    {
        // The open batch is committed even after a stop, so tests written before the failing one
        // are kept. kept_ holds the count last committed, and result.rescored falls back to it
        // when this commit fails. An earlier failure message is never overwritten.
        QString error;
        if (tx_->active()) {
            if (tx_->commit(&error)) kept_ = result.rescored;
            else if (failure.isEmpty()) failure = QStringLiteral("Error when saving the updated scores\n") + error;
        }
        // The transaction and the points query are released here, before rescoreAllTests closes
        // the connection.
        tx_.reset();
        points_ = QSqlQuery();
        result.rescored = kept_;
    }

    RescoreResult result;
    QString failure;

private:
    bool analyse(const TestRow& row, float* score, QString* error)
    {
        bool analysed = true;
        try {
            // A roughness test takes ignorePeak_, model_ and scoreType_ as the last test that is
            // not a roughness test left them (false and empty before any such test).
            if (isRoughness(row.testRef)) {
                *score = r_.rescoreRoughnessTest(row.id, ignorePeak_, model_, kindText(TestKind::Roughness),
                                                 scoreType_, &analysed);
            } else {
                // The comparison is exact: only "Yes" turns ignore-peak on.
                ignorePeak_ = row.ignorePeak == u"Yes";
                model_ = row.model;
                // An empty TestRef is analysed as a sharpness test, and an empty ScoreType is
                // taken as "Average".
                const QString testType = row.testRef.isEmpty() ? kindText(TestKind::Sharpness) : row.testRef;
                scoreType_ = row.scoreType.isEmpty() ? QStringLiteral("Average") : row.scoreType;
                *score = r_.rescoreSharpnessTest(row.id, ignorePeak_, model_, testType, scoreType_, &analysed);
            }
        } catch (const std::exception& e) {
            // An exception thrown by the analysis stops the run like a failed analysis, with the
            // exception's text as the error.
            analysed = false;
            *error = QString::fromUtf8(e.what());
        }
        return analysed;
    }

    bool commitBatch(qint64 id)
    {
        QString error;
        // On a failed commit the count falls back to the tests committed in earlier batches.
        if (!tx_->commit(&error)) {
            result.rescored = kept_;
            return stop(id, updateFailure(id, error));
        }
        kept_ = result.rescored;
        inBatch_ = 0;
        // When this transaction cannot begin, the next call to rescore stops the run with
        // beginError.
        tx_ = std::make_unique<DbTransaction>(r_.db_);
        return true;
    }

    bool stop(qint64 id, const QString& text)
    {
        failure = text;
        result.failedTestID = id;
        return false;
    }

    Rescorer& r_;
    const int perTransaction_;
    QSqlQuery points_;
    std::unique_ptr<DbTransaction> tx_;
    // kept_ is the number of rescored tests already committed; inBatch_ counts the tests written
    // in the open transaction.
    int kept_ = 0, inBatch_ = 0;
    bool ignorePeak_ = false;
    QString model_, scoreType_;
};

Rescorer::Rescorer(Database& db, const Services& services, AnalysisState& state, AnalysisContext& context,
                   AnalysisNotifier& notifier)
    : db_(db), services_(services), state_(state), context_(context), notifier_(notifier)
{
}

// Uses its own query, for loading one test outside a run; the result is as readPoints gives it.
int Rescorer::loadTestPoints(qint64 testID, QString* error)
{
    QSqlQuery q(db_.handle());
    q.setForwardOnly(true);
    if (!q.prepare(kPointsSql)) {
        if (error) *error = sqlErrorText(q.lastError());
        return -1;
    }
    return readPoints(q, state_, testID, error);
}

float Rescorer::rescoreSharpnessTest(qint64 testID, bool ignorePeak, const QString& model, const QString& testType,
                                     const QString& scoreType, bool* ok)
{
    // Resetting the arrays to their placeholder element clears what the previous test left.
    redim(state_.peakPoints, 1);
    redim(state_.scorePoints, 1);
    // A score type other than "Average" computes no tip scores: the test gets
    // 0, not the values of the test scored before it.
    state_.lastTipScore = 0.0f;
    state_.lastNonTipScore = 0.0f;
    CurveAnalysis a(state_, context_, notifier_);
    const std::string m = model.toStdString();
    const TestKind kind = testKindFromText(testType.toStdString());
    // The peaks are analysed over every loaded point, 1 to upperBound(rawPoints).
    const bool analysed = a.analyseTestPeaks(1, 1, upperBound(state_.rawPoints), ignorePeak, m, kind);
    if (ok) *ok = analysed;
    if (!analysed) return 0.0f;
    a.generateScores(kind);
    // calculateKnifeScore takes the flag by pointer, so any change stays in this local copy.
    bool ip = ignorePeak;
    return a.calculateKnifeScore(&ip, scoreType.toStdString(), QString::number(testID).toStdString(), m);
}

// The test ID and score type are not used; only peakPoints is reset before the analysis.
float Rescorer::rescoreRoughnessTest(qint64, bool ignorePeak, const QString& model, const QString& testType,
                                     const QString&, bool* ok)
{
    redim(state_.peakPoints, 1);
    CurveAnalysis a(state_, context_, notifier_);
    const TestKind kind = testKindFromText(testType.toStdString());
    const bool analysed =
        a.analyseTestPeaks(1, 1, upperBound(state_.rawPoints), ignorePeak, model.toStdString(), kind);
    if (ok) *ok = analysed;
    if (!analysed) return 0.0f;
    a.generateScores(kind);
    return toSingle(a.averageScore());
}

bool Rescorer::saveRescoredValues(qint64 testID, const QString& testRef, float score, QString* error)
{
    int changed = 0;
    // A roughness test gets its mean score as it is (not rounded); nothing else changes.
    const bool ok = isRoughness(testRef)
                        ? db_.execBound(QStringLiteral("UPDATE t_KnifeTests SET Score = ? WHERE TestID = ?"),
                                        {double(score), testID}, error, &changed)
                        : saveAnalysedValues(testID, score, error, &changed);
    // Zero changed rows (the test is gone) or more than one both count as failure.
    if (ok && changed != 1) {
        if (error) *error = QStringLiteral("The test's row was not found.");
        return false;
    }
    return ok;
}

// The score, tip and non-tip scores, peak forces and the preload just after the
// start flat (kept as it was when no start flat is found), as "0.00" values.
bool Rescorer::saveAnalysedValues(qint64 testID, float score, QString* error, int* changed)
{
    // The peak forces must be read from the peakPoints this test's analysis left, before anything
    // else changes the state.
    const PeakForces forces = peakForces(state_);
    std::optional<float> preload;
    {
        CurveAnalysis a(state_, context_, notifier_);
        const float sf =
            a.findStartFlatEnd(1, upperBound(state_.rawPoints), std::string(), std::nullopt, TestKind::Other);
        const auto start = clng32(sf);
        // The preload is taken only when the start-flat end converts to an index within
        // 0..upperBound(rawPoints); otherwise PreLoadForce is left out of the UPDATE and keeps its
        // stored value.
        if (start && *start >= 0 && *start <= upperBound(state_.rawPoints))
            preload = toSingle(a.calculatePreload(*start) / 1000.0);
    }
    // Each value is rounded as its "0.00" text would be, e.g. 3.14159 is stored as 3.14.
    QVariantList values = {twoDecimals(score), twoDecimals(state_.lastTipScore), twoDecimals(state_.lastNonTipScore),
                           twoDecimals(forces.maxForce), twoDecimals(forces.avgForce)};
    QString sql =
        QStringLiteral("UPDATE t_KnifeTests SET Score = ?, TipScore = ?, NonTipScore = ?, MaxForce = ?, AvgForce = ?");
    // Bound values follow the placeholders in order, so PreLoadForce comes before the TestID that
    // is bound last.
    if (preload) {
        sql += QStringLiteral(", PreLoadForce = ?");
        values << twoDecimals(*preload);
    }
    sql += QStringLiteral(" WHERE TestID = ?");
    values << testID;
    return db_.execBound(sql, values, error, changed);
}

RescoreResult Rescorer::rescoreAllTests(const RescoreOptions& options)
{
    Feedback& fb = services_.feedback;
    fb.resetProgressBar();
    // When the connection cannot open, the default result (ran false) is returned without a box.
    if (!db_.openDBaseConnection()) return {};

    QList<TestRow> rows;
    QString error;
    if (!readTestRows(db_, &rows, &error)) {
        services_.prompter.msgBox(QStringLiteral("Error when reading the stored tests:\n") + error, PromptButtons::Ok,
                                  PromptIcon::Critical, kFailTitle);
        // In field order: ran, not completed, nothing rescored or skipped, no failed test, and the
        // read error.
        return {true, false, 0, 0, 0, error};
    }

    Run run(*this, options);
    run.result.ran = true;
    int done = 0;
    for (const TestRow& row : rows) {
        ++done;
        // The walk stops at the first failure; progress is the share of rows handled so far.
        if (!run.rescore(row)) break;
        fb.setProgressBar(double(done) / double(rows.size()));
    }
    // finish must run while the connection is still open, so its commit and the release of the
    // query reach the database.
    run.finish();
    db_.closeDBaseConnection();
    fb.resetProgressBar();
    return report(run);
}

// The box at the end of a run: what stopped it, or that every score was updated.
RescoreResult Rescorer::report(const Run& run)
{
    RescoreResult result = run.result;
    // A failure box shows how many tests were rescored and kept.
    if (!run.failure.isEmpty()) {
        services_.feedback.showDefaultPointer();
        result.error = run.failure;
        const QString kept =
            QStringLiteral("\n\nRe-scoring stopped. The scores of %1 tests were updated and kept.").arg(result.rescored);
        services_.prompter.msgBox(run.failure + kept, PromptButtons::Ok, PromptIcon::Critical, kFailTitle);
        return result;
    }
    result.completed = true;
    QString text = QStringLiteral("All test scores have been updated");
    // Tests without points are named only when there were some.
    if (result.skippedWithoutPoints > 0)
        text += QStringLiteral("\n\n%1 tests have no data points and were left as they were.")
                    .arg(result.skippedWithoutPoints);
    services_.prompter.msgBox(text, PromptButtons::Ok, PromptIcon::Information, QStringLiteral("Test Data Saved"));
    return result;
}

bool Rescorer::confirmWithUnsavedTest()
{
    return services_.prompter.msgBox(
               QStringLiteral("The test on screen has not been saved. It will be kept as it is while all stored tests "
                              "are scored again.\n\nUpdate the scores of all stored tests now?"),
               PromptButtons::YesNo, PromptIcon::Question, QStringLiteral("Update Scores"))
           == PromptAnswer::Yes;
}

RescoreResult Rescorer::updateAllScores(const RescoreOptions& options)
{
    // Nothing is analysed for scores that cannot be written.
    if (db_.refuseChangeWhenReadOnly()) return {};
    if (options.unsavedTestOnScreen && !confirmWithUnsavedTest()) return {};

    // A just-captured test stays as it is: its arrays and values come back
    // afterwards. Stored tests are scored by their own kind, not by the rules of
    // a new test.
    std::optional<AnalysisState> kept;
    // The state is copied only when it holds a new or unsaved test that must come back after the
    // run.
    if (context_.newTestData || options.unsavedTestOnScreen) kept = state_;
    const bool newTestData = context_.newTestData;

    // The destructor runs on every return from this method: it always clears updatingScores and
    // the ticked set, and puts back the state and newTestData only when a copy was taken.
    struct Restore {
        Rescorer& r;
        std::optional<AnalysisState>& kept;
        bool newTestData;
        ~Restore()
        {
            r.context_.updatingScores = false;
            if (kept) {
                r.state_ = std::move(*kept);
                r.context_.newTestData = newTestData;
            }
            redim(r.state_.tickedTests, 1);
            r.state_.tickedCount = 0;
        }
    } restore{*this, kept, newTestData};

    context_.updatingScores = true;
    // With newTestData off, stored tests are analysed by their own kind rather than by the rules
    // of a new test.
    context_.newTestData = false;
    redim(state_.tickedTests, 1);
    state_.tickedCount = 0;
    return rescoreAllTests(options);
}

} // namespace talvo
