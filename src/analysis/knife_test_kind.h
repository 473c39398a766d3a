#pragma once
// Test kinds and the traits of the device models, as data. The stored texts
// ("Sharpness", "Roughness", ... in the TestRef column; the model names in the
// settings) stay as they are; code compares kinds and traits, never the words.

#include <string>
#include <string_view>

namespace talvo {

enum class TestKind { Sharpness, Roughness, Wear, Grip, Cadence, Other };

// The stored word of a kind ("Sharpness" ...); "" for Other.
std::string_view testKindText(TestKind kind);
// The kind of a stored word (exact, as stored); Other for anything else.
TestKind testKindFromText(std::string_view text);

// What the program needs to know about a device model beyond its link set-up.
struct DeviceTraits {
    bool known = false;           // one of the models the program knows
    bool boardLink = false;       // read through the data-acquisition board
    bool qrtvDistance = false;    // distances of the QRTV tester (no tip region, own factor)
    bool temvixProtocol = false;  // speaks the Temvix protocol (cadence tests)
};

// The traits of a model name (exact, case-sensitive); all false for an unknown one.
DeviceTraits deviceTraits(std::string_view model);

// Whether a model name belongs to the RGS family (its first three letters are "RGS"),
// whether the program lists that model or not.
bool isRgsFamily(std::string_view model);

} // namespace talvo
