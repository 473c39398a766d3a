#pragma once
// The best-result comparison test: beside the ticked tests the chart can show
// the stored sharpness test with the highest score for the person, task,
// department or plant chosen in the results view. The choice of mode, its texts
// and column, and the appending of that test to the charted set.

#include "analysis/points.h"
#include "results/list_filters.h"

#include <QString>

#include <optional>

namespace talvo {

class ChartStore;

enum class BestCurveMode { None, Person, Task, Department, Plant };

// "None", "person", "task", "department", "plant".
QString bestCurveModeText(BestCurveMode mode);
// The t_KnifeTests column compared: PersonID, TaskID, DepartID, PlantID (empty for None).
QString bestCurveColumn(BestCurveMode mode);
// The results view's filter that gives the value compared (none for None).
std::optional<ListFilter> bestCurveSource(BestCurveMode mode);

// What adding the comparison test came to.
enum class BestResultOutcome {
    NotWanted,   // mode None: nothing appended, nothing said
    NoValue,     // a mode without a value: "You have not yet selected a value for the ..."
    NotFound,    // no stored sharpness test has that value
    ReadFailed,  // the database could not be read
    Added,
};

// AddBestResultTest: appends the best stored sharpness test for the value to
// tickedTests (behind the ticked ones; tickedCount unchanged) and its points to
// rawPoints right after the ticked tests' points. Ties go to the higher score,
// then to the higher TestID.
BestResultOutcome addBestResultTest(ChartStore& store, AnalysisState& state, BestCurveMode mode,
                                    const QString& value, QString* error = nullptr);

// The texts of the boxes for an outcome (empty: no box).
QString bestResultMessage(BestResultOutcome outcome, BestCurveMode mode, const QString& value);
inline const QString kBestResultTitle = QStringLiteral("Knife Tester");

} // namespace talvo
