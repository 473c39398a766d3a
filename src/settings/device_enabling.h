#pragma once
// Which test-setting controls of the settings window a device model allows:
// the five test-mode boxes, the board-number and port controls, and the main
// window's sharpness-test menu item. The model text is compared exactly (case
// and blanks count); a text that names no row, the empty text included, takes
// the row of the ordinary sharpness testers.

#include <QString>

namespace talvo {

struct TestSettingsEnabling {
    bool acceptReject = true;   // chk_AcceptRejectMode
    bool roughness = true;      // chk_roughnesstester
    bool multiTest = true;      // chk_enable_multitest
    bool grip = false;          // chk_griptester
    bool wear = true;           // chk_weartest_mode
    bool boardNumber = false;   // lbl_boardnum, lbl_pcmciamodels, tb_boardnum
    bool commPort = true;       // lbl_commportnum, tb_commportnum, cb_findCommPort
    bool newTestMenu = true;    // mnu_new_test

    bool operator==(const TestSettingsEnabling&) const = default;
};

TestSettingsEnabling testSettingsEnablingFor(const QString& modelText);

} // namespace talvo
