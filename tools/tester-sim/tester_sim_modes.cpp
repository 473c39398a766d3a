// The simulator's added modes: curves that differ from test to test, faults
// limited to one test or one command, and the cadence tester's protocol.
#include "tester_sim.h"

#include <cstdio>

namespace talvo::sim {

std::string temvixDumpText(const Curve& c)
{
    std::string header = "Transfer of recorded cadence data";
    header.resize(37, '.');
    std::string s = header + "\r\n";   // 39 characters
    for (int i = 0; i < c.points; ++i) {
        const auto [position, force] = curveRecord(c, i);
        char line[64];
        std::snprintf(line, sizeof line, "%d.%02d,%d\r\n", position / 100, (position < 0 ? -position : position) % 100,
                      force);
        s += line;
    }
    return s + "Z\r\n";
}

// The fault in force for the command being answered.
Fault TesterSim::activeFault() const
{
    const Fault f = fault_;
    if (f == Fault::None)
        return f;
    if (opt_.faultOnTest > 0 && testsStarted_ != opt_.faultOnTest)
        return Fault::None;
    if (opt_.faultOnCommand != 0 && currentCommand_ != opt_.faultOnCommand)
        return Fault::None;
    return f;
}

// The curve of the test that ran last.
Curve TesterSim::currentCurve() const
{
    Curve c = opt_.curve;
    const int k = testsStarted_ > 0 ? testsStarted_ - 1 : 0;
    c.cutPeak += opt_.peakStepPerTest * k;
    return c;
}

std::string TesterSim::lastTemvixStart() const
{
    std::lock_guard<std::mutex> l(mu_);
    return lastTemvixStart_;
}

// The cadence tester takes its start command whole ("R", rate, "M",
// duration, "T"); every other command is one character.
void TesterSim::onTemvixByte(char c)
{
    if (!temvixPending_.empty() || c == 'R') {
        temvixPending_ += c;
        if (c == 'T') {
            const std::string cmd = temvixPending_;
            temvixPending_.clear();
            temvixCommand(cmd);
        }
        return;
    }
    temvixCommand(std::string(1, c));
}

void TesterSim::temvixCommand(const std::string& cmd)
{
    currentCommand_ = cmd[0];
    switch (cmd[0]) {
    case 'R': {
        {
            std::lock_guard<std::mutex> l(mu_);
            lastTemvixStart_ = cmd;
        }
        ++testsStarted_;
        replySequence({"F\r\n"}, opt_.testMs);
        break;
    }
    case 'S':
        out_.clear();
        reply("\n" + opt_.identPrefix + "Datalogger Temvix V1.3 auto\r\n");
        break;
    case 'D': {
        ++dumps_;
        const Curve c = currentCurve();
        reply((opt_.dumpLeadingF ? "F\r\n" : "") + temvixDumpText(c));
        break;
    }
    default:
        command(cmd);
        break;
    }
}

} // namespace talvo::sim
