/*
 * Builds the "Bests" group box: a caption label over a row of five radio buttons (Person, Task,
 * Department, Plant and None), all parented to the box. The buttons share one parent, so Qt makes
 * them mutually exclusive. Each button that turns on emits modeChanged with the mode read back
 * from the buttons. setMode and setCaptions drive the buttons from outside.
 */
#include "best_result_options.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace talvo {

namespace {
// Creates one option with its object name and caption, adds it to the row, and returns it so the
// constructor can keep the pointer.
QRadioButton* makeOption(QWidget* parent, QHBoxLayout* row, const char* name, const char* caption)
{
    auto* b = new QRadioButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    row->addWidget(b);
    return b;
}
} // namespace

BestResultOptions::BestResultOptions(QWidget* parent) : QGroupBox(QStringLiteral("\"Bests\""), parent)
{
    setObjectName(QStringLiteral("fme_chartoptions"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(8, 4, 8, 4);
    box->setSpacing(2);
    lbl_ideal_ = new QLabel(QStringLiteral("Select a best result to include on the graph:"), this);
    lbl_ideal_->setObjectName(QStringLiteral("lbl_ideal"));
    box->addWidget(lbl_ideal_);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    box->addLayout(row);
    opt_psn_best_ = makeOption(this, row, "opt_psn_best", "Person");
    opt_task_ideal_ = makeOption(this, row, "opt_task_ideal", "Task");
    opt_dept_ideal_ = makeOption(this, row, "opt_dept_ideal", "Department");
    opt_plant_best_ = makeOption(this, row, "opt_plant_best", "Plant");
    opt_none_best_ = makeOption(this, row, "opt_none_best", "None");
    row->addStretch(1);
    // None starts checked. This runs before the connections below, so no modeChanged is sent for
    // the initial state.
    opt_none_best_->setChecked(true);
    for (QRadioButton* b : {opt_psn_best_, opt_task_ideal_, opt_dept_ideal_, opt_plant_best_, opt_none_best_})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            // Only the button turning on reports. A change also turns the old button off, and
            // reporting both would send two signals per change.
            if (on)
                emit modeChanged(mode());
        });
}

BestCurveMode BestResultOptions::mode() const
{
    // If no button is checked, the checks below all fail and the result is None.
    if (opt_psn_best_->isChecked())
        return BestCurveMode::Person;
    if (opt_task_ideal_->isChecked())
        return BestCurveMode::Task;
    if (opt_plant_best_->isChecked())
        return BestCurveMode::Plant;
    if (opt_dept_ideal_->isChecked())
        return BestCurveMode::Department;
    return BestCurveMode::None;
}

QRadioButton* BestResultOptions::option(BestCurveMode mode) const
{
    switch (mode) {
    case BestCurveMode::Person: return opt_psn_best_;
    case BestCurveMode::Task: return opt_task_ideal_;
    case BestCurveMode::Department: return opt_dept_ideal_;
    case BestCurveMode::Plant: return opt_plant_best_;
    case BestCurveMode::None: break;
    }
    // None, and any value outside the enum, maps to the None button.
    return opt_none_best_;
}

// Checking a button unchecks the previous one. When the choice actually changes, modeChanged is
// emitted through the toggled connection.
void BestResultOptions::setMode(BestCurveMode mode) { option(mode)->setChecked(true); }

// Only the four valued options are renamed; None keeps its caption.
void BestResultOptions::setCaptions(const QString& person, const QString& task, const QString& department,
                                    const QString& plant)
{
    opt_psn_best_->setText(person);
    opt_task_ideal_->setText(task);
    opt_dept_ideal_->setText(department);
    opt_plant_best_->setText(plant);
}

} // namespace talvo
