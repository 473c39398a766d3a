#pragma once
// The recorder of a captured test: it scores the test once, sends the score
// out for the score box, decides accept or reject on the score as a number,
// builds the test row from the test information in force and stores it with
// all its points in one transaction. It shows nothing: its result says which
// test was stored with which score, or at which step it stopped.

#include "analysis/analysis_context.h"
#include "store/new_test_record.h"

#include <QObject>
#include <QString>

#include <optional>

namespace talvo {

class AcceptRejectDecision;
class CurveAnalysis;
class Database;
struct AnalysisState;
struct SettingsModel;
class Translator;

// The test information in force when a test is recorded.
struct TestInfoInForce {
    NewTestInfo info;          // the entries of the new-test screen
    bool complete = false;     // every entry a test needs is filled in
    QString shownScore;        // the score shown now (decides for a kind that is not scored)
};

// Where the run asks for the test information in force.
class TestInfoSource {
public:
    virtual ~TestInfoSource() = default;
    // None when there is no information to take yet (the operator has been told).
    virtual std::optional<TestInfoInForce> testInfoInForce() = 0;
};

// Where the recording stopped.
enum class RecordStep {
    None,            // stored
    Evaluating,      // the analysis failed
    IncompleteInfo,  // the test information is incomplete: scored, not stored
    Decision,        // the result is not a number: no accept/reject decision
    Connection,      // the database could not be opened
    Statement,       // the row and its points could not be stored: nothing was
};

struct RecordResult {
    RecordStep failedStep = RecordStep::None;
    std::optional<qint64> id;   // the TestID of the stored test
    double storedScore = 0.0;   // the score as the row stores it
    QString shownScore;         // the score as the score box shows it
    QString step;               // what failed and why, for the operator
    QString description;
    bool stored() const { return id.has_value(); }
};

class TestRecorder : public QObject {
    Q_OBJECT
public:
    struct Parts {
        const SettingsModel& settings;
        AnalysisState& analysis;
        AnalysisNotifier& notifier;
        Database& database;
        AcceptRejectDecision& decision;     // made before the test is stored, stored with it
        const Translator& texts;            // the texts of the analysis' messages
    };
    explicit TestRecorder(Parts parts, QObject* parent = nullptr);

    // Records the test just run, of kind, as info says.
    RecordResult record(TestKind kind, const TestInfoInForce& info);

signals:
    // The score of the test just scored, as the score box shows it.
    void scoreShown(const QString& text);

private:
    struct Score;
    RecordResult recordScored(TestKind kind, const TestInfoInForce& info);
    Score scoreTest(CurveAnalysis& a, TestKind kind, const TestInfoInForce& info);
    NewTestScores storedScores(CurveAnalysis& a, TestKind kind);
    NewTestContext rowContext(TestKind kind) const;
    RecordResult store(const NewTestRow& row, RecordResult result);

    Parts p_;
};

} // namespace talvo
