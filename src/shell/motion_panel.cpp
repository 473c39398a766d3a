/*
 * Builds two stacked groups. "Live Force" holds the preload button and large bold force and
 * position readings, which start as "---" placeholders. "Motion Control" holds the motion list and
 * its Check Motion button. The list is filled from motionChoiceTexts(), and selectedMotion() maps
 * the current row back into kMotionChoices by index, so the two must keep the same order and
 * count. The panel sets no captions or readings after construction.
 */
#include "motion_panel.h"


#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvo {

MotionPanel::MotionPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MotionPanel"));
    auto* box = new QVBoxLayout(this);
    // No outer margin, so the panel sits flush inside whatever holds it.
    box->setContentsMargins(0, 0, 0, 0);

    auto* live = new QGroupBox(QStringLiteral("Live Force"), this);
    live->setObjectName(QStringLiteral("fme_liveforce"));
    auto* liveRow = new QHBoxLayout(live);
    cb_preloading_ = new QPushButton(live);   // the board run gives its caption
    cb_preloading_->setObjectName(QStringLiteral("cb_preloading"));
    lbl_force_ = new QLabel(QStringLiteral("Force: --- kgF"), live);
    lbl_force_->setObjectName(QStringLiteral("lbl_force"));
    lbl_position_ = new QLabel(QStringLiteral("Clamp position: --- mm"), live);
    lbl_position_->setObjectName(QStringLiteral("lbl_position"));
    for (QLabel* l : {lbl_force_, lbl_position_}) {
        QFont f = l->font();
        // Scales the inherited size, e.g. 9 pt becomes 11.7 pt.
        f.setPointSizeF(f.pointSizeF() * 1.3);
        f.setBold(true);
        l->setFont(f);
        // Wide enough for any reading, so the row does not jump as they change.
        const QString widest = l == lbl_force_ ? QStringLiteral("Force: -000.00 kgF") : QStringLiteral("Clamp position: -000.00 mm");
        // Measured in the enlarged bold font itself, with 12 px to spare beyond the widest
        // expected reading.
        l->setMinimumWidth(QFontMetrics(f).horizontalAdvance(widest) + 12);
    }
    liveRow->addWidget(cb_preloading_);
    liveRow->addSpacing(12);
    liveRow->addWidget(lbl_force_);
    liveRow->addWidget(lbl_position_);
    liveRow->addStretch(1);
    box->addWidget(live);

    auto* motion = new QGroupBox(QStringLiteral("Motion Control"), this);
    motion->setObjectName(QStringLiteral("fme_motion"));
    auto* motionRow = new QHBoxLayout(motion);
    cbx_motion_choices_ = new QComboBox(motion);
    cbx_motion_choices_->setObjectName(QStringLiteral("cbx_motion_choices"));
    cbx_motion_choices_->addItems(motionChoiceTexts());
    // Index -1 leaves no row chosen, so the placeholder shows and selectedMotion() returns nullopt
    // until the operator picks a motion.
    cbx_motion_choices_->setCurrentIndex(-1);
    cbx_motion_choices_->setPlaceholderText(QStringLiteral("Choose a motion"));
    // Keeps the list about 22 characters wide whatever its rows hold.
    cbx_motion_choices_->setMinimumContentsLength(22);
    // Screen readers get the group's title, "Motion Control", as the list's name.
    cbx_motion_choices_->setAccessibleName(motion->title());
    cb_chkmotion_ = new QPushButton(QStringLiteral("Check Motion"), motion);
    cb_chkmotion_->setObjectName(QStringLiteral("cb_chkmotion"));
    motionRow->addWidget(cbx_motion_choices_);
    motionRow->addWidget(cb_chkmotion_);
    motionRow->addStretch(1);
    box->addWidget(motion);
}

std::optional<MotionEntry> MotionPanel::selectedMotion() const
{
    const int i = cbx_motion_choices_->currentIndex();
    // Also covers a list holding more rows than kMotionChoices has entries.
    if (i < 0 || i >= int(kMotionChoices.size()))
        return std::nullopt;
    return kMotionChoices[std::size_t(i)].entry;
}

} // namespace talvo
