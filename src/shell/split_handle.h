#pragma once
// The bar between the tester tabs (with the chart) and the results list: the
// operator drags it (or moves it with the arrow keys when it has the focus) to
// give the chart or the list more room; a double click gives both half again.

#include <QWidget>

namespace talvo {

class SplitHandle final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kThickness = 6;
    static constexpr int kKeyStep = 20;   // px per arrow key

    explicit SplitHandle(QWidget* parent);

signals:
    // The split wanted at y (the parent's coordinates).
    void moved(int y);
    // Back to the usual split.
    void resetWanted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int grab_ = -1;   // where in the handle it was taken; -1: not dragged
};

} // namespace talvo
