#include "feedback.h"

namespace talvo {
namespace {
Feedback* g_feedback = nullptr;
class NoFeedback final : public Feedback {
public:
    void UpdateStatusBar(const QString&) override {}
    void StatusBarReady() override {}
    void ShowHourglass() override {}
    void ShowDefaultPointer() override {}
    void SetProgressBar(double) override {}
    void ResetProgressBar() override {}
};
NoFeedback& fallback()
{
    static NoFeedback f;
    return f;
}
} // namespace

Feedback& feedback() { return g_feedback ? *g_feedback : fallback(); }
void installFeedback(Feedback* f) { g_feedback = f; }

} // namespace talvo
