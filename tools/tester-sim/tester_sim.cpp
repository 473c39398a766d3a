/*
 * Simulates a bench tester on a pseudo-terminal. start opens and configures the pty, then runs run
 * on its own thread; run polls the master side, passes each received byte to onByte and writes
 * queued replies once they fall due. onByte assembles one- or two-character commands, or settings
 * text, and hands commands to command, which answers through reply or replySequence. reply applies
 * the active fault, glued text and pacing, then appends timed chunks to out_. Other threads reach
 * the loop only through mutex-guarded strings and atomics; out_, glue_ and the command state are
 * used by the loop thread without a lock.
 */
#include "tester_sim.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace talvo::sim {

using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;

// Position grows linearly with i, e.g. startPosition 0 and step 10 give 50 for i = 5.
std::pair<int, int> curveRecord(const Curve& c, int i)
{
    const int position = c.startPosition + i * c.step;
    int force;
    if (i < c.flatPoints) {
        // (i * 37) % 21 lies in 0..20, so the noise is -10..+10; i = 1 gives 37 % 21 = 16, i.e.
        // +6.
        force = c.flatForce + ((i * 37) % 21) - 10;   // a little noise around the flat
    } else {
        // With the defaults, cutPoints = 800 and period = 800 / 8 = 100, so k runs 0..99 and force
        // climbs from cutBase at k = 0 to cutPeak at k = 99, then drops back. The max calls keep
        // period at least 2, so period - 1 is never zero.
        const int cutPoints = std::max(1, c.points - c.flatPoints);
        const int period = std::max(2, cutPoints / std::max(1, c.cuts));
        const int k = (i - c.flatPoints) % period;
        force = c.cutBase + (c.cutPeak - c.cutBase) * k / (period - 1);
    }
    return {position, force};
}

// Negative values get a minus sign and four digits, so -50 gives "-0050". Values beyond five
// characters are not cut, so 123456 prints all six digits.
std::string field5(int v)
{
    char buf[16];
    if (v < 0)
        std::snprintf(buf, sizeof buf, "-%04d", -v);
    else
        std::snprintf(buf, sizeof buf, "%05d", v);
    return buf;
}

std::string recordLine(int position, int force) { return field5(position) + "," + field5(force) + "\r\n"; }

std::string dumpText(const Curve& c, bool leadingF)
{
    std::string s = leadingF ? "F\r\n" : "";
    // Each record is 5 + 1 + 5 + 2 = 13 bytes; the 8 extra bytes cover the optional "F" line and
    // the "Z" line.
    s.reserve(std::size_t(c.points) * 13 + 8);
    for (int i = 0; i < c.points; ++i) {
        const auto [p, f] = curveRecord(c, i);
        s += recordLine(p, f);
    }
    s += "Z\r\n";
    return s;
}

std::string temvixHeader()
{
    std::string h = "Transferring stored test data";
    // The text is padded with spaces to 37 characters; the CR LF makes the 39-character header.
    h.resize(37, ' ');
    return h + "\r\n";
}

std::string temvixLine(int position, int force)
{
    char buf[64];
    // 150 and 2003 become "1.50,2.003".
    std::snprintf(buf, sizeof buf, "%.2f,%.3f\r\n", position / 100.0, force / 1000.0);
    return buf;
}

// An unknown name yields Fault::None and sets *ok to false; ok may be null.
Fault faultFromName(const std::string& n, bool* ok)
{
    static const std::pair<const char*, Fault> names[] = {
        {"none", Fault::None}, {"silence", Fault::Silence}, {"garbage", Fault::Garbage},
        {"cut", Fault::CutDump}, {"bad-length", Fault::BadLength}, {"bad-crlf", Fault::BadCrLf},
        {"bad-number", Fault::BadNumber}, {"split", Fault::SplitBytes}, {"merged", Fault::Merged},
        {"unplug", Fault::Unplug}, {"unplug-running", Fault::UnplugRunning}, {"huge-number", Fault::HugeNumber}};
    for (const auto& [name, f] : names)
        if (n == name) {
            if (ok) *ok = true;
            return f;
        }
    if (ok) *ok = false;
    return Fault::None;
}

// autoMode and fault are copied into atomics so setAutoMode and setFault can change them later
// from another thread.
TesterSim::TesterSim(Options o) : opt_(std::move(o))
{
    autoMode_ = opt_.autoMode;
    fault_ = opt_.fault;
}

TesterSim::~TesterSim() { stop(); }

// Each failure returns false with "<step>: <strerror>" in *error. Descriptors already opened stay
// open until closeSide runs from stop or the destructor.
bool TesterSim::start(std::string* error)
{
    auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + std::strerror(errno);
        return false;
    };
    char name[256] = {};
    if (openpty(&master_, &slaveFd_, name, nullptr, nullptr) != 0)
        return fail("openpty");
    slave_ = name;
    // Raw mode before anyone can open the link: no echo, no line editing.
    termios t{};
    if (tcgetattr(slaveFd_, &t) != 0)
        return fail("tcgetattr");
    cfmakeraw(&t);
    if (tcsetattr(slaveFd_, TCSANOW, &t) != 0)
        return fail("tcsetattr");
    // A non-blocking master lets write report EAGAIN instead of stalling the loop.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    // The mkdir result is ignored, since the folder may already exist. Any existing link is
    // removed first so symlink does not fail on it.
    if (!opt_.folder.empty()) {
        ::mkdir(opt_.folder.c_str(), 0700);
        link_ = opt_.folder + "/COM" + std::to_string(opt_.port);
        ::unlink(link_.c_str());
        if (::symlink(slave_.c_str(), link_.c_str()) != 0)
            return fail("symlink " + link_);
    }
    if (!opt_.logPath.empty())
        logFile_ = std::fopen(opt_.logPath.c_str(), "w");
    t0_ = Clock::now();
    // Setting nextFree_ to the start time makes the first reply wait at least gapMs after start.
    nextFree_ = t0_;
    stop_ = false;
    thread_ = std::thread([this] { run(); });
    return true;
}

void TesterSim::stop()
{
    // The loop sees stop_ within its poll timeout or 5 ms sleep. The join comes before closeSide
    // so run never uses closed descriptors. A second call, as from the destructor, finds nothing
    // to join and descriptors already at -1.
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    closeSide();
    if (logFile_) {
        std::fclose(logFile_);
        logFile_ = nullptr;
    }
}

// After this, master_ is -1 and nothing reopens it, so run idles until stopped. Removing the link
// makes the port disappear for the client.
void TesterSim::closeSide()
{
    if (master_ >= 0) ::close(master_);
    if (slaveFd_ >= 0) ::close(slaveFd_);
    master_ = slaveFd_ = -1;
    if (!link_.empty())
        ::unlink(link_.c_str());
}

std::string TesterSim::received() const
{
    std::lock_guard<std::mutex> l(mu_);
    return received_;
}

void TesterSim::say(const std::string& text)
{
    std::lock_guard<std::mutex> l(mu_);
    toSay_ += text;
}

void TesterSim::glueToNextReply(const std::string& text)
{
    std::lock_guard<std::mutex> l(mu_);
    toGlue_ += text;
}

// Requests made from another thread, taken up on the simulator's own.
void TesterSim::takeRequests()
{
    // reply locks mu_ itself, so the text is swapped out and replied outside the lock; std::mutex
    // is not recursive.
    std::string say;
    {
        std::lock_guard<std::mutex> l(mu_);
        glue_ += toGlue_;
        toGlue_.clear();
        say.swap(toSay_);
    }
    if (!say.empty())
        reply(say);
}

std::vector<TesterSim::LogEntry> TesterSim::log() const
{
    std::lock_guard<std::mutex> l(mu_);
    return log_;
}

std::string TesterSim::settingsCaptured() const
{
    std::lock_guard<std::mutex> l(mu_);
    return settings_;
}

void TesterSim::run()
{
    char buf[512];
    while (!stop_) {
        if (unplugNow_) {
            unplugNow_ = false;
            out_.clear();
            closeSide();
        }
        if (master_ < 0) {
            std::this_thread::sleep_for(milliseconds(5));
            continue;
        }
        takeRequests();
        auto now = Clock::now();
        // The poll waits at most 20 ms, less if the first queued output falls due sooner (due in 7
        // ms gives 7). While a first character waits for its second, the wait is at most 5 ms so
        // the 400 ms check stays prompt.
        int timeout = 20;
        if (!out_.empty())
            timeout = int(std::clamp<long long>(
                std::chrono::duration_cast<milliseconds>(out_.front().due - now).count(), 0, 20));
        if (!pendingFirst_.empty())
            timeout = std::min(timeout, 5);
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, timeout) > 0 && (p.revents & POLLIN)) {
            // On error read returns -1 and the loop below does nothing. Every byte of one read
            // shares one time stamp.
            const ssize_t n = ::read(master_, buf, sizeof buf);
            now = Clock::now();
            for (ssize_t i = 0; i < n; ++i) {
                const double ms = std::chrono::duration<double, std::milli>(now - t0_).count();
                {
                    std::lock_guard<std::mutex> l(mu_);
                    received_ += buf[i];
                    log_.push_back({ms, static_cast<unsigned char>(buf[i])});
                }
                if (logFile_) {
                    const unsigned char c = static_cast<unsigned char>(buf[i]);
                    std::fprintf(logFile_, "%12.3f ms  rx 0x%02x %c\n", ms, c, (c >= 32 && c < 127) ? c : '.');
                    std::fflush(logFile_);
                }
                onByte(buf[i], now);
            }
        }
        now = Clock::now();
        // A "T", "B" or "R" whose second character did not come is a command alone.
        if (!pendingFirst_.empty() && now - pendingSince_ > milliseconds(400)) {
            std::string c = pendingFirst_;
            pendingFirst_.clear();
            command(c);
        }
        // A capture idle for 12 s is abandoned without counting as a completed load.
        if (capturing_ && now - lastCapture_ > std::chrono::seconds(12))
            capturing_ = false;
        // Entries go out in order. A partial write keeps the rest at the front for the next pass;
        // EAGAIN waits, and any other error drops all queued output.
        while (!out_.empty() && out_.front().due <= now && master_ >= 0) {
            Out& o = out_.front();
            const ssize_t w = ::write(master_, o.data.data(), o.data.size());
            if (w < 0) {
                if (errno == EAGAIN)
                    break;
                out_.clear();
                break;
            }
            o.data.erase(0, std::size_t(w));
            if (!o.data.empty())
                break;
            // For UnplugRunning the data is empty, so the zero-byte write succeeds, the entry is
            // popped and the side closes at its due time. tcdrain and the 50 ms pause let the last
            // bytes reach the reader before closing.
            const bool unplug = o.unplugAfter;
            out_.pop_front();
            if (unplug) {
                ::tcdrain(master_);
                std::this_thread::sleep_for(milliseconds(50));
                out_.clear();
                closeSide();
            }
        }
    }
}

// The checks run in a fixed order. While capturing, bytes such as 'T' are settings text, not
// commands. Any byte completes a pending first character, even one that is not a digit.
void TesterSim::onByte(char c, Clock::time_point now)
{
    if (opt_.temvix) {
        onCadenceByte(c);
        return;
    }
    if (capturing_) {
        std::lock_guard<std::mutex> l(mu_);
        settings_ += c;
        lastCapture_ = now;
        if (captureTail_ > 0) {
            if (--captureTail_ == 0) {
                capturing_ = false;
                ++settingsLoads_;
            }
        } else if (settings_.size() >= 2 && settings_.compare(settings_.size() - 2, 2, "[s") == 0) {
            captureTail_ = 8;
        }
        return;
    }
    if (!pendingFirst_.empty()) {
        std::string cmd = pendingFirst_ + c;
        pendingFirst_.clear();
        command(cmd);
        return;
    }
    if (c == 'p') {
        std::lock_guard<std::mutex> l(mu_);
        settings_ = "p";
        capturing_ = true;
        captureTail_ = -1;
        lastCapture_ = now;
        return;
    }
    if (c == 'T' || c == 'B' || c == 'R') {
        pendingFirst_ = std::string(1, c);
        pendingSince_ = now;
        return;
    }
    command(std::string(1, c));
}

std::string TesterSim::garbage(std::size_t n)
{
    static const char noise[] = "#$%&*+/<=>?@^_~xyzqk!|";
    std::string s;
    // n below 8 counts as 8. The loop makes max(n, 8) - 2 noise characters, so with the CR LF the
    // length equals n for n of 8 or more. sizeof noise - 1 leaves out the terminating zero.
    for (std::size_t i = 0; i + 2 < std::max<std::size_t>(n, 8); ++i) {
        rng_ = rng_ * 1103515245u + 12345u;
        s += noise[(rng_ >> 16) % (sizeof noise - 1)];
    }
    return s + "\r\n";
}

// delayMs -1 means replyDelayMs. Under Silence it returns before glue_ is touched, so glued text
// waits for a later reply. Under Garbage the glue is still put in front of the noise.
void TesterSim::reply(std::string text, int delayMs, bool oneWrite)
{
    const Fault f = activeFault();
    if (f == Fault::Silence)
        return;
    if (f == Fault::Garbage)
        text = garbage(text.size());
    {
        // Text asked to be glued just before this reply goes with it, even when
        // the command arrived before the simulator's loop took the request up.
        std::lock_guard<std::mutex> l(mu_);
        glue_ += toGlue_;
        toGlue_.clear();
    }
    text = glue_ + text;
    glue_.clear();
    const auto now = Clock::now();
    // The reply starts at the later of its delay and gapMs after the previous reply ends:
    // nextFree_ 100 ms ahead with gapMs 30 gives 130 ms.
    auto t = std::max(now + milliseconds(delayMs < 0 ? opt_.replyDelayMs : delayMs),
                      nextFree_ + milliseconds(opt_.gapMs));
    if (oneWrite && f != Fault::SplitBytes) {
        out_.push_back({t, text, false});
        nextFree_ = t + microseconds(std::int64_t(opt_.paceUsPerByte) * std::int64_t(text.size()));
        return;
    }
    // Chunks of 64 bytes are spaced by their pacing, 64 × 20 µs = 1.28 ms with the defaults. Under
    // SplitBytes each byte is its own chunk, 1 ms apart, and oneWrite is ignored.
    const std::size_t chunk = f == Fault::SplitBytes ? 1 : 64;
    for (std::size_t i = 0; i < text.size(); i += chunk) {
        std::string part = text.substr(i, chunk);
        out_.push_back({t, part, false});
        t += microseconds(std::int64_t(opt_.paceUsPerByte) * std::int64_t(part.size()));
        if (f == Fault::SplitBytes)
            t += milliseconds(1);
    }
    nextFree_ = t;
}

void TesterSim::replySequence(const std::vector<std::string>& parts, int delayMs)
{
    // Under Merged the parts form one reply, though text over 64 bytes is still split into chunks.
    // Otherwise later parts use the default delay, so each follows the one before after gapMs.
    if (activeFault() == Fault::Merged) {
        std::string all;
        for (const auto& p : parts) all += p;
        reply(all, delayMs);
        return;
    }
    bool first = true;
    for (const auto& p : parts) {
        reply(p, first ? delayMs : -1);
        first = false;
    }
}

// The dump of the test that ran last, in the model's format: records (or the
// cadence model's header and lines) then "Z" CR LF, damaged as the fault asks.
void TesterSim::sendDump()
{
    // The dump is counted even when Silence suppresses it.
    ++dumps_;
    const Fault f = activeFault();
    const Curve c = currentCurve();
    std::string s = opt_.dumpLeadingF ? "F\r\n" : "";
    if (opt_.temvix)
        s += temvixHeader();
    // CutDump and Unplug stop at faultAt records and leave out "Z". If faultAt is at least points,
    // every record is sent, still without "Z".
    const bool stopsEarly = f == Fault::CutDump || f == Fault::Unplug;
    for (int i = 0; i < c.points; ++i) {
        if (stopsEarly && i >= opt_.faultAt)
            break;
        s += dumpRecord(c, i, f);
    }
    if (!stopsEarly)
        s += "Z\r\n";
    reply(s);
    // The flag goes on the last queued chunk, so the side closes right after the final byte.
    if (f == Fault::Unplug && !out_.empty())
        out_.back().unplugAfter = true;
}

// Record i with its CR LF; the record at faultAt carries the fault's damage.
std::string TesterSim::dumpRecord(const Curve& c, int i, Fault f) const
{
    const auto [p, force] = curveRecord(c, i);
    std::string line = opt_.temvix ? temvixLine(p, force) : recordLine(p, force);
    if (i != opt_.faultAt)
        return line;
    // For "01234,00250\r\n", forceAt is 6 and forceEnd 11. BadLength drops index 10, giving
    // "01234,0025\r\n"; BadNumber sets index 8, giving "01234,00x50\r\n".
    const std::size_t forceAt = line.find(',') + 1;
    const std::size_t forceEnd = line.size() - 2;   // before the CR LF
    if (f == Fault::BadLength)
        line.erase(forceEnd - 1, 1);                 // one character short
    else if (f == Fault::BadCrLf)
        line.resize(forceEnd);                       // no line end
    else if (f == Fault::BadNumber)
        line[forceAt + 2] = 'x';                     // force not a number
    else if (f == Fault::HugeNumber)                 // outside 16 bits, or beyond a single
        line.replace(forceAt, forceEnd - forceAt, opt_.temvix ? std::string(39, '9') : "99999");
    return line;
}

namespace {

// The end of a test or of a retract as reported: "F" alone, or after the end
// report "E" (with its line end, "bare-E" without, "glued-E" glued to it).
std::vector<std::string> endReportParts(const std::string& how)
{
    if (how == "E") return {"E\r\n", "F\r\n"};
    if (how == "bare-E") return {"E", "F\r\n"};
    if (how == "glued-E") return {"EF\r\n"};
    return {"F\r\n"};
}

} // namespace

// A test runs for testMs, then the tester reports its end (or, unplugged
// while it runs, goes away first).
void TesterSim::startTest(int length)
{
    ++testsStarted_;
    lastLength_ = length;
    // fault_ is read directly, not through activeFault, so faultOnTest and faultOnCommand do not
    // limit UnplugRunning. No end report is queued; an empty entry closes the side halfway through
    // testMs.
    if (fault_ == Fault::UnplugRunning) {
        out_.push_back({Clock::now() + milliseconds(opt_.testMs / 2), std::string(), true});
        return;
    }
    const std::string stored = std::to_string(opt_.curve.points) + " datapoints stored\r\n";
    std::vector<std::string> parts;
    if (opt_.endReport == "stored") parts = {stored};
    else if (opt_.endReport == "both") parts = {"F\r\n", stored};
    else parts = endReportParts(opt_.endReport);
    // The end report goes out testMs after the start command.
    replySequence(parts, opt_.testMs);
}

void TesterSim::command(const std::string& cmd)
{
    // This is set before any reply, so activeFault can match faultOnCommand.
    currentCommand_ = cmd[0];
    switch (cmd[0]) {
    case 'V':
        reply(identification(false));
        break;
    case 'T':
        // "T3" starts a test of length 3; "TX" gives 0.
        startTest((cmd.size() > 1 && cmd[1] >= '0' && cmd[1] <= '9') ? cmd[1] - '0' : 0);
        break;
    case 'R':
        replySequence(endReportParts(opt_.retractReport), opt_.retractMs);
        break;
    case 'F':
        replySequence({"F\r\n"}, opt_.retractMs);
        break;
    case 'D':
        sendDump();
        break;
    case 'G': {
        std::string readings;
        for (int i = 0; i < std::max(1, opt_.readingsPerRequest); ++i) {
            // Each reading moves 25 further; position 25 gives "00025,01525\r\n". All readings go
            // in one write.
            livePosition_ = (livePosition_ + 25) % 30000;   // stays inside the 5-character field
            readings += field5(livePosition_) + "," + field5(1500 + livePosition_ % 100) + "\r\n";
        }
        reply(readings, -1, true);
        break;
    }
    case '0':
        reply("0kg calibrated\r\n", 50);
        break;
    case '2':
        reply("2kg calibrated\r\n", 50);
        break;
    case 'S':
        // Queued output is dropped, including a pending end report, dump or unplug.
        out_.clear();   // stop: nothing more from the test that ran
        break;
    default:
        break;          // motion and other commands: no answer
    }
    // Unanswered commands are counted too.
    ++commandsTaken_;
}

} // namespace talvo::sim
