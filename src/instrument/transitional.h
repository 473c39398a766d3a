#pragma once
// TRANSITIONAL: free functions with the old names for callers outside the
// instrument module (shell/, testinfo/) that do not hold the run controller
// yet. Each forwards to the controller the program registers; with none
// registered they throw std::logic_error (there is no built-in fallback).
// Remove once the callers take the RunController by reference.

#include <QString>

namespace talvo {

class RunController;
struct LinkConfig;
struct RunFlags;

// The program registers its controller (nullptr: none).
void registerRunController(RunController* controller);

RunFlags& runFlags();
LinkConfig& linkConfig();
// A translated text through the controller's host.
QString translated(const QString& key);

} // namespace talvo
