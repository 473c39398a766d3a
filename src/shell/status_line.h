#pragma once
// The main window's status line: a one-line label that never cuts its message
// silently. A message wider than the line ends in "…" where it is cut; the
// whole message stays its text (for screen readers) and its tooltip.

#include <QLabel>

namespace talvo {

class StatusLine : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // What the line shows of its text: all of it, or as much as fits followed by "…".
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect textRect() const;
};

} // namespace talvo
