#pragma once
// Doubles for what the charts ask of the rest of the program: the results
// list (its ticked rows and best-result values) and the program (analysis
// context, stroke length); and the three chart tabs with the plot on them.

#include "results/chart_host.h"
#include "results/ticked_tests.h"

#include <QHash>
#include <QTabWidget>
#include <qcustomplot.h>

namespace talvo::test {

// The results list as the charts see it.
class FakeTickedSource final : public TickedTestSource {
public:
    QList<TickedRow> tickedRows(const QString& legendColumn) const override
    {
        askedLegendColumn = legendColumn;
        return rows;
    }
    QString bestResultValue(BestCurveMode mode) const override { return values.value(int(mode)); }

    QList<TickedRow> rows;
    QHash<int, QString> values;
    mutable QString askedLegendColumn;
};

class FakeChartHost final : public ChartHost {
public:
    AnalysisContext analysisContext() override { return context; }
    int strokeLength() override { return stroke; }
    bool suppressScoreZones() override { return suppress; }
    void showViewGraphsTab() override { ++viewGraphsShown; }

    AnalysisContext context;
    int stroke = 220;
    bool suppress = false;
    int viewGraphsShown = 0;
};

// The raw, clean and score tabs, and the plot over them (owned by the tabs).
inline QCustomPlot* addChartTabs(QTabWidget& tabs)
{
    for (const char* caption : {"Ra&w Test Data", " C&lean Test Data", "&Score"})
        tabs.addTab(new QWidget, QString::fromLatin1(caption));
    return new QCustomPlot(&tabs);
}

} // namespace talvo::test
