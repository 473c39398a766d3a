#pragma once
// Values of the main window that no lower module keeps (the start-up under
// way); settings live in the settings model, the run's flags
// with the run controller.
// One instance, owned by the program object.

#include <QString>
#include <cstdint>

namespace talvo {

struct ShellGlobals {
    bool startupInProgress = false;           // true while the load sequence runs
};


} // namespace talvo
