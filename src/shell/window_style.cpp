/*
 * Controls the main window's minimize button. CFormBorder holds a QPointer to a top-level window
 * and turns the minimize hint on or off. minButton reads the state back through minimizeRemoved.
 * WindowStyleHost binds its border to the given client when it is built.
 */
#include "window_style.h"

namespace talvo {

bool commandLineDisablesMinimize(const QString& commandLine)
{
    // A case-sensitive substring test, so "app -disable_minimize" also matches, while
    // "-DISABLE_MIN" does not.
    return !commandLine.isEmpty()
        && commandLine.contains(QLatin1String("-disable_min"), Qt::CaseSensitive);
}

void CFormBorder::setClient(QWidget* window)
{
    // A null pointer or a child widget leaves the border unbound, and setMinButton then does
    // nothing. The QPointer also turns null if the window is destroyed.
    client_ = (window && window->isWindow()) ? window : nullptr;
}

void CFormBorder::setMinButton(bool shown)
{
    if (!client_)
        return;
    Qt::WindowFlags flags = client_->windowFlags();
    if (!(flags & Qt::CustomizeWindowHint)) {
        // Spell out the designed frame so that dropping one hint keeps the rest.
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
               | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
               | Qt::WindowCloseButtonHint;
    }
    flags.setFlag(Qt::WindowMinimizeButtonHint, shown);
    // Unchanged flags skip setWindowFlags, so the window is not hidden and shown again for
    // nothing.
    if (flags == client_->windowFlags())
        return;
    // Visibility is read before setWindowFlags, because that call hides the window.
    const bool wasVisible = client_->isVisible();
    client_->setWindowFlags(flags);   // hides a shown window
    if (wasVisible)
        client_->show();
}

bool CFormBorder::minButton() const { return client_ && !minimizeRemoved(client_); }

bool minimizeRemoved(const QWidget* window)
{
    const Qt::WindowFlags f = window->windowFlags();
    // Without CustomizeWindowHint the platform's default frame applies, which counts as having a
    // minimize button even when the minimize hint is clear.
    return (f & Qt::CustomizeWindowHint) && !(f & Qt::WindowMinimizeButtonHint);
}

WindowStyleHost::WindowStyleHost(QWidget* client, QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FBorderDemo1"));
    setWindowTitle(QStringLiteral("FBorderDemo1"));
    border_.setClient(client);
}

} // namespace talvo
