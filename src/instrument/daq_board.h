#pragma once
// The data-acquisition board: the calls the program makes (single analog read,
// counts to volts, a timed scan into a buffer, digital port set-up and output,
// error handling, revision), and the reads and conversions built on them.
// The vendor library is not available here: the default board reports every
// call as failed (no board); tests use a simulated board of their own.

#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace talvo {

// Status codes the program relies on.
inline constexpr int kDaqNoError = 0;
inline constexpr int kDaqBadBoard = 1;
inline constexpr int kDaqBadRange = 30;   // the range code is not supported by the board

class DaqBoard {
public:
    virtual ~DaqBoard() = default;
    virtual int cbDeclareRevision(float& revision) = 0;
    virtual int cbErrHandling(int reporting, int handling) = 0;
    virtual int cbDConfigPort(int board, int port, int direction) = 0;
    virtual int cbDOut(int board, int port, std::int16_t value) = 0;
    // One analog reading as a 16-bit count (unsigned bit pattern).
    virtual int cbAIn(int board, int channel, std::int32_t range, std::uint16_t& count) = 0;
    virtual int cbToEngUnits(int board, std::int32_t range, std::uint16_t count, float& volts) = 0;
    // A buffer for samples; 0 when none could be had.
    virtual long cbWinBufAlloc(long samples) = 0;
    // A blocking scan of count samples into the buffer.
    virtual int cbAInScan(int board, int lowChannel, int highChannel, long count, std::int32_t& rate,
                          std::int32_t range, long buffer, int options) = 0;
    virtual int cbWinBufToArray(long buffer, std::uint16_t* array, long first, long count) = 0;
    virtual int cbWinBufFree(long buffer) = 0;
};

// Counts to volts as a 16-bit board does it for the program's ranges:
// UNI5VOLTS 0..5 V, BIP5VOLTS -5..5 V, BIP10VOLTS -10..10 V over 0..65535.
// std::nullopt for a range the program does not know.
std::optional<float> countsToVolts(std::int32_t range, std::uint16_t count);
// The inverse (nearest count, clamped), for simulations.
std::uint16_t voltsToCounts(std::int32_t range, double volts);

DaqBoard& daqBoard();
// Installs b (not owned); nullptr restores the default (no board: every call fails).
void installDaqBoard(DaqBoard* b);

// Sets DAQGain: 101 (0..5 V), or 0 (±5 V) for EDG410d, grip-test mode and roughness.
void SetDAQGain();
// One read of channel 0 / 1 at DAQGain, in volts; std::nullopt after a failed read
// (the operator has been told; a failed force read also stops the acquisition timer).
std::optional<float> ReadForceVolts();
std::optional<float> ReadPositionVolts();
// 0..5 V spans 0..300 mm.
double VoltsToPosition(double volts);
// x × cos(π/4) as the tester software computes it.
double TimesCos45(double x);
// v becomes v × LoadCellGain + LoadCellOffset (kg); the result is that, × 4 for a
// roughness tester.
float VoltsToForce(float& volts);

// The clamp position (mm) and force (kg) of one board tick; std::nullopt when the
// read failed, so that the caller appends no point.
std::optional<double> ReadClampPositionMm();
std::optional<double> ReadForceKg();

} // namespace talvo
