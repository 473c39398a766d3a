#pragma once
// The data-acquisition board: the calls the program makes (single analog read,
// counts to volts, a timed scan into a buffer, digital port set-up and output,
// error handling, revision). The vendor library is not available here: the
// program uses NoBoard, on which every call fails; tests use a simulated board.
// The reads and conversions built on these calls are in board_reader.h.
// A scan may run in the background: it then returns at once, and its progress
// is asked for with cbGetStatus until it is idle.

#include <cstdint>
#include <optional>

namespace talvo {

// Status codes the program relies on.
inline constexpr int kDaqNoError = 0;
inline constexpr int kDaqBadBoard = 1;
inline constexpr int kDaqBadRange = 30;   // the range code is not supported by the board

// Scan options and the state a background scan reports.
inline constexpr int kScanBackground = 0x0001;   // return at once; ask cbGetStatus for progress
inline constexpr int kScanConvertData = 0x0008;  // the counts in the buffer are converted data
inline constexpr int kAiFunction = 1;            // the analog-input function of cbGetStatus
inline constexpr std::int16_t kScanIdle = 0;
inline constexpr std::int16_t kScanRunning = 1;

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
    // A background scan: whether it still runs and how many samples it has taken.
    virtual int cbGetStatus(int board, std::int16_t& status, long& curCount, long& curIndex, int function) = 0;
    // Ends a background scan early.
    virtual int cbStopBackground(int board, int function) = 0;
};

// No board library: every call that reaches the board fails.
class NoBoard final : public DaqBoard {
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
    int cbGetStatus(int, std::int16_t&, long&, long&, int) override { return kDaqBadBoard; }
    int cbStopBackground(int, int) override { return kDaqBadBoard; }
};

// Counts to volts as a 16-bit board does it for the program's ranges:
// UNI5VOLTS 0..5 V, BIP5VOLTS -5..5 V, BIP10VOLTS -10..10 V over 0..65535.
// std::nullopt for a range the program does not know.
std::optional<float> countsToVolts(std::int32_t range, std::uint16_t count);
// The inverse (nearest count, clamped), for simulations.
std::uint16_t voltsToCounts(std::int32_t range, double volts);

} // namespace talvo
