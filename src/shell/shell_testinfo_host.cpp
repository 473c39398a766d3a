#include "shell/shell_testinfo_host.h"

namespace talvo {

ShellTestInfoHost::ShellTestInfoHost(Store& store, std::function<QString(const QString&)> textSource)
    : store_(store), source_(std::move(textSource))
{
}

QString ShellTestInfoHost::translatedText(const QString& name) const
{
    return source_(name);
}

Store& ShellTestInfoHost::store() const { return store_; }

} // namespace talvo
