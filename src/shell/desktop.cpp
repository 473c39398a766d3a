/*
 * Hands a URL to the desktop's default handler through QDesktopServices and returns its success
 * flag.
 */
#include "shell/desktop.h"

#include <QDesktopServices>

namespace talvo {

bool SystemDesktop::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

} // namespace talvo
