/*
 * Maps test kinds to and from their stored words, and model names to device traits, by a linear
 * search of two constant tables. Matching is exact, so anything not listed yields Other, an empty
 * word or all-false traits.
 */
#include "knife_test_kind.h"

#include <array>
#include <utility>

namespace talvo {
namespace {

constexpr std::array<std::pair<TestKind, std::string_view>, 5> kKindWords{{
    {TestKind::Sharpness, "Sharpness"},
    {TestKind::Roughness, "Roughness"},
    {TestKind::Wear, "Wear"},
    {TestKind::Grip, "Grip"},
    {TestKind::Cadence, "Cadence"},
}};

struct ModelTraits {
    std::string_view model;
    DeviceTraits traits;
};

// Every model the program knows, with its traits.
constexpr std::array<ModelTraits, 12> kModels{{
    {"RGS-85", {true, true, false, false}},
    {"GRV-62", {true, true, false, false}},
    {"EDG410", {true, true, false, false}},
    {"EDG410c", {true, true, false, false}},
    {"EDG410d", {true, true, false, false}},
    {"EDG410e", {true, false, false, false}},
    {"EDG410eHz", {true, false, false, false}},
    {"EDG410eQRTV", {true, false, true, false}},
    {"EDG520e", {true, false, false, false}},
    {"EDG-MRX520", {true, false, false, false}},
    {"TNX-275", {true, false, false, false}},
    {"Temvix", {true, false, false, true}},
}};

} // namespace

std::string_view testKindText(TestKind kind)
{
    for (const auto& [k, word] : kKindWords)
        if (k == kind)
            return word;
    // Reached only for Other, the one kind without a table entry.
    return {};
}

TestKind testKindFromText(std::string_view text)
{
    for (const auto& [k, word] : kKindWords)
        if (word == text)
            return k;
    // The comparison is case-sensitive, so "sharpness" yields Other.
    return TestKind::Other;
}

DeviceTraits deviceTraits(std::string_view model)
{
    for (const auto& m : kModels)
        if (m.model == model)
            return m.traits;
    // The default traits have known false, which marks an unlisted model.
    return {};
}

bool isRgsFamily(std::string_view model)
{
    // substr clamps to the name's length, so a name shorter than three letters yields false.
    return model.substr(0, 3) == "RGS";
}

} // namespace talvo
