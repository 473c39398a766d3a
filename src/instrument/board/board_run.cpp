// The acquisition timer and its tick, the live-force switch and the manual
// motion list.
#include "instrument/board/board_run.h"

#include "instrument/board/roughness_scan.h"
#include "instrument/run/run_controller.h"
#include "analysis/points.h"
#include "common/number_text.h"
#include "common/numeric.h"
#include "common/services.h"
#include "store/settings_model.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>
#include <exception>

namespace talvo {

namespace {

const QString kStepObtaining = QStringLiteral("Error obtaining data and converting to SI units");
const QString kStepForceLimit = QStringLiteral("Error checking whether maximum force limit has been exceeded");
const QString kStepStroke = QStringLiteral("Error checking whether the knife is at top or bottom of stroke");
const QString kStepFeedback = QStringLiteral("Error updating force and position feedback text boxes");

// What one board tick does for a device model.
enum class CaptureKind { ReadBoard, AskTester, Nothing, NoModel };

CaptureKind captureKindOf(const QString& model)
{
    static const struct {
        const char* model;
        CaptureKind kind;
    } table[] = {
        {"EDG410", CaptureKind::ReadBoard},      {"EDG410c", CaptureKind::ReadBoard},
        {"EDG410d", CaptureKind::ReadBoard},     {"GRV-62", CaptureKind::ReadBoard},
        {"EDG410e", CaptureKind::AskTester},     {"EDG520e", CaptureKind::AskTester},
        {"EDG410eQRTV", CaptureKind::AskTester}, {"EDG-MRX520", CaptureKind::AskTester},
        {"RGS-85", CaptureKind::Nothing},
    };
    for (const auto& row : table)
        if (model == QLatin1String(row.model))
            return row.kind;
    return CaptureKind::NoModel;
}

// A date and time as the point arrays keep it: days since 30 Dec 1899.
double oleDate(const QDateTime& t)
{
    static const QDate epoch(1899, 12, 30);
    return double(epoch.daysTo(t.date())) + double(t.time().msecsSinceStartOfDay()) / 86400000.0;
}

// A reading for a live label: two decimals, halves to even.
QString twoDecimals(std::optional<double> v)
{
    if (!v || !std::isfinite(*v))
        return QStringLiteral("---");
    return QString::number(std::nearbyint(*v * 100.0) / 100.0, 'f', 2);
}

// Volts at the top of a single read's range.
double topVolts(std::int16_t range)
{
    switch (range) {
    case kRangeBip10Volts: return 10.0;
    default: return 5.0;
    }
}

} // namespace

std::optional<int> acquisitionIntervalFor(double rate)
{
    if (!std::isfinite(rate) || rate <= 0.0 || rate > 1000.0)
        return std::nullopt;
    const auto ms = roundHalfEven(1000.0 / rate, 1, 1000000);
    if (!ms)
        return std::nullopt;
    return int(*ms);
}

std::optional<int> acquisitionIntervalFor(const QString& text)
{
    const auto rate = cLocaleNumber(text);
    return rate ? acquisitionIntervalFor(*rate) : std::nullopt;
}

BoardRun::BoardRun(RunController& controller, SettingsModel& settings, AnalysisState& analysis,
                   Services& services, QObject* parent)
    : QObject(parent),
      controller_(controller),
      settings_(settings),
      analysis_(analysis),
      services_(services),
      acquisition_(services.clock, this),
      roughness_(std::make_unique<RoughnessScan>(controller, settings, analysis, services))
{
    acquisition_.setObjectName(QStringLiteral("tmrConvert"));
    acquisition_.setInterval(1000 / 50);
    connect(&acquisition_, &ClockTimer::timeout, this, &BoardRun::tmrConvertTimer);
    connect(&controller_, &RunController::acquisitionStopWanted, this, &BoardRun::stopAcquisition);
}

BoardRun::~BoardRun() = default;

LinkConfig& BoardRun::link() { return controller_.linkConfig(); }
const RunFlags& BoardRun::flags() const { return controller_.flags(); }

// ---- the timer -------------------------------------------------------------------

bool BoardRun::setAcquisitionInterval(int ms)
{
    acquisition_.stop();
    if (ms < 1)
        return false;
    acquisition_.setInterval(ms);
    return true;
}

// A blade motion is guarded by the ticks: it does not go on without them.
void BoardRun::stopAcquisition()
{
    acquisition_.stop();
    if (motorMoving_)
        writeMotorStop();
}

// Whether the timer can follow the sample rate; the operator is told when not.
bool BoardRun::sampleRateUsable()
{
    if (acquisitionIntervalFor(double(link().sampleRateHz)))
        return true;
    services_.prompter.msgBox(
        QStringLiteral("The sample rate of %1 readings per second cannot be used: it must be a whole number "
                       "from 1 to 1000.\r\n\r\nPlease correct the sample rate in the Settings.")
            .arg(link().sampleRateHz),
        PromptButtons::Ok, PromptIcon::Exclamation, QStringLiteral("Sample Rate"));
    return false;
}

// Switches the timer on (it keeps a schedule it already has, unless the first
// tick is wanted at once).
bool BoardRun::startAcquisition(bool firstTickAtOnce)
{
    if (!sampleRateUsable())
        return false;
    if (!acquisition_.isActive() || firstTickAtOnce)
        acquisition_.start(firstTickAtOnce);
    return true;
}

// ---- the tick --------------------------------------------------------------------

void BoardRun::tmrConvertTimer()
{
    if (inTick_)
        return;
    const QScopedValueRollback<bool> guard(inTick_, true);
    QString step = kStepObtaining;
    try {
        if (!link().serialLinkInUse && captureDataPoint() == Capture::Failed)
            return;
        if (gripEndDue()) {
            controller_.boardTestEndReached(true);
            stopRun();
            refreshLiveLabels();
            return;
        }
        if (link().serialLinkInUse) {
            refreshLiveLabels();
            askTesterForReading();
            return;
        }
        step = kStepForceLimit;
        if (applyForceLimit())
            return;
        step = kStepStroke;
        if (applyTravelGuards())
            return;
        step = kStepFeedback;
        refreshLiveLabels();
        ++tickCount_;
    } catch (const std::exception&) {
        tickFailed(step);
    }
}

// A reading that cannot be asked for ends the live force: otherwise every
// tick would start (or stop) the search for the tester anew.
void BoardRun::askTesterForReading()
{
    const bool wasOpen = controller_.serialLink().isOpen();
    const int failuresBefore = controller_.sendFailures();
    controller_.sendToDevice(QStringLiteral("G"));
    if (controller_.sendFailures() == failuresBefore)
        return;
    switchLiveForceOff();
    // A port that failed while open has told the operator itself.
    if (!wasOpen)
        services_.prompter.msgBox(QStringLiteral("The live force has been switched off: the tester is not connected, "
                                                 "so no reading can be asked for.\r\n\r\nThe program is searching "
                                                 "for the tester; switch the live force on again once it has been "
                                                 "found."),
                                  PromptButtons::Ok, PromptIcon::Exclamation);
}

void BoardRun::tickFailed(const QString& step)
{
    stopAcquisition();
    services_.prompter.msgBox(QStringLiteral("Error while collecting data: ") + step, PromptButtons::Ok,
                              PromptIcon::Critical, QStringLiteral("Data Collection Error"));
}

// Only a timed grip test started on the board counts its ticks to an end.
bool BoardRun::gripEndDue() const
{
    return gripRunning_ && double(tickCount_) >= tickTarget_ && flags().newTestData;
}

// CaptureDataPoint("timer").
BoardRun::Capture BoardRun::captureDataPoint()
{
    try {
        switch (captureKindOf(settings_.curDeviceModel)) {
        case CaptureKind::ReadBoard:
            return readClampAndForce();
        case CaptureKind::AskTester:
            controller_.sendToDevice(QStringLiteral("G"));
            return Capture::Skipped;
        case CaptureKind::Nothing:
            return Capture::Skipped;
        case CaptureKind::NoModel:
            break;
        }
        stopAcquisition();
        services_.prompter.msgBox(
            QStringLiteral("No device model has been selected. Please select one prior to running a test."));
        return Capture::Failed;
    } catch (const std::exception&) {
        stopAcquisition();
        services_.prompter.msgBox(QStringLiteral("Error capturing data from the ") + settings_.curDeviceModel
                                  + QStringLiteral("."));
        return Capture::Failed;
    }
}

// Position first, then force. A failed read ends the tick and the run: the
// motor is stopped and the timer switched off before the operator is told.
BoardRun::Capture BoardRun::readClampAndForce()
{
    BoardReader& reader = controller_.boardReader();
    for (const int channel : {1, 0}) {
        const BoardReader::ChannelRead r = reader.readChannelQuietly(channel);
        if (!r.volts) {
            (channel == 1 ? daqPosition_ : daqForce_).reset();
            if (motorMoving_)
                writeMotorStop();
            stopAcquisition();
            reader.reportReadFailure(channel, r);
            return Capture::Failed;
        }
        float volts = *r.volts;
        if (channel == 1)
            daqPosition_ = voltsToPosition(timesCos45(double(volts)));
        else
            daqForce_ = double(reader.voltsToForce(volts));
    }
    if (!flags().suppressCapture && flags().captureActive)
        appendPoint();
    return Capture::Read;
}

void BoardRun::appendPoint()
{
    ++capturedPointCount_;
    PointArray& raw = analysis_.rawPoints;
    // Grown amortised: one element per point, the capacity doubling.
    raw.resize(std::size_t(capturedPointCount_) + 1);
    DataPoint& p = raw.back();
    p = DataPoint{};
    p.force = std::floor(toSingle(*daqForce_ * 1000.0));
    p.sampleTime = oleDate(services_.clock.now());
    if (gripRunning_)
        p.distance = toSingle(double(gripDurationS_) * (double(tickCount_) / tickTarget_) * 1000.0);
    else
        p.distance = std::floor(toSingle(*daqPosition_ * 1000.0));
}

// Step 4: 36 kg and above stop the run. True when it stopped.
bool BoardRun::applyForceLimit()
{
    if (!daqForce_ || !exceedForceLimit(*daqForce_))
        return false;
    stopRun();
    services_.prompter.msgBox(QStringLiteral("The knife has exceeded the maximum measurable cutting force!"),
                              PromptButtons::Ok, PromptIcon::Exclamation);
    return true;
}

// Steps 5 to 7: the top and the bottom of the stroke after a manual motion,
// and the self-test restart point. True when the run was stopped.
bool BoardRun::applyTravelGuards()
{
    if (!daqPosition_) {
        // No reading of the clamp: a blade that moves cannot be guarded.
        if (motorMoving_) {
            stopMotionUnread();
            return true;
        }
        controller_.boardTestEndReached(false);
        return false;
    }
    const double pos = *daqPosition_;
    bool stopped = false;
    if (motionDirection_ == kMotionUp && atMinTravel(pos, settings_.minTrav)) {
        stopRun();
        controller_.setButton(RunButton::Retract, false);
        topReached_ = true;
        stopped = true;
    }
    if (motionDirection_ == kMotionDown && atMaxTravel(pos, bottomGuardMm())) {
        controller_.boardTestEndReached(true);
        stopRun();
        return true;
    }
    controller_.boardTestEndReached(false);
    if (motionDirection_ == kMotionDown && topReached_ && pastMinTravel(pos, settings_.minTrav)) {
        restartSelfTestAfterTop();
        return true;
    }
    return stopped;
}

void BoardRun::stopMotionUnread()
{
    writeMotorStop();
    stopAcquisition();
    services_.prompter.msgBox(QStringLiteral("The clamp position cannot be read, so the blade's motion has been "
                                             "stopped.\r\n\r\nPlease check the connections of the device."),
                              PromptButtons::Ok, PromptIcon::Exclamation);
}

// Step 7: the blade came down past the restart point after reaching the top.
void BoardRun::restartSelfTestAfterTop()
{
    stopRun();
    topReached_ = false;
    cbPreloadClick();
    if (!flags().selfTestRunning)
        return;
    const double wanted = std::floor(cLocaleNumber(selfTestCountText_).value_or(0.0));
    if (wanted <= double(flags().selfTestCount)) {
        controller_.selfTestsDone();
        services_.feedback.resetProgressBar();
        services_.feedback.updateStatusBar(QString());
        return;
    }
    controller_.cbSelfTestClick(selfTestCountText_);
}

void BoardRun::refreshLiveLabels()
{
    std::optional<double> force = daqForce_;
    std::optional<double> position = daqPosition_;
    if (link().serialLinkInUse) {
        force = flags().serialLiveForce;
        position = flags().serialLivePosition;
    }
    if (force)
        emit liveForceRead(*force);
    emit liveReadingsChanged(QStringLiteral("Force: ") + twoDecimals(force) + QStringLiteral(" kgF"),
                             QStringLiteral("Clamp position: ") + twoDecimals(position) + QStringLiteral(" mm"));
}

// ---- live force --------------------------------------------------------------------

// At the bottom of the stroke the live force does not come on; it may always
// be switched off.
bool BoardRun::cbPreloadingClick()
{
    controller_.clearRxBuffer();
    if (acquisition_.isActive()) {
        switchLiveForceOff();
        return false;
    }
    if (daqPosition_ && atMaxTravel(*daqPosition_, bottomGuardMm())) {
        services_.prompter.msgBox(
            QStringLiteral("Please retract the blade clamp prior to setting up the preload for the next test."));
        return false;
    }
    if (!startAcquisition())
        return false;
    controller_.liveForceSwitched(true);
    controller_.boardReader().setDaqGain();
    setLiveForceCaption(kLiveForceOnCaption);
    return true;
}

void BoardRun::switchLiveForceOff()
{
    const bool wasRunning = acquisition_.isActive() || flags().liveForceOn;
    stopAcquisition();
    controller_.liveForceSwitched(false);
    if (wasRunning)
        setLiveForceCaption(kLiveForceOffCaption);
}

void BoardRun::manualControlsShown()
{
    setLiveForceCaption(acquisition_.isActive() ? kManualMeasuringCaption : kManualMeasureCaption);
}

void BoardRun::setLiveForceCaption(const QString& caption)
{
    liveForceCaption_ = caption;
    emit liveForceCaptionChanged(liveForceCaption_);
}

bool BoardRun::runPreloadCheck()
{
    controller_.suppressCapture(true);
    stopAcquisition();
    const bool on = cbPreloadingClick();
    controller_.suppressCapture(false);
    return on;
}

// ---- manual motion -----------------------------------------------------------------

void BoardRun::cbChkMotionClick(std::optional<MotionEntry> entry)
{
    controller_.clearRxBuffer();
    if (!entry)
        return;
    for (const MotionChoice& c : kMotionChoices) {
        if (c.entry != *entry)
            continue;
        if (c.command)
            controller_.sendToDevice(QString::fromLatin1(c.command));
        else
            sendBladeMotion(*entry);
        return;
    }
}

void BoardRun::sendBladeMotion(MotionEntry entry)
{
    const bool up = entry == MotionEntry::BladeUp;
    const MotorCommand& cmd = up ? link().motorUpCmd : link().motorDownCmd;
    if (std::holds_alternative<std::monostate>(cmd)) {
        services_.prompter.msgBox(QStringLiteral("The %1 has no command to move the blade.").arg(settings_.curDeviceModel),
                                  PromptButtons::Ok, PromptIcon::Exclamation);
        return;
    }
    const bool board = !link().serialLinkInUse;
    if (board && !travelLimitsMeasurable())
        return;
    motionDirection_ = up ? kMotionUp : kMotionDown;
    // A board command that could not be written asks for the timer to stop
    // (the operator has been told): the motor has not moved then.
    bool refused = false;
    const auto watch = connect(&controller_, &RunController::acquisitionStopWanted, this, [&refused] { refused = true; });
    controller_.sendToDevice(cmd);
    disconnect(watch);
    if (refused)
        return;
    if (board) {
        motorMoving_ = true;
        // Without its guard the motion may not go on.
        if (!startAcquisition()) {
            writeMotorStop();
            return;
        }
        controller_.boardReader().setDaqGain();
    }
    controller_.setButton(RunButton::Preload, false);
}

// The farthest clamp position the sensor reports at the current range, in mm.
double BoardRun::sensorEndMm() { return voltsToPosition(timesCos45(topVolts(link().daqGain))); }

// The bottom of the stroke as the guards see it: the configured bottom, or,
// when that lies beyond what the sensor can report, 1 mm short of the
// sensor's end (a reading stays there however far the clamp goes, so the
// blade is still stopped and the stroke still ends).
std::int16_t BoardRun::bottomGuardMm()
{
    return std::int16_t(std::min(double(settings_.maxTrav), std::floor(sensorEndMm()) - 1.0));
}

// The guards of a board motion must leave a stroke the sensor can measure,
// or the motion could not be stopped by them.
bool BoardRun::travelLimitsMeasurable()
{
    controller_.boardReader().setDaqGain();
    if (settings_.minTrav >= 0 && settings_.minTrav < bottomGuardMm())
        return true;
    const double bottom = sensorEndMm();
    services_.prompter.msgBox(
        QStringLiteral("The travel limits (top %1 mm, bottom %2 mm) leave no stroke that the clamp position "
                       "sensor can measure (0 to %3 mm), so the blade could not be stopped at them.\r\n\r\n"
                       "The blade has not been moved. Please correct the travel limits.")
            .arg(settings_.minTrav)
            .arg(settings_.maxTrav)
            .arg(std::floor(bottom)),
        PromptButtons::Ok, PromptIcon::Exclamation, QStringLiteral("Travel Limits"));
    return false;
}

void BoardRun::writeMotorStop()
{
    motorMoving_ = false;
    if (!link().serialLinkInUse && std::holds_alternative<std::int16_t>(link().motorStopCmd))
        controller_.sendToDevice(link().motorStopCmd);
}

} // namespace talvo
