#pragma once
// What the operator sees of work in progress: the status line, the busy pointer
// and the progress bar. The main window implements it; the program hands the
// modules a FeedbackRelay that passes everything on to the main window once it
// exists and keeps the last values meanwhile.

#include <QString>

#include <optional>

namespace talvo {

class Feedback {
public:
    virtual ~Feedback() = default;
    virtual void updateStatusBar(const QString& msg) = 0;   // " " + msg
    virtual void statusBarReady() = 0;                      // "Ready..."
    virtual void showHourglass() = 0;
    virtual void showDefaultPointer() = 0;
    virtual void setProgressBar(double fraction) = 0;       // 0..1
    virtual void resetProgressBar() = 0;
};

// Passes everything on to a target (not owned) and remembers the last values,
// so that what was said before the main window existed is shown when it comes.
class FeedbackRelay final : public Feedback {
public:
    void setTarget(Feedback* target);
    Feedback* target() const { return target_; }

    void updateStatusBar(const QString& msg) override;
    void statusBarReady() override;
    void showHourglass() override;
    void showDefaultPointer() override;
    void setProgressBar(double fraction) override;
    void resetProgressBar() override;

    const QString& status() const { return status_; }
    bool busy() const { return busy_; }
    double progress() const { return progress_; }

private:
    Feedback* target_ = nullptr;
    QString status_;
    std::optional<QString> message_;   // the last status message; none: "Ready..."
    bool busy_ = false;
    double progress_ = 0;
};

} // namespace talvo
