#pragma once
// The program's chart over QCustomPlot: the operations the chart code uses —
// series with their data and legend texts, axis ranges, steps, titles,
// direction and label format, the chart title, overlay lines, boxes and texts
// kept under handles, zoom by dragging a rectangle and the double-click reset —
// and a read-back of everything it holds, so tests look at a chart's content
// without pixels.

#include <QColor>
#include <QList>
#include <QMargins>
#include <QMap>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVector>

class QCustomPlot;
class QCPAbstractItem;
class QCPAxis;
class QCPTextElement;

namespace talvo {

enum class ChartAxis { X, Y };

// How the series of a tab are drawn.
enum class SeriesStyle { Line, LineAndPoints, ThickLine };

struct ChartSeries {
    QVector<double> x, y;
    QString legend;
};

struct OverlayStyle {
    QColor pen = Qt::black;
    double penWidth = 1.0;
    Qt::PenStyle penStyle = Qt::SolidLine;
    QColor fill = Qt::transparent;   // boxes; the background of texts
    int fontPointSize = 10;
    bool behindSeries = false;        // on a layer under the curves (bands)
};

struct Overlay {
    enum class Kind { Line, Box, Text };
    int handle = 0;
    Kind kind = Kind::Line;
    QPointF from, to;                 // a text's place is from
    QString text;
};

class ChartAdapter : public QObject {
    Q_OBJECT
public:
    // The tooltip of the chart.
    static const QString kToolTip;
    // Legend texts longer than this are shortened on screen (read-back keeps them whole).
    static constexpr int kLegendShownChars = 60;
    // The legend, under the plot, takes at most this share of the chart's
    // height, and never leaves the plot less than half of it: more tests go
    // into more columns (their texts shortened to fit), and those that find no
    // place are counted in a last entry ("+ 3 more").
    static constexpr double kLegendMostShare = 0.25;

    explicit ChartAdapter(QCustomPlot& plot, QObject* parent = nullptr);
    ~ChartAdapter() override;

    // ---- axes ----
    // A range whose maximum is not above its minimum becomes one unit wide.
    void setRange(ChartAxis axis, double min, double max);
    double minimum(ChartAxis axis) const;
    double maximum(ChartAxis axis) const;
    // The step between labelled ticks (ignored unless positive and finite). On
    // screen the labels stay readable: where the step would crowd them or is not
    // a round number, ticks go at round numbers near it.
    void setStep(ChartAxis axis, double step);
    double step(ChartAxis axis) const;
    void setTitle(ChartAxis axis, const QString& title);
    QString title(ChartAxis axis) const;
    void setReversed(ChartAxis axis, bool reversed);
    bool reversed(ChartAxis axis) const;
    // 1: general numbers; 2: two decimals.
    void setLabelFormat(ChartAxis axis, int format);
    int labelFormat(ChartAxis axis) const;
    void setGridShown(ChartAxis axis, bool shown);
    bool gridShown(ChartAxis axis) const;
    // A ";" in the title (the score tab's note) is shown as a space.
    void setChartTitle(const QString& title);
    QString chartTitle() const { return chartTitle_; }

    // ---- series (numbered from 0) ----
    // Replaces every series: the series count follows the data written.
    void setSeries(const QList<ChartSeries>& series, SeriesStyle style);
    void clearSeries();
    int seriesCount() const;
    int pointCount(int s) const;
    QVector<double> seriesX(int s) const;
    QVector<double> seriesY(int s) const;
    QString seriesLegend(int s) const;
    QColor seriesColour(int s) const;
    SeriesStyle seriesStyle() const { return style_; }
    void setLegendShown(bool shown);
    bool legendShown() const { return legendShown_; }

    // ---- overlays (axis coordinates) ----
    int addLine(QPointF from, QPointF to, const OverlayStyle& style);
    int addBox(QPointF from, QPointF to, const OverlayStyle& style);
    int addText(QPointF at, const QString& text, const OverlayStyle& style);
    // A caption kept for the place at (read back as a text there) but shown on
    // one line just above the plot, where it covers no curve.
    int addCaption(QPointF at, const QString& text, const OverlayStyle& style);
    // A handle that is not there is no error.
    void removeOverlay(int handle);
    void clearOverlays();
    QList<Overlay> overlays() const;
    int overlayCount() const { return int(overlays_.size()); }
    // The items the plot itself holds (every overlay is one).
    int plotItemCount() const;

    // ---- the whole chart ----
    void setVisible(bool visible);
    bool isVisible() const;
    // Lays the chart out for its size (legend columns, ticks that have room)
    // and draws it. Laying out depends only on the size and the content, and is
    // done again whenever the chart is resized, so every drawing of the same
    // content at the same size looks the same.
    void replot();
    QCustomPlot& plot() { return plot_; }

    // What a zoom by dragging does, in axis coordinates: the ranges set, then zoomed().
    void zoomTo(double xMin, double xMax, double yMin, double yMax);

signals:
    // The user zoomed by dragging a rectangle (the ranges are the new ones).
    void zoomed();
    // The user double-clicked the chart.
    void resetWanted();

private:
    struct AxisExtra {
        double step = 0.0;
        int labelFormat = 1;
        QString title;
        bool grid = true;
    };
    QCPAxis* axis(ChartAxis a) const;
    AxisExtra& extra(ChartAxis a) { return a == ChartAxis::X ? xExtra_ : yExtra_; }
    const AxisExtra& extra(ChartAxis a) const { return a == ChartAxis::X ? xExtra_ : yExtra_; }
    int keep(QCPAbstractItem* item, const Overlay& overlay, bool behindSeries);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void arrange();
    // The legend in at most mostHeight px (at least one row), or taken out.
    void placeLegend(bool wanted, int mostHeight);
    // Two layout passes from a fixed start settle the ticks on the plot's area.
    void layOut();
    void fillLegend(int columns, int shown, int textWidth);
    void setTickCounts(const QRect& area);
    void reserveCaptionRoom();

    QCustomPlot& plot_;
    QCPTextElement* title_ = nullptr;
    AxisExtra xExtra_, yExtra_;
    QString chartTitle_;
    QStringList legends_;
    SeriesStyle style_ = SeriesStyle::Line;
    bool legendShown_ = false;
    QMap<int, QCPAbstractItem*> items_;
    QMap<int, Overlay> overlays_;
    QList<int> captions_;
    QMargins plotMargins_;            // the plot's own least margins
    int nextHandle_ = 5;
};

} // namespace talvo
