/*
 * Hands the test information module the store it was built with, held by reference.
 */
#include "shell/shell_testinfo_host.h"

namespace talvo {

ShellTestInfoHost::ShellTestInfoHost(Store& store) : store_(store) {}

Store& ShellTestInfoHost::store() const { return store_; }

} // namespace talvo
