#pragma once
// A bench tester on a pseudo-terminal, for tests and for trying the program
// without a tester. It opens a pty (raw mode, its own slave descriptor kept
// open), links it as COM<n> in a folder (for TALVO_EDG_PORT_DIR), and answers
// the serial protocol: identification, start, end report, data dump, live
// readings, retract, zero and 2 kg calibration, settings capture; or, as the
// cadence model (Options::temvix), its identification on "S", its start command
// "R<rate>M<duration>T" and its dump. It logs every byte it receives with a time
// stamp and can misbehave on request.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace talvo::sim {

// The curve of the data dump: a flat start around 2 kg, then cuts (saw teeth).
struct Curve {
    int points = 1000;
    int flatPoints = 200;
    int startPosition = 0;   // hundredths of a mm (may be negative)
    int step = 10;           // hundredths of a mm per record
    int flatForce = 2000;    // thousandths of a kg
    int cutBase = 1200;
    int cutPeak = 3500;
    int cuts = 8;
};
// Record i of the curve: (position in hundredths of a mm, force in thousandths of a kg).
std::pair<int, int> curveRecord(const Curve& c, int i);
// A 5-character signed field: "01234", "-0050".
std::string field5(int v);
// One dump record line with its CR LF: "01234,00250\r\n".
std::string recordLine(int position, int force);
// The whole dump for a curve: records then "Z" CR LF.
std::string dumpText(const Curve& c, bool leadingF = false);

// The cadence model's dump: a 39-character header beginning "Transf", then
// "distance,force" lines (mm and kg as decimals, "1.50,2.003") and "Z" CR LF.
std::string temvixHeader();
std::string temvixLine(int position, int force);   // hundredths of a mm, thousandths of a kg

enum class Fault {
    None,
    Silence,      // never answers
    Garbage,      // answers with noise
    CutDump,      // the dump stops after faultAt records (no end mark)
    BadLength,    // record faultAt one character short
    BadCrLf,      // record faultAt without its CR LF
    BadNumber,    // record faultAt with a non-numeric force
    SplitBytes,   // every reply goes out one byte per write
    Merged,       // replies that follow each other go out in one write
    Unplug,       // closes its side after faultAt records of the dump
    UnplugRunning,  // closes its side while a test runs, before the end report
    HugeNumber,   // record faultAt carries a force far out of range (39 digits
                  // for the cadence model, 99999 for the others)
};
Fault faultFromName(const std::string& name, bool* ok = nullptr);

struct Options {
    std::string folder;                 // where the COM<n> link goes
    int port = 1;
    bool autoMode = true;               // identification ends in "auto", else "manual"
    std::string ident = "Talvo EDG520e V2.07";
    Curve curve;
    bool dumpLeadingF = false;          // the dump begins with "F" CR LF
    Fault fault = Fault::None;
    int faultAt = 500;
    int paceUsPerByte = 20;             // output pacing (a pty ignores the baud rate)
    int gapMs = 30;                     // gap between replies
    int replyDelayMs = 5;               // from a complete command to its answer
    int testMs = 300;                   // a test's cut
    int retractMs = 200;
    // How the end of a test is reported: "F", "stored", "both" (F then stored),
    // "E" (E CR LF then F), "bare-E" ("E" without a line end, the gap, then F),
    // "glued-E" ("E" glued in front of F CR LF, one write).
    std::string endReport = "F";
    // How the end of a retract is reported: "F", "E" (E CR LF then F) or
    // "bare-E" ("E" without a line end, the gap, then F).
    std::string retractReport = "F";
    int readingsPerRequest = 1;         // live readings answered to one "G", in one write
    // Speaks the cadence model's protocol: "S" stops and identifies (LF, then
    // identPrefix, temvixIdent and the mode), "R<rate>M<duration>T" arrives whole
    // and starts a test, "D" sends the cadence dump; no command is split in two.
    bool temvix = false;
    std::string temvixIdent = "Dat logger V1.3";
    std::string logPath;                // received bytes with time stamps; empty = none

    // Added modes (see tester_sim_modes.cpp).
    int peakStepPerTest = 0;            // each test's cut peak this much above the one before
    int faultOnTest = 0;                // the fault applies to this test only (1 = first); 0 = every test
    char faultOnCommand = 0;            // the fault applies to this command only ('D': the dump); 0 = every command
    std::string identPrefix;            // put before the identification (the tester's "Q"/"a".."g" blocks)
};

class TesterSim {
public:
    struct LogEntry {
        double ms;          // since start
        unsigned char byte;
    };

    explicit TesterSim(Options o);
    ~TesterSim();
    TesterSim(const TesterSim&) = delete;
    TesterSim& operator=(const TesterSim&) = delete;

    // Opens the pty, links it and starts answering. False with *error on failure.
    bool start(std::string* error = nullptr);
    void stop();
    const std::string& linkPath() const { return link_; }
    const std::string& slavePath() const { return slave_; }

    // What arrived so far (all bytes, in order) and the time-stamped log.
    std::string received() const;
    std::vector<LogEntry> log() const;
    // The characters of the last settings load.
    std::string settingsCaptured() const;
    int testsStarted() const { return testsStarted_; }
    int lastTestLength() const { return lastLength_; }
    int dumpsSent() const { return dumps_; }
    // Commands taken up so far (answered, or passed over in silence).
    int commandsTaken() const { return commandsTaken_; }
    // Settings loads received completely (ended by their last group).
    int settingsLoadsCompleted() const { return settingsLoads_; }
    // The cadence tester's last start command ("R100M20T").
    std::string lastTemvixStart() const;

    void setAutoMode(bool on) { autoMode_ = on; }
    void setFault(Fault f) { fault_ = f; }
    // Closes the simulator's side at once (as an unplugged cable).
    void unplug() { unplugNow_ = true; }
    // Sends text unasked (after the usual gap), e.g. a bare end report "E".
    void say(const std::string& text);
    // Puts text in front of the next reply, in the same write.
    void glueToNextReply(const std::string& text);

private:
    void run();
    void onByte(char c, std::chrono::steady_clock::time_point now);
    void command(const std::string& cmd);
    void reply(std::string text, int delayMs = -1, bool oneWrite = false);
    void replySequence(const std::vector<std::string>& parts, int delayMs);
    void sendDump();
    std::string dumpRecord(const Curve& c, int i, Fault f) const;
    void startTest(int length);
    void takeRequests();
    std::string garbage(std::size_t n);
    void closeSide();
    // tester_sim_modes.cpp
    Fault activeFault() const;
    Curve currentCurve() const;
    void onCadenceByte(char c);
    void cadenceCommand(const std::string& cmd);
    std::string identification(bool cadence) const;

    struct Out {
        std::chrono::steady_clock::time_point due;
        std::string data;
        bool unplugAfter = false;
    };

    Options opt_;
    std::string link_, slave_;
    int master_ = -1, slaveFd_ = -1;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> unplugNow_{false};
    std::atomic<bool> autoMode_{true};
    std::atomic<Fault> fault_{Fault::None};
    std::atomic<int> testsStarted_{0}, lastLength_{-1}, dumps_{0}, settingsLoads_{0};
    std::atomic<char> currentCommand_{0};   // the command being answered
    std::atomic<int> commandsTaken_{0};
    std::string lastTemvixStart_;           // guarded by mu_
    mutable std::mutex mu_;
    std::string received_;
    std::vector<LogEntry> log_;
    std::string settings_;
    std::string toSay_;           // guarded by mu_
    std::string toGlue_;          // guarded by mu_
    FILE* logFile_ = nullptr;
    std::chrono::steady_clock::time_point t0_;

    // thread state
    std::deque<Out> out_;
    std::chrono::steady_clock::time_point nextFree_;
    std::string pendingFirst_;
    std::string cadenceStart_;  // a cadence start command being received ("R"...)
    std::string glue_;          // goes in front of the next reply
    std::chrono::steady_clock::time_point pendingSince_;
    bool capturing_ = false;
    int captureTail_ = -1;      // characters still to come after "[s"
    std::chrono::steady_clock::time_point lastCapture_;
    int livePosition_ = 0;
    unsigned rng_ = 12345;
};

} // namespace talvo::sim
