/*
 * Converts the board's 16-bit counts to volts and back for three known ranges, hands out the board
 * in use, and builds the force and position reads on it. installDaqBoard sets the pointer that
 * daqBoard returns; with none set, a board whose calls report no board is used instead. Each read
 * goes through readChannel, which takes the board number from the settings and the range from
 * linkConfig().DAQGain, so SetDAQGain must have run for a read to use the right range. The mm and
 * kg reads then scale the volts, or return nothing when the read failed.
 */
#include "daq_board.h"

#include "instrument_hooks.h"
#include "link_config.h"
#include "common/prompts.h"
#include "store/settings_store.h"

#include <algorithm>
#include <cmath>

namespace talvo {

std::optional<float> countsToVolts(std::int32_t range, std::uint16_t count)
{
    // The count is a fraction of full scale: count 32768 on the ±5 V range gives 0.50000763 × 10 −
    // 5 ≈ 0.00008 V.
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
    // Volts outside the range clamp to its ends, and an unknown range gives count 0. For example,
    // 0 V on ±10 V is 0.5 of scale, or 32767.5, which rounds to 32768.
    return std::uint16_t(std::lround(std::clamp(c, 0.0, 1.0) * 65535.0));
}

// ---- the board in use -------------------------------------------------------

namespace {

// No board library here: every call fails.
class AbsentDaqBoard final : public DaqBoard {
public:
    // Only the revision declaration succeeds. Every other call reports a bad board, and a buffer
    // request returns 0.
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
    // An unsupported range gets its own message. Its status is not no-error, so the channel's
    // error message follows as well.
    if (status == kDaqBadRange)
        msgBox(QStringLiteral("Change the Gain argument to one supported by this board."), PromptButtons::Ok,
               PromptIcon::None, QStringLiteral("Unsupported Gain"));
    if (status == kDaqNoError) {
        float volts = 0;
        status = b.cbToEngUnits(board, range, count, volts);
        if (status == kDaqNoError)
            return volts;
    }
    // Only a failed force read stops the acquisition timer.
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
    // Bipolar ±5 V for the EDG410d, grip-test mode or a roughness test; otherwise unipolar 0..5 V.
    const bool bipolar = s.curDeviceModel == QLatin1String("EDG410d") || s.gripTester
                         || s.curTestType == QLatin1String("Roughness");
    linkConfig().DAQGain = bipolar ? kRangeBip5Volts : kRangeUni5Volts;
}

std::optional<float> ReadForceVolts() { return readChannel(0); }
std::optional<float> ReadPositionVolts() { return readChannel(1); }

// 2.5 V gives 2.5 × 300 / 5 = 150 mm.
double VoltsToPosition(double volts) { return volts * 300.0 / 5.0; }

double TimesCos45(double x) { return std::cos(282.74333886 / 360.0) * x; }

float VoltsToForce(float& volts)
{
    const LinkConfig& lc = linkConfig();
    // The caller's volts are overwritten with the calibrated value. With gain 2 and offset 0.5, 1
    // V becomes 2.5, and a roughness tester reports 10.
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
