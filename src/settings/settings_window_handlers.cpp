// The handlers of the settings window's controls: keys saved at once, the
// test-mode boxes and their warnings.

#include "settings_window.h"

#include "common/numeric.h"
#include "setting_input.h"
#include "settings_host.h"
#include "tester_link.h"

#include "store/settings_model.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace talvo {

namespace {

// The two warnings are shown with a "WARNING" title and Yes/No buttons, and a mode stays ticked
// only when the operator answers Yes; the port prompt is also a Yes/No question, and only Yes
// starts a search.
const QString kMultiTestWarning = QStringLiteral(
    "This function is designed for use with AUTOMATED MEDIA MODELS ONLY.  \r\n\r\n"
    "Use on other models is likely to cause damage.\r\n\r\n"
    "If in doubt DO NOT USE !\r\n\r\n"
    "Do you still want to enable Multi Tests?");
const QString kWearWarning = QStringLiteral(
    "This function is designed for use with WEAR TEST ENABLED MODELS ONLY.  \r\n\r\n"
    "Use on other models may cause damage.\r\n\r\n"
    "If in doubt DO NOT USE !\r\n\r\n"
    "Do you still want to enter Wear Test mode?");
const QString kNoDeviceOnPort = QStringLiteral(
    "No device has been detected on the assigned CommPort.\r\n\r\n"
    "Do you want to search for a device?");

// Puts a value back with the box's signals blocked, so any textChanged handler connected to it
// does not run for a value the code restores itself.
void setTextQuietly(QLineEdit* box, const QString& text)
{
    const QSignalBlocker block(box);
    box->setText(text);
}

// Changes the tick without emitting toggled, so that box's own handler does not run; callers that
// need its effects call the run...Handling methods themselves.
void setCheckedQuietly(QCheckBox* box, bool ticked)
{
    const QSignalBlocker block(box);
    box->setChecked(ticked);
}

} // namespace

void SettingsWindow::defaultChartLeave()
{
    const int index = cbx_defaultchart_->currentIndex();
    // Only positions 0 to 2 switch the host's default tab; any other selected position is still
    // stored as its number.
    if (index >= 0 && index <= 2) parts_.host.setDefaultChartTab(index);
    // The setting keeps the chart's position, the only form that reads back:
    // a stored caption would read as the default chart at the next start.
    const QString caption = model_.defaultChart;
    if (index >= 0) model_.defaultChart = QString::number(index);
    storage_.save(QStringLiteral("chart"));
    // The caption goes back into the model, matching what the currentTextChanged mirror wrote. For
    // the third entry, "2" is saved and the caption is then restored; with no selection (-1) the
    // caption itself is saved.
    model_.defaultChart = caption;
    parts_.host.showDefaultChartTab();
}

// Choosing a language applies it at once.
void SettingsWindow::languageChosen()
{
    // The model and storage hold the new language before the host applies it, and the test list
    // headers and captions are refreshed after that.
    model_.language = cbx_language_->currentText();
    storage_.save(QStringLiteral("language"));
    parts_.host.applyLanguage();
    parts_.host.updateTestListHeaders();
    captionsChanged();
}

void SettingsWindow::scoreTypeChanged(const QString& text)
{
    // Both the score type and the current score type follow the combo, but only the "ScoreType"
    // key is saved.
    model_.scoreType = text;
    model_.curScoreType = text;
    storage_.save(QStringLiteral("ScoreType"));
}

void SettingsWindow::acceptRejectToggled(bool ticked)
{
    model_.acceptRejectMode = ticked;
    storage_.save(QStringLiteral("AcceptRejectMode"));
    // Only unticking needs new enabling, because applyModeEnabling always keeps a ticked box
    // enabled.
    if (!ticked) applyModeEnabling(chk_AcceptRejectMode_, enabling_.acceptReject);
}

bool SettingsWindow::boardNumChanged(const QString& text)
{
    const auto n = acceptedNumber(text, numberRules::kBoardNumber);
    // Like every take method, returning false leaves the model and storage untouched;
    // finishNumberBox then restores the box and reports the refusal.
    if (!n) return false;   // the board number in force stays
    model_.boardNum = int(*n);
    model_.boardNumText = text;
    storage_.save(QStringLiteral("BoardNum"));
    parts_.link.configurePorts();
    return true;
}

bool SettingsWindow::cyclesChanged(const QString& text)
{
    // The cycle count is not saved here; an accepted count only updates the model text and the
    // host's remaining-test count.
    const auto n = acceptedNumber(text, numberRules::kMultiTestCycles);
    if (!n) return false;
    model_.cyclesMultitest = text;
    parts_.host.setMultiTestRemaining(int(*n));
    return true;
}

bool SettingsWindow::gripDurationChanged(const QString& text)
{
    // The parsed number is used only to validate the text; the model keeps the text as typed.
    if (!acceptedNumber(text, numberRules::kGripDuration)) return false;
    model_.gripTestDuration = text;
    storage_.save(QStringLiteral("TestDuration"));
    return true;
}

bool SettingsWindow::loadCellGainChanged(const QString& text)
{
    const auto v = acceptedNumber(text, numberRules::kLoadCell);
    if (!v) return false;
    model_.loadCellGain = text;
    // Gain and offset share the kLoadCell rule and keep both the typed text and its
    // single-precision value.
    model_.loadCellGainValue = toSingle(*v);
    storage_.save(QStringLiteral("calibration_const_m"));
    return true;
}

bool SettingsWindow::loadCellOffsetChanged(const QString& text)
{
    const auto v = acceptedNumber(text, numberRules::kLoadCell);
    if (!v) return false;
    model_.loadCellOffset = text;
    model_.loadCellOffsetValue = toSingle(*v);
    storage_.save(QStringLiteral("calibration_const_C"));
    return true;
}

bool SettingsWindow::sampleFreqChanged(const QString& text)
{
    const auto rate = acceptedNumber(text, numberRules::kSampleRate);
    if (!rate) return false;
    model_.sampleFreq = text;
    // The rate is written straight into the link's configuration; the host's acquisition interval
    // changes only when acquisitionIntervalMs yields one.
    parts_.link.config().sampleRateHz = std::int16_t(*rate);
    if (const auto ms = acquisitionIntervalMs(int(*rate))) parts_.host.setAcquisitionInterval(*ms);
    storage_.save(QStringLiteral("SampleRate"));
    return true;
}

bool SettingsWindow::finishNumberBox(QLineEdit* box)
{
    // A box that was never registered with addNumberBox has nothing to check and counts as taken.
    const auto it = std::find_if(numberBoxes_.begin(), numberBoxes_.end(),
                                 [box](const NumberBox& b) { return b.box == box; });
    if (it == numberBoxes_.end()) return true;
    // inForce is a pointer to a model member, so this reads the text the box last had accepted.
    const QString inForce = model_.*it->inForce;
    const QString text = box->text();
    if (text == inForce) return true;
    if (text.trimmed().isEmpty()) {   // an empty box changes nothing
        setTextQuietly(box, inForce);
        return true;
    }
    // For example, with a grip duration of "30" in force, typing "abc" is refused: the box shows
    // "30" again, the prompt names the caption and the rule, and false is returned.
    if ((this->*it->take)(text)) return true;
    refuseTyped(box, it->caption->text(), ruleDescription(it->rule), inForce);
    return false;
}

bool SettingsWindow::finishTypedBoxes()
{
    bool allTaken = true;
    // finishNumberBox is called before the &&, so every box is still checked, restored and
    // reported after an earlier box fails.
    for (const NumberBox& b : numberBoxes_) allTaken = finishNumberBox(b.box) && allTaken;
    // The port box is handled only when it is enabled and its text differs from the port text last
    // accepted.
    if (tb_commportnum_->isEnabled() && tb_commportnum_->text() != model_.commPortText) {
        commPortLeave();
        allTaken = allTaken && tb_commportnum_->text() == model_.commPortText;
    }
    return allTaken;
}

void SettingsWindow::refuseTyped(QLineEdit* box, const QString& caption, const QString& takes,
                                 const QString& valueInForce)
{
    setTextQuietly(box, valueInForce);
    // The caption is cleaned for the message: "&Board Number:" becomes "Board Number". An empty
    // value in force reads as "its value".
    QString name = caption;
    name.remove(QLatin1Char('&'));
    name = name.trimmed();
    if (name.endsWith(QLatin1Char(':'))) name.chop(1);
    services_.prompter.msgBox(QStringLiteral("%1 takes %2.\r\n\r\nThe box keeps %3.")
                                  .arg(name, takes, valueInForce.isEmpty() ? QStringLiteral("its value") : valueInForce),
                              PromptButtons::Ok, PromptIcon::Exclamation);
}

void SettingsWindow::commPortLeave()
{
    const QString text = tb_commportnum_->text();
    if (!text.trimmed().isEmpty()) {
        const auto port = acceptedNumber(text, numberRules::kCommPort);
        // A port that fails the rule leaves the model, storage and port configuration unchanged.
        if (!port) {
            refuseTyped(tb_commportnum_, lbl_commportnum_->text(), ruleDescription(numberRules::kCommPort),
                        model_.commPortText);
            return;
        }
        // The operator's port wins over a search still running, which would
        // otherwise go on changing the port while the question is open.
        if (parts_.link.portSearchRunning()) parts_.link.findCommPort();
        model_.commPortNum = int(*port);
        model_.commPortText = text;
        // A port that does not open is still kept; the operator is then asked whether to search,
        // and only Yes starts a search.
        if (!parts_.link.openCommPort(model_.commPortNum)
            && services_.prompter.msgBox(kNoDeviceOnPort, PromptButtons::YesNo) == PromptAnswer::Yes)
            parts_.link.findCommPort();
        // What the box shows is what is stored.
        model_.commPortNum = int(*port);
    } else {
        // A blank box shows the port number in force again (for example "3"), and the stored text
        // follows it so the two agree.
        setTextQuietly(tb_commportnum_, QString::number(model_.commPortNum));
        model_.commPortText = tb_commportnum_->text();
    }
    storage_.save(QStringLiteral("commport"));
    parts_.link.configurePorts();
}

// ---------------------------------------------------------------- mode boxes

void SettingsWindow::setMultiTestControlsEnabled(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{tb_cycles_multitest_, lbl_cycles_multitest_, lbl_automediamodelonly_})
        w->setEnabled(enabled);
}

void SettingsWindow::setGripControlsEnabled(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{tb_griptestduration_, lbl_griptestduration_, tb_samplefreq_,
                                                      lbl_samplefreq_})
        w->setEnabled(enabled);
}

// A ticked box is always left enabled so the operator can untick it; an unticked box stays enabled
// only when allowed. For example, with allowed false a box stays enabled while ticked and is
// disabled once unticked.
void SettingsWindow::applyModeEnabling(QCheckBox* box, bool allowed) { box->setEnabled(allowed || box->isChecked()); }

void SettingsWindow::multiTestToggled(bool ticked)
{
    // The model is written before the warning; if the operator declines, setChecked(false) runs
    // this handler again with false, which writes false, sets the remaining count to 1 and
    // disables the cycle controls.
    model_.enableMultitest = ticked;
    if (ticked) {
        if (services_.prompter.msgBox(kMultiTestWarning, PromptButtons::YesNo, PromptIcon::None,
                                      QStringLiteral("WARNING")) != PromptAnswer::Yes) {
            chk_enable_multitest_->setChecked(false);   // runs the unticked handling
            return;
        }
        // The host's remaining count changes only when the cycles box passes kMultiTestCycles;
        // otherwise the host keeps its current count.
        if (const auto n = acceptedNumber(tb_cycles_multitest_->text(), numberRules::kMultiTestCycles))
            parts_.host.setMultiTestRemaining(int(*n));
        setMultiTestControlsEnabled(true);
        return;
    }
    parts_.host.setMultiTestRemaining(1);
    setMultiTestControlsEnabled(false);
    applyModeEnabling(chk_enable_multitest_, enabling_.multiTest);
}

void SettingsWindow::gripToggled(bool ticked)
{
    runGripHandling();
    if (!ticked) applyModeEnabling(chk_griptester_, enabling_.grip);
}

void SettingsWindow::runGripHandling()
{
    // The state is read from the box, not from a parameter, because runRoughnessHandling calls
    // this after unticking the grip box quietly.
    const bool ticked = chk_griptester_->isChecked();
    model_.setGripTester(ticked);
    setGripControlsEnabled(ticked);
    if (!ticked) return;
    // The duration in force is the box's last accepted text (model_.gripTestDuration).
    const bool roughnessWasTicked = chk_roughnesstester_->isChecked();
    // Grip and roughness exclude each other. Roughness is unticked quietly so roughnessToggled
    // does not run, and its enabling is updated only if it had been ticked.
    setCheckedQuietly(chk_roughnesstester_, false);
    model_.roughnessTester = false;
    if (roughnessWasTicked) applyModeEnabling(chk_roughnesstester_, enabling_.roughness);
    // This call does not loop back: roughness is now unticked, so runRoughnessHandling does not
    // reach runGripHandling again. During startup the device command and task texts are skipped.
    if (!parts_.host.startupInProgress()) runRoughnessHandling();
}

void SettingsWindow::roughnessToggled(bool ticked)
{
    model_.roughnessTester = ticked;
    runRoughnessHandling();
    if (!ticked) applyModeEnabling(chk_roughnesstester_, enabling_.roughness);
}

void SettingsWindow::runRoughnessHandling()
{
    // "H" is sent whenever the serial link is in use, both when the box is ticked and when it is
    // unticked.
    if (parts_.link.serialLinkInUse()) parts_.link.sendToDevice(QStringLiteral("H"));
    if (chk_roughnesstester_->isChecked()) {
        parts_.host.setRoughnessTaskText();
        const bool gripWasTicked = chk_griptester_->isChecked();
        setCheckedQuietly(chk_griptester_, false);
        // Grip is already unticked, so runGripHandling disables the grip controls and returns
        // early, which ends the mutual calls.
        runGripHandling();
        if (gripWasTicked) applyModeEnabling(chk_griptester_, enabling_.grip);
    } else if (model_.curDeviceModel != u"GRV-62") {
        parts_.host.setSharpnessTaskText();
    }
    parts_.host.tabSpecificTasks();
}

void SettingsWindow::wearToggled(bool ticked)
{
    // The model is written only after Yes. Declining unticks the box, which runs this handler
    // again with false.
    if (ticked && services_.prompter.msgBox(kWearWarning, PromptButtons::YesNo, PromptIcon::None,
                                            QStringLiteral("WARNING")) != PromptAnswer::Yes) {
        chk_weartest_mode_->setChecked(false);   // runs the unticked handling
        return;
    }
    model_.wearTestMode = ticked;
    if (!ticked) applyModeEnabling(chk_weartest_mode_, enabling_.wear);
}

void SettingsWindow::defaultDeviceTextChanged(const QString& text)
{
    model_.defaultDevice = text;
    // Choosing "Temvix" ticks the grip box, and because that emits toggled, gripToggled does the
    // full handling, including unticking roughness. Choosing another device never unticks grip.
    if (text == u"Temvix" && !chk_griptester_->isChecked()) chk_griptester_->setChecked(true);
}

} // namespace talvo
