/*
 * Checks that testSettingsEnablingFor turns a device model name into eight on/off flags for the
 * test settings. Four named models each get their own row of flags, and every other name given
 * falls back to the sharpness row. One lambda compares all eight flags, and SCOPED_TRACE names the
 * model of a failing row.
 */
#include "settings/device_enabling.h"

#include <gtest/gtest.h>

using namespace talvo;

namespace {

struct Row {
    const char* model;
    bool acceptReject, roughness, multiTest, grip, wear, boardNumber, commPort, newTestMenu;
};

TEST(DeviceEnabling, EachModelOpensItsTestSettings)
{
    const Row sharpness = {"", true, true, true, false, true, false, true, true};
    const Row rows[] = {
        {"Temvix", false, false, false, true, false, false, true, true},
        {"EDG-MRX520", true, false, false, false, true, false, true, false},
        {"GRV-62", true, false, false, true, false, true, false, true},
        {"RGS-85", true, true, false, false, false, false, true, true},
    };
    // Matching is exact: "temvix", " Temvix" and "GRV-62 " differ from a listed model only by case
    // or a blank, yet they get the sharpness row like the unknown names.
    const char* asSharpness[] = {"EDG410e", "EDG410eHz", "EDG410eQRTV", "EDG520e", "TNX-275", "EDG410", "",
                                 "temvix", " Temvix", "GRV-62 ", "Unknown model"};
    auto expect = [](const char* model, const Row& r) {
        SCOPED_TRACE(model);
        const TestSettingsEnabling e = testSettingsEnablingFor(QString::fromUtf8(model));
        EXPECT_EQ(e.acceptReject, r.acceptReject);
        EXPECT_EQ(e.roughness, r.roughness);
        EXPECT_EQ(e.multiTest, r.multiTest);
        EXPECT_EQ(e.grip, r.grip);
        EXPECT_EQ(e.wear, r.wear);
        EXPECT_EQ(e.boardNumber, r.boardNumber);
        EXPECT_EQ(e.commPort, r.commPort);
        EXPECT_EQ(e.newTestMenu, r.newTestMenu);
    };
    for (const Row& r : rows) expect(r.model, r);
    for (const char* m : asSharpness) expect(m, sharpness);
}

} // namespace
