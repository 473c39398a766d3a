#include "rescore.h"

#include "database.h"
#include "analysis/analysis.h"
#include "common/numeric.h"
#include "common/feedback.h"
#include "common/prompts.h"

#include <QSqlQuery>

#include <exception>
#include <memory>
#include <optional>

namespace talvo {

namespace {

const QString kFailTitle = QStringLiteral("Update Test List Error");

// A value as the "0.00" text the column takes it from: two decimals.
double twoDecimals(double v)
{
    return QString::fromStdString(formatFixed(v, 2)).toDouble();
}

// Reads one test's points with a prepared query into RawPoints(1..n).
int readPoints(QSqlQuery& q, AnalysisState& state, qint64 testID, QString* error)
{
    q.bindValue(0, testID);
    if (!q.exec()) {
        if (error) *error = sqlErrorText(q.lastError());
        return -1;
    }
    auto number = [](const QVariant& v) -> std::optional<double> {
        if (v.typeId() == QMetaType::LongLong) return double(v.toLongLong());
        return storedNumber(v);
    };
    PointArray pts(1);
    pts.reserve(4096);
    while (q.next()) {
        const auto d = number(q.value(0));
        const auto f = number(q.value(1));
        if (!d || !f) {
            if (error)
                *error = QStringLiteral("A data point (SortKey %1) holds \"%2\" / \"%3\", which is not a number.")
                             .arg(q.value(2).toString(), q.value(0).toString(), q.value(1).toString());
            q.finish();
            return -1;
        }
        DataPoint p;
        p.Distance = float(*d);
        p.Force = float(*f);
        pts.push_back(p);
    }
    q.finish();
    const int n = int(pts.size()) - 1;
    if (n > 0) state.RawPoints = std::move(pts);  // a test without points leaves RawPoints alone
    return n;
}

const QString kPointsSql =
    QStringLiteral("SELECT Distance, Force, SortKey FROM t_KnifeTestData WHERE TestID = ? ORDER BY SortKey");

struct TestRow {
    qint64 id = 0;
    QString testRef, ignorePeak, model, scoreType;
};

} // namespace

int loadTestPoints(AnalysisState& state, qint64 testID, QString* error)
{
    QSqlQuery q(dbase());
    q.setForwardOnly(true);
    if (!q.prepare(kPointsSql)) {
        if (error) *error = sqlErrorText(q.lastError());
        return -1;
    }
    return readPoints(q, state, testID, error);
}

float RescoreSharpnessTest(RescoreContext& ctx, qint64 testID, bool ignorePeak, const QString& model,
                           const QString& testType, const QString& scoreType, bool* ok)
{
    AnalysisState& st = ctx.state;
    redim(st.PeakPoints, 1);
    redim(st.ScorePoints, 1);
    // A score type other than "Average" computes no tip scores: the test gets
    // 0, not the values of the test scored before it.
    st.LastTipScore = 0.0f;
    st.LastNonTipScore = 0.0f;
    CurveAnalysis a(st, ctx.context, ctx.notifier);
    const std::string m = model.toStdString();
    const std::string kind = testType.toStdString();
    const bool analysed = a.AnalyseTestPeaks(1, 1, upperBound(st.RawPoints), ignorePeak, m, kind);
    if (ok) *ok = analysed;
    if (!analysed) return 0.0f;
    a.GenerateScores(kind);
    bool ip = ignorePeak;
    return a.CalculateKnifeScore(&ip, scoreType.toStdString(), QString::number(testID).toStdString(), m);
}

float RescoreRoughnessTest(RescoreContext& ctx, qint64, bool ignorePeak, const QString& model,
                           const QString& testType, const QString&, bool* ok)
{
    AnalysisState& st = ctx.state;
    redim(st.PeakPoints, 1);
    CurveAnalysis a(st, ctx.context, ctx.notifier);
    const std::string kind = testType.toStdString();
    const bool analysed = a.AnalyseTestPeaks(1, 1, upperBound(st.RawPoints), ignorePeak, model.toStdString(), kind);
    if (ok) *ok = analysed;
    if (!analysed) return 0.0f;
    a.GenerateScores(kind);
    return static_cast<float>(a.AverageScore());
}

bool SaveRescoredValues(RescoreContext& ctx, qint64 testID, const QString& testRef, float score, QString* error)
{
    int changed = 0;
    bool ok;
    if (testRef == u"Roughness") {
        // The mean score as it is (not rounded); nothing else changes.
        ok = execBound(QStringLiteral("UPDATE t_KnifeTests SET Score = ? WHERE TestID = ?"), {double(score), testID},
                       error, &changed);
    } else {
        AnalysisState& st = ctx.state;
        double largest = 0.0, sum = 0.0;
        qint64 count = 0;
        for (std::int32_t i = 1; i <= upperBound(st.PeakPoints); ++i) {
            const double f = st.PeakPoints[size_t(i)].Force;
            if (f > largest) largest = f;
            sum += f;
            ++count;
        }
        const float maxForce = float(largest / 1000.0 - 1.1);
        const float avgForce = count > 0 ? float(sum / (double(count) * 1000.0) - 1.1) : 0.0f;

        // The preload just after the start flat; kept as it was when no start
        // flat is found.
        std::optional<float> preload;
        {
            CurveAnalysis a(st, ctx.context, ctx.notifier);
            const float sf = a.FindStartFlatEnd(1, upperBound(st.RawPoints), std::string(), std::nullopt, std::string());
            const auto start = clng32(sf);
            if (start && *start >= 0 && *start <= upperBound(st.RawPoints))
                preload = float(a.CalculatePreload(*start) / 1000.0);
        }
        QVariantList values = {twoDecimals(score), twoDecimals(st.LastTipScore), twoDecimals(st.LastNonTipScore),
                               twoDecimals(maxForce), twoDecimals(avgForce)};
        QString sql = QStringLiteral(
            "UPDATE t_KnifeTests SET Score = ?, TipScore = ?, NonTipScore = ?, MaxForce = ?, AvgForce = ?");
        if (preload) {
            sql += QStringLiteral(", PreLoadForce = ?");
            values << twoDecimals(*preload);
        }
        sql += QStringLiteral(" WHERE TestID = ?");
        values << testID;
        ok = execBound(sql, values, error, &changed);
    }
    if (ok && changed != 1) {
        ok = false;
        if (error) *error = QStringLiteral("The test's row was not found.");
    }
    return ok;
}

RescoreResult RescoreAllTests(RescoreContext& ctx)
{
    RescoreResult result;
    Feedback& fb = feedback();
    fb.ResetProgressBar();
    if (!OpenDBaseConnection()) return result;
    result.ran = true;

    QList<TestRow> rows;
    {
        QString error;
        QSqlQuery q = selectBound(QStringLiteral("SELECT TestID, TestRef, IgnorePeak, DeviceModelUsed, ScoreType "
                                                 "FROM t_KnifeTests ORDER BY TestID ASC"),
                                  {}, &error);
        if (!q.isActive()) {
            msgBox(QStringLiteral("Error when reading the stored tests:\n") + error, PromptButtons::Ok,
                   PromptIcon::Critical, kFailTitle);
            result.error = error;
            return result;
        }
        while (q.next())
            rows.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                         q.value(4).toString()});
    }

    QSqlQuery points(dbase());
    points.setForwardOnly(true);
    points.prepare(kPointsSql);

    const int total = int(rows.size());
    int done = 0, kept = 0, inBatch = 0;
    auto tx = std::make_unique<DbTransaction>();
    // What the last test that is not a roughness test left (a roughness result
    // does not depend on them).
    bool ignorePeak = false;
    QString model, scoreType;
    QString failure;

    for (const TestRow& row : rows) {
        ++done;
        const qint64 id = row.id;
        QString error;
        const int n = readPoints(points, ctx.state, id, &error);
        if (n < 0) {
            failure = QStringLiteral("Error reading the data points of Test ID %1\n%2").arg(id).arg(error);
            result.failedTestID = id;
            break;
        }
        if (n == 0) {
            // Nothing to analyse: the test keeps its stored values.
            ++result.skippedWithoutPoints;
            fb.SetProgressBar(double(done) / total);
            continue;
        }
        float score = 0.0f;
        bool analysed = true;
        try {
            if (row.testRef == u"Roughness") {
                score = RescoreRoughnessTest(ctx, id, ignorePeak, model, QStringLiteral("Roughness"), scoreType, &analysed);
            } else {
                ignorePeak = row.ignorePeak == u"Yes";
                model = row.model;
                const QString testType = row.testRef.isEmpty() ? QStringLiteral("Sharpness") : row.testRef;
                scoreType = row.scoreType.isEmpty() ? QStringLiteral("Average") : row.scoreType;
                score = RescoreSharpnessTest(ctx, id, ignorePeak, model, testType, scoreType, &analysed);
            }
        } catch (const std::exception& e) {
            analysed = false;
            error = QString::fromUtf8(e.what());
        }
        if (!analysed) {
            failure = QStringLiteral("Error analysing Test ID %1").arg(id);
            if (!error.isEmpty()) failure += QStringLiteral("\n") + error;
            result.failedTestID = id;
            break;
        }
        if (!SaveRescoredValues(ctx, id, row.testRef, score, &error)) {
            failure = QStringLiteral("Error when updating Sharpness scores in the database. Test ID %1\n%2").arg(id).arg(error);
            result.failedTestID = id;
            break;
        }
        ++result.rescored;
        if (++inBatch >= qMax(1, ctx.testsPerTransaction)) {
            if (!tx->commit(&error)) {
                failure = QStringLiteral("Error when updating Sharpness scores in the database. Test ID %1\n%2").arg(id).arg(error);
                result.failedTestID = id;
                result.rescored = kept;
                break;
            }
            kept = result.rescored;
            inBatch = 0;
            tx = std::make_unique<DbTransaction>();
        }
        fb.SetProgressBar(double(done) / total);
    }
    // Whatever was re-scored before a failure is kept.
    QString error;
    if (tx->active()) {
        if (tx->commit(&error)) kept = result.rescored;
        else if (failure.isEmpty()) failure = QStringLiteral("Error when saving the updated scores\n") + error;
    }
    tx.reset();
    points = QSqlQuery();
    CloseDBaseConnection();
    fb.ResetProgressBar();
    result.rescored = kept;

    if (!failure.isEmpty()) {
        fb.ShowDefaultPointer();
        result.error = failure;
        msgBox(failure + QStringLiteral("\n\nRe-scoring stopped. The scores of %1 tests were updated and kept.").arg(kept),
               PromptButtons::Ok, PromptIcon::Critical, kFailTitle);
        return result;
    }
    result.completed = true;
    QString text = QStringLiteral("All test scores have been updated");
    if (result.skippedWithoutPoints > 0)
        text += QStringLiteral("\n\n%1 tests have no data points and were left as they were.").arg(result.skippedWithoutPoints);
    msgBox(text, PromptButtons::Ok, PromptIcon::Information, QStringLiteral("Test Data Saved"));
    return result;
}

RescoreResult UpdateAllScores(RescoreContext& ctx)
{
    if (ctx.unsavedTestOnScreen
        && msgBox(QStringLiteral("The test on screen has not been saved. It will be kept as it is while all stored tests "
                                 "are scored again.\n\nUpdate the scores of all stored tests now?"),
                  PromptButtons::YesNo, PromptIcon::Question, QStringLiteral("Update Scores"))
               != PromptAnswer::Yes)
        return {};

    // A just-captured test stays as it is: its arrays and values come back
    // afterwards. Stored tests are scored by their own kind, not by the rules of
    // a new test.
    const bool heldNewTest = ctx.context.NewTestData || ctx.unsavedTestOnScreen;
    std::optional<AnalysisState> kept;
    if (heldNewTest) kept = ctx.state;
    const bool newTestData = ctx.context.NewTestData;

    struct Restore {
        RescoreContext& c;
        std::optional<AnalysisState>& kept;
        bool newTestData;
        ~Restore()
        {
            c.context.UpdatingScores = false;
            if (kept) {
                c.state = std::move(*kept);
                c.context.NewTestData = newTestData;
            }
            redim(c.state.TickedTests, 1);
            c.state.TickedCount = 0;
        }
    } restore{ctx, kept, newTestData};

    ctx.context.UpdatingScores = true;
    ctx.context.NewTestData = false;
    redim(ctx.state.TickedTests, 1);
    ctx.state.TickedCount = 0;
    return RescoreAllTests(ctx);
}

} // namespace talvo
