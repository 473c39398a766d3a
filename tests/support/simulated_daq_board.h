#pragma once
// A data-acquisition board for tests: scripted counts and status codes, a
// load-cell curve, a position ramp, a log of port writes.

#include "instrument/daq_board.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace talvo {

// A board for tests: scripted counts and status codes, a load-cell curve, a
// position ramp, a log of port writes.
class SimulatedDaqBoard : public DaqBoard {
public:
    // Per-call scripted status codes, taken one per call (call names as above,
    // e.g. "cbAIn"); an empty script means success.
    void scriptStatus(const std::string& call, int status) { status_[call].push_back(status); }
    // Counts returned by cbAIn on a channel before the curve/ramp take over.
    void scriptCounts(int channel, std::vector<std::uint16_t> counts);
    // Load cell (channel 0): volts for the n-th reading or scan sample.
    void setLoadCellCurve(std::function<double(long n)> volts) { loadCell_ = std::move(volts); }
    // Position (channel 1): volts start + step × n for the n-th reading, clamped to 0..5.
    void setPositionRamp(double startVolts, double stepVolts) { rampStart_ = startVolts; rampStep_ = stepVolts; }
    // Range codes the board accepts (others give status 30).
    void setSupportedRanges(std::vector<std::int32_t> ranges) { ranges_ = std::move(ranges); }

    struct PortWrite { int board; int port; std::int16_t value; };
    const std::vector<PortWrite>& portWrites() const { return writes_; }
    const std::vector<std::pair<int, int>>& configuredPorts() const { return configured_; } // (port, direction)
    const std::vector<std::string>& callLog() const { return calls_; }
    float declaredRevision() const { return revision_; }
    long readCount(int channel) const { return reads_[channel & 1]; }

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

private:
    int take(const std::string& call);
    bool rangeOk(std::int32_t range) const;

    std::map<std::string, std::deque<int>> status_;
    std::deque<std::uint16_t> counts_[2];
    std::function<double(long)> loadCell_;
    double rampStart_ = 0.0, rampStep_ = 0.0;
    std::vector<std::int32_t> ranges_{0, 1, 101};
    std::vector<PortWrite> writes_;
    std::vector<std::pair<int, int>> configured_;
    std::vector<std::string> calls_;
    std::map<long, std::vector<std::uint16_t>> buffers_;
    long nextBuffer_ = 1;
    long reads_[2] = {0, 0};
    long scanSamples_ = 0;
    float revision_ = 0.0f;
};

} // namespace talvo
