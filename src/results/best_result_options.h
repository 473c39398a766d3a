#pragma once
// The frame fme_chartoptions ("Bests"): the option buttons that choose which
// best stored result is charted beside the ticked tests (person, task,
// department, plant or none).

#include "results/best_result.h"

#include <QGroupBox>

class QLabel;
class QRadioButton;

namespace talvo {

class BestResultOptions : public QGroupBox {
    Q_OBJECT
public:
    explicit BestResultOptions(QWidget* parent = nullptr);

    // The mode of the option buttons, tested in the order person, task, plant,
    // department; None when none of them is chosen.
    BestCurveMode mode() const;
    void setMode(BestCurveMode mode);
    // The captions of the four options (they follow the entry labels).
    void setCaptions(const QString& person, const QString& task, const QString& department, const QString& plant);

signals:
    void modeChanged(talvo::BestCurveMode mode);

private:
    QRadioButton* option(BestCurveMode mode) const;

    QLabel* lbl_ideal_ = nullptr;
    QRadioButton* opt_psn_best_ = nullptr;
    QRadioButton* opt_task_ideal_ = nullptr;
    QRadioButton* opt_dept_ideal_ = nullptr;
    QRadioButton* opt_plant_best_ = nullptr;
    QRadioButton* opt_none_best_ = nullptr;
};

} // namespace talvo
