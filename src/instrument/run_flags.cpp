/*
 * Holds the shared run flags, link configuration, instrument hooks and analysis state as globals.
 * Each accessor returns an installed instance when there is one and otherwise a built-in one; the
 * hooks have no install function and always use the built-in one.
 */
#include "run_flags.h"

#include "instrument_hooks.h"
#include "link_config.h"

namespace talvo {

namespace {
RunFlags g_builtinFlags;
RunFlags* g_flags = nullptr;
LinkConfig g_builtinLink;
LinkConfig* g_link = nullptr;
InstrumentHooks g_hooks;
AnalysisState g_builtinAnalysis;
AnalysisState* g_analysis = nullptr;
} // namespace

RunFlags& runFlags() { return g_flags ? *g_flags : g_builtinFlags; }
void installRunFlags(RunFlags* f) { g_flags = f; }

LinkConfig& linkConfig() { return g_link ? *g_link : g_builtinLink; }
void installLinkConfig(LinkConfig* c) { g_link = c; }

InstrumentHooks& instrumentHooks() { return g_hooks; }

AnalysisState& instrumentAnalysisState() { return g_analysis ? *g_analysis : g_builtinAnalysis; }
void installAnalysisState(AnalysisState* s) { g_analysis = s; }

} // namespace talvo
