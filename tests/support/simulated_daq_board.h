#pragma once
// A data-acquisition board for tests: scripted counts and status codes, a
// load-cell curve or a force profile in time, a position ramp or a motor that
// moves the clamp when the motor codes are written to port A, scans that take
// their time on the injected clock, a log of port writes, and "fail at call n"
// for every library call.

#include "common/clock.h"
#include "instrument/board/daq_board.h"
#include "instrument/link/link_config.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace talvo {

class SimulatedDaqBoard : public DaqBoard {
public:
    // ---- failures ----
    // Per-call scripted status codes, taken one per call (call names as above,
    // e.g. "cbAIn"); an empty script means success.
    void scriptStatus(const std::string& call, int status) { status_[call].push_back(status); }
    // The n-th library call from now on (counting every call, 1 = the next)
    // fails with status; cbWinBufAlloc fails by returning no buffer.
    void failAtCall(long n, int status = kDaqBadBoard) { failAt_[callsMade_ + n] = status; }
    // Library calls made so far.
    long callCount() const { return callsMade_; }
    // Drops every scripted status and failure still to come.
    void clearFailures()
    {
        failAt_.clear();
        status_.clear();
    }

    // ---- time ----
    // The clock that times scans, the motor and the force profile; without one
    // a scan is done at once and the motor does not move.
    void setClock(const Clock* clock) { clock_ = clock; }

    // ---- the load cell (channel 0) ----
    // Counts returned by cbAIn on a channel before the curve/ramp take over.
    void scriptCounts(int channel, std::vector<std::uint16_t> counts);
    // Volts for the n-th reading or scan sample.
    void setLoadCellCurve(std::function<double(long n)> volts) { loadCell_ = std::move(volts); }
    // One test's force: volts at a time in ms. Single readings take the time
    // since the profile was set (on the clock); a scan takes each sample's time
    // from the start of the scan. Replaces the load-cell curve.
    void setForceProfile(std::function<double(double ms)> volts);

    // ---- the clamp position (channel 1) ----
    // Volts start + step × n for the n-th reading, clamped to 0..5.
    void setPositionRamp(double startVolts, double stepVolts) { rampStart_ = startVolts; rampStep_ = stepVolts; }
    // A motor: writing up to port A moves the clamp up (the volts fall),
    // writing down moves it down, any other value stops it; it moves at
    // voltsPerSecond on the clock, between 0 and 5 V. Replaces the ramp.
    void setMotor(std::int16_t up, std::int16_t down, double startVolts, double voltsPerSecond);
    // The motor's position now, in volts; its direction (-1 up, 0 stopped, 1 down).
    double positionVolts() const;
    int motorDirection() const { return motorDir_; }

    // Range codes the board accepts (others give status 30).
    void setSupportedRanges(std::vector<std::int32_t> ranges) { ranges_ = std::move(ranges); }
    // Whether the call log is kept (long runs leave it off).
    void keepCallLog(bool keep) { keepLog_ = keep; }

    struct PortWrite { int board; int port; std::int16_t value; };
    const std::vector<PortWrite>& portWrites() const { return writes_; }
    const std::vector<std::pair<int, int>>& configuredPorts() const { return configured_; } // (port, direction)
    const std::vector<std::string>& callLog() const { return calls_; }
    float declaredRevision() const { return revision_; }
    long readCount(int channel) const { return reads_[channel & 1]; }
    // The last scan asked for.
    struct Scan { long count = 0; std::int32_t rate = 0; std::int32_t range = 0; int options = 0; };
    const Scan& lastScan() const { return lastScan_; }
    int scansStarted() const { return scans_; }
    // Buffers allocated and not freed.
    std::size_t buffersHeld() const { return buffers_.size(); }

    int cbDeclareRevision(float& revision) override;
    int cbErrHandling(int reporting, int handling) override;
    int cbDConfigPort(int board, int port, int direction) override;
    int cbDOut(int board, int port, std::int16_t value) override;
    int cbAIn(int board, int channel, std::int32_t range, std::uint16_t& count) override;
    int cbToEngUnits(int board, std::int32_t range, std::uint16_t count, float& volts) override;
    long cbWinBufAlloc(long samples) override;
    int cbAInScan(int board, int lowChannel, int highChannel, long count, std::int32_t& rate,
                  std::int32_t range, long buffer, int options) override;
    int cbWinBufToArray(long buffer, std::uint16_t* array, long first, long count) override;
    int cbWinBufFree(long buffer) override;
    int cbGetStatus(int board, std::int16_t& status, long& curCount, long& curIndex, int function) override;
    int cbStopBackground(int board, int function) override;

private:
    int take(const char* call);
    bool rangeOk(std::int32_t range) const;
    double nowMs() const;
    double loadCellVolts(long n, double ms) const;
    void fillScanTo(long samples);

    std::map<std::string, std::deque<int>> status_;
    std::map<long, int> failAt_;
    long callsMade_ = 0;
    bool keepLog_ = true;
    const Clock* clock_ = nullptr;

    std::deque<std::uint16_t> counts_[2];
    std::function<double(long)> loadCell_;
    std::function<double(double)> profile_;
    double profileStartMs_ = 0.0;
    double rampStart_ = 0.0, rampStep_ = 0.0;

    bool motor_ = false;
    std::int16_t motorUp_ = 0, motorDown_ = 0;
    double motorVolts_ = 0.0, motorSpeed_ = 0.0, motorSinceMs_ = 0.0;
    int motorDir_ = 0;

    std::vector<std::int32_t> ranges_{0, 1, 101};
    std::vector<PortWrite> writes_;
    std::vector<std::pair<int, int>> configured_;
    std::vector<std::string> calls_;
    std::map<long, std::vector<std::uint16_t>> buffers_;
    long nextBuffer_ = 1;
    long reads_[2] = {0, 0};
    long scanSamples_ = 0;
    float revision_ = 0.0f;

    // The scan in progress (background) or done last.
    Scan lastScan_;
    int scans_ = 0;
    long scanBuffer_ = 0;
    long scanFilled_ = 0;
    long scanFirstSample_ = 0;
    double scanStartMs_ = 0.0;
    bool scanRunning_ = false;
};

} // namespace talvo
