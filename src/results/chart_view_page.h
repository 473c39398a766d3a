#pragma once
// The "View Graphs" tester-tab page: the chart tabs (raw, cleaned, score) with
// the one chart that serves all three in its frame above the tab pages, and
// the hidden "Update Graph" button on the chart.

#include <QWidget>

class QCustomPlot;
class QGroupBox;
class QPushButton;
class QTabWidget;

namespace talvo {

// The parts' sizes in pixels; the heights count from the top of the holder
// the page sits in (the tester tabs), not from the page's own top.
struct ChartViewSizes {
    int tabsWidth = 0;
    int tabsHeight = 0;
    int frameLeft = 0;
    int frameWidth = 0;
    int frameHeight = 0;
    int chartLeft = 0;
    int chartWidth = 0;
    int chartHeight = 0;
    int chartitLeft = 0;
    int margin = 0;   // kept inside each holder
};

class ChartViewPage : public QWidget {
    Q_OBJECT
public:
    // holder: the widget the heights count from.
    explicit ChartViewPage(const QWidget* holder, QWidget* parent = nullptr);

    QTabWidget* chartTabs() const { return SSTab_chart_; }       // SSTab_chart
    QGroupBox* frame() const { return fme_charts_; }             // fme_charts
    QCustomPlot* chart() const { return cht_eddata_; }           // cht_eddata
    QPushButton* chartitButton() const { return cb_chartit_; }   // cb_chartit

    // The parts take these sizes, now and whenever the page is resized.
    void setSizes(const ChartViewSizes& sizes);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    const QWidget* holder_;
    ChartViewSizes sizes_;
    QTabWidget* SSTab_chart_ = nullptr;
    QGroupBox* fme_charts_ = nullptr;
    QCustomPlot* cht_eddata_ = nullptr;
    QPushButton* cb_chartit_ = nullptr;
};

} // namespace talvo
