#pragma once
// The decision window frm_AcceptDecision of acceptance mode: the test's result
// and the decision in large letters on green (accept) or red (reject). It
// repaints on every decision of the AcceptRejectDecision it is given, shown or
// not, and never blocks the main window; OK hides it.

#include "instrument/run/accept_reject.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace talvo {

class AcceptDecisionWindow : public QWidget {
    Q_OBJECT
public:
    explicit AcceptDecisionWindow(AcceptRejectDecision& decision, QWidget* parent = nullptr);

    QLabel* peakForceLabel() const { return lbl_peakforce_; }   // lbl_peakforce
    QLabel* decisionLabel() const { return lbl_decision_; }     // lbl_decision
    QLabel* limitLabel() const { return lbl_limit_; }           // lbl_limit
    QPushButton* okButton() const { return cb_OK_; }            // cb_OK

    // Paints a decision (the peak force always; the rest after an accept or a reject).
    void paintDecision(const Decision& decision);

private:
    void paintBackground(QWidget* w, std::uint32_t rgb);

    QLabel* lbl_peakforce_ = nullptr;
    QLabel* lbl_decision_ = nullptr;
    QLabel* lbl_limit_ = nullptr;
    QPushButton* cb_OK_ = nullptr;
};

} // namespace talvo
