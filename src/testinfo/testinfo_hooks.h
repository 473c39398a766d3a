#pragma once
// What the test information module needs from the main window, wired by the
// shell at start-up. Every member may stay empty: the module then uses the
// value given beside it. Tests set them as they need.

#include <QString>
#include <functional>

namespace talvo {

struct TestInfoHooks {
    // A translated message text by its variable name ("LVar_cb_newtest",
    // "LVar_fme_TestInfoCaption_NewTest" ...), used unchanged (it may be
    // empty). Empty hook: the empty text.
    std::function<QString(const QString& name)> translatedText;

    // EditMode: true while a stored test's information is being edited.
    // Empty hook: false.
    std::function<bool()> editMode;
};

// The hooks in use (one process-wide set).
TestInfoHooks& testInfoHooks();

// Helpers that apply the defaults above.
QString testInfoText(const QString& name);
bool testInfoEditMode();

} // namespace talvo
