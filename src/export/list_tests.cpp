/*
 * Reads test numbers out of the results list model row by row, in display order, for the listed,
 * ticked and all-tests selections; the all-tests read briefly switches the list to show every test
 * and then back.
 */
#include "export/list_tests.h"

#include "results/filter_panel.h"
#include "results/results_list.h"
#include "results/results_list_model.h"

#include <QCheckBox>

namespace talvo {

bool TestListTests::rows(bool tickedOnly, std::vector<qint64>* ids, QString* error)
{
    const TestListModel& m = list_.model();
    // ids is cleared first, so after a mismatch it holds only the rows read before it.
    ids->clear();
    for (int r = 0; r < m.rowCount(); ++r) {
        if (tickedOnly && !m.isTicked(r))
            continue;
        const std::optional<qint64> id = m.testID(r);
        // A row without a test number stops the read, and the error names the text of its first
        // column.
        if (!id) {
            *error = QStringLiteral("Type mismatch: the list row \"%1\" does not hold a test number.")
                         .arg(m.cellText(r, 0));
            return false;
        }
        ids->push_back(*id);
    }
    return true;
}

bool TestListTests::listed(std::vector<qint64>* ids, QString* error) { return rows(false, ids, error); }

bool TestListTests::ticked(std::vector<qint64>* ids, QString* error) { return rows(true, ids, error); }

bool TestListTests::all(std::vector<qint64>* ids, QString* error)
{
    QCheckBox* viewAll = list_.filters().viewAllBox();
    viewAll->setChecked(true);
    list_.updateTestList();
    // ok is kept so that the list is switched back before the result is returned, even on an
    // error.
    const bool ok = rows(false, ids, error);
    // The list shows its filtered set again (ticks kept by the rebuilds).
    viewAll->setChecked(false);
    list_.updateTestList();
    return ok;
}

} // namespace talvo
