/*
 * Answers the DaqBoard library calls from scripts and simple models in place of hardware. Each
 * call first goes through take, which counts and logs it and returns any status scheduled for that
 * call number or queued under its name; the call goes on only on success. Channel 0 reads scripted
 * counts, then the force profile or load-cell curve; channel 1 reads scripted counts, then the
 * motor or the ramp. A scan fills a buffer from cbWinBufAlloc at once or, in the background, as
 * cbGetStatus polls the clock, and cbWinBufToArray reads it back.
 */
#include "simulated_daq_board.h"

#include <algorithm>
#include <cmath>

namespace talvo {

void SimulatedDaqBoard::scriptCounts(int channel, std::vector<std::uint16_t> counts)
{
    // Only bit 0 of the channel picks the queue, so channel 2 shares channel 0's; new counts go
    // after any not yet read.
    auto& q = counts_[channel & 1];
    q.insert(q.end(), counts.begin(), counts.end());
}

void SimulatedDaqBoard::setForceProfile(std::function<double(double ms)> volts)
{
    profile_ = std::move(volts);
    // Single readings measure profile time from here; without a clock both ends are 0, so every
    // reading sees 0 ms.
    profileStartMs_ = nowMs();
}

void SimulatedDaqBoard::setMotor(std::int16_t up, std::int16_t down, double startVolts, double voltsPerSecond)
{
    motor_ = true;
    motorUp_ = up;
    motorDown_ = down;
    motorVolts_ = std::clamp(startVolts, 0.0, 5.0);
    motorSpeed_ = voltsPerSecond;
    // The motor starts stopped and moves only after cbDOut writes the up or down code to port A.
    motorDir_ = 0;
    motorSinceMs_ = nowMs();
}

double SimulatedDaqBoard::nowMs() const { return clock_ ? double(clock_->monotonicMs()) : 0.0; }

double SimulatedDaqBoard::positionVolts() const
{
    if (!motor_)
        return 0.0;
    // Distance since the last direction change: start 2.0 V, 0.5 V/s, direction -1 (up) and 1000
    // ms gone give 1.5 V.
    const double moved = double(motorDir_) * motorSpeed_ * (nowMs() - motorSinceMs_) / 1000.0;
    return std::clamp(motorVolts_ + moved, 0.0, 5.0);
}

double SimulatedDaqBoard::loadCellVolts(long n, double ms) const
{
    // A force profile, when set, wins over the curve and ignores the reading index.
    if (profile_)
        return profile_(ms);
    return loadCell_ ? loadCell_(n) : 0.0;
}

int SimulatedDaqBoard::take(const char* call)
{
    ++callsMade_;
    if (keepLog_)
        calls_.emplace_back(call);
    // A failure scheduled for this call number is used up and takes precedence, and the named
    // script is then left untouched.
    if (auto f = failAt_.find(callsMade_); f != failAt_.end()) {
        const int s = f->second;
        failAt_.erase(f);
        return s;
    }
    auto it = status_.find(call);
    if (it == status_.end() || it->second.empty())
        return kDaqNoError;
    const int s = it->second.front();
    it->second.pop_front();
    return s;
}

bool SimulatedDaqBoard::rangeOk(std::int32_t range) const
{
    return std::find(ranges_.begin(), ranges_.end(), range) != ranges_.end() && countsToVolts(range, 0);
}

int SimulatedDaqBoard::cbDeclareRevision(float& revision)
{
    // Recorded before the status is taken, so a failed call still leaves the revision.
    revision_ = revision;
    return take("cbDeclareRevision");
}

int SimulatedDaqBoard::cbErrHandling(int, int) { return take("cbErrHandling"); }

int SimulatedDaqBoard::cbDConfigPort(int, int port, int direction)
{
    const int s = take("cbDConfigPort");
    if (s == kDaqNoError)
        configured_.emplace_back(port, direction);
    return s;
}

int SimulatedDaqBoard::cbDOut(int board, int port, std::int16_t value)
{
    const int s = take("cbDOut");
    if (s != kDaqNoError)
        return s;
    writes_.push_back({board, port, value});
    if (motor_ && port == kFirstPortA) {
        // Fixing the position reached so far and restarting the timer makes the new direction
        // count only from now; otherwise the whole time since the last change would be replayed in
        // the new direction.
        motorVolts_ = positionVolts();
        motorSinceMs_ = nowMs();
        motorDir_ = value == motorUp_ ? -1 : value == motorDown_ ? 1 : 0;
    }
    return s;
}

int SimulatedDaqBoard::cbAIn(int, int channel, std::int32_t range, std::uint16_t& count)
{
    const int s = take("cbAIn");
    if (s != kDaqNoError)
        return s;
    if (!rangeOk(range))
        return kDaqBadRange;
    const int ch = channel & 1;
    // The index counts scripted reads too, so the curve picks up at the index it would have had.
    const long n = reads_[ch]++;
    if (!counts_[ch].empty()) {
        count = counts_[ch].front();
        counts_[ch].pop_front();
        return kDaqNoError;
    }
    double volts = 0;
    if (ch == 0)
        volts = loadCellVolts(n, nowMs() - profileStartMs_);
    else if (motor_)
        volts = positionVolts();
    else
        volts = std::clamp(rampStart_ + rampStep_ * double(n), 0.0, 5.0);
    count = voltsToCounts(range, volts);
    return kDaqNoError;
}

int SimulatedDaqBoard::cbToEngUnits(int, std::int32_t range, std::uint16_t count, float& volts)
{
    const int s = take("cbToEngUnits");
    if (s != kDaqNoError)
        return s;
    if (!rangeOk(range))
        return kDaqBadRange;
    volts = *countsToVolts(range, count);
    return kDaqNoError;
}

long SimulatedDaqBoard::cbWinBufAlloc(long samples)
{
    if (take("cbWinBufAlloc") != kDaqNoError || samples <= 0)
        return 0;
    const long h = nextBuffer_++;
    buffers_[h].assign(std::size_t(samples), 0);
    return h;
}

// Fills the scan's buffer with the samples taken so far.
void SimulatedDaqBoard::fillScanTo(long samples)
{
    auto it = buffers_.find(scanBuffer_);
    if (it == buffers_.end())
        return;
    // Never past the scan's count or the buffer's size; samples already filled are skipped, so
    // each poll adds only the new ones.
    const long n = std::min<long>(samples, std::min<long>(lastScan_.count, long(it->second.size())));
    for (long i = scanFilled_; i < n; ++i) {
        // Time from the scan start: at rate 1000, sample 250 lies at 250 ms.
        const double ms = double(i) * 1000.0 / double(lastScan_.rate);
        it->second[std::size_t(i)] = voltsToCounts(lastScan_.range, loadCellVolts(scanFirstSample_ + i, ms));
    }
    scanFilled_ = std::max(scanFilled_, n);
}

int SimulatedDaqBoard::cbAInScan(int, int, int, long count, std::int32_t& rate, std::int32_t range, long buffer,
                                 int options)
{
    const int s = take("cbAInScan");
    if (s != kDaqNoError)
        return s;
    if (scanRunning_ || buffers_.find(buffer) == buffers_.end() || count <= 0 || rate <= 0)
        return kDaqBadBoard;
    if (!rangeOk(range))
        return kDaqBadRange;
    ++scans_;
    lastScan_ = {count, rate, range, options};
    scanBuffer_ = buffer;
    scanFilled_ = 0;
    // Each scan carries on the curve index after earlier scans: after a 100-sample scan, the next
    // starts at sample 100.
    scanFirstSample_ = scanSamples_;
    scanSamples_ += count;
    scanStartMs_ = nowMs();
    // A background scan needs the clock to advance; otherwise the buffer is filled completely
    // before returning.
    if ((options & kScanBackground) && clock_) {
        scanRunning_ = true;
        return kDaqNoError;
    }
    fillScanTo(count);
    return kDaqNoError;
}

int SimulatedDaqBoard::cbGetStatus(int, std::int16_t& status, long& curCount, long& curIndex, int)
{
    const int s = take("cbGetStatus");
    if (s != kDaqNoError)
        return s;
    if (scanRunning_) {
        const double elapsed = nowMs() - scanStartMs_;
        // Samples due by now: 500 ms at 200 per second gives 100, capped at the scan's count.
        const long taken = std::min<long>(lastScan_.count, long(elapsed * double(lastScan_.rate) / 1000.0));
        fillScanTo(taken);
        if (taken >= lastScan_.count)
            scanRunning_ = false;
    }
    status = scanRunning_ ? kScanRunning : kScanIdle;
    curCount = scanFilled_;
    curIndex = scanFilled_ > 0 ? scanFilled_ - 1 : -1;
    return kDaqNoError;
}

int SimulatedDaqBoard::cbStopBackground(int, int)
{
    const int s = take("cbStopBackground");
    // The scan stops even when the status is a failure; the buffer keeps the samples filled so
    // far.
    scanRunning_ = false;
    return s;
}

int SimulatedDaqBoard::cbWinBufToArray(long buffer, std::uint16_t* array, long first, long count)
{
    const int s = take("cbWinBufToArray");
    if (s != kDaqNoError)
        return s;
    auto it = buffers_.find(buffer);
    if (it == buffers_.end() || first < 0)
        return kDaqBadBoard;
    // Stops at count or at the buffer's end, whichever comes first, leaving the rest of array as
    // it was.
    for (long i = 0; i < count && std::size_t(first + i) < it->second.size(); ++i)
        array[i] = it->second[std::size_t(first + i)];
    return kDaqNoError;
}

int SimulatedDaqBoard::cbWinBufFree(long buffer)
{
    const int s = take("cbWinBufFree");
    if (s == kDaqNoError)
        buffers_.erase(buffer);
    return s;
}

} // namespace talvo
