#pragma once
// The desktop's "open": a document or web page handed to the program the
// desktop chooses for it (the user manual, the software-updates page). The
// program uses SystemDesktop; tests pass one that records what was opened.

#include <QUrl>

namespace talvo {

class Desktop {
public:
    virtual ~Desktop() = default;
    // False when the desktop could not open it.
    virtual bool openUrl(const QUrl& url) = 0;
};

class SystemDesktop final : public Desktop {
public:
    bool openUrl(const QUrl& url) override;
};

} // namespace talvo
