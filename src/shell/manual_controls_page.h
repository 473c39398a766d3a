#pragma once
// The "Manual Controls" tester-tab page: the self test with its count, the
// load cell's calibration and the export of the last analysis' peak table.

#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace talvo {

class ManualControlsPage : public QWidget {
    Q_OBJECT
public:
    explicit ManualControlsPage(QWidget* parent = nullptr);

    QPushButton* selfTestButton() const { return cb_selftest_; }       // cb_selftest
    QLineEdit* selfTestCountBox() const { return tb_num_self_test_; }  // tb_num_self_test
    QGroupBox* calibrationFrame() const { return fme_calibration_; }   // fme_calibration
    QLabel* calibrationLabel() const { return lbl_calibration_; }      // lbl_calibration
    QPushButton* calibZeroButton() const { return cb_calib_zero_; }    // cb_calib_zero
    QPushButton* calib2kgButton() const { return cb_calib_2kg_; }      // cb_calib_2kg
    QPushButton* exportPeaksButton() const { return cb_export_peaks_; } // cb_export_peaks

private:
    QPushButton* cb_selftest_ = nullptr;
    QLineEdit* tb_num_self_test_ = nullptr;
    QGroupBox* fme_calibration_ = nullptr;
    QLabel* lbl_calibration_ = nullptr;
    QPushButton* cb_calib_zero_ = nullptr;
    QPushButton* cb_calib_2kg_ = nullptr;
    QPushButton* cb_export_peaks_ = nullptr;
};

} // namespace talvo
