#pragma once
// The t_KnifeTests row of a test that has just been run: built from the test
// information the operator entered, what the run and the settings say about
// the test, and what the curve analysis left behind. Stored with its points by
// insertTestWithPoints (knife_test_writer.h) in one transaction.

#include "analysis/points.h"
#include "analysis/knife_test_kind.h"
#include "store/knife_test_writer.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <array>

namespace talvo {

// The information fields of the new test, as entered.
struct NewTestInfo {
    QDate date;
    QTime time;
    QString person, blade, bladeCondition;
    std::array<QString, 9> custom;   // custom fields 1..9
    bool ignoreTip = false;
    QString memo;
};

// What the run and the settings say about the test.
struct NewTestContext {
    TestKind runKind = TestKind::Sharpness;   // the kind the run control ran
    bool roughnessTester = false;             // chk_roughnesstester
    bool gripTester = false;                  // chk_griptester
    bool wearMode = false;                    // chk_weartest_mode
    QString deviceModel;                      // Cbx_defaultdevice
    bool acceptanceMode = false;              // acceptance mode on
    float acceptLimit = 0.0f;                 // upper acceptability limit, kg
    QString acceptDecision;                   // the accept/reject decision made on the result
    QString scoreType = QStringLiteral("Average");
};

// What the analysis gave for the test.
struct NewTestScores {
    float score = 0.0f;     // knife score of the test ("Average"); the mean score of a roughness test
    float preload = 0.0f;   // calculatePreload(1), raw force units
};

// The decision stored out of acceptance mode, or when none was made.
inline const QString kNoDecision = QStringLiteral("N-A");

// The stored kind: the run's kind (only Sharpness, Roughness and Cadence are
// kept), then "Roughness", "Grip", "Wear" for each ticked box in that order.
QString storedTestRef(const NewTestContext& context);

// Largest and mean peak force in kg on the scale the row keeps (less 1.1 kg);
// both 0 for an empty peak list.
struct PeakForces {
    double maxForce = 0.0;
    double avgForce = 0.0;
};
PeakForces peakForcesOf(const PointArray& peakPoints);

// A number as the row keeps a "0.00" value: rounded to two decimals, halves
// away from zero; 0 for a value that is not a number.
double storedTwoDecimals(double value);

// The whole row. Peak forces, tip and non-tip scores only for a sharpness run;
// a kind that is not scored (cadence) stores the score 0; a score that is not
// a number stores 0.
NewTestRow newTestRow(const NewTestInfo& info, const NewTestContext& context, const AnalysisState& analysed,
                      const NewTestScores& scores);

} // namespace talvo
