/*
 * Forwards the old free-function names to whichever RunController was registered last. Registering
 * only stores the pointer, and each accessor goes through registered(), which throws
 * std::logic_error while none is stored.
 */
#include "transitional.h"

#include "run_controller.h"

#include <stdexcept>

namespace talvo {

namespace {

RunController* g_controller = nullptr;

RunController& registered()
{
    if (!g_controller)
        throw std::logic_error("No run controller has been registered.");
    return *g_controller;
}

} // namespace

void registerRunController(RunController* controller) { g_controller = controller; }

RunFlags& runFlags() { return registered().flags(); }
LinkConfig& linkConfig() { return registered().linkConfig(); }
QString translated(const QString& key) { return registered().host().translate(key); }

} // namespace talvo
