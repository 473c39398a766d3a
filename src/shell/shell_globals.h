#pragma once
// Process-wide values that start-up fills and that no lower module keeps yet
// (travel limits, acceptance limit, default chart tab, ...); the test kind
// lives in the settings model, the per-model values in the link configuration.
// One instance, owned by the program object.

#include <QString>
#include <cstdint>

namespace talvo {

struct ShellGlobals {
    bool StartupInProgress = false;           // true while the load sequence runs
    float AcceptLimit = 0.0f;                 // upper acceptability limit, kg
    std::int16_t MaxTrav = 250;
    std::int16_t MinTrav = 30;
    std::int16_t DefaultChartTab = 2;
    bool SuppressCapture = false;
    bool SelfTestStroke = false;
    bool EditMode = false;
};


} // namespace talvo
