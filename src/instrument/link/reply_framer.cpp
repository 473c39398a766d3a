#include "instrument/link/reply_framer.h"

#include <exception>

namespace talvo {

namespace {
constexpr QStringView kCrLf = u"\r\n";
constexpr QStringView kDumpEnd = u"Z\r\n";
constexpr QStringView kDumpEndOnALine = u"\nZ\r\n";
constexpr QStringView kStored = u"datapoints stored";
constexpr QStringView kCal0 = u"0kg calibrated";
constexpr QStringView kCal2 = u"2kg calibrated";
constexpr QStringView kFinished = u"F\r\n";

// The consumed text is given back to memory once it is at least this long and
// half the buffer: each character is moved at most once on average.
constexpr qsizetype kCompactAt = 4096;

FramerEvent event(FramerEvent::Kind kind, QString text = {})
{
    FramerEvent e;
    e.kind = kind;
    e.text = std::move(text);
    return e;
}

// Characters that can begin a reply glued behind an end report "E": the
// finished report, an identification ("Tal", the cadence model's LF "Dat"),
// the tester's prefixes, numbers (records, live readings, calibration and
// stored reports), the dump's end and a line end.
bool beginsReply(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= '0' && u <= '9') || (u >= 'a' && u <= 'g'))
        return true;
    switch (u) {
    case 'E': case 'F': case 'T': case 'D': case 'Q': case 'Z':
    case '-': case '+': case '.': case ' ': case '\r': case '\n':
        return true;
    default:
        return false;
    }
}
} // namespace

// ---- the buffer -------------------------------------------------------------------

void ReplyFramer::resetMarks()
{
    for (Mark* m : {&crlf_, &crlf2_, &lineEnd_, &dumpEnd_, &stored_, &cal0_, &cal2_})
        *m = Mark{};
}

void ReplyFramer::clear()
{
    buf_.clear();
    head_ = 0;
    resetMarks();
}

void ReplyFramer::commandSent(const QString& cmd)
{
    if (cmd == QLatin1String("D")) {
        dumpRequested_ = true;
        dumpRequestPending_ = false;
    } else {
        dumpRequested_ = false;
    }
}

qsizetype ReplyFramer::find(Mark& m, QStringView pattern, qsizetype from)
{
    if (m.at >= from)
        return m.at;
    if (m.at < 0 && m.searched == buf_.size())
        return -1;   // nothing has arrived since the last search
    // An occurrence already passed was consumed; a search that found nothing
    // goes on where it stopped.
    const qsizetype begin = m.at >= 0 ? from : qMax(from, m.searched - pattern.size() + 1);
    m.at = QStringView(buf_).indexOf(pattern, begin);
    m.searched = m.at < 0 ? buf_.size() : m.at;
    examined_ += quint64((m.at < 0 ? buf_.size() : m.at + pattern.size()) - begin);
    return m.at;
}

bool ReplyFramer::startsWith(QStringView text, qsizetype i) const
{
    return QStringView(buf_).mid(head_ + i).startsWith(text);
}

QString ReplyFramer::take(qsizetype n)
{
    QString reply = buf_.mid(head_, n);
    consume(n);
    return reply;
}

void ReplyFramer::consume(qsizetype n)
{
    head_ += qMin(n, size());
    if (head_ == buf_.size()) {
        clear();
        return;
    }
    if (head_ < kCompactAt || head_ * 2 < buf_.size())
        return;
    examined_ += quint64(buf_.size() - head_);
    buf_.remove(0, head_);
    for (Mark* m : {&crlf_, &crlf2_, &lineEnd_, &dumpEnd_, &stored_, &cal0_, &cal2_}) {
        if (m->at >= head_)
            m->at -= head_;
        else if (m->at >= 0)
            *m = Mark{};   // consumed: looked for again from where the framer is
        m->searched = qMax<qsizetype>(0, m->searched - head_);
    }
    head_ = 0;
}

// Index (from head_) just past the line end that follows pos, or pos itself
// when the line has not ended yet.
qsizetype ReplyFramer::lineEndAfter(qsizetype pos)
{
    const qsizetype e = find(lineEnd_, kCrLf, head_ + pos);
    return e < 0 ? pos : e - head_ + 2;
}

// ---- the rules ----------------------------------------------------------------------

void applyFramerEvent(const FramerEvent& event, AwaitedReplies& awaited)
{
    using K = FramerEvent::Kind;
    switch (event.kind) {
    case K::Dump:
        awaited.awaitingTestData = false;
        break;
    case K::Overflow:
        if (event.dumpLost) {
            awaited.awaitingTestData = false;
            awaited.lastDumpBad = true;
        }
        break;
    case K::EndReport:
        awaited.retractInProgress = false;
        awaited.deviceEndReceived = true;
        break;
    case K::Reply:
        awaited.deviceEndReceived = false;
        break;
    default:
        break;
    }
}

void ReplyFramer::found(std::vector<FramerEvent>& out, FramerEvent e)
{
    applyFramerEvent(e, awaited_);
    out.push_back(std::move(e));
}

std::vector<FramerEvent> ReplyFramer::append(QStringView chunk, const AwaitedReplies& awaited)
{
    if (chunk.isEmpty())
        return {};
    buf_.append(chunk);
    std::vector<FramerEvent> out = checkRxStr(awaited);
    if (size() > limit_) {
        FramerEvent e = event(FramerEvent::Kind::Overflow);
        e.size = size();
        e.dumpLost = awaited_.awaitingTestData && dumpRequested();
        clear();
        if (e.dumpLost)
            abandonDump();
        found(out, std::move(e));
    }
    return out;
}

std::vector<FramerEvent> ReplyFramer::checkRxStr(const AwaitedReplies& awaited)
{
    awaited_ = awaited;
    std::vector<FramerEvent> out;
    try {
        while (frameOne(out)) {
        }
    } catch (const std::exception&) {
        out.push_back(event(FramerEvent::Kind::Error));
    }
    return out;
}

bool ReplyFramer::frameOne(std::vector<FramerEvent>& out)
{
    if (size() == 0)
        return false;
    // CR LF alone: nothing. A stray line end in front of another reply is
    // dropped the same way (a reply that begins with CR LF goes on with "r" or "P").
    if (startsWith(kCrLf)) {
        if (size() == 2) {
            clear();
            return false;
        }
        if (at(2) != QLatin1Char('r') && at(2) != QLatin1Char('P')) {
            consume(2);
            return true;
        }
    }
    if (at(0) == QLatin1Char('E'))
        return takeEndReport(out);
    return takeCalibration(out) || takeFinishedReport(out) || takeDump(out) || takeLine(out);
}

// The end report: a text whose first character is "E", taken the moment it is
// there, without waiting for a line end (a tester may send "E" alone). A line
// end right behind it is its own; so is the rest of its line when that begins
// no reply. A reply glued behind it stays for the next rule. An end report
// during a retract ends the retract as its "F" would: the "F" a tester may
// send after it finds no retract left and is dropped. (While a test's dump
// or an identification is awaited, the run is no longer the retract's.)
bool ReplyFramer::takeEndReport(std::vector<FramerEvent>& out)
{
    if (awaited_.retractInProgress && !awaited_.awaitingTestData && !awaited_.identAwaited)
        out.push_back(event(FramerEvent::Kind::MultiTestCheck));
    found(out, event(FramerEvent::Kind::EndReport));
    qsizetype n = 0;
    while (n < size() && at(n) == QLatin1Char('E'))
        ++n;
    if (startsWith(kCrLf, n)) {
        n += 2;
    } else if (n < size() && !beginsReply(at(n))) {
        const qsizetype e = find(crlf_, kCrLf, head_ + n);
        n = e < 0 ? size() : e - head_ + 2;
    }
    consume(n);
    return true;
}

bool ReplyFramer::takeCalibration(std::vector<FramerEvent>& out)
{
    const qsizetype c0 = find(cal0_, kCal0, head_);
    const qsizetype c2 = find(cal2_, kCal2, head_);
    if (c0 < 0 && c2 < 0)
        return false;
    const bool zero = c0 >= 0 && (c2 < 0 || c0 < c2);
    const qsizetype markEnd = (zero ? c0 : c2) - head_ + kCal0.size();
    consume(lineEndAfter(markEnd));
    FramerEvent e = event(FramerEvent::Kind::Calibration);
    e.zero = zero;
    out.push_back(std::move(e));
    return true;
}

// Finished test: "F" CR LF, or "datapoints stored".
bool ReplyFramer::takeFinishedReport(std::vector<FramerEvent>& out)
{
    const bool finished = startsWith(kFinished);
    const qsizetype stored = finished ? -1 : find(stored_, kStored, head_);
    if (!finished && stored < 0)
        return false;
    consume(finished ? kFinished.size() : lineEndAfter(stored - head_ + kStored.size()));
    if (awaited_.awaitingTestData) {
        // Once per finished test: reports arriving before or after the
        // request are taken without asking again.
        if (!dumpRequested()) {
            dumpRequestPending_ = true;
            out.push_back(event(FramerEvent::Kind::RequestDump));
        }
    } else if (awaited_.retractInProgress) {
        out.push_back(event(FramerEvent::Kind::MultiTestCheck));
    }
    return true;
}

// Index (from head_) of the first "Z" CR LF at the start of a line, or -1.
qsizetype ReplyFramer::dumpEnd()
{
    if (startsWith(kDumpEnd))
        return 0;
    const qsizetype p = find(dumpEnd_, kDumpEndOnALine, head_);
    return p < 0 ? -1 : p - head_ + 1;
}

// The data dump, ended by "Z" CR LF.
bool ReplyFramer::takeDump(std::vector<FramerEvent>& out)
{
    if (!awaited_.awaitingTestData)
        return false;
    const qsizetype end = dumpEnd();
    if (end < 0)
        return false;
    found(out, event(FramerEvent::Kind::Dump, take(end + kDumpEnd.size())));
    dumpRequested_ = false;
    dumpRequestPending_ = false;
    if (awaited_.deviceEndReceived)
        out.push_back(event(FramerEvent::Kind::MultiTestCheck));
    return true;
}

// One line while an identification or live readings are awaited. Not while a
// requested dump is coming in: its lines belong to the dump.
bool ReplyFramer::takeLine(std::vector<FramerEvent>& out)
{
    if (!(awaited_.identAwaited || awaited_.liveForceOn) || (awaited_.awaitingTestData && dumpRequested()))
        return false;
    qsizetype end = find(crlf_, kCrLf, head_);
    if (end == head_)
        end = find(crlf2_, kCrLf, head_ + 2);
    if (end < 0)
        return false;
    found(out, event(FramerEvent::Kind::Reply, take(end - head_ + 2)));
    return true;
}

} // namespace talvo
