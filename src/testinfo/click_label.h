#pragma once
// A label that reports a click: the renamable field labels of the test
// information frame and the small links beside the pick lists that add and
// delete values. A disabled label does not react.

#include <QLabel>

namespace talvo {

class ClickLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickLabel(const QString& text, QWidget* parent = nullptr);

    // Shows the label as a link (underlined, in the link colour, a pointing hand).
    void setLinkLook();

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// A label made to look and act as a link, named name.
ClickLabel* makeLinkLabel(const QString& name, const QString& caption, const QString& tip, QWidget* parent);

} // namespace talvo
