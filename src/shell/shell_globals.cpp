/*
 * Hands out the installed ShellGlobals, or a built-in instance made on first use while none is
 * installed.
 */
#include "shell_globals.h"

namespace talvo {
namespace {
ShellGlobals* g_installed = nullptr;
ShellGlobals& builtIn()
{
    static ShellGlobals g;
    return g;
}
} // namespace

ShellGlobals& shellGlobals() { return g_installed ? *g_installed : builtIn(); }
void installShellGlobals(ShellGlobals* g) { g_installed = g; }

} // namespace talvo
