#include "analysis_bridge.h"

#include "instrument/run_flags.h"
#include "common/feedback.h"
#include "common/prompts.h"
#include "store/settings_model.h"

namespace talvo {

namespace {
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
    if (msg.plain) {
        services_.prompter.showMessage(QStringLiteral("justmessage"), text);
        return;
    }
    services_.prompter.msgBox(text, PromptButtons::Ok, toPromptIcon(msg.icon), QString::fromStdString(msg.title));
}

void PromptAnalysisNotifier::busy(bool on)
{
    if (on)
        services_.feedback.ShowHourglass();
    else
        services_.feedback.ShowDefaultPointer();
}

AnalysisContext analysisContextFor(const SettingsModel& settings, const RunFlags& flags,
                                   bool ignoreTipTicked, bool updatingScores)
{
    AnalysisContext c;
    c.CurTestType = settings.curTestType.toStdString();
    c.WearMode = settings.wearTestMode;
    c.UpdatingScores = updatingScores;
    c.NewTestData = flags.newTestData;
    c.IgnoreTipChecked = ignoreTipTicked;
    c.DefaultDevice = settings.defaultDevice.toStdString();
    c.MultiTestEnabled = settings.enableMultitest;
    return c;
}

} // namespace talvo
