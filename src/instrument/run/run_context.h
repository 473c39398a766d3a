#pragma once
// The analysis context for the current state of the program: test kind, wear
// and multi-test boxes, device model, whether a just-captured test is on
// screen, the ignore-tip box of the new-test screen, and the translated texts
// of the analysis' messages from the translator given.

#include "analysis/analysis_context.h"

namespace talvo {

struct SettingsModel;
class Translator;

AnalysisContext analysisContextFor(const SettingsModel& settings, bool newTestData, const Translator& texts,
                                   bool ignoreTipTicked, bool updatingScores = false);

} // namespace talvo
