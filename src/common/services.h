#pragma once
// The services every module that talks to the operator needs: the prompt
// layer, the clock, the feedback (status line, pointer, progress) and the
// source of translated texts. The program owns them and hands this to each
// module at construction.

#include "clock.h"
#include "feedback.h"
#include "prompts.h"
#include "translator.h"

namespace talvo {

struct Services {
    Prompter& prompter;
    Clock& clock;
    Feedback& feedback;
    const Translator& translator;
};

} // namespace talvo
