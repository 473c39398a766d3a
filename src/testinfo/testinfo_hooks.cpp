/*
 * Keeps one lazily built static hook set. The helpers call a hook when it is set and otherwise
 * give empty text or false.
 */
#include "testinfo/testinfo_hooks.h"

namespace talvo {

TestInfoHooks& testInfoHooks()
{
    static TestInfoHooks hooks;
    return hooks;
}

QString testInfoText(const QString& name)
{
    const auto& h = testInfoHooks();
    return h.translatedText ? h.translatedText(name) : QString();
}

bool testInfoEditMode()
{
    const auto& h = testInfoHooks();
    return h.editMode ? h.editMode() : false;
}

} // namespace talvo
