/*
 * Converts between the board's 16-bit counts and volts for the three ranges the program knows,
 * mapping 0..65535 linearly onto each range; voltsToCounts is the inverse of countsToVolts.
 */
#include "instrument/board/daq_board.h"

#include "common/numeric.h"
#include "instrument/link/link_config.h"

#include <algorithm>
#include <cmath>

namespace talvo {

std::optional<float> countsToVolts(std::int32_t range, std::uint16_t count)
{
    const double c = double(count) / 65535.0;
    switch (range) {
    case kRangeUni5Volts: return toSingle(c * 5.0);
    case kRangeBip5Volts: return toSingle(c * 10.0 - 5.0);
    case kRangeBip10Volts: return toSingle(c * 20.0 - 10.0);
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
    // Example: 0 V on BIP10VOLTS gives c = 0.5, then 32767.5, rounded to 32768; volts outside the
    // range clamp to count 0 or 65535, and an unknown range gives 0.
    return std::uint16_t(std::lround(std::clamp(c, 0.0, 1.0) * 65535.0));
}

} // namespace talvo
