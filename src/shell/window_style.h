#pragma once
// The main window's frame at run time: only the minimize function is ever
// changed (the "-disable_min" command-line switch). CFormBorder maps it onto Qt
// window flags; the main window's changeEvent refuses a minimize that slips
// through (a window manager that ignores the hint, a keyboard shortcut).
// WindowStyleHost is the hidden window that owns the one CFormBorder.

#include <QPointer>
#include <QString>
#include <QWidget>

namespace talvo {

// True when the command line is not empty and contains "-disable_min"
// anywhere (also inside a longer word), in exactly this letter case.
bool commandLineDisablesMinimize(const QString& commandLine);

class CFormBorder {
public:
    // Binds to a top-level window; anything else leaves it unbound.
    void setClient(QWidget* window);
    QWidget* client() const { return client_; }

    // The minimize button (and with it every way of minimizing the window).
    void setMinButton(bool shown);
    bool minButton() const;

private:
    QPointer<QWidget> client_;
};

// True when the window's flags carry no minimize button.
bool minimizeRemoved(const QWidget* window);

class WindowStyleHost : public QWidget {
    Q_OBJECT
public:
    // client: the main window the border class is bound to.
    explicit WindowStyleHost(QWidget* client, QWidget* parent = nullptr);
    void showMinimizeButton(bool value) { border_.setMinButton(value); }
    CFormBorder& border() { return border_; }

private:
    CFormBorder border_;
};

} // namespace talvo
