#pragma once
// The ticked-test set: the tests the operator ticks in the results list, as
// TestRecords with their points loaded from the test database one test after
// another. The results list supplies the ticked rows through TickedTestSource;
// the charts build the set from them, check that all are of one kind and load
// the points.

#include "analysis/points.h"
#include "results/best_result.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace talvo {

class ChartStore;

// One ticked row of the results list, as the list shows it.
struct TickedRow {
    QString testID;        // the row's text (TestID)
    QString legendValue;   // the text of the column the legend setting names
    QString testDate;      // TestDate as the list shows it
    QString score;         // Score
    QString ignorePeak;    // IgnorePeak
    QString deviceModel;   // DeviceModelUsed
    QString testRef;       // TestRef (the test kind)
};

// What the charts ask of the results list.
class TickedTestSource {
public:
    virtual ~TickedTestSource() = default;
    // The ticked rows in list order. legendValue is the text of the first
    // column (in column-number order, whatever order they are shown in) whose
    // caption is legendColumn; empty when no column has that caption.
    virtual QList<TickedRow> tickedRows(const QString& legendColumn) const = 0;
    // The text of the results view's filter that the best-result mode
    // compares (bestCurveSource: the person, task, department or plant filter);
    // empty when it holds none.
    virtual QString bestResultValue(BestCurveMode mode) const = 0;
};

// "TestID - legend value - date".
QString legendLabelFor(const TickedRow& row);

// LoadTickedTests: tickedTests from the ticked rows (index 1 on; one blank
// element when nothing is ticked) and their count. A score that is not a
// number counts as 0.
RecordArray tickedRecords(const QList<TickedRow>& rows);
std::int32_t tickedCountOf(const QList<TickedRow>& rows);

// TickedTestsSameType: every record from 1 to the upper bound has the kind of
// record 1 (true for the blank set).
bool tickedTestsSameType(const RecordArray& ticked);

// UpdateTestInfo, the one loader of ticked tests' points (the charts and the
// results list each call it on a state of their own): rawPoints rebuilt from
// the database, the points of each
// record of tickedTests one test after another from index 1 (Distance and Force
// only), each record's FirstIndex and LastIndex set (a test without points gets
// LastIndex = FirstIndex - 1). False with error set when a read failed; the
// points read so far stay.
bool updateTestInfo(ChartStore& store, AnalysisState& state, QString* error = nullptr);

} // namespace talvo
