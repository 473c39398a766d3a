// The chart adapter: what is written can be read back (series, ranges, steps,
// titles, legend, overlays), overlays go with their handles, and the user's
// drag and double-click come out as zoom and reset.

#include "results/chart_adapter.h"

#include <QTest>
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <memory>

using namespace talvo;

namespace {

class ChartAdapterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plot_ = std::make_unique<QCustomPlot>();
        plot_->resize(800, 500);
        chart_ = std::make_unique<ChartAdapter>(*plot_);
    }
    std::unique_ptr<QCustomPlot> plot_;
    std::unique_ptr<ChartAdapter> chart_;
};

} // namespace

TEST_F(ChartAdapterTest, SeriesAndTheirLegendsAreReadBack)
{
    const QString longLegend(10000, QLatin1Char('x'));
    chart_->setSeries({{{3, 1, 2}, {30, 10, 20}, QStringLiteral("12 - Ann - 1/15/2026")},
                       {{1, 2}, {5, 6}, longLegend}},
                      SeriesStyle::Line);
    EXPECT_EQ(chart_->seriesCount(), 2);
    EXPECT_EQ(chart_->pointCount(0), 3);
    EXPECT_EQ(chart_->pointCount(1), 2);
    EXPECT_EQ(chart_->seriesX(0), (QVector<double>{1, 2, 3}));   // drawn in distance order
    EXPECT_EQ(chart_->seriesY(0), (QVector<double>{10, 20, 30}));
    EXPECT_EQ(chart_->seriesLegend(1), longLegend);
    EXPECT_LE(plot_->graph(1)->name().size(), ChartAdapter::kLegendShownChars);
    EXPECT_NE(chart_->seriesColour(0), chart_->seriesColour(1));
    EXPECT_NE(chart_->seriesColour(0), QColor(Qt::white));
    // Writing again replaces; nothing leaks from before.
    chart_->setSeries({{{1}, {1}, QStringLiteral("New Test - 15 Jan 2026")}}, SeriesStyle::ThickLine);
    EXPECT_EQ(chart_->seriesCount(), 1);
    EXPECT_EQ(chart_->seriesLegend(1), QString());
    EXPECT_EQ(chart_->pointCount(5), 0);
    chart_->clearSeries();
    EXPECT_EQ(chart_->seriesCount(), 0);
}

TEST_F(ChartAdapterTest, AxesAreReadBack)
{
    chart_->setRange(ChartAxis::X, 0, 220);
    chart_->setStep(ChartAxis::X, 10);
    chart_->setReversed(ChartAxis::X, true);
    chart_->setTitle(ChartAxis::X, QStringLiteral("Blade Travel (mm)"));
    chart_->setRange(ChartAxis::Y, 5, 10);
    chart_->setStep(ChartAxis::Y, 0.5);
    chart_->setLabelFormat(ChartAxis::Y, 2);
    chart_->setChartTitle(QStringLiteral("Score;note"));
    EXPECT_DOUBLE_EQ(chart_->minimum(ChartAxis::X), 0);
    EXPECT_DOUBLE_EQ(chart_->maximum(ChartAxis::X), 220);
    EXPECT_DOUBLE_EQ(chart_->step(ChartAxis::X), 10);
    EXPECT_TRUE(chart_->reversed(ChartAxis::X));
    EXPECT_EQ(chart_->title(ChartAxis::X), QStringLiteral("Blade Travel (mm)"));
    EXPECT_EQ(plot_->xAxis->label(), QStringLiteral("Blade Travel (mm)"));
    EXPECT_DOUBLE_EQ(chart_->minimum(ChartAxis::Y), 5);
    EXPECT_EQ(chart_->labelFormat(ChartAxis::Y), 2);
    EXPECT_EQ(chart_->chartTitle(), QStringLiteral("Score;note"));
    // Ranges and steps that cannot be drawn are made safe or ignored.
    chart_->setRange(ChartAxis::Y, 4, 4);
    EXPECT_DOUBLE_EQ(chart_->maximum(ChartAxis::Y), 5);
    chart_->setRange(ChartAxis::Y, std::nan(""), 3);
    EXPECT_DOUBLE_EQ(chart_->minimum(ChartAxis::Y), 4);
    chart_->setStep(ChartAxis::Y, 0);
    chart_->setStep(ChartAxis::Y, -1);
    EXPECT_DOUBLE_EQ(chart_->step(ChartAxis::Y), 0.5);
    chart_->replot();
}

TEST_F(ChartAdapterTest, OverlaysAreKeptUnderHandlesAndRemoved)
{
    OverlayStyle style;
    const int line = chart_->addLine({1, 8}, {99, 8}, style);
    const int box = chart_->addBox({0, 8}, {100, 10}, style);
    const int text = chart_->addText({50, 6}, QStringLiteral("Overall Score: 8.25\r\n (Min = 7.5, Max = 9) "), style);
    EXPECT_EQ(chart_->overlayCount(), 3);
    EXPECT_EQ(chart_->plotItemCount(), 3);
    EXPECT_NE(line, box);
    EXPECT_NE(box, text);
    const QList<Overlay> all = chart_->overlays();
    EXPECT_EQ(all[2].kind, Overlay::Kind::Text);
    EXPECT_EQ(all[2].from, QPointF(50, 6));
    EXPECT_TRUE(all[2].text.startsWith(QStringLiteral("Overall Score")));
    chart_->removeOverlay(box);
    chart_->removeOverlay(box);      // gone already: no error
    chart_->removeOverlay(123456);
    EXPECT_EQ(chart_->overlayCount(), 2);
    EXPECT_EQ(chart_->plotItemCount(), 2);
    chart_->clearOverlays();
    EXPECT_EQ(chart_->overlayCount(), 0);
    EXPECT_EQ(chart_->plotItemCount(), 0);
}

TEST_F(ChartAdapterTest, LegendIsShownUnderThePlotOnlyWithSeries)
{
    chart_->setLegendShown(true);
    chart_->replot();
    EXPECT_FALSE(plot_->legend->visible());
    chart_->setSeries({{{1, 2}, {1, 2}, QStringLiteral("a")}}, SeriesStyle::Line);
    chart_->replot();
    EXPECT_TRUE(plot_->legend->visible());
    EXPECT_FALSE(plot_->axisRect()->insetLayout()->elements(false).contains(plot_->legend));
    chart_->setLegendShown(false);
    chart_->replot();
    EXPECT_FALSE(plot_->legend->visible());
    EXPECT_FALSE(chart_->legendShown());
}

TEST_F(ChartAdapterTest, DraggingARectangleZoomsAndDoubleClickAsksForAReset)
{
    plot_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(plot_.get()));
    chart_->setRange(ChartAxis::X, 0, 100);
    chart_->setRange(ChartAxis::Y, 0, 10);
    chart_->replot();
    int zooms = 0;
    int resets = 0;
    double xMaxSeen = 0;
    QObject::connect(chart_.get(), &ChartAdapter::zoomed, [&] {
        ++zooms;
        xMaxSeen = chart_->maximum(ChartAxis::X);
    });
    QObject::connect(chart_.get(), &ChartAdapter::resetWanted, [&] { ++resets; });

    const QRect area = plot_->axisRect()->rect();
    const QPoint from = area.topLeft() + QPoint(area.width() / 4, area.height() / 4);
    const QPoint to = area.topLeft() + QPoint(area.width() / 2, area.height() / 2);
    QTest::mousePress(plot_.get(), Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, to, plot_->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(plot_.get(), &move);
    QTest::mouseRelease(plot_.get(), Qt::LeftButton, {}, to);
    EXPECT_EQ(zooms, 1);
    // The handler already sees the zoomed range.
    EXPECT_LT(xMaxSeen, 60);
    EXPECT_GT(chart_->minimum(ChartAxis::X), 20);

    QTest::mouseDClick(plot_.get(), Qt::LeftButton, {}, to);
    EXPECT_EQ(resets, 1);

    const int before = zooms;
    chart_->zoomTo(10, 20, 1, 2);
    EXPECT_EQ(zooms, before + 1);
    EXPECT_DOUBLE_EQ(chart_->maximum(ChartAxis::X), 20);
}

TEST_F(ChartAdapterTest, TheChartCarriesItsTooltip)
{
    EXPECT_EQ(plot_->toolTip(), QStringLiteral("Click and Drag to zoom; Double Click to reset zoom"));
}

namespace {

// n series with legends as the list makes them, of hard names.
QList<ChartSeries> testsOf(int n)
{
    const char* const people[] = {"Élodie Dupré", "O'Neil", "Zoë Ångström", "50% Müller"};
    QList<ChartSeries> out;
    for (int i = 0; i < n; ++i) {
        const double shift = i * 0.1;
        out.append({{0, 50, 100, 150, 200}, {1 + shift, 4 + shift, 2 + shift, 6 + shift, 3 + shift},
                    QStringLiteral("%1 - %2 - 05/03/2016").arg(100 + i).arg(QString::fromUtf8(people[i % 4]))});
    }
    return out;
}

// How a drawing is laid out: the ticks, the legend's columns and the plot's area.
struct Layout {
    QVector<double> xTicks, yTicks;
    int legendColumns = 0;
    QRect plot;
    bool operator==(const Layout&) const = default;
};

Layout layoutOf(QCustomPlot& plot)
{
    return {plot.xAxis->tickVector(), plot.yAxis->tickVector(), plot.legend->columnCount(), plot.axisRect()->rect()};
}

void drawSharpnessChart(ChartAdapter& chart, int tests)
{
    chart.setSeries(testsOf(tests), SeriesStyle::Line);
    chart.setRange(ChartAxis::X, 0, 220);
    chart.setStep(ChartAxis::X, 10);
    chart.setRange(ChartAxis::Y, 0, 16);
    chart.setStep(ChartAxis::Y, 2);
    chart.setTitle(ChartAxis::X, QStringLiteral("Blade Travel (mm)"));
    chart.setTitle(ChartAxis::Y, QStringLiteral("Cutting Force (kg)"));
    chart.setChartTitle(QStringLiteral("Raw Test Data"));
    chart.setLegendShown(true);
    chart.replot();
}

} // namespace

// The legend takes at most its share of the height, whatever the number of
// tests: more go into more columns, and those without a place are counted in
// a last entry. The curves keep most of the chart.
TEST_F(ChartAdapterTest, TheCurvesKeepMostOfTheChartWithAnyNumberOfTests)
{
    for (const QSize size : {QSize(940, 263), QSize(940, 420), QSize(1800, 600)}) {
        for (int tests : {1, 5, 20, 60, 300}) {
            SCOPED_TRACE(QStringLiteral("%1x%2, %3 tests").arg(size.width()).arg(size.height()).arg(tests).toStdString());
            plot_->resize(size);
            drawSharpnessChart(*chart_, tests);
            const QRect legend = plot_->legend->outerRect();
            EXPECT_LE(legend.height(), ChartAdapter::kLegendMostShare * size.height());
            EXPECT_LE(legend.width(), size.width());
            EXPECT_GE(plot_->axisRect()->rect().height(), 0.5 * size.height());
            EXPECT_FALSE(legend.intersects(plot_->axisRect()->rect()));
            int listed = 0;
            for (int s = 0; s < tests; ++s)
                listed += plot_->legend->itemWithPlottable(plot_->graph(s)) ? 1 : 0;
            // A chart of a quarter of the window has room for ten; a taller one for twenty.
            EXPECT_GE(listed, std::min(tests, size.height() < 400 ? 10 : 20));
            int entries = 0;
            for (int i = 0; i < plot_->legend->itemCount(); ++i)
                entries += plot_->legend->item(i) ? 1 : 0;
            EXPECT_EQ(entries, listed < tests ? listed + 1 : tests);
            // Read-back keeps every legend whole.
            EXPECT_TRUE(chart_->seriesLegend(tests - 1).endsWith(QStringLiteral(" - 05/03/2016")));
        }
    }
}

// The first drawing, one made at another size before a resize, and later
// drawings (the chart's own after a resize included) are laid out alike.
TEST_F(ChartAdapterTest, TheSameContentAtTheSameSizeIsLaidOutTheSameWhateverCameBefore)
{
    const QSize size(940, 263);
    QCustomPlot fresh;
    fresh.resize(size);
    ChartAdapter freshChart(fresh);
    drawSharpnessChart(freshChart, 20);
    const Layout first = layoutOf(fresh);
    ASSERT_GT(first.legendColumns, 1);
    drawSharpnessChart(freshChart, 20);
    EXPECT_EQ(layoutOf(fresh), first) << "a redraw";

    // Drawn while small and hidden, then shown at the size: the plot draws itself.
    plot_->resize(420, 700);
    drawSharpnessChart(*chart_, 20);
    plot_->resize(size);
    plot_->show();
    QCoreApplication::processEvents();
    plot_->replot();
    EXPECT_EQ(layoutOf(*plot_), first) << "after a resize";
    drawSharpnessChart(*chart_, 20);
    EXPECT_EQ(layoutOf(*plot_), first) << "redrawn after the resize";
}

// The overall score caption is read back where it was put, but drawn above the
// plot, on one line: it covers no curve.
TEST_F(ChartAdapterTest, ACaptionSitsAboveThePlot)
{
    drawSharpnessChart(*chart_, 3);
    const QRect before = plot_->axisRect()->rect();
    OverlayStyle style;
    style.fontPointSize = 10;
    const QString text = QStringLiteral("Overall Score: 8.25\r\n (Min = 7.5, Max = 9) ");
    const int handle = chart_->addCaption({110, 2.67}, text, style);
    chart_->replot();
    const Overlay o = chart_->overlays().constLast();
    EXPECT_EQ(o.handle, handle);
    EXPECT_EQ(o.text, text);
    EXPECT_EQ(o.from, QPointF(110, 2.67));
    const auto* item = qobject_cast<QCPItemText*>(plot_->item(plot_->itemCount() - 1));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->text(), QStringLiteral("Overall Score: 8.25 (Min = 7.5, Max = 9)"));
    const QRect plotArea = plot_->axisRect()->rect();
    const QPointF at = item->position->pixelPosition();
    EXPECT_LE(at.y(), plotArea.top());
    EXPECT_GE(at.y() - QFontMetrics(item->font()).height(), 0);
    EXPECT_LT(plotArea.height(), before.height()) << "room was made for it";
    chart_->removeOverlay(handle);
    chart_->replot();
    EXPECT_EQ(plot_->axisRect()->rect(), before);
}
