#include "shell/shell_testinfo_host.h"

#include "shell/shell_globals.h"

namespace talvo {

ShellTestInfoHost::ShellTestInfoHost(const ShellGlobals& globals, Store& store) : globals_(globals), store_(store) {}

bool ShellTestInfoHost::editMode() const
{
    return globals_.editMode;
}

Store& ShellTestInfoHost::store() const { return store_; }

} // namespace talvo
