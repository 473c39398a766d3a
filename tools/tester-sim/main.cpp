// tester-sim: a bench tester on a pseudo-terminal for trying talvo-edg by hand.
//   tester-sim --dir /tmp/ports --port 3 [--mode auto|manual] [--ident TEXT]
//              [--points N] [--flat N] [--start H] [--step H] [--peak G] [--cuts N]
//              [--fault none|silence|garbage|cut|bad-length|bad-crlf|bad-number|split|merged|unplug
//                       |unplug-running|huge-number]
//              [--fault-at N] [--pace-us N] [--gap-ms N] [--test-ms N]
//              [--end F|stored|both|E|bare-E|glued-E] [--retract-end F|E|bare-E] [--readings N] [--temvix] [--leading-f] [--log FILE]
//              [--peak-step G] [--fault-test K] [--fault-command C] [--ident-prefix TEXT]
// Then run the program with TALVO_EDG_PORT_DIR=/tmp/ports. Ctrl-C ends it.
#include "tester_sim.h"

#include <algorithm>
#include <csignal>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {
// Written only by the signal handler and polled by main's loop. Being volatile sig_atomic_t makes
// that write valid from inside a handler.
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }

// Prints the accepted options to stderr and returns 2, which main then returns as the exit code
// for bad arguments.
int usage(const char* argv0)
{
    std::fprintf(stderr,
                 "usage: %s --dir DIR [--port N] [--mode auto|manual] [--ident TEXT]\n"
                 "  [--points N] [--flat N] [--start H] [--step H] [--peak G] [--cuts N]\n"
                 "  [--fault none|silence|garbage|cut|bad-length|bad-crlf|bad-number|split|merged|unplug\n"
                 "           |unplug-running|huge-number]\n"
                 "  [--fault-at N] [--pace-us N] [--gap-ms N] [--test-ms N]\n"
                 "  [--end F|stored|both|E|bare-E|glued-E] [--retract-end F|E|bare-E] [--readings N] [--temvix] [--leading-f] [--log FILE]\n"
                 "  [--peak-step G] [--fault-test K] [--fault-command C] [--ident-prefix TEXT]\n",
                 argv0);
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    using namespace talvo::sim;
    Options o;
    // 1,000,000 / 115,200 ≈ 8.7 µs per bit, so 87 µs covers ten bit times per byte. --pace-us
    // overrides it.
    o.paceUsPerByte = 87;   // about 115200 baud
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Returns the following argument as this option's value and advances i past it. A missing
        // value ends the program through usage with exit code 2.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", a.c_str());
                std::exit(usage(argv[0]));
            }
            return argv[++i];
        };
        // atoi gives 0 for text that is not a number. A bad --port therefore fails the range check
        // below, while other numeric options silently take 0.
        auto num = [&]() { return std::atoi(next().c_str()); };
        if (a == "--dir") o.folder = next();
        else if (a == "--port") o.port = num();
        else if (a == "--mode") {
            const std::string m = next();
            // Any mode other than the two exact names is refused. Without --mode, autoMode keeps
            // the value Options gives it.
            if (m != "auto" && m != "manual") return usage(argv[0]);
            o.autoMode = m == "auto";
        }
        else if (a == "--ident") o.ident = next();
        else if (a == "--points") o.curve.points = num();
        else if (a == "--flat") o.curve.flatPoints = num();
        else if (a == "--start") o.curve.startPosition = num();
        else if (a == "--step") o.curve.step = num();
        else if (a == "--peak") o.curve.cutPeak = num();
        else if (a == "--cuts") o.curve.cuts = num();
        else if (a == "--fault") {
            bool ok = false;
            // faultFromName reports through ok whether the name was known, and an unknown name
            // ends with usage.
            o.fault = faultFromName(next(), &ok);
            if (!ok) return usage(argv[0]);
        }
        else if (a == "--fault-at") o.faultAt = num();
        else if (a == "--pace-us") o.paceUsPerByte = num();
        else if (a == "--gap-ms") o.gapMs = num();
        else if (a == "--test-ms") o.testMs = num();
        else if (a == "--end") {
            o.endReport = next();
            // std::find compares the std::string with each char pointer by content, so the value
            // must match one of these names exactly.
            static const char* const ends[] = {"F", "stored", "both", "E", "bare-E", "glued-E"};
            if (std::find(std::begin(ends), std::end(ends), o.endReport) == std::end(ends)) return usage(argv[0]);
        }
        else if (a == "--retract-end") {
            o.retractReport = next();
            static const char* const ends[] = {"F", "E", "bare-E"};
            if (std::find(std::begin(ends), std::end(ends), o.retractReport) == std::end(ends)) return usage(argv[0]);
        }
        else if (a == "--readings") o.readingsPerRequest = num();
        else if (a == "--temvix") o.temvix = true;
        else if (a == "--leading-f") o.dumpLeadingF = true;
        else if (a == "--log") o.logPath = next();
        else if (a == "--peak-step") o.peakStepPerTest = num();
        else if (a == "--fault-test") o.faultOnTest = num();
        else if (a == "--fault-command") o.faultOnCommand = next().c_str()[0];
        else if (a == "--ident-prefix") o.identPrefix = next();
        else return usage(argv[0]);
    }
    // Checked only after every option is read: a folder is required and the port must lie in
    // 1..40, so --port 0 or a non-number is refused.
    if (o.folder.empty() || o.port < 1 || o.port > 40)
        return usage(argv[0]);
    TesterSim sim(o);
    std::string error;
    // On failure the error text is printed and the program exits with 1, before any signal handler
    // is installed.
    if (!sim.start(&error)) {
        std::fprintf(stderr, "tester-sim: %s\n", error.c_str());
        return 1;
    }
    // Prints the link path and the pseudo-terminal's slave path, flushed so that a script reading
    // stdout sees them at once.
    std::printf("%s -> %s\n", sim.linkPath().c_str(), sim.slavePath().c_str());
    std::fflush(stdout);
    // Ctrl-C or SIGTERM sets g_stop, and the loop below notices it within about 100 ms.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    while (!g_stop)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Reached only after a signal. The simulator is stopped and the program exits with 0.
    sim.stop();
    return 0;
}
