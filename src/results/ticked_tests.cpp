/*
 * Turns the results list's ticked rows into the 1-based tickedTests record array, checks that all
 * ticked tests share one TestRef, and loads their distance and force points into one flat
 * rawPoints array. tickedRecords must run before tickedTestsSameType and updateTestInfo, because
 * both walk the records from index 1 up to upperBound. updateTestInfo then gives each record the
 * index range its points occupy in rawPoints.
 */
#include "ticked_tests.h"

#include "common/number_text.h"
#include "common/numeric.h"
#include "results/chart_store.h"

#include <cmath>

namespace talvo {

namespace {

// A score cell as a number; text that is not one (or lies beyond a float) reads as 0.
float scoreOf(const QString& text)
{
    const float v = toSingle(cLocaleNumber(text).value_or(0.0));
    return std::isfinite(v) ? v : 0.0f;
}

} // namespace

QString legendLabelFor(const TickedRow& row)
{
    return row.testID + QStringLiteral(" - ") + row.legendValue + QStringLiteral(" - ") + row.testDate;
}

RecordArray tickedRecords(const QList<TickedRow>& rows)
{
    // Index 0 is never filled, and the rows go to 1..n. Three rows give four elements. No rows
    // give two elements, leaving a blank record at 1 so that index 1 always exists.
    RecordArray out(std::size_t(std::max<qsizetype>(rows.size(), 1) + 1));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const TickedRow& row = rows.at(i);
        TestRecord& rec = out[std::size_t(i + 1)];
        rec.testId = row.testID.toStdString();
        rec.legendLabel = legendLabelFor(row).toStdString();
        rec.score = scoreOf(row.score);
        rec.ignorePeak = row.ignorePeak.toStdString();
        rec.deviceModelUsed = row.deviceModel.toStdString();
        rec.testRef = row.testRef.toStdString();
    }
    return out;
}

std::int32_t tickedCountOf(const QList<TickedRow>& rows) { return std::int32_t(rows.size()); }

bool tickedTestsSameType(const RecordArray& ticked)
{
    if (upperBound(ticked) < 1)
        return true;
    // Every record, record 1 included, is compared with record 1's TestRef, and the first mismatch
    // ends the scan.
    const std::string& kind = ticked[1].testRef;
    for (std::int32_t i = 1; i <= upperBound(ticked); ++i)
        if (ticked[std::size_t(i)].testRef != kind)
            return false;
    return true;
}

bool updateTestInfo(ChartStore& store, AnalysisState& st, QString* error)
{
    // rawPoints starts over at two blank points, whatever it held before, and points are written
    // from index 1 on.
    st.rawPoints.assign(2, DataPoint{});
    std::int32_t counter = 0;
    std::vector<StoredPoint> points;
    for (std::int32_t i = 1; i <= upperBound(st.tickedTests); ++i) {
        TestRecord& rec = st.tickedTests[std::size_t(i)];
        // The range is set empty before the read, so a failed read leaves this record with no
        // points. For example, tests of 3 and then 0 points get the ranges 1..3 and 4..3.
        rec.firstIndex = counter + 1;
        rec.lastIndex = counter;
        if (!store.readPoints(QString::fromStdString(rec.testId), points, error))
            return false;
        const auto n = std::int32_t(points.size());
        if (n > 0) {
            redimPreserve(st.rawPoints, std::max(counter + n, 1));
            for (std::int32_t k = 0; k < n; ++k) {
                DataPoint& p = st.rawPoints[std::size_t(counter + 1 + k)];
                p = DataPoint{};
                p.distance = points[std::size_t(k)].distance;
                p.force = points[std::size_t(k)].force;
            }
        }
        counter += n;
        rec.lastIndex = counter;
    }
    return true;
}

} // namespace talvo
