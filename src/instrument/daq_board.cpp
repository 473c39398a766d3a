#include "daq_board.h"

#include "instrument_hooks.h"
#include "link_config.h"
#include "shell/prompts/prompts.h"
#include "store/settings_store.h"

#include <algorithm>
#include <cmath>

namespace talvo {

std::optional<float> countsToVolts(std::int32_t range, std::uint16_t count)
{
    const double c = double(count) / 65535.0;
    switch (range) {
    case kRangeUni5Volts: return float(c * 5.0);
    case kRangeBip5Volts: return float(c * 10.0 - 5.0);
    case kRangeBip10Volts: return float(c * 20.0 - 10.0);
    default: return std::nullopt;
    }
}

std::uint16_t voltsToCounts(std::int32_t range, double volts)
{
    double c = 0;
    switch (range) {
    case kRangeUni5Volts: c = volts / 5.0; break;
    case kRangeBip5Volts: c = (volts + 5.0) / 10.0; break;
    case kRangeBip10Volts: c = (volts + 10.0) / 20.0; break;
    default: c = 0; break;
    }
    return std::uint16_t(std::lround(std::clamp(c, 0.0, 1.0) * 65535.0));
}

// ---- the simulated board ----------------------------------------------------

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

// ---- the board in use -------------------------------------------------------

namespace {

// No board library here: every call fails.
class AbsentDaqBoard final : public DaqBoard {
public:
    int cbDeclareRevision(float&) override { return kDaqNoError; }
    int cbErrHandling(int, int) override { return kDaqBadBoard; }
    int cbDConfigPort(int, int, int) override { return kDaqBadBoard; }
    int cbDOut(int, int, std::int16_t) override { return kDaqBadBoard; }
    int cbAIn(int, int, std::int32_t, std::uint16_t&) override { return kDaqBadBoard; }
    int cbToEngUnits(int, std::int32_t, std::uint16_t, float&) override { return kDaqBadBoard; }
    long cbWinBufAlloc(long) override { return 0; }
    int cbAInScan(int, int, int, long, std::int32_t&, std::int32_t, long, int) override { return kDaqBadBoard; }
    int cbWinBufToArray(long, std::uint16_t*, long, long) override { return kDaqBadBoard; }
    int cbWinBufFree(long) override { return kDaqBadBoard; }
};

AbsentDaqBoard g_absent;
DaqBoard* g_board = nullptr;

std::optional<float> readChannel(int channel)
{
    DaqBoard& b = daqBoard();
    const int board = settingsModel().boardNum;
    const std::int32_t range = linkConfig().DAQGain;
    std::uint16_t count = 0;
    int status = b.cbAIn(board, channel, range, count);
    if (status == kDaqBadRange)
        msgBox(QStringLiteral("Change the Gain argument to one supported by this board."), PromptButtons::Ok,
               PromptIcon::None, QStringLiteral("Unsupported Gain"));
    if (status == kDaqNoError) {
        float volts = 0;
        status = b.cbToEngUnits(board, range, count, volts);
        if (status == kDaqNoError)
            return volts;
    }
    if (channel == 0) {
        msgBox(QStringLiteral("Error obtaining force data.  Please check connections"));
        callHook(instrumentHooks().stopAcquisitionTimer);
    } else {
        msgBox(QStringLiteral("Error obtaining position data.  Please check connections"));
    }
    return std::nullopt;
}

} // namespace

DaqBoard& daqBoard() { return g_board ? *g_board : g_absent; }
void installDaqBoard(DaqBoard* b) { g_board = b; }

void SetDAQGain()
{
    const SettingsModel& s = settingsModel();
    const bool bipolar = s.curDeviceModel == QLatin1String("EDG410d") || s.gripTester
                         || s.curTestType == QLatin1String("Roughness");
    linkConfig().DAQGain = bipolar ? kRangeBip5Volts : kRangeUni5Volts;
}

std::optional<float> ReadForceVolts() { return readChannel(0); }
std::optional<float> ReadPositionVolts() { return readChannel(1); }

double VoltsToPosition(double volts) { return volts * 300.0 / 5.0; }

double TimesCos45(double x) { return std::cos(282.74333886 / 360.0) * x; }

float VoltsToForce(float& volts)
{
    const LinkConfig& lc = linkConfig();
    volts = volts * lc.LoadCellGain + lc.LoadCellOffset;
    float force = volts;
    if (settingsModel().roughnessTester)
        force *= 4.0f;
    return force;
}

std::optional<double> ReadClampPositionMm()
{
    const auto v = ReadPositionVolts();
    if (!v)
        return std::nullopt;
    return VoltsToPosition(TimesCos45(*v));
}

std::optional<double> ReadForceKg()
{
    auto v = ReadForceVolts();
    if (!v)
        return std::nullopt;
    float volts = *v;
    return VoltsToForce(volts);
}

} // namespace talvo
