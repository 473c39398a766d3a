/*
 * Builds the t_KnifeTests row of a just-run test. storedTestRef picks the kind text, and
 * peakForcesOf reduces the analysis peak list to a largest and a mean force. storedTwoDecimals and
 * singleAsStored turn numbers into the values their text forms keep. newTestRow uses these and
 * copies the entered fields, putting placeholders in place of an empty memo and empty custom
 * fields 5 and 6.
 */
#include "new_test_record.h"

#include "common/numeric.h"

#include <cmath>

namespace talvo {

namespace {
const QString kNotGiven = QStringLiteral("not given");

// A Single written as text and read back: the value the text form keeps.
double singleAsStored(float v) { return std::isfinite(v) ? QString::number(double(v), 'g', 7).toDouble() : 0.0; }

// Kinds outside these four get a stored score of 0 in newTestRow.
bool scored(TestKind kind)
{
    return kind == TestKind::Sharpness || kind == TestKind::Wear || kind == TestKind::Roughness
           || kind == TestKind::Grip;
}
} // namespace

QString storedTestRef(const NewTestContext& c)
{
    QString ref;
    if (c.runKind == TestKind::Sharpness || c.runKind == TestKind::Roughness || c.runKind == TestKind::Cadence)
        ref = QString::fromUtf8(testKindText(c.runKind));
    // Later assignments win: a ticked Wear box beats Grip, which beats Roughness, which beats the
    // run kind. For example, roughnessTester and wearMode both set give the Wear text. With no box
    // ticked and a run kind outside the three, the reference stays empty.
    if (c.roughnessTester) ref = QString::fromUtf8(testKindText(TestKind::Roughness));
    if (c.gripTester) ref = QString::fromUtf8(testKindText(TestKind::Grip));
    if (c.wearMode) ref = QString::fromUtf8(testKindText(TestKind::Wear));
    return ref;
}

PeakForces peakForcesOf(const PointArray& peaks)
{
    double largest = 0.0, sum = 0.0;
    std::int64_t count = 0;
    // Index 0 is skipped; the peaks are read from 1 to upperBound.
    for (std::int32_t i = 1; i <= upperBound(peaks); ++i) {
        const double f = peaks[std::size_t(i)].force;
        if (f > largest) largest = f;
        sum += f;
        ++count;
    }
    if (count == 0)
        return {};
    // Raw forces are divided by 1000 to give kg, lowered by 1.1 and passed through toSingle. For
    // example, peaks of 3000 and 5000 give a max of 5 − 1.1 = 3.9 and a mean of 4 − 1.1 = 2.9.
    return {double(toSingle(largest / 1000.0 - 1.1)), double(toSingle(sum / (double(count) * 1000.0) - 1.1))};
}

double storedTwoDecimals(double value)
{
    if (!std::isfinite(value))
        return 0.0;
    return QString::fromStdString(formatFixed(value, 2)).toDouble();
}

NewTestRow newTestRow(const NewTestInfo& info, const NewTestContext& c, const AnalysisState& st,
                      const NewTestScores& scores)
{
    NewTestRow r;
    r.TestDate = info.date;
    r.TestRef = storedTestRef(c);
    r.TestTime = info.time;
    r.DepartID = info.custom[2];
    r.KnifeID = info.blade;
    r.KnifeCond = info.bladeCondition;
    r.PersonID = info.person;
    r.PlantID = info.custom[3];
    r.SpeciesID = info.custom[1];
    r.TaskID = info.custom[0];
    r.Score = scored(c.runKind) ? storedTwoDecimals(scores.score) : 0.0;
    r.TestMemo = info.memo.isEmpty() ? QStringLiteral(" ") : info.memo;
    r.Referredby = info.custom[4].isEmpty() ? kNotGiven : info.custom[4];
    r.TroubleTask = info.custom[5].isEmpty() ? kNotGiven : info.custom[5];
    r.GrindMethod = info.custom[6];
    r.StoneMethod = info.custom[7];
    r.SteelMethod = info.custom[8];
    r.IgnorePeak = info.ignoreTip ? QStringLiteral("Yes") : QStringLiteral("No");
    r.DeviceModelUsed = c.deviceModel;
    r.TestType = c.acceptanceMode ? QStringLiteral("Acceptance Mode") : QStringLiteral("Standard Mode");
    r.AcceptDecision = c.acceptanceMode && !c.acceptDecision.isEmpty() ? c.acceptDecision : kNoDecision;
    // The float is printed with seven significant digits and parsed back, so the double holds what
    // that text keeps; a non-finite limit stores 0.
    r.AcceptLimitHigh = singleAsStored(c.acceptLimit);
    r.ScoreType = c.scoreType;
    r.PreLoadForce = storedTwoDecimals(double(toSingle(double(scores.preload) / 1000.0)));
    if (c.runKind == TestKind::Sharpness) {
        const PeakForces f = peakForcesOf(st.peakPoints);
        r.MaxForce = storedTwoDecimals(f.maxForce);
        r.AvgForce = storedTwoDecimals(f.avgForce);
        r.TipScore = storedTwoDecimals(st.lastTipScore);
        r.NonTipScore = storedTwoDecimals(st.lastNonTipScore);
    }
    r.Exported = false;
    return r;
}

} // namespace talvo
