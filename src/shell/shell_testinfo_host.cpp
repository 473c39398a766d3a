#include "shell/shell_testinfo_host.h"

#include "shell/shell_globals.h"

namespace talvo {

ShellTestInfoHost::ShellTestInfoHost(const ShellGlobals& globals, Store& store,
                                     std::function<QString(const QString&)> textSource)
    : globals_(globals), store_(store), source_(std::move(textSource))
{
}

QString ShellTestInfoHost::translatedText(const QString& name) const
{
    return source_(name);
}

bool ShellTestInfoHost::editMode() const
{
    return globals_.editMode;
}

Store& ShellTestInfoHost::store() const { return store_; }

} // namespace talvo
