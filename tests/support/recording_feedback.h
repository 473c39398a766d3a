#pragma once
// A feedback sink for tests.

#include "common/feedback.h"

namespace talvo {

// A sink that remembers what it was told; the default, and handy in tests.
class RecordingFeedback : public Feedback {
public:
    void UpdateStatusBar(const QString& msg) override { status = QStringLiteral(" ") + msg; }
    void StatusBarReady() override { status = QStringLiteral("Ready..."); }
    void ShowHourglass() override { busy = true; }
    void ShowDefaultPointer() override { busy = false; }
    void SetProgressBar(double fraction) override { progress = float(fraction); }
    void ResetProgressBar() override { progress = 0; }

    QString status;
    bool busy = false;
    float progress = 0;
};

} // namespace talvo
