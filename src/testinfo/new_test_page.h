#pragma once
// The "New Test" tester-tab page: the test length and the test-mode label on
// top, the test information with the test buttons under it, and the buttons of
// the link (pre-load and its reading, test data, device version) on the test
// buttons' row. The content scrolls when the tab is lower than it.

#include <QWidget>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace talvo {

struct Services;
class NewTestPanel;
class TestInfoHost;

class NewTestPage : public QWidget {
    Q_OBJECT
public:
    NewTestPage(const Services& services, const TestInfoHost& host, QWidget* parent = nullptr);

    NewTestPanel* panel() const { return panel_; }
    QLabel* testModeLabel() const { return lbl_testmode_; }          // lbl_testmode
    QComboBox* testLengthList() const { return cbx_TestLength_; }    // cbx_TestLength
    QPushButton* preloadButton() const { return cb_preload_; }       // cb_preload
    QLineEdit* preloadBox() const { return tb_preload_; }            // tb_preload
    QPushButton* getTestDataButton() const { return cb_get_test_data_; } // cb_get_test_data
    QPushButton* versionButton() const { return cb_get_version_; }   // cb_get_version

    // The test mode shown: wear mode and multi-test (with its cycles) on or off.
    void showTestMode(bool wearMode, const QString& multiTestCycles, bool multiTest);
    // The controls of a serial tester, or of a board.
    void showSerialControls();
    void showDaqControls();
    void setPreloadControlsVisible(bool visible);

private:
    QWidget* scrollingContent();
    QHBoxLayout* buildTopRow(QWidget* content);
    void addTesterButtons(QWidget* content);

    NewTestPanel* panel_ = nullptr;
    QLabel* lbl_testmode_ = nullptr;
    QComboBox* cbx_TestLength_ = nullptr;
    QPushButton* cb_preload_ = nullptr;
    QLineEdit* tb_preload_ = nullptr;
    QPushButton* cb_get_test_data_ = nullptr;
    QPushButton* cb_get_version_ = nullptr;
};

} // namespace talvo
