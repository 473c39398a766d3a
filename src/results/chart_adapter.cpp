/*
 * Wraps a QCustomPlot as a chart of test curves. Axis settings are kept per axis and passed on,
 * series become coloured graphs, and lines, boxes, texts and captions become plot items known by
 * integer handles. The constructor adds a title row, a step-aware ticker on both axes, a bands
 * layer above the grid and an annotations layer above the main layer, and it takes the legend out
 * of the axis rect. arrange runs before every replot and on every resize. It reserves room for
 * captions, places the legend in a row under the plot, and sets tick counts from the plot's size.
 */
#include "chart_adapter.h"

#include <qcustomplot.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace talvo {

const QString ChartAdapter::kToolTip = QStringLiteral("Click and Drag to zoom; Double Click to reset zoom");

namespace {

const char* const kBandsLayer = "bands";
const char* const kAnnotationsLayer = "annotations";
constexpr int kTitleRow = 0;
// Once the title row is inserted, the axis rect sits in row 1, so the legend goes in row 2 beneath
// it.
constexpr int kLegendRow = 2;
constexpr int kLegendWidestColumn = 300;  // px a legend column takes at most
constexpr int kLegendNarrowestColumn = 150;  // px below which no more columns are made
const QMargins kLegendItemMargins(4, 1, 4, 1);
constexpr int kLegendLineGap = 7;          // between an entry's line and its text
constexpr int kXLabelSpacing = 60;       // px the labels of the X axis need at least
constexpr int kYLabelSpacing = 26;
// Points are marked only where they can be told apart.
constexpr qsizetype kMostMarkedPoints = 400;

// Distinct colours for the series, none of them white.
const std::array<QColor, 12> kSeriesColours = {
    QColor(0, 70, 200),   QColor(220, 40, 30),  QColor(0, 150, 60),  QColor(150, 60, 190),
    QColor(230, 130, 0),  QColor(0, 160, 170),  QColor(120, 80, 40), QColor(220, 60, 150),
    QColor(90, 90, 90),   QColor(120, 150, 0),  QColor(30, 30, 110), QColor(170, 0, 60)};

// The sans-serif hint gives a sans-serif face even where Arial is not installed.
QFont chartFont(int pointSize, bool bold = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSize(pointSize);
    f.setBold(bold);
    return f;
}

// Ticks every step where the labels have room and the step is a round number;
// otherwise about as many ticks at round numbers near the step, never more
// than the axis has room for (tickCount). Ticks are snapped to clean decimals,
// so that a tick on the range's end (0.6 = 6 × 0.1) is drawn.
class StepTicker final : public QCPAxisTicker {
public:
    void setStep(double step) { step_ = step; }

protected:
    double getTickStep(const QCPRange& range) override
    {
        // tickCount comes from setTickCounts and is taken as at least 2. With no step set, the
        // range is split into that many parts and the size is passed to cleanMantissa.
        const int most = std::max(2, tickCount());
        if (!(step_ > 0))
            return cleanMantissa(range.size() / most);
        const double count = range.size() / step_;
        // A step is used as given only if cleanMantissa leaves it unchanged (within a relative
        // 1e-9) and it yields no more ticks than fit. Otherwise the tick count is clamped to
        // 1..most and the range is divided by it.
        const bool round = std::abs(cleanMantissa(step_) - step_) <= 1e-9 * step_;
        if (round && count <= most)
            return step_;
        return cleanMantissa(range.size() / std::clamp(count, 1.0, double(most)));
    }

    QVector<double> createTickVector(double tickStep, const QCPRange& range) override
    {
        QVector<double> ticks = QCPAxisTicker::createTickVector(tickStep, range);
        for (double& t : ticks)
            t = QString::number(t, 'g', 12).toDouble();
        return ticks;
    }

private:
    double step_ = 0.0;
};

// The last legend entry when not every test has a place: "+ n more".
class MoreLegendItem final : public QCPAbstractLegendItem {
public:
    // Draws only its text, in the legend item's font and colour, with no icon. Its size hint is
    // the text's width and height plus the item margins, so the legend grid reserves exactly that.
    MoreLegendItem(QCPLegend* legend, const QString& text) : QCPAbstractLegendItem(legend), text_(text) {}

protected:
    void draw(QCPPainter* painter) override
    {
        painter->setFont(mFont);
        painter->setPen(QPen(mTextColor));
        painter->drawText(mRect, Qt::AlignLeft | Qt::AlignVCenter, text_);
    }
    QSize minimumOuterSizeHint() const override
    {
        const QFontMetrics fm(mFont);
        return QSize(fm.horizontalAdvance(text_), fm.height()).grownBy(mMargins);
    }

private:
    QString text_;
};

bool sortedAscending(const QVector<double>& x) { return std::is_sorted(x.begin(), x.end()); }

QString shownLegend(const QString& legend)
{
    // Longer texts are cut to one character less and get an ellipsis, so the shown text is exactly
    // kLegendShownChars long.
    if (legend.size() <= ChartAdapter::kLegendShownChars)
        return legend;
    return legend.left(ChartAdapter::kLegendShownChars - 1) + QChar(0x2026);
}

QPen penOf(const OverlayStyle& s)
{
    // A width of zero or less means no outline at all, rather than QPen's one-pixel cosmetic line
    // for width 0.
    if (s.penWidth <= 0)
        return Qt::NoPen;
    QPen pen(s.pen, s.penWidth, s.penStyle);
    return pen;
}

} // namespace

ChartAdapter::ChartAdapter(QCustomPlot& plot, QObject* parent) : QObject(parent), plot_(plot)
{
    plot_.setToolTip(kToolTip);
    // Dragging draws a rectangle that QCustomPlot zooms to; its accepted signal is forwarded as
    // zoomed below.
    plot_.setSelectionRectMode(QCP::srmZoom);
    plot_.setNoAntialiasingOnDrag(true);

    // Inserting row 0 moves the axis rect down to row 1 and gives the title a row of its own.
    plot_.plotLayout()->insertRow(kTitleRow);
    title_ = new QCPTextElement(&plot_, QString(), chartFont(12));
    plot_.plotLayout()->addElement(kTitleRow, 0, title_);

    for (ChartAxis a : {ChartAxis::X, ChartAxis::Y}) {
        // Each axis gets its own StepTicker, which setStep later reaches through a dynamic cast.
        axis(a)->setTicker(QSharedPointer<StepTicker>::create());
        axis(a)->setLabelFont(chartFont(10));
        axis(a)->setTickLabelFont(chartFont(9));
    }

    // Items marked behindSeries go on the bands layer between the grid and the curves; all others
    // go on annotations, above the curves.
    plot_.addLayer(QString::fromLatin1(kBandsLayer), plot_.layer(QStringLiteral("grid")), QCustomPlot::limAbove);
    plot_.addLayer(QString::fromLatin1(kAnnotationsLayer), plot_.layer(QStringLiteral("main")),
                   QCustomPlot::limAbove);

    // The legend lives in a row of its own under the plot, so that it never
    // covers a curve or a caption.
    plot_.legend->setFont(chartFont(8));
    plot_.legend->setBrush(QBrush(Qt::white));
    plot_.legend->setBorderPen(Qt::NoPen);
    plot_.legend->setMargins(QMargins(4, 0, 4, 0));
    plot_.legend->setRowSpacing(0);
    plot_.legend->setIconSize(20, 10);
    plot_.legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    // Taken out of the inset layout and hidden, the legend stays unplaced until placeLegend puts
    // it in the legend row. simplify removes the empty cells left behind.
    plot_.axisRect()->insetLayout()->take(plot_.legend);
    plot_.legend->setVisible(false);
    plot_.plotLayout()->simplify();
    // The axis rect's starting minimum margins, kept so reserveCaptionRoom raises only the top
    // from this base.
    plotMargins_ = plot_.axisRect()->minimumMargins();
    // The event filter lets a resize re-run arrange before the plot repaints.
    plot_.installEventFilter(this);

    connect(plot_.selectionRect(), &QCPSelectionRect::accepted, this, [this] { emit zoomed(); });
    // A double click only asks the owner to reset the zoom; the adapter does not change the ranges
    // itself.
    connect(&plot_, &QCustomPlot::mouseDoubleClick, this, [this] { emit resetWanted(); });
}

ChartAdapter::~ChartAdapter() = default;

// ---------------------------------------------------------------- axes

QCPAxis* ChartAdapter::axis(ChartAxis a) const { return a == ChartAxis::X ? plot_.xAxis : plot_.yAxis; }

void ChartAdapter::setRange(ChartAxis a, double min, double max)
{
    // Non-finite limits are ignored and the old range stays. An empty or inverted range such as
    // 5..5 or 5..3 becomes 5..6.
    if (!std::isfinite(min) || !std::isfinite(max))
        return;
    if (!(max > min))
        max = min + 1.0;
    axis(a)->setRange(min, max);
}

double ChartAdapter::minimum(ChartAxis a) const { return axis(a)->range().lower; }

double ChartAdapter::maximum(ChartAxis a) const { return axis(a)->range().upper; }

void ChartAdapter::setStep(ChartAxis a, double step)
{
    // Zero, negative, NaN and infinite steps are ignored entirely.
    if (!(step > 0) || !std::isfinite(step))
        return;
    extra(a).step = step;
    // The stored step is kept even when the axis ticker is not a StepTicker.
    if (auto t = axis(a)->ticker().dynamicCast<StepTicker>())
        t->setStep(step);
}

double ChartAdapter::step(ChartAxis a) const { return extra(a).step; }

void ChartAdapter::setTitle(ChartAxis a, const QString& title)
{
    extra(a).title = title;
    axis(a)->setLabel(title);
}

QString ChartAdapter::title(ChartAxis a) const { return extra(a).title; }

void ChartAdapter::setReversed(ChartAxis a, bool reversed) { axis(a)->setRangeReversed(reversed); }

bool ChartAdapter::reversed(ChartAxis a) const { return axis(a)->rangeReversed(); }

void ChartAdapter::setLabelFormat(ChartAxis a, int format)
{
    // Format 2 shows two fixed decimals. Every other value is stored as 1 and uses the general
    // format with six significant digits.
    extra(a).labelFormat = format == 2 ? 2 : 1;
    if (format == 2) {
        axis(a)->setNumberFormat(QStringLiteral("f"));
        axis(a)->setNumberPrecision(2);
    } else {
        axis(a)->setNumberFormat(QStringLiteral("g"));
        axis(a)->setNumberPrecision(6);
    }
}

int ChartAdapter::labelFormat(ChartAxis a) const { return extra(a).labelFormat; }

void ChartAdapter::setGridShown(ChartAxis a, bool shown)
{
    extra(a).grid = shown;
    axis(a)->grid()->setVisible(shown);
}

bool ChartAdapter::gridShown(ChartAxis a) const { return extra(a).grid; }

void ChartAdapter::setChartTitle(const QString& title)
{
    chartTitle_ = title;
    QString shown = title;
    // Semicolons are shown as spaces, while chartTitle_ keeps the title as given. An empty title
    // is shown as a single space.
    shown.replace(QLatin1Char(';'), QLatin1Char(' '));
    title_->setText(shown.isEmpty() ? QStringLiteral(" ") : shown);
}

// ---------------------------------------------------------------- series

void ChartAdapter::setSeries(const QList<ChartSeries>& series, SeriesStyle style)
{
    clearSeries();
    style_ = style;
    // Wide lines are drawn far quicker as polylines; thin ones as they are.
    plot_.setPlottingHint(QCP::phFastPolylines, style == SeriesStyle::ThickLine);
    for (qsizetype s = 0; s < series.size(); ++s) {
        const ChartSeries& in = series.at(s);
        QCPGraph* g = plot_.addGraph();
        // Colours repeat every 12 series, so series 12 gets the first colour again.
        QPen pen(kSeriesColours[std::size_t(s) % kSeriesColours.size()]);
        pen.setWidthF(style == SeriesStyle::ThickLine ? 2.0 : 1.0);
        g->setPen(pen);
        // Only as many points as both x and y hold are used; the longer list's extra values are
        // dropped.
        const qsizetype n = std::min(in.x.size(), in.y.size());
        // Circles are marked only in LineAndPoints style, and only when the series has at most
        // kMostMarkedPoints points.
        if (style == SeriesStyle::LineAndPoints && n <= kMostMarkedPoints)
            g->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, 4));
        // Telling setData whether x is already ascending lets it skip sorting; unsorted data is
        // sorted by key.
        g->setData(in.x.first(n), in.y.first(n), sortedAscending(in.x.first(n)));
        g->setName(shownLegend(in.legend));
        // The full legend text is kept in legends_, index for index with the graphs, because the
        // graph's own name holds a shortened version.
        legends_ << in.legend;
    }
}

void ChartAdapter::clearSeries()
{
    // Graphs and full legends are cleared together, so legends_ stays aligned with the graph
    // indices.
    plot_.clearGraphs();
    legends_.clear();
}

int ChartAdapter::seriesCount() const { return plot_.graphCount(); }

int ChartAdapter::pointCount(int s) const
{
    // An index outside the graphs gives 0 instead of touching a graph.
    return s >= 0 && s < plot_.graphCount() ? plot_.graph(s)->data()->size() : 0;
}

QVector<double> ChartAdapter::seriesX(int s) const
{
    QVector<double> out;
    if (s < 0 || s >= plot_.graphCount())
        return out;
    for (const QCPGraphData& d : *plot_.graph(s)->data())
        out.append(d.key);
    return out;
}

QVector<double> ChartAdapter::seriesY(int s) const
{
    QVector<double> out;
    if (s < 0 || s >= plot_.graphCount())
        return out;
    for (const QCPGraphData& d : *plot_.graph(s)->data())
        out.append(d.value);
    return out;
}

QString ChartAdapter::seriesLegend(int s) const { return s >= 0 && s < legends_.size() ? legends_.at(s) : QString(); }

QColor ChartAdapter::seriesColour(int s) const
{
    return s >= 0 && s < plot_.graphCount() ? plot_.graph(s)->pen().color() : QColor();
}

void ChartAdapter::setLegendShown(bool shown) { legendShown_ = shown; }

// The legend under the plot: as many columns as the texts allow side by side,
// more when the rows would take more than their share of the height.
void ChartAdapter::placeLegend(bool wanted, int mostHeight)
{
    QCPLayoutGrid* layout = plot_.plotLayout();
    // The legend is added or taken only on a change, so repeated calls never add it twice.
    const bool inLayout = layout->hasElement(kLegendRow, 0) && layout->element(kLegendRow, 0) == plot_.legend;
    if (wanted && !inLayout) {
        layout->addElement(kLegendRow, 0, plot_.legend);
        // A tiny stretch factor keeps the legend row near its minimum height and leaves the rest
        // to the plot.
        layout->setRowStretchFactor(kLegendRow, 0.001);
    } else if (!wanted && inLayout) {
        layout->take(plot_.legend);
        layout->simplify();
    }
    plot_.legend->setVisible(wanted);
    if (!wanted)
        return;

    const QSize size = plot_.viewport().size();
    const QFontMetrics fm(plot_.legend->font());
    // The width an entry needs besides its text: icon, gap, and the item's left and right margins,
    // that is 20 + 7 + 4 + 4 = 35.
    const int icon = plot_.legend->iconSize().width() + kLegendLineGap + kLegendItemMargins.left()
                   + kLegendItemMargins.right();
    // The taller of the icon and the text line, plus top and bottom margins; a font 14 px high
    // gives 16.
    const int rowHeight = std::max(plot_.legend->iconSize().height(), fm.height()) + kLegendItemMargins.top()
                        + kLegendItemMargins.bottom();
    const int entries = plot_.graphCount();
    int widest = 0;
    for (int s = 0; s < entries; ++s)
        widest = std::max(widest, fm.horizontalAdvance(shownLegend(legends_.value(s))));
    const int natural = std::min(kLegendWidestColumn, icon + widest);
    const int mostRows = std::max(1, mostHeight / rowHeight);
    const int mostColumns = std::max(1, size.width() / kLegendNarrowestColumn);
    const int side = std::max(1, size.width() / std::max(1, natural));
    // Example: width 900, 10 entries, widest text 200, mostHeight 40, rowHeight 16. natural is
    // 235, side is 3 and mostRows is 2, so at least 5 columns are needed. mostColumns is 6, so 5
    // columns hold all 10. With 13 entries, 7 columns would be needed; this is clamped to 6,
    // giving room for 12, so 11 are shown and the last place says "+ 2 more".
    const int columns = std::clamp(std::max(side, (entries + mostRows - 1) / mostRows), 1,
                                   std::min(entries, mostColumns));
    const int room = columns * mostRows;
    // Taking one less than room leaves the last place for the "+ n more" item.
    const int shown = entries <= room ? entries : room - 1;
    // Each column gets an equal share of the width, and the text gets what is left after the icon
    // part.
    fillLegend(columns, shown, size.width() / columns - icon);
}

void ChartAdapter::fillLegend(int columns, int shown, int textWidth)
{
    QCPLegend* legend = plot_.legend;
    // The legend is rebuilt from scratch on every call: items are cleared and the wrap is set to
    // the column count.
    legend->clearItems();
    legend->setWrap(columns);
    const QFontMetrics fm(legend->font());
    for (int s = 0; s < plot_.graphCount(); ++s) {
        QCPGraph* g = plot_.graph(s);
        // Every graph is renamed, shown or not, to its legend elided to the column's text width,
        // with at least 20 px allowed.
        g->setName(fm.elidedText(shownLegend(legends_.value(s)), Qt::ElideRight, std::max(20, textWidth)));
        // Only graphs below shown get legend items, and margins are set only when the item was
        // actually added.
        if (s < shown && g->addToLegend(legend))
            legend->itemWithPlottable(g)->setMargins(kLegendItemMargins);
    }
    if (shown < plot_.graphCount())
    {
        auto* more = new MoreLegendItem(legend, QStringLiteral("+ %1 more").arg(plot_.graphCount() - shown));
        more->setMargins(kLegendItemMargins);
        legend->addItem(more);
    }
    // Laid out afresh in rows of that many.
    legend->setFillOrder(QCPLayoutGrid::foColumnsFirst, true);
}

// ---------------------------------------------------------------- overlays

int ChartAdapter::keep(QCPAbstractItem* item, const Overlay& overlay, bool behindSeries)
{
    // Every overlay item is registered here. It goes on the bands layer when behindSeries, else on
    // the annotations layer, and gets the next handle; handles grow by one per item.
    item->setLayer(QString::fromLatin1(behindSeries ? kBandsLayer : kAnnotationsLayer));
    const int handle = nextHandle_++;
    // The stored overlay is a copy whose handle field is overwritten with the new handle.
    Overlay o = overlay;
    o.handle = handle;
    items_.insert(handle, item);
    overlays_.insert(handle, o);
    return handle;
}

int ChartAdapter::addLine(QPointF from, QPointF to, const OverlayStyle& style)
{
    auto* line = new QCPItemLine(&plot_);
    line->start->setCoords(from);
    line->end->setCoords(to);
    line->setPen(penOf(style));
    return keep(line, {0, Overlay::Kind::Line, from, to, {}}, style.behindSeries);
}

int ChartAdapter::addBox(QPointF from, QPointF to, const OverlayStyle& style)
{
    auto* box = new QCPItemRect(&plot_);
    // Only y is ordered: the top takes the larger y and the bottom the smaller, so from and to may
    // come in either vertical order. x is used as given.
    box->topLeft->setCoords(from.x(), std::max(from.y(), to.y()));
    box->bottomRight->setCoords(to.x(), std::min(from.y(), to.y()));
    box->setPen(penOf(style));
    box->setBrush(QBrush(style.fill));
    return keep(box, {0, Overlay::Kind::Box, from, to, {}}, style.behindSeries);
}

int ChartAdapter::addCaption(QPointF at, const QString& text, const OverlayStyle& style)
{
    QString oneLine = text;
    oneLine.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    // The shown text has CR LF turned into spaces and whitespace runs collapsed to one line, while
    // the overlay keeps the original text.
    const int handle = addText(at, oneLine.simplified(), style);
    overlays_[handle].text = text;
    auto* item = static_cast<QCPItemText*>(items_.value(handle));
    // The caption is then moved out of plot coordinates: it is centred at the top edge of the axis
    // rect, bottom-aligned so it sits just above that edge, and not clipped.
    item->setClipToAxisRect(false);
    item->position->setType(QCPItemPosition::ptAxisRectRatio);
    item->position->setCoords(0.5, 0.0);
    item->position->setAxisRect(plot_.axisRect());
    item->setPositionAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    // Listed in captions_ so that reserveCaptionRoom sizes the top margin for it.
    captions_.append(handle);
    return handle;
}

int ChartAdapter::addText(QPointF at, const QString& text, const OverlayStyle& style)
{
    auto* item = new QCPItemText(&plot_);
    item->position->setCoords(at);
    item->setPositionAlignment(Qt::AlignCenter);
    item->setTextAlignment(Qt::AlignCenter);
    QString shown = text;
    // CR LF becomes a single newline for display; the overlay record keeps the text unchanged.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    item->setText(shown);
    item->setFont(chartFont(style.fontPointSize));
    // The style's pen colour is used as the text colour. The text box has no outline, only the
    // fill.
    item->setColor(style.pen);
    item->setPen(Qt::NoPen);
    item->setBrush(QBrush(style.fill));
    item->setPadding(QMargins(3, 1, 3, 1));
    return keep(item, {0, Overlay::Kind::Text, at, at, text}, style.behindSeries);
}

void ChartAdapter::removeOverlay(int handle)
{
    // An unknown handle removes nothing from the plot, but the maps and the caption list are
    // cleaned either way.
    QCPAbstractItem* item = items_.take(handle);
    overlays_.remove(handle);
    captions_.removeAll(handle);
    if (item)
        plot_.removeItem(item);
}

void ChartAdapter::clearOverlays()
{
    // Only items made through this adapter are removed; other items on the plot stay.
    for (QCPAbstractItem* item : std::as_const(items_))
        plot_.removeItem(item);
    items_.clear();
    overlays_.clear();
    captions_.clear();
}

QList<Overlay> ChartAdapter::overlays() const { return overlays_.values(); }

int ChartAdapter::plotItemCount() const { return plot_.itemCount(); }

// ---------------------------------------------------------------- the whole chart

void ChartAdapter::setVisible(bool visible) { plot_.setVisible(visible); }

// isHidden reflects only the widget's own hidden flag, not whether its parents are shown.
bool ChartAdapter::isVisible() const { return !plot_.isHidden(); }

void ChartAdapter::replot()
{
    // arrange runs first, so the legend and tick counts match the current size before drawing.
    arrange();
    plot_.replot();
}

bool ChartAdapter::eventFilter(QObject* watched, QEvent* event)
{
    // The plot draws itself again after a resize: laid out for the new size first.
    if (watched == &plot_ && event->type() == QEvent::Resize)
        arrange();
    // The event is never consumed, so the plot still handles the resize itself.
    return QObject::eventFilter(watched, event);
}

// The legend and the number of ticks follow from the size alone: the ticks
// start from a guess about the widget every time (never from an earlier
// drawing), and two layout passes settle them on the plot's real area.
void ChartAdapter::arrange()
{
    // A widget with an empty rect (zero-sized) is left as it is.
    if (plot_.rect().isEmpty())
        return;
    // The viewport is set to the widget rect so the layout passes below measure the current size.
    plot_.setViewport(plot_.rect());
    reserveCaptionRoom();
    const bool legend = legendShown_ && plot_.graphCount() > 0;
    const int height = plot_.rect().height();
    int mostHeight = int(height * kLegendMostShare);
    if (legend) {
        // Measured without the legend: the plot keeps at least half the chart.
        placeLegend(false, 0);
        layOut();
        const int gap = plot_.plotLayout()->rowSpacing() + plot_.legend->margins().top()
                      + plot_.legend->margins().bottom();
        // Example: height 600, axis rect 500 tall without the legend, and a gap of 5. Then 500 -
        // 300 - 5 = 195 is the most the legend may take, unless the share of the height is
        // smaller.
        mostHeight = std::min(mostHeight, plot_.axisRect()->rect().height() - (height + 1) / 2 - gap);
    }
    placeLegend(legend, mostHeight);
    layOut();
}

void ChartAdapter::layOut()
{
    // The first guess assumes margins of 60 left, 40 top, 20 right and 60 bottom. Each pass sets
    // tick counts from the area, runs the three layout phases, and reads the real axis rect back.
    // The tick labels change the margins, so a second pass and a final setTickCounts settle on the
    // real area.
    QRect area = plot_.rect().adjusted(60, 40, -20, -60);
    for (int pass = 0; pass < 2; ++pass) {
        setTickCounts(area);
        for (auto phase : {QCPLayoutElement::upPreparation, QCPLayoutElement::upMargins, QCPLayoutElement::upLayout})
            plot_.plotLayout()->update(phase);
        area = plot_.axisRect()->rect();
    }
    setTickCounts(area);
}

void ChartAdapter::setTickCounts(const QRect& area)
{
    for (ChartAxis a : {ChartAxis::X, ChartAxis::Y}) {
        const int length = a == ChartAxis::X ? area.width() : area.height();
        const int spacing = a == ChartAxis::X ? kXLabelSpacing : kYLabelSpacing;
        // At least 2 ticks. For example, 600 px wide gives 600 / 60 = 10 X ticks, and 400 px high
        // gives 400 / 26 = 15 Y ticks.
        axis(a)->ticker()->setTickCount(std::max(2, length / spacing));
    }
}

// Room above the plot for the captions, so that they sit over no curve.
void ChartAdapter::reserveCaptionRoom()
{
    // The top margin becomes the tallest caption's line plus its padding and 4 px, never below the
    // starting margin; a 16 px font gives 16 + 1 + 1 + 4 = 22. With no captions it falls back to
    // plotMargins_.
    int height = 0;
    for (int handle : std::as_const(captions_)) {
        const auto* item = static_cast<const QCPItemText*>(items_.value(handle));
        const QFontMetrics fm(item->font());
        height = std::max(height, fm.height() + item->padding().top() + item->padding().bottom() + 4);
    }
    QMargins m = plotMargins_;
    m.setTop(std::max(m.top(), height));
    plot_.axisRect()->setMinimumMargins(m);
}

void ChartAdapter::zoomTo(double xMin, double xMax, double yMin, double yMax)
{
    // Both ranges go through setRange, which handles non-finite or empty limits. zoomed is emitted
    // even when a range was ignored.
    setRange(ChartAxis::X, xMin, xMax);
    setRange(ChartAxis::Y, yMin, yMax);
    emit zoomed();
}

} // namespace talvo
