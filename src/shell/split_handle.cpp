/*
 * Draws the divider as a style splitter handle and turns drags and keys into requested split
 * positions. A left press records the grab point's y within the handle. Moves made while grabbed
 * emit where the handle's bottom edge would be in the parent, and the release ends the grab. A
 * double click or Home asks for the usual split.
 */
#include "shell/split_handle.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOption>
#include <QStylePainter>

namespace talvo {

SplitHandle::SplitHandle(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("spl_chartlist"));
    setCursor(Qt::SplitVCursor);
    // TabFocus lets the keyboard reach the handle with Tab only, so pressing it to drag does not
    // take the focus.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QStringLiteral("Chart and list divider"));
    setAccessibleDescription(QStringLiteral("Drag, or use the up and down arrow keys, to share the height "
                                            "between the chart and the list of tests"));
    setToolTip(QStringLiteral("Drag to give the chart or the list more room; double-click to share evenly"));
}

void SplitHandle::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    QStyleOption opt;
    opt.initFrom(this);
    opt.state |= QStyle::State_Horizontal;   // the handle of a vertical split lies horizontally
    // Drawn sunken only while grabbed; the update() calls after press and release repaint it when
    // that changes.
    if (grab_ >= 0)
        opt.state |= QStyle::State_Sunken;
    p.drawControl(QStyle::CE_Splitter, opt);
}

void SplitHandle::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    grab_ = event->position().toPoint().y();
    update();
}

void SplitHandle::mouseMoveEvent(QMouseEvent* event)
{
    if (grab_ < 0)
        return QWidget::mouseMoveEvent(event);
    // The pointer's y in the parent minus the grab offset is where the handle's top would go;
    // adding height() reports its bottom. With a grab 2 px down, the pointer at parent y 300 and a
    // 6 px handle: 300 − 2 + 6 = 304.
    emit moved(mapToParent(event->position().toPoint()).y() - grab_ + height());
}

void SplitHandle::mouseReleaseEvent(QMouseEvent* event)
{
    if (grab_ < 0)
        return QWidget::mouseReleaseEvent(event);
    grab_ = -1;
    update();
}

void SplitHandle::mouseDoubleClickEvent(QMouseEvent*) { emit resetWanted(); }

void SplitHandle::keyPressEvent(QKeyEvent* event)
{
    // Keys start from the same bottom edge, now in the parent's coordinates, and move it kKeyStep
    // (20 px) up or down.
    const int bottom = y() + height();
    switch (event->key()) {
    case Qt::Key_Up: emit moved(bottom - kKeyStep); break;
    case Qt::Key_Down: emit moved(bottom + kKeyStep); break;
    case Qt::Key_Home: emit resetWanted(); break;
    default: QWidget::keyPressEvent(event); return;
    }
}

} // namespace talvo
