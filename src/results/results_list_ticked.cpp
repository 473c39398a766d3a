// The ticked tests of the list: their records, their legend labels and their
// points for the charts.

#include "results/results_list.h"

#include "analysis/points.h"
#include "results/results_list_columns.h"
#include "results/results_list_model.h"
#include "results/ticked_tests.h"
#include "store/settings_model.h"

#include <QLocale>

#include <cmath>

namespace talvo {

namespace {

// Columns the records read (0-based, whatever their place on screen).
constexpr int kDateColumn = 1;
// Column 0 holds the TestID; these indexes are the model's logical columns, so moving a column on
// screen does not change what a record reads.
constexpr int kScoreColumn = 5;
constexpr int kIgnorePeakColumn = 16;
constexpr int kDeviceModelColumn = 18;
constexpr int kTestRefColumn = 19;

// Trims the text and reads it in the C locale, so " 42 " gives 42; any text that is not a whole
// number gives std::nullopt, and that never equals a TestID.
std::optional<qint64> wholeNumber(const std::string& text)
{
    bool ok = false;
    const qint64 v = QLocale::c().toLongLong(QString::fromStdString(text).trimmed(), &ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

} // namespace

// One row for each ticked model row, in the model's order; the legend value comes from whichever
// column carries the caption legendColumn.
QList<TickedRow> TestList::tickedRows(const QString& legendColumn) const
{
    QList<TickedRow> rows;
    for (int row : model().tickedRows())
        rows.append({model().cellText(row, 0), legendValue(row, legendColumn), model().cellText(row, kDateColumn),
                     model().cellText(row, kScoreColumn), model().cellText(row, kIgnorePeakColumn),
                     model().cellText(row, kDeviceModelColumn), model().cellText(row, kTestRefColumn)});
    return rows;
}

// The records and the ticked count come from the same rows, so they always agree, and the legend
// uses the column chosen in settings_.customLegend.
void TestList::loadTickedTests()
{
    const QList<TickedRow> rows = tickedRows(settings_.customLegend);
    ticked_.tickedTests = tickedRecords(rows);
    ticked_.tickedCount = tickedCountOf(rows);
}

bool TestList::wasTestTicked(qint32 testID) const
{
    const RecordArray& ticked = ticked_.tickedTests;
    // Records are read from index 1. With fewer than two records, or an empty TestID in the first
    // one read, no test counts as ticked.
    if (ticked.size() < 2 || ticked[1].testId.empty())
        return false;
    for (std::size_t i = 1; i < ticked.size(); ++i)
        if (wholeNumber(ticked[i].testId) == qint64(testID))
            return true;
    return false;
}

QSet<qint64> TestList::tickedTestIDs() const
{
    QSet<qint64> ids;
    const RecordArray& ticked = ticked_.tickedTests;
    // Records whose TestID is not a whole number are left out, and a repeated TestID is kept once.
    for (std::size_t i = 1; i < ticked.size(); ++i)
        if (const auto id = wholeNumber(ticked[i].testId))
            ids.insert(*id);
    return ids;
}

bool TestList::tickedTestsSameType() const { return talvo::tickedTestsSameType(ticked_.tickedTests); }

QString TestList::getLegendValue(int row) const { return legendValue(row, settings_.customLegend); }

QString TestList::legendValue(int row, const QString& legend) const
{
    // The first column whose caption equals the legend exactly (case counts) gives the value.
    for (int c = 0; c < kTestListColumnCount; ++c)
        if (model().caption(c) == legend)
            return model().cellText(row, c);
    // No column has that caption (a label renamed since it was chosen).
    return {};
}

bool TestList::updateTestInfo()
{
    QString error;
    const bool ok = talvo::updateTestInfo(points_, ticked_, &error);
    // The pointer is put back whether or not the update worked, before any error box opens.
    services_.feedback.showDefaultPointer();
    if (!ok)
        services_.prompter.msgBox(QStringLiteral("Error when updating list of selected tests\n\n") + error,
                                  PromptButtons::Ok, PromptIcon::Critical, QStringLiteral("Update Test List Error"));
    return ok;
}

} // namespace talvo
