#pragma once
// How the curve analysis reaches the operator and what it reads of the windows:
// its message boxes go through the prompt layer, its busy pointer through the
// main window's feedback, and its context is filled from the in-memory settings.

#include "analysis/analysis_context.h"
#include "common/services.h"

#include <QString>

#include <functional>

namespace talvo {

struct SettingsModel;
struct RunFlags;

class PromptAnalysisNotifier final : public AnalysisNotifier {
public:
    explicit PromptAnalysisNotifier(Services& services) : services_(services) {}
    void message(const AnalysisMessage& msg) override;
    void busy(bool on) override;

private:
    Services& services_;
};

// The analysis context for the current state of the program: test kind, wear and
// multi-test boxes, device model, whether a just-captured test is on screen,
// the ignore-tip box of the new-test screen, and the translated texts of the
// analysis' messages from the program's source of translated texts.
AnalysisContext analysisContextFor(const SettingsModel& settings, const RunFlags& flags,
                                   const std::function<QString(const QString&)>& translate,
                                   bool ignoreTipTicked, bool updatingScores = false);

} // namespace talvo
