#pragma once
// A feedback sink for tests.

#include "common/feedback.h"

#include <QList>

namespace talvo {

// A sink that remembers what it was told; the default, and handy in tests.
class RecordingFeedback : public Feedback {
public:
    void updateStatusBar(const QString& msg) override { status = QStringLiteral(" ") + msg; }
    void statusBarReady() override { status = QStringLiteral("Ready..."); }
    void showHourglass() override { busy = true; }
    void showDefaultPointer() override { busy = false; }
    void setProgressBar(double fraction) override
    {
        progress = float(fraction);
        progressSteps << progress;
    }
    void resetProgressBar() override { progress = 0; }

    QString status;
    bool busy = false;
    float progress = 0;
    QList<float> progressSteps;   // every value the progress bar was set to, in order
};

} // namespace talvo
