#pragma once
// The live-force and motion controls of the "Manual Controls" tab: the
// live-force button cb_preloading, the motion frame fme_motion with the list
// cbx_motion_choices and its "Check Motion" button cb_chkmotion, and the live
// labels lbl_force and lbl_position.

#include "instrument/board/motion.h"

#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QPushButton;

namespace talvo {

class MotionPanel : public QWidget {
    Q_OBJECT
public:
    explicit MotionPanel(QWidget* parent = nullptr);

    QPushButton* liveForceButton() const { return cb_preloading_; }   // cb_preloading
    QComboBox* motionChoices() const { return cbx_motion_choices_; }  // cbx_motion_choices
    QPushButton* checkMotionButton() const { return cb_chkmotion_; }  // cb_chkmotion
    QLabel* forceLabel() const { return lbl_force_; }                 // lbl_force
    QLabel* positionLabel() const { return lbl_position_; }           // lbl_position

    // The entry chosen in the list; std::nullopt when none is.
    std::optional<MotionEntry> selectedMotion() const;

private:
    QPushButton* cb_preloading_ = nullptr;
    QComboBox* cbx_motion_choices_ = nullptr;
    QPushButton* cb_chkmotion_ = nullptr;
    QLabel* lbl_force_ = nullptr;
    QLabel* lbl_position_ = nullptr;
};

} // namespace talvo
