/*
 * Hands out the installed feedback, or a built-in RecordingFeedback made on first use while none
 * is installed.
 */
#include "feedback.h"

namespace talvo {
namespace {
Feedback* g_feedback = nullptr;
RecordingFeedback& fallback()
{
    static RecordingFeedback f;
    return f;
}
} // namespace

Feedback& feedback() { return g_feedback ? *g_feedback : fallback(); }
void installFeedback(Feedback* f) { g_feedback = f; }

} // namespace talvo
