#pragma once
// The analysis context for the current state of the program: test kind, wear
// and multi-test boxes, device model, whether a just-captured test is on
// screen, the ignore-tip box of the new-test screen, and the translated texts
// of the analysis' messages from the program's source of translated texts.

#include "analysis/analysis_context.h"

#include <QString>

#include <functional>

namespace talvo {

struct SettingsModel;
struct RunFlags;

AnalysisContext analysisContextFor(const SettingsModel& settings, const RunFlags& flags,
                                   const std::function<QString(const QString&)>& translate,
                                   bool ignoreTipTicked, bool updatingScores = false);

} // namespace talvo
