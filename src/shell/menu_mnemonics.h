#pragma once
// The menu bar's access keys come first: when a control of the window carries
// the same access key as an item of the menu bar (Alt+T: "&Test Sharpness"
// and "Start &Test"), the key opens the menu item instead of moving the focus
// back and forth between the two.

#include <QObject>

class QMainWindow;

namespace talvo {

class MenuMnemonicGuard : public QObject {
    Q_OBJECT
public:
    explicit MenuMnemonicGuard(QMainWindow& window, QObject* parent = nullptr);
    ~MenuMnemonicGuard() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMainWindow& window_;
};

} // namespace talvo
