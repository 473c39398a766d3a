#pragma once
// The roughness test: preparing the new-test screen for it, the preload
// sampling that runs while that screen is shown (tmr_preload_check, every
// 100 ms: ten samples of the load cell, their mean against the gauge's band
// of 6.8 to 7.2 kg), and the test itself: 5,000 samples of the load cell at
// 500 a second, read by a background scan of the board that the program
// follows on the clock, so the windows keep painting for its 10 seconds.
// The points fill rawPoints 0..4999 (elapsed ms, force × 1000); then the
// run control's stop handling offers the test for saving.
//
// Every board call's status is looked at: a failed buffer, scan, copy or
// conversion ends the test with "Roughness Test Error", frees the buffer and
// leaves nothing that could be saved.

#include "instrument/board/clock_timer.h"

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

namespace talvo {

class RunController;
struct AnalysisState;
struct Services;
struct SettingsModel;

// How the new-test screen looks for a roughness test.
struct RoughnessScreen {
    QString frameCaption;      // fme_testinfo
    QString startCaption;      // cb_Start
    QString newTestCaption;    // cb_newtest
    double gaugeLowKg = 0;     // the preload gauge's alarm band
    double gaugeHighKg = 0;
};

class RoughnessScan : public QObject {
    Q_OBJECT
public:
    static constexpr long kScanSamples = 5000;
    static constexpr int kScanRate = 500;           // samples a second
    static constexpr long kPreloadSamples = 10;
    static constexpr int kPreloadRate = 1000;
    static constexpr int kPreloadIntervalMs = 100;
    static constexpr int kPollMs = 100;             // how often the scan is looked at
    static constexpr int kSettleMs = 100;           // the short waits before and after the scan
    static constexpr int kScanGraceMs = 5000;       // beyond its 10 s, before the scan counts as lost
    static constexpr double kGaugeLowKg = 6.8;
    static constexpr double kGaugeHighKg = 7.2;

    RoughnessScan(RunController& controller, SettingsModel& settings, AnalysisState& analysis, Services& services,
                  QObject* parent = nullptr);

    // mnu_rough_test_Click: the roughness set-up of the new-test screen.
    void mnuRoughTestClick();
    static RoughnessScreen screen();

    // ---- the preload timer ----
    void startPreloadTimer();
    void stopPreloadTimer();
    bool preloadTimerActive() const { return preloadTimer_.isActive(); }
    // One preload tick (tmr_preload_check_Timer).
    void tmrPreloadCheckTimer();
    // The mean preload of the last good tick, kg.
    std::optional<double> lastPreloadKg() const { return lastPreload_; }

    // ---- the test ----
    // RunRoughnessTest: starts the scan; it goes on on the clock.
    void runRoughnessTest();
    bool running() const { return stage_ != Stage::Idle; }

signals:
    // The tester tabs are to show a tab; the screen is to take its roughness look.
    void testerTabWanted(int tab);
    void roughnessScreenWanted(const talvo::RoughnessScreen& screen);
    // The preload gauge: shown with its band; a new mean preload (kg).
    void preloadGaugeShown(double lowKg, double highKg);
    void preloadMeasured(double kg);
    // The test controls are off while the scan runs, back on after it.
    void testControlsEnabledChanged(bool enabled);
    // The scan ended: with its points (true) or with the error told (false).
    void scanFinished(bool ok);

private:
    enum class Stage { Idle, Settling, Scanning, Retrieving };

    QString translated(const char* key) const;
    // the preload tick
    std::optional<double> samplePreload(QString& failure);
    // the test, stage by stage on the clock
    void beginScan(quint64 run);
    void pollScan(quint64 run);
    void retrieve(quint64 run);
    bool convertSamples(const std::vector<std::uint16_t>& counts);
    void finishScan();
    void failScan(const QString& reason);
    void freeBuffer();

    RunController& controller_;
    SettingsModel& settings_;
    AnalysisState& analysis_;
    Services& services_;
    ClockTimer preloadTimer_;
    std::optional<double> lastPreload_;
    bool inPreloadTick_ = false;

    Stage stage_ = Stage::Idle;
    quint64 runNumber_ = 0;
    long buffer_ = 0;
    bool background_ = false;
    qint64 scanStartedMs_ = 0;
};

} // namespace talvo
