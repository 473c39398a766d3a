#pragma once
// What the program waits for from the tester and what the run holds: plain
// data, owned by the run controller. The part the reply framer reads is its
// base (instrument/link/awaited_replies.h).

#include "instrument/link/awaited_replies.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace talvo {

struct RunFlags : AwaitedReplies {
    bool startAfterIdent = false;      // the awaited identification starts a test / settings load
    bool loadSettingsPending = false;  // a settings load was asked for
    bool loadSerialNumber = false;     // the settings load also sends a serial number
    bool newTestData = false;          // rawPoints holds a just-received test
    QString deviceIdent;               // last identification (less CR LF) taken for a start

    std::optional<double> serialLivePosition;  // mm, last live reading
    std::optional<double> serialLiveForce;     // kg, last live reading

    // The run of a test (set by the run control).
    bool testSaved = false;            // the test just run has been stored
    bool testEndReached = false;       // a board run reached its natural end
    bool captureActive = false;        // board ticks append points
    bool suppressCapture = false;      // live readings are not recorded
    bool multiTestActive = false;      // a Start happened and its multi-test check is due
    bool multiTestReload = false;      // the next Start reloads the count from the settings
    std::int16_t multiTestRemaining = 1;  // tests left in the sequence after the one running
    bool selfTestRunning = false;      // a self-test sequence runs
    bool selfTestStroke = false;       // a self-test cycle was started on the board
    std::int16_t selfTestCount = 0;    // self-test cycles started
};

} // namespace talvo
