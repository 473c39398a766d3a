#pragma once
// What the operator sees of work in progress: the status line, the busy pointer
// and the progress bar. The main window implements it; until it exists (and in
// tests of other modules) a do-nothing sink stands in.

#include <QString>

namespace talvo {

class Feedback {
public:
    virtual ~Feedback() = default;
    virtual void UpdateStatusBar(const QString& msg) = 0;   // " " + msg
    virtual void StatusBarReady() = 0;                      // "Ready..."
    virtual void ShowHourglass() = 0;
    virtual void ShowDefaultPointer() = 0;
    virtual void SetProgressBar(double fraction) = 0;       // 0..1
    virtual void ResetProgressBar() = 0;
};

Feedback& feedback();
// Installs f (not owned); nullptr restores the default recording sink.
void installFeedback(Feedback* f);

} // namespace talvo
