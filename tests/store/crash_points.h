#pragma once
// The tests the crash test's child saves, as a function of the run and the
// test's number alone, so that the parent can tell a whole test from a part.

#include "analysis/points.h"
#include "store/knife_test_writer.h"

#include <QString>

#include <vector>

namespace talvo {

// Between 200 and 3199 points, varying from test to test.
inline int crashTestPointCount(int run, int n) { return 200 + int((run * 7919u + n * 104729u) % 3000u); }

inline QString crashTestKnife(int run, int n) { return QStringLiteral("crash-%1-%2").arg(run).arg(n); }

// Index 0 holds no sample; whole numbers, so they are stored exactly.
inline std::vector<DataPoint> crashTestPoints(int run, int n)
{
    std::vector<DataPoint> pts(size_t(crashTestPointCount(run, n)) + 1);
    for (size_t i = 1; i < pts.size(); ++i) {
        pts[i].distance = float(i * 10);
        pts[i].force = float((run * 31u + n * 17u + i * 13u) % 20000u);
    }
    return pts;
}

inline NewTestRow crashTestRow(int run, int n)
{
    NewTestRow r;
    r.TestRef = QStringLiteral("Sharpness");
    r.KnifeID = crashTestKnife(run, n);
    r.PersonID = QStringLiteral("child");
    r.TestMemo = QString::number(crashTestPointCount(run, n));
    r.Score = 8.25;
    return r;
}

} // namespace talvo
