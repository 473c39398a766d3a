#pragma once
// What the framing of the tester's replies depends on: what the run awaits
// from the tester, and whether the last dump was lost. The run keeps these
// among its flags; the framer is handed a copy for every chunk it frames.

namespace talvo {

struct AwaitedReplies {
    bool awaitingTestData = false;     // a data dump is awaited
    bool identAwaited = false;         // an identification reply is awaited
    bool liveForceOn = false;          // CR LF lines are live readings
    bool retractInProgress = false;    // a retract command was sent
    bool deviceEndReceived = false;    // a reply beginning with "E" arrived

    // The last dump received was damaged or cut off (not saved automatically).
    bool lastDumpBad = false;
};

} // namespace talvo
