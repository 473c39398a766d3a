/*
 * Maps each best-curve mode to its message word, its database column and its results-view filter,
 * and appends the highest-scoring stored sharpness test for a chosen value to the analysis state.
 * addBestResultTest asks the ChartStore for the best test and reads its points. It copies them
 * into rawPoints just past the last index any ticked test uses, then pushes a TestRecord covering
 * that range onto tickedTests. bestResultMessage turns the outcome into the operator's text.
 */
#include "best_result.h"

#include "results/chart_store.h"

#include <algorithm>

namespace talvo {

QString bestCurveModeText(BestCurveMode mode)
{
    switch (mode) {
    case BestCurveMode::None: break;
    case BestCurveMode::Person: return QStringLiteral("person");
    case BestCurveMode::Task: return QStringLiteral("task");
    case BestCurveMode::Department: return QStringLiteral("department");
    case BestCurveMode::Plant: return QStringLiteral("plant");
    }
    // None breaks out of the switch to reach this text, and so would a value outside the enum.
    return QStringLiteral("None");
}

QString bestCurveColumn(BestCurveMode mode)
{
    switch (mode) {
    case BestCurveMode::None: break;
    case BestCurveMode::Person: return QStringLiteral("PersonID");
    case BestCurveMode::Task: return QStringLiteral("TaskID");
    case BestCurveMode::Department: return QStringLiteral("DepartID");
    case BestCurveMode::Plant: return QStringLiteral("PlantID");
    }
    return {};
}

std::optional<ListFilter> bestCurveSource(BestCurveMode mode)
{
    switch (mode) {
    case BestCurveMode::None: break;
    case BestCurveMode::Person: return ListFilter::Person;
    case BestCurveMode::Task: return ListFilter::Custom1;
    case BestCurveMode::Department: return ListFilter::Custom3;
    case BestCurveMode::Plant: return ListFilter::Custom4;
    }
    return {};
}

namespace {

// The first free rawPoints index behind the ticked tests' points.
std::int32_t firstFreeIndex(const AnalysisState& st)
{
    // Entries are scanned from index 1, up to the smaller of tickedCount and
    // upperBound(tickedTests). With ticked tests ending at 120 and 300 the result is 301; with
    // none it is 1.
    std::int32_t last = 0;
    const std::int32_t ticked = std::min(st.tickedCount, upperBound(st.tickedTests));
    for (std::int32_t i = 1; i <= ticked; ++i)
        last = std::max(last, st.tickedTests[std::size_t(i)].lastIndex);
    return last + 1;
}

void appendPoints(AnalysisState& st, std::int32_t start, const std::vector<StoredPoint>& points)
{
    const auto n = std::int32_t(points.size());
    // Called with the last index the new points take; for example, start 301 with 50 points gives
    // 350. The floor of 1 keeps the bound positive when there are no points.
    redimPreserve(st.rawPoints, std::max(start - 1 + n, 1));
    for (std::int32_t k = 0; k < n; ++k) {
        DataPoint& p = st.rawPoints[std::size_t(start + k)];
        // Each slot is reset first, so fields other than distance and force carry nothing over
        // from what was there before.
        p = DataPoint{};
        p.distance = points[std::size_t(k)].distance;
        p.force = points[std::size_t(k)].force;
    }
}

} // namespace

BestResultOutcome addBestResultTest(ChartStore& store, AnalysisState& st, BestCurveMode mode, const QString& value,
                                    QString* error)
{
    if (mode == BestCurveMode::None)
        return BestResultOutcome::NotWanted;
    if (value.isEmpty())
        return BestResultOutcome::NoValue;
    QString why;
    const std::optional<BestTestRow> best = store.bestSharpnessTest(mode, value, &why);
    std::vector<StoredPoint> points;
    // Points are read only when a best test was found. A failed read that gives no reason still
    // gets a text, so the check below treats it as a failure.
    if (best && !store.readPoints(best->testID, points, &why))
        why = why.isEmpty() ? QStringLiteral("The points could not be read.") : why;
    // A reason from either lookup wins over NotFound. error is written only here, and only when
    // the caller passed one.
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return BestResultOutcome::ReadFailed;
    }
    if (!best)
        return BestResultOutcome::NotFound;

    const std::int32_t start = firstFreeIndex(st);
    appendPoints(st, start, points);
    TestRecord rec;
    rec.testId = best->testID.toStdString();
    rec.legendLabel = (QStringLiteral("Best result from ") + value).toStdString();
    rec.firstIndex = start;
    // lastIndex is inclusive: 50 points from 301 cover 301..350. With no points, lastIndex is
    // start - 1.
    rec.lastIndex = start - 1 + std::int32_t(points.size());
    rec.score = best->score;
    rec.ignorePeak = best->ignorePeak.toStdString();
    rec.deviceModelUsed = best->deviceModelUsed.toStdString();
    rec.testRef = "Sharpness";
    // With no ticked tests the array is rebuilt with two records, so the comparison test lands at
    // index 1 and slot 0 stays empty. Otherwise one record is appended behind the ticked ones.
    if (st.tickedCount < 1)
        st.tickedTests = RecordArray(2, TestRecord{});
    else
        st.tickedTests.push_back(TestRecord{});
    st.tickedTests.back() = std::move(rec);
    return BestResultOutcome::Added;
}

QString bestResultMessage(BestResultOutcome outcome, BestCurveMode mode, const QString& value)
{
    switch (outcome) {
    case BestResultOutcome::NoValue:
        return QStringLiteral("You have not yet selected a value for the ") + bestCurveModeText(mode)
               + QStringLiteral(".");
    case BestResultOutcome::NotFound:
        return QStringLiteral("There is no stored sharpness test for the ") + bestCurveModeText(mode)
               + QStringLiteral(" ") + value + QStringLiteral(".");
    case BestResultOutcome::ReadFailed:
        return QStringLiteral("The best result for the ") + bestCurveModeText(mode)
               + QStringLiteral(" could not be read from the test database.");
    case BestResultOutcome::NotWanted:
    // These two outcomes show no box, so they fall through to the empty text.
    case BestResultOutcome::Added: break;
    }
    return {};
}

} // namespace talvo
