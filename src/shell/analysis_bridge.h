#pragma once
// How the curve analysis reaches the operator and what it reads of the windows:
// its message boxes go through the prompt layer, its busy pointer through the
// main window's feedback, and its context is filled from the in-memory settings
// (run_context.h), the run's state and the new-test screen's ignore-tip box.

#include "analysis/analysis_context.h"
#include "common/services.h"
#include "instrument/run/run_context.h"

namespace talvo {

class MainWindow;
class RunController;
struct SettingsModel;

class PromptAnalysisNotifier final : public AnalysisNotifier {
public:
    explicit PromptAnalysisNotifier(Services& services) : services_(services) {}
    void message(const AnalysisMessage& msg) override;
    void busy(bool on) override;

private:
    Services& services_;
};

// The analysis context of the program as it stands.
AnalysisContext windowAnalysisContext(const SettingsModel& settings, const RunController& controller,
                                      const Translator& texts, const MainWindow& window);

} // namespace talvo
