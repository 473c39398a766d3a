#pragma once
// Values of the main window's run that no lower module keeps (the multi-test
// count, the self-test stroke, the edit mode); settings live in the settings
// model, the per-model values in the link configuration.
// One instance, owned by the program object.

#include <QString>
#include <cstdint>

namespace talvo {

struct ShellGlobals {
    bool startupInProgress = false;           // true while the load sequence runs
    bool selfTestStroke = false;
    bool editMode = false;
};


} // namespace talvo
