#pragma once
// The splash window the database upgrade shows while it works: product name,
// title, a note that the data is safe, a progress bar and a status bar.

#include <QWidget>

class QLabel;
class QProgressBar;
class QStatusBar;

namespace talvo {

class SplashWindow : public QWidget {
    Q_OBJECT
public:
    explicit SplashWindow(QWidget* parent = nullptr);

    // Step 0..12 of the upgrade: the bar shows (step + 1) / 13 of its length,
    // the status bar "Updating... Step <step>". tableName is not used.
    void updateSplashProgress(const QString& tableName, int step);

    // The bar's filled fraction, 0..1.
    double progressFraction() const;
    QString statusText() const;

private:
    QLabel* lbl_ProductName_ = nullptr;
    QLabel* lbl_Title_ = nullptr;
    QLabel* lblMessage_ = nullptr;
    QProgressBar* ProgBar_splash_ = nullptr;
    QStatusBar* StatusBar_splash_ = nullptr;
};

} // namespace talvo
