/*
 * Builds the Manual Controls page as one vertical column with three parts: a self-test row (a
 * button and a cycle-count box that starts at "1"), a "Calibration" group with a label and Zero
 * and 2 kg buttons, and a row with the peak-export button. The page only lays out and names the
 * widgets. The header's getters hand them out, and NewTestScreen uses them to connect the
 * self-test and calibration clicks to the run controller.
 */
#include "shell/manual_controls_page.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvo {

ManualControlsPage::ManualControlsPage(QWidget* parent) : QWidget(parent)
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(12, 12, 12, 12);
    auto* selfTestRow = new QHBoxLayout;
    cb_selftest_ = new QPushButton(QStringLiteral("Self Test"), this);
    cb_selftest_->setObjectName(QStringLiteral("cb_selftest"));
    tb_num_self_test_ = new QLineEdit(QStringLiteral("1"), this);
    tb_num_self_test_->setObjectName(QStringLiteral("tb_num_self_test"));
    // Narrow on purpose, since the box holds only a small cycle count.
    tb_num_self_test_->setMaximumWidth(60);
    tb_num_self_test_->setAccessibleName(QStringLiteral("Self Test cycles"));
    selfTestRow->addWidget(cb_selftest_);
    selfTestRow->addWidget(tb_num_self_test_);
    // The stretch keeps the button and the count box at their own sizes, packed to the left.
    selfTestRow->addStretch(1);
    box->addLayout(selfTestRow);

    fme_calibration_ = new QGroupBox(QStringLiteral("Calibration"), this);
    fme_calibration_->setObjectName(QStringLiteral("fme_calibration"));
    auto* cal = new QHBoxLayout(fme_calibration_);
    lbl_calibration_ = new QLabel(QStringLiteral("Load cell:"), fme_calibration_);
    lbl_calibration_->setObjectName(QStringLiteral("lbl_calibration"));
    cb_calib_zero_ = new QPushButton(QStringLiteral("Zero"), fme_calibration_);
    cb_calib_zero_->setObjectName(QStringLiteral("cb_calib_zero"));
    cb_calib_2kg_ = new QPushButton(QStringLiteral("2 kg"), fme_calibration_);
    cb_calib_2kg_->setObjectName(QStringLiteral("cb_calib_2kg"));
    cal->addWidget(lbl_calibration_);
    cal->addWidget(cb_calib_zero_);
    cal->addWidget(cb_calib_2kg_);
    cal->addStretch(1);
    box->addWidget(fme_calibration_);

    // The peak table of the last analysis.
    auto* peaksRow = new QHBoxLayout;
    cb_export_peaks_ = new QPushButton(QStringLiteral("export peaks"), this);
    cb_export_peaks_->setObjectName(QStringLiteral("cb_export_peaks"));
    peaksRow->addWidget(cb_export_peaks_);
    peaksRow->addStretch(1);
    box->addLayout(peaksRow);
    // The trailing stretch takes up any extra height, so the rows stay at the top of a tall page.
    box->addStretch(1);
}

} // namespace talvo
