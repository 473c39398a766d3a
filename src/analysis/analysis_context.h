#pragma once
// What the curve analysis reads from the rest of the program (window controls and
// run flags) and how it talks back to the operator (message boxes, busy pointer).
// The shell fills the context and implements the notifier; tests use
// RecordingNotifier (recording_notifier.h).

#include "knife_test_kind.h"

#include <string>

namespace talvo {

struct AnalysisContext {
    // Kind of the test being run / just captured, or of the results list's kind filter
    // (Other for a stored kind the analysis does not know).
    TestKind curTestType = TestKind::Sharpness;
    bool wearMode = false;         // settings window: wear-test mode
    bool updatingScores = false;   // re-scoring of all stored tests is running
    bool newTestData = false;      // rawPoints holds a just-captured test
    bool ignoreTipChecked = false; // main window: chk_ignoretip
    std::string defaultDevice;     // settings window: Cbx_defaultdevice text
    bool multiTestEnabled = false; // settings window: chk_enable_multitest
    // Translated texts of the preload-range warning (language file message keys).
    std::string preloadOutsideRangeMessage1;
    std::string preloadOutsideRangeMessage2;
    std::string preloadOutsideRangeMessage3;
};

enum class MessageIcon { None, Information, Exclamation, Critical };

struct AnalysisMessage {
    // true: a plain message shown by ShowMessage with kind "justmessage" (OK button,
    // no icon, program title); title and icon are then unused.
    bool plain = false;
    std::string text;
    std::string title;             // box title; empty = the program's title
    MessageIcon icon = MessageIcon::None;
    // Every analysis box has a single OK button.
};

class AnalysisNotifier {
public:
    virtual ~AnalysisNotifier() = default;
    // Shows a message box (modal in the program) and returns once it was acknowledged.
    virtual void message(const AnalysisMessage& msg) = 0;
    // true: busy (hourglass) pointer; false: default pointer.
    virtual void busy(bool on) = 0;
};

// A notifier that drops everything (for callers that cannot show anything).
class SilentNotifier final : public AnalysisNotifier {
public:
    void message(const AnalysisMessage&) override {}
    void busy(bool) override {}
};

} // namespace talvo
