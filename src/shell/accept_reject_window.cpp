/*
 * Shows the acceptance-mode decision in its own top-level window. The constructor lays out the
 * peak force, decision and limit labels with an OK button and subscribes to the decision object's
 * decided signal. paintDecision rewrites the labels and recolours the window and labels from the
 * decision's look. The texts set in the constructor stay on screen until the first decision
 * arrives.
 */
#include "accept_reject_window.h"

#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvo {

namespace {

// Each label is centred, set in Arial at the given size, and fills its own background, so a
// palette colour set later is painted behind the text.
QLabel* makeLabel(const QString& name, const QString& text, int pointSize, bool bold, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("Arial"), pointSize);
    f.setBold(bold);
    l->setFont(f);
    l->setAutoFillBackground(true);
    return l;
}

} // namespace

AcceptDecisionWindow::AcceptDecisionWindow(AcceptRejectDecision& decision, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frm_AcceptDecision"));
    setWindowTitle(QStringLiteral("Decision"));
    // The Window flag makes it a separate window even when it has a parent.
    setWindowFlag(Qt::Window, true);
    // The operator goes on working while it is open.
    setWindowModality(Qt::NonModal);
    setFont(QFont(QStringLiteral("Arial"), 10));
    setAutoFillBackground(true);

    lbl_decision_ = makeLabel(QStringLiteral("lbl_decision"), QStringLiteral("ACCEPT"), 40, true, this);
    lbl_peakforce_ = makeLabel(QStringLiteral("lbl_peakforce"), QStringLiteral("Peak Force = 6.53 kg"), 18, true, this);
    lbl_limit_ = makeLabel(QStringLiteral("lbl_limit"), QStringLiteral("Below 7.0 kg limit"), 14, false, this);
    cb_OK_ = new QPushButton(QStringLiteral("OK"), this);
    cb_OK_->setObjectName(QStringLiteral("cb_OK"));
    cb_OK_->setFont(QFont(QStringLiteral("Arial"), 11));
    cb_OK_->setMinimumWidth(110);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(24, 18, 24, 18);
    box->setSpacing(10);
    box->addWidget(lbl_peakforce_);
    // Stretch 1 gives the decision label all spare height.
    box->addWidget(lbl_decision_, 1);
    box->addWidget(lbl_limit_);
    box->addWidget(cb_OK_, 0, Qt::AlignHCenter);
    resize(420, 280);

    // OK only hides the window; it keeps receiving decisions while hidden.
    connect(cb_OK_, &QPushButton::clicked, this, &QWidget::hide);
    connect(&decision, &AcceptRejectDecision::decided, this, &AcceptDecisionWindow::paintDecision);
}

// Changes only the Window role, which shows because each widget fills its background; rgb is read
// as 0xRRGGBB, e.g. 0x00FF00 paints green.
void AcceptDecisionWindow::paintBackground(QWidget* w, std::uint32_t rgb)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, QColor::fromRgb(QRgb(rgb)));
    w->setPalette(p);
}

void AcceptDecisionWindow::paintDecision(const Decision& d)
{
    lbl_peakforce_->setText(d.peakForceText);
    // Without a look only the peak force changes; decision, limit, title and colours keep the
    // previous decision's values.
    if (!d.look)
        return;
    const DecisionLook& look = *d.look;
    lbl_decision_->setText(look.decisionText);
    lbl_limit_->setText(look.limitText);
    setWindowTitle(look.windowCaption);
    // The window and all three labels get the same colour, so no label stands out against the
    // window.
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(lbl_decision_),
                       static_cast<QWidget*>(lbl_limit_), static_cast<QWidget*>(lbl_peakforce_)})
        paintBackground(w, look.colour);
}

} // namespace talvo
