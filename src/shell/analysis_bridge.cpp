/*
 * Adapts the analysis layer's notifier to the program's prompt and pointer services. Builds the
 * analysis context from the settings, the run controller's new-test flag and the new-test panel's
 * ignore-tip choice.
 */
#include "analysis_bridge.h"

#include "common/feedback.h"
#include "common/prompts.h"
#include "instrument/run/run_controller.h"
#include "shell/main_window.h"
#include "testinfo/new_test_panel.h"

namespace talvo {

namespace {
// Maps each analysis icon onto the matching prompt icon; None and any value outside the enum
// become PromptIcon::None.
PromptIcon toPromptIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return PromptIcon::Information;
    case MessageIcon::Exclamation: return PromptIcon::Exclamation;
    case MessageIcon::Critical: return PromptIcon::Critical;
    case MessageIcon::None: break;
    }
    return PromptIcon::None;
}
} // namespace

void PromptAnalysisNotifier::message(const AnalysisMessage& msg)
{
    const QString text = QString::fromStdString(msg.text);
    // Plain messages go out under the "justmessage" key with no title or icon; all others become
    // an OK box with the mapped icon and the message's title.
    if (msg.plain) {
        services_.prompter.showMessage(QStringLiteral("justmessage"), text);
        return;
    }
    services_.prompter.msgBox(text, PromptButtons::Ok, toPromptIcon(msg.icon), QString::fromStdString(msg.title));
}

void PromptAnalysisNotifier::busy(bool on)
{
    if (on)
        services_.feedback.showHourglass();
    else
        services_.feedback.showDefaultPointer();
}

AnalysisContext windowAnalysisContext(const SettingsModel& settings, const RunController& controller,
                                      const Translator& texts, const MainWindow& window)
{
    // The main window must already have its new-test panel, since newTestPanel() is dereferenced
    // here.
    return analysisContextFor(settings, controller.flags().newTestData, texts, window.newTestPanel()->ignoreTip());
}

} // namespace talvo
