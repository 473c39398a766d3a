/*
 * Maps a device model text to the test-setting controls it allows.
 */
#include "device_enabling.h"

namespace talvo {

TestSettingsEnabling testSettingsEnablingFor(const QString& modelText)
{
    // Each branch changes only the fields where that model differs from the defaults. For example,
    // "RGS-85" keeps acceptReject, roughness and grip at their default values.
    TestSettingsEnabling e;   // the sharpness testers ("EDG410e", "EDG520e", ...) and any other text
    if (modelText == u"Temvix") {
        e.acceptReject = false;
        e.roughness = false;
        e.multiTest = false;
        e.grip = true;
        e.wear = false;
    } else if (modelText == u"EDG-MRX520") {
        e.roughness = false;
        e.multiTest = false;
        e.newTestMenu = false;
    } else if (modelText == u"GRV-62") {
        e.roughness = false;
        e.multiTest = false;
        e.grip = true;
        e.wear = false;
        e.boardNumber = true;
        e.commPort = false;
    } else if (modelText == u"RGS-85") {
        e.multiTest = false;
        e.wear = false;
    }
    return e;
}

} // namespace talvo
