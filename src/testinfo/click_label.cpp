/*
 * A QLabel that emits clicked when a left press and its release both happen on it while it is
 * enabled, plus a helper that builds one already styled as a link. The press is accepted so that
 * the release comes back to this label; the release then emits only when it lands inside the
 * label's rect.
 */
#include "testinfo/click_label.h"

#include <QMouseEvent>
#include <QPalette>

namespace talvo {

ClickLabel::ClickLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

void ClickLabel::setLinkLook()
{
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    QPalette p = palette();
    // Only the Active and Inactive groups take the link colour. Disabled text keeps the palette's
    // own colour.
    p.setColor(QPalette::Active, QPalette::WindowText, p.color(QPalette::Active, QPalette::Link));
    p.setColor(QPalette::Inactive, QPalette::WindowText, p.color(QPalette::Inactive, QPalette::Link));
    setPalette(p);
    setCursor(Qt::PointingHandCursor);
}

void ClickLabel::mousePressEvent(QMouseEvent* event)
{
    // Accepting the left press keeps it from QLabel and makes this label receive the matching
    // release.
    if (event->button() == Qt::LeftButton) {
        event->accept();
        return;
    }
    QLabel::mousePressEvent(event);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the label cancels the click, as on a button.
    if (event->button() == Qt::LeftButton && isEnabled() && rect().contains(event->position().toPoint())) {
        event->accept();
        emit clicked();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

ClickLabel* makeLinkLabel(const QString& name, const QString& caption, const QString& tip, QWidget* parent)
{
    auto* l = new ClickLabel(caption, parent);
    l->setObjectName(name);
    l->setToolTip(tip);
    l->setLinkLook();
    return l;
}

} // namespace talvo
