#pragma once
// The three services every module that talks to the operator needs: the prompt
// layer, the clock and the feedback (status line, pointer, progress). The
// program owns them and hands this to each module at construction.

#include "clock.h"
#include "feedback.h"
#include "prompts.h"

namespace talvo {

struct Services {
    Prompter& prompter;
    Clock& clock;
    Feedback& feedback;
};

} // namespace talvo
