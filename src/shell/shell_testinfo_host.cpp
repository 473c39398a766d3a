#include "shell/shell_testinfo_host.h"

#include "shell/builtin_texts.h"
#include "shell/shell_globals.h"

#include <stdexcept>

namespace talvo {

ShellTestInfoHost::ShellTestInfoHost(const ShellGlobals& globals) : globals_(globals) {}

QString ShellTestInfoHost::translatedText(const QString& name) const
{
    return source_ ? source_(name) : builtInEnglishText(name);
}

bool ShellTestInfoHost::editMode() const
{
    return globals_.editMode;
}

Store& ShellTestInfoHost::store() const
{
    if (!store_)
        throw std::logic_error("the test information is read before the program handed its store over");
    return *store_;
}

} // namespace talvo
