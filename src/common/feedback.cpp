#include "feedback.h"

namespace talvo {

void FeedbackRelay::setTarget(Feedback* target)
{
    target_ = target;
    if (!target_)
        return;
    if (message_)
        target_->UpdateStatusBar(*message_);
    else
        target_->StatusBarReady();
    if (busy_)
        target_->ShowHourglass();
    else
        target_->ShowDefaultPointer();
    target_->SetProgressBar(progress_);
}

void FeedbackRelay::UpdateStatusBar(const QString& msg)
{
    status_ = QStringLiteral(" ") + msg;
    message_ = msg;
    if (target_) target_->UpdateStatusBar(msg);
}

void FeedbackRelay::StatusBarReady()
{
    status_ = QStringLiteral("Ready...");
    message_.reset();
    if (target_) target_->StatusBarReady();
}

void FeedbackRelay::ShowHourglass()
{
    busy_ = true;
    if (target_) target_->ShowHourglass();
}

void FeedbackRelay::ShowDefaultPointer()
{
    busy_ = false;
    if (target_) target_->ShowDefaultPointer();
}

void FeedbackRelay::SetProgressBar(double fraction)
{
    progress_ = fraction;
    if (target_) target_->SetProgressBar(fraction);
}

void FeedbackRelay::ResetProgressBar()
{
    progress_ = 0;
    if (target_) target_->ResetProgressBar();
}

} // namespace talvo
