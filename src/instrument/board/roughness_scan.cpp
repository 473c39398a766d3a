/*
 * Runs the board's roughness test and the preload display that comes before it. The menu set-up
 * switches the run to a roughness test, shows its screen and starts a preload timer; each tick
 * takes a short blocking scan of the load cell and emits its mean force. The test settles, starts
 * a background scan, polls it until it is idle, retrieves and converts the samples into the raw
 * points, then hands over to the run controller's stop handling. Every step runs through the
 * clock's callAfter with a run number and a stage, so a callback left from an earlier or failed
 * run returns without acting. The fields buffer_ and background_ are shared by all steps; failScan
 * and freeBuffer release them.
 */
#include "instrument/board/roughness_scan.h"

#include "common/numeric.h"
#include "instrument/run/run_controller.h"
#include "analysis/points.h"
#include "analysis/knife_test_kind.h"
#include "common/services.h"
#include "store/settings_model.h"

#include <QScopedValueRollback>

#include <array>
#include <vector>

namespace talvo {

namespace {

// Builds the operator's message from a short phrase and the board's status code.
QString boardError(const char* what, int status)
{
    return QStringLiteral("The board %1 (error %2).").arg(QLatin1String(what)).arg(status);
}

} // namespace

// The preload timer ticks through the program's clock; the controller can stop it through its
// preloadTimerStopWanted signal.
RoughnessScan::RoughnessScan(RunController& controller, SettingsModel& settings, AnalysisState& analysis,
                             Services& services, QObject* parent)
    : QObject(parent),
      controller_(controller),
      settings_(settings),
      analysis_(analysis),
      services_(services),
      preloadTimer_(services.clock, this)
{
    preloadTimer_.setObjectName(QStringLiteral("tmr_preload_check"));
    preloadTimer_.setInterval(kPreloadIntervalMs);
    connect(&preloadTimer_, &ClockTimer::timeout, this, &RoughnessScan::tmrPreloadCheckTimer);
    connect(&controller_, &RunController::preloadTimerStopWanted, this, &RoughnessScan::stopPreloadTimer);
}

// Looks up the operator text for a key through the translator.
QString RoughnessScan::translated(const char* key) const { return services_.translator.text(QLatin1String(key)); }

// The start screen's texts and the preload gauge range; each call gives the same values.
RoughnessScreen RoughnessScan::screen()
{
    return {QStringLiteral("Test Information: New Roughness Test (click Enable Info Boxes button to activate)"),
            QStringLiteral("Start ROUGH &Test"), QStringLiteral("Enable Info Boxes"), kGaugeLowKg, kGaugeHighKg};
}

// ---- the set-up ----------------------------------------------------------------------

void RoughnessScan::mnuRoughTestClick()
{
    // A device outside the roughness family needs a Yes to go on; any other answer shows tab 0 and
    // leaves the run kind as it was.
    const bool roughnessTester = isRgsFamily(settings_.defaultDevice.toStdString());
    if (!roughnessTester
        && services_.prompter.msgBox(translated("Lvar_Roughness_Test_Check_msgA") + QStringLiteral("\r\n\r\n")
                                         + translated("Lvar_Roughness_Test_Check_msgB"),
                                     PromptButtons::YesNo, PromptIcon::None,
                                     translated("Lvar_Roughness_Test_Check_Title"))
               != PromptAnswer::Yes) {
        emit testerTabWanted(0);
        return;
    }
    controller_.setRunKind(TestKind::Roughness);
    emit testerTabWanted(0);
    // The roughness test runs through the board, never through the serial link.
    controller_.linkConfig().serialLinkInUse = false;
    const RoughnessScreen shown = screen();
    controller_.setCaption(RunButton::Start, shown.startCaption);
    emit roughnessScreenWanted(shown);
    emit preloadGaugeShown(kGaugeLowKg, kGaugeHighKg);
    // The warning comes before the sampling, so that a failing first sample
    // does not put its box on top of it.
    if (!roughnessTester)
        services_.prompter.msgBox(translated("Lvar_Incorrect_Device_for_test_msg"), PromptButtons::Ok,
                                  PromptIcon::None, translated("Lvar_Incorrect_Device_for_test_Title"));
    startPreloadTimer();
}

// ---- the preload -----------------------------------------------------------------------

void RoughnessScan::startPreloadTimer()
{
    // Each start begins a new schedule, so the first sample comes one interval after the set-up.
    preloadTimer_.setInterval(kPreloadIntervalMs);
    preloadTimer_.start();
}

void RoughnessScan::stopPreloadTimer() { preloadTimer_.stop(); }

// A tick that fails stops the timer and tells the operator once. While the
// test's own scan runs the board is left to it.
void RoughnessScan::tmrPreloadCheckTimer()
{
    // A tick that arrives while another is still in progress, or while the test's scan runs, does
    // nothing.
    if (inPreloadTick_ || running())
        return;
    // The rollback clears the flag again on every return path.
    const QScopedValueRollback<bool> guard(inPreloadTick_, true);
    // Recording whether the timer ran lets a stop made inside configurePorts be told apart from a
    // timer that was already off.
    const bool wasOn = preloadTimer_.isActive();
    controller_.configurePorts();
    if (wasOn && !preloadTimer_.isActive())
        return;   // the board set-up failed and asked its question
    QString failure;
    const std::optional<double> mean = samplePreload(failure);
    if (!mean) {
        // The timer stops before the message box, so later ticks raise no further boxes.
        stopPreloadTimer();
        services_.feedback.showDefaultPointer();
        services_.prompter.msgBox(QStringLiteral("Error getting preload. ") + failure, PromptButtons::Ok,
                                  PromptIcon::Critical, QStringLiteral("Roughness Test Error"));
        return;
    }
    lastPreload_ = mean;
    emit preloadMeasured(*mean);
}

// Ten samples of the load cell; their running mean in kg.
std::optional<double> RoughnessScan::samplePreload(QString& failure)
{
    DaqBoard& b = controller_.boardReader().board();
    const int boardNum = settings_.boardNum;
    // The board's buffer is released at the end whatever the scan or conversions gave.
    const long buffer = b.cbWinBufAlloc(kPreloadSamples);
    if (!buffer) {
        failure = QStringLiteral("The board could not give a buffer for the samples.");
        return std::nullopt;
    }
    std::array<std::uint16_t, kPreloadSamples + 1> counts{};
    std::int32_t rate = kPreloadRate;
    // A blocking scan: channel 0 only, in the ±5 V range, at the preload rate; the board may
    // change rate.
    int status = b.cbAInScan(boardNum, 0, 0, kPreloadSamples, rate, kRangeBip5Volts, buffer, kScanConvertData);
    if (status != kDaqNoError)
        failure = boardError("could not take the samples", status);
    else if ((status = b.cbWinBufToArray(buffer, counts.data(), 0, kPreloadSamples)) != kDaqNoError)
        failure = boardError("could not hand over the samples", status);
    double mean = 0;
    // The loop runs only when the scan and the transfer both succeeded; a failed conversion ends
    // it with failure set.
    for (long i = 0; status == kDaqNoError && i < kPreloadSamples; ++i) {
        float volts = 0;
        status = b.cbToEngUnits(boardNum, kRangeBip5Volts, counts[std::size_t(i)], volts);
        if (status != kDaqNoError) {
            failure = boardError("could not convert a sample", status);
            break;
        }
        const double f = double(controller_.boardReader().voltsToForce(volts));
        // The running mean equals the plain mean: forces 2, 4, 6 give 2, then 2·1/2 + 4/2 = 3,
        // then 3·2/3 + 6/3 = 4.
        mean = i == 0 ? f : mean * double(i) / double(i + 1) + f / double(i + 1);
    }
    // A buffer the board would not take back changes nothing in the reading.
    b.cbWinBufFree(buffer);
    if (status != kDaqNoError)
        return std::nullopt;
    return mean;
}

// ---- the test -------------------------------------------------------------------------

void RoughnessScan::runRoughnessTest()
{
    if (running())
        return;
    // A new run number invalidates every callback still pending from an earlier run.
    const quint64 run = ++runNumber_;
    stage_ = Stage::Settling;
    // Nothing may start, stop or save a test while the board scans.
    for (const RunButton b : {RunButton::Start, RunButton::Stop, RunButton::Save, RunButton::Cancel, RunButton::Retract})
        controller_.setButton(b, false);
    emit testControlsEnabledChanged(false);
    services_.feedback.showHourglass();
    controller_.boardTestEndReached(true);
    // The wait in the message is the scan's length in seconds, samples divided by rate.
    services_.feedback.updateStatusBar(QStringLiteral("Testing... Please wait approximately %1 seconds")
                                           .arg(kScanSamples / kScanRate));
    services_.clock.callAfter(kSettleMs, this, [this, run] { beginScan(run); });
}

void RoughnessScan::beginScan(quint64 run)
{
    if (run != runNumber_ || stage_ != Stage::Settling)
        return;
    controller_.configurePorts();
    DaqBoard& b = controller_.boardReader().board();
    buffer_ = b.cbWinBufAlloc(kScanSamples);
    if (!buffer_)
        return failScan(QStringLiteral("The board could not give a buffer for the samples."));
    std::int32_t rate = kScanRate;
    // With the background option the call returns at once; background_ is set only once the scan
    // has started, so failScan stops only a scan that is running.
    const int status = b.cbAInScan(settings_.boardNum, 0, 0, kScanSamples, rate, kRangeBip5Volts, buffer_,
                                   kScanBackground | kScanConvertData);
    if (status != kDaqNoError)
        return failScan(boardError("could not start the scan", status));
    background_ = true;
    stage_ = Stage::Scanning;
    scanStartedMs_ = services_.clock.monotonicMs();
    services_.clock.callAfter(kPollMs, this, [this, run] { pollScan(run); });
}

void RoughnessScan::pollScan(quint64 run)
{
    if (run != runNumber_ || stage_ != Stage::Scanning)
        return;
    std::int16_t state = kScanIdle;
    long count = 0, index = 0;
    const int status = controller_.boardReader().board().cbGetStatus(settings_.boardNum, state, count, index, kAiFunction);
    if (status != kDaqNoError)
        return failScan(boardError("could not report how far the scan is", status));
    // Progress is the fraction of samples taken so far.
    services_.feedback.setProgressBar(double(count) / double(kScanSamples));
    if (state == kScanRunning) {
        // The scan may take its own length in ms plus a grace period; for example, 5000 samples at
        // 500 a second allow 10000 ms plus the grace before it fails.
        const qint64 allowed = kScanSamples * 1000 / kScanRate + kScanGraceMs;
        if (services_.clock.monotonicMs() - scanStartedMs_ > allowed)
            return failScan(QStringLiteral("The scan did not finish in time."));
        services_.clock.callAfter(kPollMs, this, [this, run] { pollScan(run); });
        return;
    }
    // An idle scan needs no stop, so failScan must not stop it again.
    background_ = false;
    if (count < kScanSamples)
        return failScan(QStringLiteral("The scan ended after %1 of %2 samples.").arg(count).arg(kScanSamples));
    stage_ = Stage::Retrieving;
    services_.feedback.updateStatusBar(QStringLiteral("Retrieving data..."));
    services_.clock.callAfter(kSettleMs, this, [this, run] { retrieve(run); });
}

void RoughnessScan::retrieve(quint64 run)
{
    if (run != runNumber_ || stage_ != Stage::Retrieving)
        return;
    // Bounds 0 to 5000, the last element not filled.
    std::vector<std::uint16_t> counts(std::size_t(kScanSamples) + 1, 0);
    const int status = controller_.boardReader().board().cbWinBufToArray(buffer_, counts.data(), 0, kScanSamples);
    if (status != kDaqNoError)
        return failScan(boardError("could not hand over the samples", status));
    // convertSamples reports its own failure through failScan, which also frees the buffer.
    if (!convertSamples(counts))
        return;
    freeBuffer();
    finishScan();
}

// Points 0..4999: elapsed ms and force × 1000. The array is sized once.
bool RoughnessScan::convertSamples(const std::vector<std::uint16_t>& counts)
{
    DaqBoard& b = controller_.boardReader().board();
    PointArray& raw = analysis_.rawPoints;
    raw.clear();
    // Each point's distance holds the elapsed ms: sample 250 at 500 a second gives 500 ms.
    raw.reserve(std::size_t(kScanSamples));
    for (long i = 0; i < kScanSamples; ++i) {
        DataPoint& p = raw.emplace_back();
        p.distance = toSingle(double(i) / double(kScanRate) * 1000.0);
        float volts = 0;
        const int status = b.cbToEngUnits(settings_.boardNum, kRangeBip5Volts, counts[std::size_t(i)], volts);
        if (status != kDaqNoError) {
            failScan(QStringLiteral("Sample %1 could not be converted (error %2).").arg(i).arg(status));
            return false;
        }
        p.force = toSingle(1000.0 * double(controller_.boardReader().voltsToForce(volts)));
    }
    return true;
}

void RoughnessScan::finishScan()
{
    // The stage goes back to Idle and the controls come back before the stop handling runs.
    stage_ = Stage::Idle;
    emit testControlsEnabledChanged(true);
    controller_.setButton(RunButton::Stop, true);
    emit scanFinished(true);
    controller_.cbStopClick();   // the stop handling offers the test for saving
    services_.feedback.statusBarReady();
    services_.feedback.resetProgressBar();
    services_.feedback.showDefaultPointer();
}

// The test ends without anything that could be saved.
void RoughnessScan::failScan(const QString& reason)
{
    DaqBoard& b = controller_.boardReader().board();
    // A background scan still running is ended before its buffer is freed.
    if (background_) {
        b.cbStopBackground(settings_.boardNum, kAiFunction);
        background_ = false;
    }
    freeBuffer();
    stage_ = Stage::Idle;
    emit testControlsEnabledChanged(true);
    // The controller is told that nothing from this run can be saved; scanFinished(false) comes
    // last, after the message box.
    controller_.boardTestFailed();
    services_.feedback.showDefaultPointer();
    services_.prompter.msgBox(QStringLiteral("Error running roughness test. ") + reason, PromptButtons::Ok,
                              PromptIcon::Critical, QStringLiteral("Roughness Test Error"));
    services_.feedback.statusBarReady();
    services_.feedback.resetProgressBar();
    emit scanFinished(false);
}

void RoughnessScan::freeBuffer()
{
    if (!buffer_)
        return;
    // A buffer the board would not take back changes nothing in the test.
    controller_.boardReader().board().cbWinBufFree(buffer_);
    // Clearing the handle makes a second call do nothing; both the finish and the failure paths
    // call this.
    buffer_ = 0;
}

} // namespace talvo
