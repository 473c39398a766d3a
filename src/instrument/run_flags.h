#pragma once
// The run flags shared by the run control, the reply framer and parser and the
// save: what the program is waiting for from the tester. One instance for the
// program, owned by the application and installed here; tests install their own.

#include "analysis/points.h"

#include <QString>
#include <optional>

namespace talvo {

struct RunFlags {
    bool AwaitingTestData = false;     // a data dump is awaited
    bool IdentAwaited = false;         // an identification reply is awaited
    bool LiveForceOn = false;          // CR LF lines are live readings
    bool RetractInProgress = false;    // a retract command was sent
    bool DeviceEndReceived = false;    // a reply beginning with "E" arrived
    bool StartAfterIdent = false;      // the awaited identification starts a test / settings load
    bool LoadSettingsPending = false;  // a settings load was asked for
    bool LoadSerialNumber = false;     // the settings load also sends a serial number
    bool NewTestData = false;          // RawPoints holds a just-received test
    QString DeviceIdent;               // last identification (less CR LF) taken for a start

    std::optional<double> SerialLivePosition;  // mm, last live reading
    std::optional<double> SerialLiveForce;     // kg, last live reading

    // The last dump received was damaged or cut off (not saved automatically).
    bool LastDumpBad = false;
};

RunFlags& runFlags();
// Installs f (not owned); nullptr restores the built-in instance.
void installRunFlags(RunFlags* f);

// The analysis state whose RawPoints acquisition fills (owned by the
// application); nullptr restores a built-in instance.
AnalysisState& instrumentAnalysisState();
void installAnalysisState(AnalysisState* s);

} // namespace talvo
