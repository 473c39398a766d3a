/*
 * Draws the roughness test's preload as a single-row gauge, with the reading text on the left, a
 * horizontal bar scale in the middle and the band caption on the right. The setters only store the
 * band or the reading and schedule a repaint. paintEvent rebuilds everything from the stored
 * values on each paint, using scaleMax for the scale and readingText and inBand for the text and
 * its colour.
 */
#include "preload_gauge.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace talvo {

PreloadGauge::PreloadGauge(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PreloadGauge"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setToolTip(QStringLiteral("Preload of the roughness test"));
}

void PreloadGauge::setAlarmBand(double lowKg, double highKg)
{
    low_ = lowKg;
    high_ = highKg;
    update();
}

void PreloadGauge::setPreload(double kg)
{
    value_ = kg;
    update();
}

// False while no reading has been set. A NaN reading also fails both comparisons, so it counts as
// outside the band.
bool PreloadGauge::inBand() const { return value_ && *value_ >= low_ && *value_ <= high_; }

QString PreloadGauge::readingText() const
{
    // An unset or non-finite reading prints dashes and no arrow hint.
    if (!value_ || !std::isfinite(*value_))
        return QStringLiteral("Preload: --- kg");
    QString text = QStringLiteral("Preload: %1 kg").arg(*value_, 0, 'f', 2);
    // For a band of 3 to 5 and a reading of 2.5, this gives "Preload: 2.50 kg  ▲ raise to 3.0 kg".
    // A reading inside the band gets no suffix.
    if (*value_ < low_)
        text += QStringLiteral("  \u25B2 raise to %1 kg").arg(low_, 0, 'f', 1);
    else if (*value_ > high_)
        text += QStringLiteral("  \u25BC lower to %1 kg").arg(high_, 0, 'f', 1);
    return text;
}

// The scale runs from 0 to a little beyond the band, or the reading.
double PreloadGauge::scaleMax() const
{
    // The scale top is never below 10 kg. With a band top of 6, ceil(8.4) = 9, so the top is 10. A
    // reading of 12 then raises it to ceil(13.2) = 14.
    double top = std::max(10.0, std::ceil(high_ * 1.4));
    if (value_ && std::isfinite(*value_))
        top = std::max(top, std::ceil(*value_ * 1.1));
    return top;
}

void PreloadGauge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // One row: the reading, the scale, the band.
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    // The text column is sized for a long sample reading with its arrow hint rather than for the
    // current text, so the bar does not shift sideways as the reading changes.
    const int textW = fm.horizontalAdvance(QStringLiteral("Preload: 00.00 kg  \u25B2 raise to 0.0 kg")) + 8;
    const QString band = QStringLiteral("band %1 to %2 kg").arg(low_, 0, 'f', 1).arg(high_, 0, 'f', 1);
    const int bandW = fontMetrics().horizontalAdvance(band) + 8;
    // The bar is kept at least 40 px wide even when the widget is too narrow for the two text
    // columns.
    const QRectF bar(textW, height() / 2.0 - 8, std::max(40, width() - textW - bandW - 8), 16);
    const double top = scaleMax();
    // Maps kg to a bar x position. The clamp keeps negative readings and readings beyond the top
    // at the bar's ends.
    auto x = [&](double kg) { return bar.left() + bar.width() * std::clamp(kg / top, 0.0, 1.0); };

    p.setPen(QPen(palette().color(QPalette::Mid)));
    p.setBrush(palette().color(QPalette::Base));
    p.drawRect(bar);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x80, 0xFF, 0x80));
    p.drawRect(QRectF(QPointF(x(low_), bar.top()), QPointF(x(high_), bar.bottom())));
    const QColor mark = inBand() ? QColor(0, 130, 0) : QColor(210, 120, 0);
    if (value_ && std::isfinite(*value_)) {
        p.setBrush(mark);
        p.drawRect(QRectF(QPointF(bar.left(), bar.center().y() - 3), QPointF(x(*value_), bar.center().y() + 3)));
        p.setPen(QPen(mark, 3));
        p.drawLine(QPointF(x(*value_), bar.top() - 3), QPointF(x(*value_), bar.bottom() + 3));
    }
    p.setFont(bold);
    p.setPen(value_ ? mark : palette().color(QPalette::WindowText));
    p.drawText(QRectF(0, 0, textW, height()), Qt::AlignLeft | Qt::AlignVCenter, readingText());
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(QRectF(bar.right() + 8, 0, bandW, height()), Qt::AlignLeft | Qt::AlignVCenter, band);
}

} // namespace talvo
