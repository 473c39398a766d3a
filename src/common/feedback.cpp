/*
 * Keeps the last status text, busy flag and progress fraction as each call passes, forwarding the
 * call to the target when one is set; setTarget replays that state so a target attached late
 * starts in step.
 */
#include "feedback.h"

namespace talvo {

void FeedbackRelay::setTarget(Feedback* target)
{
    target_ = target;
    if (!target_)
        return;
    // No stored message means the last call was statusBarReady or none came yet, so the target
    // shows its ready text.
    if (message_)
        target_->updateStatusBar(*message_);
    else
        target_->statusBarReady();
    if (busy_)
        target_->showHourglass();
    else
        target_->showDefaultPointer();
    target_->setProgressBar(progress_);
}

void FeedbackRelay::updateStatusBar(const QString& msg)
{
    status_ = QStringLiteral(" ") + msg;
    message_ = msg;
    if (target_) target_->updateStatusBar(msg);
}

void FeedbackRelay::statusBarReady()
{
    status_ = QStringLiteral("Ready...");
    message_.reset();
    if (target_) target_->statusBarReady();
}

void FeedbackRelay::showHourglass()
{
    busy_ = true;
    if (target_) target_->showHourglass();
}

void FeedbackRelay::showDefaultPointer()
{
    busy_ = false;
    if (target_) target_->showDefaultPointer();
}

void FeedbackRelay::setProgressBar(double fraction)
{
    progress_ = fraction;
    if (target_) target_->setProgressBar(fraction);
}

void FeedbackRelay::resetProgressBar()
{
    progress_ = 0;
    if (target_) target_->resetProgressBar();
}

} // namespace talvo
