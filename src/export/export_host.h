#pragma once
// What the export asks of the program around it: the captions of the test
// information's entry labels, the analysis context of the moment (for the
// chart-data file), where the analysis shows its boxes, and the tests of the
// results list. The program implements these and passes them in at
// construction.

#include "analysis/analysis_context.h"

#include <QString>

#include <vector>

namespace talvo {

class ExportHost {
public:
    virtual ~ExportHost() = default;
    // The caption an entry label of the test information shows now
    // ("lbl_1" .. "lbl_8", "lbl_referred").
    virtual QString fieldCaption(const QString& labelControl) = 0;
    // The analysis context for the current state of the program.
    virtual AnalysisContext analysisContext() = 0;
    virtual AnalysisNotifier& analysisNotifier() = 0;
};

// The tests of the results list, in the order the list shows them.
class ListedTests {
public:
    virtual ~ListedTests() = default;
    // Every listed test; false with error set when a row's TestID is not a number.
    virtual bool listed(std::vector<qint64>* ids, QString* error) = 0;
    // The ticked rows only.
    virtual bool ticked(std::vector<qint64>* ids, QString* error) = 0;
    // Every stored test: the list shows all tests for a moment and then its
    // filtered set again, with its ticks.
    virtual bool all(std::vector<qint64>* ids, QString* error) = 0;
};

} // namespace talvo
