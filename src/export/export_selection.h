#pragma once
// Which stored tests an export takes: the tests listed in the results list or
// only the ticked ones (in the order the list shows them), every stored test,
// or the tests of a date range (both days included, in TestID order). The
// last selection that found a test is kept (ExportTestIDs); one that finds
// none leaves it as it was.

#include "common/prompts.h"
#include "export/export_host.h"

#include <QDate>
#include <QString>

#include <vector>

namespace talvo {

class ExportStore;

class ExportSelection {
public:
    ExportSelection(Prompter& prompter, ListedTests& list, ExportStore& store);

    // mode: "listed", "ticked", "all" or "date_range" (from..to); any other
    // mode selects nothing. Returns the number of tests selected; 0 after a
    // failure, whose description the operator has been shown.
    int selectTestsForExport(const QString& mode, const QDate& from = {}, const QDate& to = {});

    const std::vector<qint64>& exportTestIDs() const { return exportTestIDs_; }

private:
    bool select(const QString& mode, const QDate& from, const QDate& to, std::vector<qint64>* ids, QString* error);

    Prompter& prompter_;
    ListedTests& list_;
    ExportStore& store_;
    std::vector<qint64> exportTestIDs_;
};

} // namespace talvo
