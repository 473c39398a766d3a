/*
 * Builds the manual motion list's texts in table order and checks clamp positions and forces
 * against the travel guards and the force limit.
 */
#include "instrument/board/motion.h"

namespace talvo {

QStringList motionChoiceTexts()
{
    QStringList texts;
    for (const MotionChoice& c : kMotionChoices)
        texts << QString::fromLatin1(c.text);
    return texts;
}

bool atMinTravel(double position, std::int16_t minTrav) { return position <= double(minTrav); }

bool atMaxTravel(double position, std::int16_t maxTrav) { return position >= double(maxTrav); }

bool pastMinTravel(double position, std::int16_t minTrav)
{
    // Example: a minTrav of 10 gives 15; the sum wraps in 16 bits, so 32765 gives -32766.
    const auto restart = std::int16_t(std::uint16_t(minTrav) + 5u);
    return position >= double(restart);
}

bool exceedForceLimit(double forceKg) { return forceKg >= kMaxMeasurableForceKg; }

} // namespace talvo
