/*
 * Checks the lookups that decide how a test is analysed. Test kinds round-trip through their
 * stored words, and exact model names map to device traits. The RGS family is a case-sensitive
 * prefix check, and each kind maps to one set of analysis rules.
 */
#include "analysis/analysis.h"
#include "analysis/knife_test_kind.h"

#include <gtest/gtest.h>

using namespace talvo;

TEST(TestKindTest, StoredWordsRoundTripAndAnythingElseIsOther)
{
    for (TestKind k : {TestKind::Sharpness, TestKind::Roughness, TestKind::Wear, TestKind::Grip, TestKind::Cadence})
        EXPECT_EQ(testKindFromText(testKindText(k)), k);
    EXPECT_EQ(testKindText(TestKind::Wear), "Wear");
    // Matching is exact, so a lowercase word, a trailing space or an unknown word all fall to
    // Other.
    for (const char* other : {"", "sharpness", "Sharpness ", "Peak", "Standard Mode"})
        EXPECT_EQ(testKindFromText(other), TestKind::Other) << other;
    // Other is written as the empty string, and the empty string reads back as Other, so Other
    // round-trips as well.
    EXPECT_EQ(testKindText(TestKind::Other), "");
}

TEST(TestKindTest, DeviceTraitsByExactModelName)
{
    EXPECT_TRUE(deviceTraits("EDG410eQRTV").qrtvDistance);
    EXPECT_FALSE(deviceTraits("EDG410e").qrtvDistance);
    EXPECT_TRUE(deviceTraits("Temvix").temvixProtocol);
    EXPECT_TRUE(deviceTraits("RGS-85").boardLink);
    EXPECT_TRUE(deviceTraits("GRV-62").boardLink);
    EXPECT_FALSE(deviceTraits("EDG520e").boardLink);
    EXPECT_TRUE(deviceTraits("TNX-275").known);
    // Model names match exactly, so a change of case or a trailing space gives an unknown device
    // with known false.
    for (const char* unknown : {"", "edg410eqrtv", "EDG410eQRTV ", "EDG999"})
        EXPECT_FALSE(deviceTraits(unknown).known) << unknown;
}

TEST(TestKindTest, RgsFamilyByTheFirstThreeLettersListedOrNot)
{
    // Any name whose first three letters are RGS counts, whether or not it is a listed model; a
    // leading space or lower case does not.
    for (const char* rgs : {"RGS-85", "RGS", "RGS-2", "RGSx"})
        EXPECT_TRUE(isRgsFamily(rgs)) << rgs;
    for (const char* other : {"", "RG", "rgs-85", " RGS-85", "GRV-62", "EDG410e"})
        EXPECT_FALSE(isRgsFamily(other)) << other;
}

TEST(TestKindTest, AnalysisRulesByKind)
{
    // Wear shares the sharpness rules and Grip the roughness rules, while Cadence and Other get
    // none.
    const std::pair<TestKind, AnalysisRules> cases[] = {
        {TestKind::Sharpness, AnalysisRules::Sharpness}, {TestKind::Wear, AnalysisRules::Sharpness},
        {TestKind::Roughness, AnalysisRules::Roughness}, {TestKind::Grip, AnalysisRules::Roughness},
        {TestKind::Cadence, AnalysisRules::None},        {TestKind::Other, AnalysisRules::None}};
    for (auto [kind, rules] : cases)
        EXPECT_EQ(analysisRulesFor(kind), rules) << testKindText(kind);
}
