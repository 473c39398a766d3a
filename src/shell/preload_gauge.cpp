#include "preload_gauge.h"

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

bool PreloadGauge::inBand() const { return value_ && *value_ >= low_ && *value_ <= high_; }

QString PreloadGauge::readingText() const
{
    if (!value_ || !std::isfinite(*value_))
        return QStringLiteral("Preload: --- kg");
    QString text = QStringLiteral("Preload: %1 kg").arg(*value_, 0, 'f', 2);
    if (*value_ < low_)
        text += QStringLiteral("  \u25B2 raise to %1 kg").arg(low_, 0, 'f', 1);
    else if (*value_ > high_)
        text += QStringLiteral("  \u25BC lower to %1 kg").arg(high_, 0, 'f', 1);
    return text;
}

// The scale runs from 0 to a little beyond the band, or the reading.
double PreloadGauge::scaleMax() const
{
    double top = std::max(10.0, std::ceil(high_ * 1.4));
    if (value_ && std::isfinite(*value_))
        top = std::max(top, std::ceil(*value_ * 1.1));
    return top;
}

void PreloadGauge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bar(8, 6, width() - 16, 18);
    const double top = scaleMax();
    auto x = [&](double kg) { return bar.left() + bar.width() * std::clamp(kg / top, 0.0, 1.0); };

    p.setPen(QPen(palette().color(QPalette::Mid)));
    p.setBrush(palette().color(QPalette::Base));
    p.drawRect(bar);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x80, 0xFF, 0x80));
    p.drawRect(QRectF(QPointF(x(low_), bar.top()), QPointF(x(high_), bar.bottom())));
    if (value_ && std::isfinite(*value_)) {
        const QColor mark = inBand() ? QColor(0, 130, 0) : QColor(210, 120, 0);
        p.setBrush(mark);
        p.drawRect(QRectF(QPointF(bar.left(), bar.center().y() - 3), QPointF(x(*value_), bar.center().y() + 3)));
        p.setPen(QPen(mark, 3));
        p.drawLine(QPointF(x(*value_), bar.top() - 3), QPointF(x(*value_), bar.bottom() + 3));
    }
    p.setPen(palette().color(QPalette::WindowText));
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    const QRectF textArea(bar.left(), bar.bottom() + 4, bar.width(), height() - bar.bottom() - 4);
    p.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter, readingText());
    f.setBold(false);
    p.setFont(f);
    p.drawText(textArea, Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("band %1 to %2 kg").arg(low_, 0, 'f', 1).arg(high_, 0, 'f', 1));
}

} // namespace talvo
