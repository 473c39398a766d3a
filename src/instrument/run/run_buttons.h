#pragma once
// The buttons of the new-test screen that the run control enables, captions
// and focuses. The run controller keeps their state and announces every
// change; the program applies it to the widgets.

#include <QMetaType>

namespace talvo {

enum class RunButton {
    Start,     // cb_Start
    Stop,      // cb_stop
    Save,      // cb_savedata
    Cancel,    // cb_canceltest
    Retract,   // cb_retractknife
    Preload,   // cb_preload
};
inline constexpr int kRunButtonCount = 6;

} // namespace talvo

Q_DECLARE_METATYPE(talvo::RunButton)
