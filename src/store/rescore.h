#pragma once
// Re-scoring every stored test: each test's points are read back, analysed
// again and the new score (and for tests that are not roughness tests the tip,
// non-tip, preload and force values) written into its row.

#include "analysis/analysis_context.h"
#include "analysis/points.h"
#include "common/services.h"
#include "store/database.h"

#include <QString>

namespace talvo {

struct RescoreOptions {
    // A just-captured test that has not been saved is on screen: the run asks
    // first and puts that test back afterwards.
    bool unsavedTestOnScreen = false;
    // Tests per write transaction.
    int testsPerTransaction = 200;
};

// What one run did (for callers and tests).
struct RescoreResult {
    bool ran = false;              // false: declined, or the database could not be opened
    bool completed = false;        // every test was handled
    int rescored = 0;              // tests whose row was written
    int skippedWithoutPoints = 0;  // tests without data points (left as they were)
    qint64 failedTestID = 0;       // the test at which a failed run stopped
    QString error;
};

class Rescorer {
public:
    // state: the analysis state the stored tests are loaded into, one at a
    // time (the program gives it one of its own, never the run's); context:
    // updatingScores is set while the run lasts; notifier: the analysis' own boxes.
    Rescorer(Database& db, const Services& services, AnalysisState& state, AnalysisContext& context,
             AnalysisNotifier& notifier);

    // The menu command: updatingScores on, the ticked set emptied, every test
    // re-scored, updatingScores off (also when the run fails part-way). On a
    // file open for reading only it says so and does nothing.
    RescoreResult updateAllScores(const RescoreOptions& options = {});
    // Walks the tests in TestID order and reports at the end.
    RescoreResult rescoreAllTests(const RescoreOptions& options = {});

    // Loads the points of one test into rawPoints (1..n). Returns the number of
    // points, 0 when the test has none, -1 on failure (error set).
    int loadTestPoints(qint64 testID, QString* error = nullptr);
    // Re-analyses the test whose points are in rawPoints; returns its knife
    // score. ok (when given) is false when the peak analysis failed.
    float rescoreSharpnessTest(qint64 testID, bool ignorePeak, const QString& model, const QString& testType,
                               const QString& scoreType, bool* ok = nullptr);
    // Re-analyses the roughness test whose points are in rawPoints; returns its mean score.
    float rescoreRoughnessTest(qint64 testID, bool ignorePeak, const QString& model, const QString& testType,
                               const QString& scoreType, bool* ok = nullptr);
    // Writes the results of the test just analysed into its row. False (error
    // set) when the row was not written.
    bool saveRescoredValues(qint64 testID, const QString& testRef, float score, QString* error = nullptr);

private:
    class Run;
    bool saveAnalysedValues(qint64 testID, float score, QString* error, int* changed);
    RescoreResult report(const Run& run);
    bool confirmWithUnsavedTest();

    Database& db_;
    Services services_;
    AnalysisState& state_;
    AnalysisContext& context_;
    AnalysisNotifier& notifier_;
};

} // namespace talvo
