#include "simulated_daq_board.h"

#include <algorithm>
#include <cmath>

namespace talvo {

void SimulatedDaqBoard::scriptCounts(int channel, std::vector<std::uint16_t> counts)
{
    auto& q = counts_[channel & 1];
    q.insert(q.end(), counts.begin(), counts.end());
}

int SimulatedDaqBoard::take(const std::string& call)
{
    calls_.push_back(call);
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
    if (s == kDaqNoError)
        writes_.push_back({board, port, value});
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
    const long n = reads_[ch]++;
    if (!counts_[ch].empty()) {
        count = counts_[ch].front();
        counts_[ch].pop_front();
        return kDaqNoError;
    }
    double volts = 0;
    if (ch == 0)
        volts = loadCell_ ? loadCell_(n) : 0.0;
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
    calls_.push_back("cbWinBufAlloc");
    if (samples <= 0)
        return 0;
    const long h = nextBuffer_++;
    buffers_[h].assign(std::size_t(samples), 0);
    return h;
}

int SimulatedDaqBoard::cbAInScan(int, int, int, long count, std::int32_t&, std::int32_t range, long buffer, int)
{
    const int s = take("cbAInScan");
    if (s != kDaqNoError)
        return s;
    auto it = buffers_.find(buffer);
    if (it == buffers_.end())
        return kDaqBadBoard;
    if (!rangeOk(range))
        return kDaqBadRange;
    const long n = std::min<long>(count, long(it->second.size()));
    for (long i = 0; i < n; ++i)
        it->second[std::size_t(i)] = voltsToCounts(range, loadCell_ ? loadCell_(scanSamples_ + i) : 0.0);
    scanSamples_ += n;
    return kDaqNoError;
}

int SimulatedDaqBoard::cbWinBufToArray(long buffer, std::uint16_t* array, long first, long count)
{
    const int s = take("cbWinBufToArray");
    if (s != kDaqNoError)
        return s;
    auto it = buffers_.find(buffer);
    if (it == buffers_.end() || first < 0)
        return kDaqBadBoard;
    for (long i = 0; i < count && std::size_t(first + i) < it->second.size(); ++i)
        array[i] = it->second[std::size_t(first + i)];
    return kDaqNoError;
}

int SimulatedDaqBoard::cbWinBufFree(long buffer)
{
    const int s = take("cbWinBufFree");
    buffers_.erase(buffer);
    return s;
}

} // namespace talvo
