/*
 * Puts the main window's menu-bar access keys ahead of its controls' keys. It does this with an
 * application-wide event filter that catches shortcut events aimed at that window's widgets and
 * replays them against the menu bar. A matching top-level menu is opened by making it the bar's
 * active action, and a plain item is triggered. Either way the event is consumed, so the control
 * never sees it.
 */
#include "shell/menu_mnemonics.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcutEvent>

namespace talvo {

MenuMnemonicGuard::MenuMnemonicGuard(QMainWindow& window, QObject* parent) : QObject(parent), window_(window)
{
    // A control's access key is delivered to the control itself, so the guard
    // looks at the application's events (shortcut events only).
    qApp->installEventFilter(this);
}

MenuMnemonicGuard::~MenuMnemonicGuard()
{
    // At late shutdown the application object may already be gone, so there is no filter left to
    // remove.
    if (qApp)
        qApp->removeEventFilter(this);
}

bool MenuMnemonicGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Shortcut)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    QMenuBar* bar = window_.menuBar();
    // Events for the menu bar, for menus and for widgets of other windows pass through untouched,
    // so those keep their usual key handling.
    if (!widget || widget == bar || qobject_cast<QMenu*>(widget) || widget->window() != &window_)
        return false;
    const QKeySequence key = static_cast<QShortcutEvent*>(event)->key();
    for (QAction* item : bar->actions()) {
        // Hidden, disabled and separator items cannot claim a key; among the rest, the first match
        // in menu-bar order wins.
        if (!item->isVisible() || !item->isEnabled() || item->isSeparator())
            continue;
        if (QKeySequence::mnemonic(item->text()) != key)
            continue;
        if (item->menu())
            bar->setActiveAction(item);
        else
            item->trigger();
        return true;
    }
    return false;
}

} // namespace talvo
