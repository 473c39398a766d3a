// The simulator's added modes: curves that differ from test to test, faults
// limited to one test or one command, and the cadence tester's protocol.
#include "tester_sim.h"

namespace talvo::sim {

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

// The identification line: the serial models' answer to "V", or the cadence
// model's answer to "S" (a line feed first).
std::string TesterSim::identification(bool cadence) const
{
    const std::string mode = autoMode_ ? " auto" : " manual";
    if (cadence)
        return "\n" + opt_.identPrefix + opt_.temvixIdent + mode + "\r\n";
    return opt_.identPrefix + opt_.ident + mode + "\r\n";
}

// The cadence tester takes its start command whole ("R", rate, "M",
// duration, "T"); every other command is one character, never split in two.
void TesterSim::onCadenceByte(char c)
{
    if (!cadenceStart_.empty() || c == 'R') {
        cadenceStart_ += c;
        if (c == 'T') {
            std::string cmd;
            cmd.swap(cadenceStart_);
            cadenceCommand(cmd);
        }
        return;
    }
    cadenceCommand(std::string(1, c));
}

void TesterSim::cadenceCommand(const std::string& cmd)
{
    currentCommand_ = cmd[0];
    if (cmd[0] == 'R') {
        {
            std::lock_guard<std::mutex> l(mu_);
            lastTemvixStart_ = cmd;
        }
        startTest(0);
    } else if (cmd[0] == 'S') {
        out_.clear();   // stop: nothing more from the test that ran; then it identifies itself
        reply(identification(true));
    } else {
        command(cmd);   // "D" sends the dump in the cadence format; the rest as the other models
    }
}

} // namespace talvo::sim
