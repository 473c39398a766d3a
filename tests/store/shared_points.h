#pragma once
// The tests the shared-database test's children save (and its seed), as a
// function of the run and the test's number alone: the parent can tell each
// one and check it is stored whole, once.

#include "analysis/points.h"
#include "sample_curves.h"
#include "store/knife_test_writer.h"

#include <QString>

#include <vector>

namespace talvo {

// Between 120 and 219 points, varying from test to test.
inline int sharedTestPointCount(int run, int n) { return 120 + int((run * 37u + n * 11u) % 100u); }

inline QString sharedTestKnife(int run, int n) { return QStringLiteral("shared-%1-%2").arg(run).arg(n); }

// A sharpness stroke (so that re-scoring finds its peaks); index 0 holds no sample.
inline std::vector<DataPoint> sharedTestPoints(int run, int n)
{
    std::vector<DataPoint> pts(1);
    const std::vector<DataPoint> curve = makeSharpnessCurve(sharedTestPointCount(run, n), std::uint32_t(run * 1000 + n + 1));
    pts.insert(pts.end(), curve.begin(), curve.end());
    return pts;
}

// A stored sharpness test of the given knife.
inline NewTestRow sharedTestRow(const QString& knife)
{
    NewTestRow r;
    r.TestRef = QStringLiteral("Sharpness");
    r.TestDate = QDate(2026, 3, 2);
    r.TestTime = QTime(10, 0, 0);
    r.KnifeID = knife;
    r.PersonID = QStringLiteral("shared");
    r.IgnorePeak = QStringLiteral("No");
    r.TestType = QStringLiteral("Standard Mode");
    r.ScoreType = QStringLiteral("Average");
    r.Score = 8.25;
    return r;
}

inline NewTestRow sharedTestRow(int run, int n) { return sharedTestRow(sharedTestKnife(run, n)); }

} // namespace talvo
