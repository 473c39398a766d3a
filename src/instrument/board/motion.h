#pragma once
// The manual motion list of the "Manual Controls" tab (cbx_motion_choices):
// its entries in order and the command each sends. The first two move the
// blade with the model's own motor codes and arm a travel guard; the others
// are fixed commands (a text on the serial link, its number on the board).
// The travel guards themselves: the top and the bottom of the clamp's stroke.

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace talvo {

enum class MotionEntry {
    BladeUp,          // "Blade Left/Up": MotorUpCmd
    BladeDown,        // "Blade Right/Down": MotorDownCmd
    Clamp,
    Unclamp,
    TopUnwind,
    TopWind,
    BottomUnwind,
    BottomWind,
    IncrementLarge,
};

struct MotionChoice {
    MotionEntry entry;
    const char* text;      // the list text
    const char* command;   // the fixed command; nullptr for the two blade motions
};

inline constexpr std::array<MotionChoice, 9> kMotionChoices{{
    {MotionEntry::BladeUp, "Blade Left/Up", nullptr},
    {MotionEntry::BladeDown, "Blade Right/Down", nullptr},
    {MotionEntry::Clamp, "Clamp", "9"},
    {MotionEntry::Unclamp, "Unclamp", "2"},
    {MotionEntry::TopUnwind, "Top media - UNwind", "6"},
    {MotionEntry::TopWind, "Top media - Wind", "5"},
    {MotionEntry::BottomUnwind, "Bottom media - UNwind", "7"},
    {MotionEntry::BottomWind, "Bottom media - Wind", "8"},
    {MotionEntry::IncrementLarge, "Increment media (large)", "3"},
}};

// The list's texts in order.
QStringList motionChoiceTexts();

// The last manual motion ("UP" / "DOWN"; empty until the first).
inline const QString kMotionUp = QStringLiteral("UP");
inline const QString kMotionDown = QStringLiteral("DOWN");

// The travel guards, positions in mm; minTrav is the top of the stroke,
// maxTrav its bottom.
bool atMinTravel(double position, std::int16_t minTrav);   // position <= MinTrav
bool atMaxTravel(double position, std::int16_t maxTrav);   // position >= MaxTrav
// position >= MinTrav + 5, the sum taken as a 16-bit whole number (it wraps).
bool pastMinTravel(double position, std::int16_t minTrav);
// The force limit: 36 kg and above stop the run.
inline constexpr double kMaxMeasurableForceKg = 36.0;
bool exceedForceLimit(double forceKg);

} // namespace talvo
