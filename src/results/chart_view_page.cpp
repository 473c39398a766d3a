#include "results/chart_view_page.h"

#include <QGroupBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <qcustomplot.h>

namespace talvo {

ChartViewPage::ChartViewPage(const QWidget* holder, QWidget* parent) : QWidget(parent), holder_(holder)
{
    SSTab_chart_ = new QTabWidget(this);
    SSTab_chart_->setObjectName(QStringLiteral("SSTab_chart"));
    SSTab_chart_->addTab(new QWidget, QStringLiteral("Ra&w Test Data"));
    SSTab_chart_->addTab(new QWidget, QStringLiteral(" C&lean Test Data"));
    SSTab_chart_->addTab(new QWidget, QStringLiteral("&Score"));

    // One chart serves all three chart tabs: it sits above the tab pages.
    fme_charts_ = new QGroupBox(SSTab_chart_);
    fme_charts_->setObjectName(QStringLiteral("fme_charts"));
    fme_charts_->setFlat(false);
    cht_eddata_ = new QCustomPlot(fme_charts_);
    cht_eddata_->setObjectName(QStringLiteral("cht_eddata"));
    cht_eddata_->xAxis->setLabel(QStringLiteral("Distance (mm)"));
    cht_eddata_->yAxis->setLabel(QStringLiteral("Force (kg)"));
    cht_eddata_->setBackground(palette().base());
    cb_chartit_ = new QPushButton(QStringLiteral("&Update Graph"), fme_charts_);
    cb_chartit_->setObjectName(QStringLiteral("cb_chartit"));
    cb_chartit_->hide();
    fme_charts_->raise();
}

void ChartViewPage::setSizes(const ChartViewSizes& sizes)
{
    sizes_ = sizes;
    place();
}

void ChartViewPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The page gets its size when it is first shown.
    place();
}

void ChartViewPage::place()
{
    // The page starts lower than the holder (below the holder's tab bar): the
    // heights lose that offset. Each part keeps a margin inside its holder, so
    // the frame is seen whole.
    auto nonNeg = [](int v) { return v < 0 ? 0 : v; };
    const ChartViewSizes& s = sizes_;
    const int offset = qMax(0, mapTo(holder_, QPoint(0, 0)).y());
    const int tabsW = nonNeg(qMin(s.tabsWidth, width() - 2));
    const int tabsH = nonNeg(qMin(s.tabsHeight - offset, height() - 2));
    SSTab_chart_->setGeometry(1, 1, tabsW, tabsH);
    const int barH = SSTab_chart_->tabBar()->sizeHint().height();
    const int frameY = barH + s.margin;
    const int frameW = nonNeg(qMin(s.frameWidth, tabsW - s.frameLeft - s.margin));
    const int frameH = nonNeg(qMin(s.frameHeight - offset, tabsH - frameY - s.margin));
    fme_charts_->setGeometry(s.frameLeft, frameY, frameW, frameH);
    const int chartY = s.margin;
    cht_eddata_->setGeometry(s.chartLeft, chartY, nonNeg(qMin(s.chartWidth, frameW - s.chartLeft - s.margin)),
                             nonNeg(qMin(s.chartHeight - offset, frameH - chartY - s.margin)));
    cb_chartit_->move(s.chartitLeft, chartY);
}

} // namespace talvo
