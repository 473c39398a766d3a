/*
 * Builds the frameless, always-on-top splash window shown while the database is upgraded, and
 * moves its bar and status message as steps are reported. The constructor lays a boxed frame over
 * a status bar: product name, title, a wait message and the bar. updateSplashProgress maps a step
 * number onto the bar's 0..10000 range. progressFraction and statusText read that state back.
 */
#include "splash_window.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QVBoxLayout>

#include <cmath>

namespace talvo {
namespace {
// The bar's scale: 0..100 in steps of 1/100 so that thirteenths show exactly enough.
constexpr int kSplashScale = 10000;
} // namespace

SplashWindow::SplashWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("Talvo EDG"));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Raised);
    frame->setLineWidth(2);
    auto* box = new QVBoxLayout(frame);
    box->setContentsMargins(24, 20, 24, 16);
    box->setSpacing(10);

    lbl_ProductName_ = new QLabel(QStringLiteral("Talvo EDG"), frame);
    lbl_ProductName_->setObjectName(QStringLiteral("lbl_ProductName"));
    QFont big = lbl_ProductName_->font();
    big.setPointSizeF(big.pointSizeF() * 2.2);
    big.setBold(true);
    lbl_ProductName_->setFont(big);

    lbl_Title_ = new QLabel(QStringLiteral("Operating Analysis Software"), frame);
    lbl_Title_->setObjectName(QStringLiteral("lbl_Title"));
    QFont mid = lbl_Title_->font();
    mid.setPointSizeF(mid.pointSizeF() * 1.3);
    lbl_Title_->setFont(mid);

    lblMessage_ = new QLabel(
        QStringLiteral("Your database is being updated to the latest version.  Your data is safe, "
                       "but the update process may take some time.  Please wait..."),
        frame);
    lblMessage_->setObjectName(QStringLiteral("lblMessage"));
    lblMessage_->setWordWrap(true);

    ProgBar_splash_ = new QProgressBar(frame);
    ProgBar_splash_->setObjectName(QStringLiteral("ProgBar_splash"));
    // With a range of kSplashScale rather than 100, percentages between whole numbers keep two
    // decimals instead of being rounded.
    ProgBar_splash_->setRange(0, kSplashScale);
    ProgBar_splash_->setValue(0);
    ProgBar_splash_->setTextVisible(false);

    box->addWidget(lbl_ProductName_);
    box->addWidget(lbl_Title_);
    box->addSpacing(8);
    box->addWidget(lblMessage_);
    box->addStretch(1);
    box->addWidget(ProgBar_splash_);
    outer->addWidget(frame, 1);

    StatusBar_splash_ = new QStatusBar(this);
    StatusBar_splash_->setObjectName(QStringLiteral("StatusBar_splash"));
    StatusBar_splash_->setSizeGripEnabled(false);
    outer->addWidget(StatusBar_splash_);

    resize(480, 260);
}

void SplashWindow::updateSplashProgress(const QString& /*tableName*/, int step)
{
    // Worked example: step 0 gives 1/13 × 100 ≈ 7.69 percent; step 12 gives exactly 100 percent.
    const double percent = (double(step) + 1.0) / 13.0 * 100.0;
    // Percent times 100 lands on the bar's scale: 7.69 becomes 769, 100 becomes 10000. qBound
    // holds steps outside 0..12 in range, so step 13 (about 10769) shows as 10000 and a negative
    // step as 0.
    ProgBar_splash_->setValue(qBound(0, int(std::lround(percent * kSplashScale / 100.0)), kSplashScale));
    // The message shows the raw step, not step + 1, so the first step reads "Step 0".
    StatusBar_splash_->showMessage(QStringLiteral("Updating... Step ") + QString::number(step));
}

double SplashWindow::progressFraction() const
{
    // Dividing by the bar's maximum rather than the constant follows the range actually set; a
    // value of 769 gives 0.0769.
    return double(ProgBar_splash_->value()) / double(ProgBar_splash_->maximum());
}

QString SplashWindow::statusText() const { return StatusBar_splash_->currentMessage(); }

} // namespace talvo
