/*
 * Turns a mode string into the TestIDs to export, taking listed, ticked and all from the results
 * list and date ranges from the store, and shows any error text through the prompter.
 */
#include "export/export_selection.h"

#include "export/export_store.h"
#include "export/export_text.h"

namespace talvo {

ExportSelection::ExportSelection(Prompter& prompter, ListedTests& list, ExportStore& store)
    : prompter_(prompter), list_(list), store_(store)
{
}

int ExportSelection::selectTestsForExport(const QString& mode, const QDate& from, const QDate& to)
{
    std::vector<qint64> ids;
    QString error;
    // A failure returns 0; an empty error means the operator was already told.
    if (!select(mode, from, to, &ids, &error)) {
        if (!error.isEmpty())
            prompter_.showMessage(QStringLiteral("justmessage"), error);
        return 0;
    }
    const int count = int(ids.size());
    if (count > 0)
        exportTestIDs_ = std::move(ids);
    return count;
}

bool ExportSelection::select(const QString& mode, const QDate& from, const QDate& to, std::vector<qint64>* ids,
                             QString* error)
{
    if (mode == QLatin1String("listed"))
        return list_.listed(ids, error);
    if (mode == QLatin1String("ticked"))
        return list_.ticked(ids, error);
    if (mode == QLatin1String("all"))
        return list_.all(ids, error);
    // Any other mode returns success with no IDs, so the caller gets 0 and no message.
    if (mode != QLatin1String("date_range"))
        return true;
    if (!store_.open())
        return false;   // the store has told the operator
    if (!store_.testIDsBetween(from, to, ids, error))
        return false;
    // An empty date range counts as a failure so the operator sees which days were searched.
    if (ids->empty()) {
        *error = QStringLiteral("No tests were found between %1 and %2.")
                     .arg(recordDateText(from), recordDateText(to));
        return false;
    }
    return true;
}

} // namespace talvo
