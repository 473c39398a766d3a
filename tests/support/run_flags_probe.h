#pragma once
// Tests put the run into the state a run would have reached: what it awaits
// and holds, written directly.

#include "instrument/run/run_controller.h"

namespace talvo {

struct RunFlagsProbe {
    static RunFlags& of(RunController& controller) { return controller.flags_; }
};

} // namespace talvo
