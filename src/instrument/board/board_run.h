#pragma once
// Runs read through the data-acquisition board, and the acquisition timer
// (tmrConvert) of both links. The timer ticks through the program's clock at
// 1000 / sample rate ms: on the serial link each tick asks the tester for a
// live reading ("G"); on the board each tick reads the clamp position and the
// force, appends a point while a test is captured, and applies the stop
// conditions: the end of a timed grip test, the 36 kg force limit, the top
// and the bottom of the stroke after a manual motion, and the self-test
// restart point. Here too: the live-force switch, the manual motion list, the
// board side of a test's start, and (roughness_scan.h) the roughness test.
// Stop, Self Test and the save belong to the run controller, which owns this.
// Facts for the windows go out as signals.
//
// A tick that fails stops the timer before it tells the operator, once; a
// tick never runs inside another. A failed read never stands for position 0:
// a motor that moves is stopped (its stop byte written) and the run ends.

#include "instrument/board/clock_timer.h"
#include "instrument/board/motion.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace talvo {

class RoughnessScan;
class RunController;
struct AnalysisState;
struct LinkConfig;
struct RunFlags;
struct Services;
struct SettingsModel;

// The acquisition timer's interval for a sample rate: 1000 / rate ms, the
// nearest whole number (halves to even); std::nullopt for a rate the timer
// cannot follow (not a number, 0 or below, above 1000 a second).
std::optional<int> acquisitionIntervalFor(double samplesPerSecond);
std::optional<int> acquisitionIntervalFor(const QString& samplesPerSecondText);

class BoardRun : public QObject {
    Q_OBJECT
public:
    // The texts of the live-force button cb_preloading.
    static inline const QString kLiveForceFirstCaption = QStringLiteral("Start LiveForce");
    static inline const QString kLiveForceOnCaption = QStringLiteral("Stop LiveForce");
    static inline const QString kLiveForceOffCaption = QStringLiteral("Measure LiveForce");
    // What it offers when the manual-controls tab comes up.
    static inline const QString kManualMeasuringCaption = QStringLiteral("Stop Measuring");
    static inline const QString kManualMeasureCaption = QStringLiteral("Measure Preload");

    BoardRun(RunController& controller, SettingsModel& settings, AnalysisState& analysis, Services& services,
             QObject* parent = nullptr);
    ~BoardRun() override;

    RoughnessScan& roughness() { return *roughness_; }

    // ---- the acquisition timer ----
    // The interval set at start-up and when the sample rate changes; the
    // timer is left off. An interval below 1 ms is refused (false).
    bool setAcquisitionInterval(int ms);
    int acquisitionIntervalMs() const { return acquisition_.interval(); }
    bool acquisitionActive() const { return acquisition_.isActive(); }
    // Switches the timer off (stop, save, a failed read or send).
    void stopAcquisition();
    // One tick (tmrConvert_Timer).
    void tmrConvertTimer();
    ClockTimer& acquisitionTimer() { return acquisition_; }

    // ---- readings of the last board tick ----
    std::optional<double> daqPosition() const { return daqPosition_; }   // mm
    std::optional<double> daqForce() const { return daqForce_; }         // kg

    // ---- live force ----
    // cb_preloading_Click (and cb_preload_Click): the live-force display on
    // or off; true when it is on afterwards.
    bool cbPreloadingClick();
    bool cbPreloadClick() { return cbPreloadingClick(); }
    // The start of a board sharpness test: the live-force display switched on
    // with capture held back meanwhile; true when it is on, so that the test
    // goes on.
    bool runPreloadCheck();
    const QString& liveForceCaption() const { return liveForceCaption_; }
    // The one switch-off of the live force: the timer off, the flag down and,
    // when it was running, the button offering to measure again. Everything
    // that ends the live force (a test, Self Test, the firmware loader) goes
    // through here, so the button never says the opposite of what runs.
    void switchLiveForceOff();
    // The manual-controls tab came up: the button offers to stop what is
    // measured or to measure the preload.
    void manualControlsShown();

    // ---- manual motion ----
    // cb_chkmotion_Click with the selected entry of cbx_motion_choices
    // (std::nullopt: none selected).
    void cbChkMotionClick(std::optional<MotionEntry> entry);
    const QString& motionDirection() const { return motionDirection_; }
    bool topReached() const { return topReached_; }
    // A blade motion was commanded and not stopped since.
    bool motorMoving() const { return motorMoving_; }
    // Writes the motor-stop byte, whether or not a motion is known to run.
    void stopBladeMotion() { writeMotorStop(); }

    // ---- a test on the board (the run controller's start and stop lead here) ----
    // What a board test needs before it starts: a usable sample rate, a grip
    // test's duration, and for a sharpness test the live force switched on
    // (the preload check). False when it cannot start (the operator was told).
    bool readyToStart();
    // The capture of a test the run control has just started: a roughness
    // scan, a timed grip test, or board readings until the stroke's end.
    void startCapture();
    // tb_num_self_test, which the tick's self-test restart reads.
    void setSelfTestCountText(const QString& text) { selfTestCountText_ = text; }
    qint64 tickCount() const { return tickCount_; }
    double tickTarget() const { return tickTarget_; }
    std::int32_t capturedPointCount() const { return capturedPointCount_; }

signals:
    void liveForceCaptionChanged(const QString& caption);          // cb_preloading
    // lbl_force and lbl_position.
    void liveReadingsChanged(const QString& forceText, const QString& positionText);
    // The force of the last live reading, kg (the preload box tb_preload).
    void liveForceRead(double kg);

private:
    enum class Capture { Read, Skipped, Failed };

    LinkConfig& link();
    const RunFlags& flags() const;
    // tick steps
    Capture captureDataPoint();
    Capture readClampAndForce();
    void appendPoint();
    bool gripEndDue() const;
    bool applyForceLimit();
    bool applyTravelGuards();
    void restartSelfTestAfterTop();
    void refreshLiveLabels();
    void askTesterForReading();
    void setLiveForceCaption(const QString& caption);
    void tickFailed(const QString& step);
    void stopRun();
    // motion and timer helpers
    bool sampleRateUsable();
    bool startAcquisition(bool firstTickAtOnce = false);
    bool travelLimitsMeasurable();
    double sensorEndMm();
    std::int16_t bottomGuardMm();
    void sendBladeMotion(MotionEntry entry);
    void writeMotorStop();
    void stopMotionUnread();
    bool gripTargetFromSettings();

    RunController& controller_;
    SettingsModel& settings_;
    AnalysisState& analysis_;
    Services& services_;
    ClockTimer acquisition_;
    std::unique_ptr<RoughnessScan> roughness_;

    std::optional<double> daqPosition_;
    std::optional<double> daqForce_;
    qint64 tickCount_ = 0;
    double tickTarget_ = 0;
    float gripDurationS_ = 0;
    bool gripRunning_ = false;       // a timed grip test runs on the board
    std::int32_t capturedPointCount_ = 0;
    QString motionDirection_;
    bool topReached_ = false;
    bool motorMoving_ = false;
    QString selfTestCountText_ = QStringLiteral("1");
    QString liveForceCaption_ = kLiveForceFirstCaption;
    bool inTick_ = false;
};

} // namespace talvo
