#pragma once
// The new-test screen's test information: the "Test Information" frame
// (fme_testinfo) with the entry controls and labels of every field of the field
// table, and the row of test buttons below it (cb_newtest, cb_Start, cb_stop,
// cb_retractknife, cb_canceltest, cb_savedata). The new-test page
// (NewTestPage) places one NewTestPanel on tab 0 of the tester tabs; the
// program connects the test buttons (except cb_newtest, handled here) to the
// run control.
//
// Beside each list combo sits its add link (lbl_add_person, lbl_add_blade,
// lbl_add_custom01..09); the custom fields' labels report clicks (renaming);
// cb_updatelists re-reads the lists. Their handling is the PickListEditor's.
//
// The entry controls are the current test's information: saving, checking and
// updating read them through fieldText()/testDate()/testTime()/ignoreTip().
// The panel shows its boxes through the services' prompter, takes "now" from their
// clock and its captions from their translator. The run buttons' states and
// captions are the run control's; the panel only shows or hides them.

#include "common/services.h"
#include "testinfo/testinfo_fields.h"
#include "testinfo/testinfo_host.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QWidget>

#include <array>
#include <optional>

class QAbstractItemModel;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QTimeEdit;

namespace talvo {

class ClickLabel;

class NewTestPanel : public QWidget {
    Q_OBJECT
public:
    NewTestPanel(const Services& services, const TestInfoHost& host, QWidget* parent = nullptr);
    ~NewTestPanel() override;

    // ---- controls (objectName = the control's name) ----
    QGroupBox* frame() const { return frame_; }                 // fme_testinfo
    QWidget* entryControl(InfoField f) const;                   // tb_date, cbx_personID, ...
    QLabel* label(InfoField f) const;                           // nullptr for the ignore-tip box
    QComboBox* combo(InfoField f) const;                        // person, blade, condition, custom 1..9; else nullptr
    QDateEdit* dateEdit() const { return date_; }               // tb_date
    QTimeEdit* timeEdit() const { return time_; }               // tb_time
    QCheckBox* ignoreTipBox() const { return ignoreTip_; }      // chk_ignoretip
    QLineEdit* memoBox() const { return memo_; }                // tb_testmemo
    QLineEdit* scoreBox() const { return score_; }              // tb_score
    QPushButton* newTestButton() const { return newTest_; }     // cb_newtest
    QPushButton* startButton() const { return start_; }         // cb_Start
    QPushButton* stopButton() const { return stop_; }           // cb_stop
    QPushButton* retractButton() const { return retract_; }     // cb_retractknife
    QPushButton* cancelButton() const { return cancel_; }       // cb_canceltest
    QPushButton* saveButton() const { return save_; }           // cb_savedata
    // The custom fields' labels (clicks rename them); nullptr for the others.
    ClickLabel* renameLabel(InfoField f) const;
    // The add link beside a list combo (person, blade, custom 1..9), else nullptr.
    ClickLabel* addLink(InfoField f) const { return addLinks_[static_cast<int>(f)]; }
    QPushButton* updateListsButton() const { return updateLists_; }   // cb_updatelists
    // The layout of the button row, for further controls of the new-test tab.
    QHBoxLayout* buttonRow() const { return buttonRow_; }

    // ---- values ----
    // The text of a field's entry control: combos and boxes their text, the
    // date and time pickers their shown value, the ignore-tip box "Yes"/"No".
    QString fieldText(InfoField f) const;
    // Puts a text into a field's control (combos keep a text that is not in
    // their list; the ignore-tip box is ticked by exactly "Yes"; date and time
    // accept stored ISO text).
    void setFieldText(InfoField f, const QString& text);
    QDate testDate() const;
    QTime testTime() const;
    // tb_date and tb_time both take the given moment.
    void setTestDateTime(const QDateTime& when);
    bool ignoreTip() const;

    // ---- operations of the new-test screen ----
    // "Enable Info Boxes" (the click of cb_newtest): enable entry, copy the most
    // recent stored test's fields, blank the score, date and time = now.
    void enableInfoBoxes();
    // Date/time = now; the eleven list combos, the memo emptied; ignore tip
    // cleared; score "0"; the blade condition kept.
    void clearNewTestInfoBoxes();
    // The frame and buttons in their new-test look (which buttons show).
    void setNewTestScreen();
    // Entry enabled; the frame takes its new-test caption, or keeps the one it
    // shows (a stored test's, while it is edited).
    enum class FrameTitle { NewTest, Kept };
    void enableTestInfoEntry(FrameTitle title = FrameTitle::NewTest);
    void disableTestInfoEntry();
    // Copies the stored test's fields into the entry controls. False (controls
    // unchanged) when the test is not stored or the query failed; a failed
    // query is reported through the prompt layer.
    bool loadTestInfo(qint32 testId);
    // Tooltips of the entry controls and, when found under filterArea (default:
    // this panel's window), of the filter controls of the test-list tab.
    void setInfoFieldTooltips(QWidget* filterArea = nullptr);
    void setRoughnessTaskText();   // cbx_custom06 = "roughness test"
    void setSharpnessTaskText();   // cbx_custom06 = "Sharpness Test"

    // Start-up: captions of lbl_1..lbl_8 and lbl_referred from the settings
    // CustomLabel1..CustomLabel9.
    void applyCustomLabels();
    // Binds the eleven list combos to the store's pick-list models (on the
    // database in use). Their texts survive later refreshes of the models.
    void bindPickLists();
    // Binds one list combo to a model (column 0 holds the values).
    void bindPickList(InfoField f, QAbstractItemModel* model);

private:
    void buildFrame();
    QWidget* makeEntry(const InfoFieldSpec& spec);
    void placeField(QLabel* label, QWidget* entry, QLayout* entryRow, bool wide);
    QLayout* addLinkRow(const InfoFieldSpec& spec, QWidget* entry);
    void buildButtons();
    void setEntryEnabled(bool enabled);
    void setComboText(QComboBox* combo, const QString& text);
    QString text(const char* name) const;

    const Services services_;
    const TestInfoHost& host_;
    int placedPairs_ = 0;

    QGroupBox* frame_ = nullptr;
    QGridLayout* grid_ = nullptr;
    QHBoxLayout* buttonRow_ = nullptr;
    std::array<QWidget*, kInfoFieldCount> entries_{};
    std::array<QLabel*, kInfoFieldCount> labels_{};
    std::array<ClickLabel*, kInfoFieldCount> addLinks_{};
    QPushButton* updateLists_ = nullptr;
    QDateEdit* date_ = nullptr;
    QTimeEdit* time_ = nullptr;
    QCheckBox* ignoreTip_ = nullptr;
    QLineEdit* memo_ = nullptr;
    QLineEdit* score_ = nullptr;
    QPushButton* newTest_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* stop_ = nullptr;
    QPushButton* retract_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* save_ = nullptr;
};

} // namespace talvo
