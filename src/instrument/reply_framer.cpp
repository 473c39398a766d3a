#include "reply_framer.h"

#include <exception>

namespace talvo {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
const QString kDumpEnd = QStringLiteral("Z\r\n");
const QString kStored = QStringLiteral("datapoints stored");
const QString kCal0 = QStringLiteral("0kg calibrated");
const QString kCal2 = QStringLiteral("2kg calibrated");
const QString kFinished = QStringLiteral("F\r\n");

FramerEvent event(FramerEvent::Kind kind, QString text = {})
{
    FramerEvent e;
    e.kind = kind;
    e.text = std::move(text);
    return e;
}
} // namespace

void ReplyFramer::clear()
{
    buf_.clear();
    scanned_ = 0;
    firstCrlf_ = secondCrlf_ = dumpEnd_ = stored_ = cal0_ = cal2_ = -1;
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

std::vector<FramerEvent> ReplyFramer::append(QStringView chunk)
{
    if (chunk.isEmpty())
        return {};
    buf_.append(chunk);
    std::vector<FramerEvent> out = checkRxStr();
    if (buf_.size() > limit_) {
        FramerEvent e = event(FramerEvent::Kind::Overflow);
        e.size = buf_.size();
        e.dumpLost = flags_.awaitingTestData && dumpRequested();
        clear();
        if (e.dumpLost) {
            abandonDump();
            flags_.awaitingTestData = false;
            flags_.lastDumpBad = true;
        }
        out.push_back(std::move(e));
    }
    return out;
}

// Finds the marks in the part of the buffer not searched yet (with enough
// overlap for a mark that straddles two chunks).
void ReplyFramer::rescan(qsizetype from)
{
    auto find = [&](qsizetype& mark, const QString& pat) {
        if (mark < 0)
            mark = buf_.indexOf(pat, qMax<qsizetype>(0, from - pat.size() + 1));
    };
    find(firstCrlf_, kCrLf);
    if (firstCrlf_ >= 0 && secondCrlf_ < 0)
        secondCrlf_ = buf_.indexOf(kCrLf, qMax(firstCrlf_ + 2, from - 1));
    find(stored_, kStored);
    find(cal0_, kCal0);
    find(cal2_, kCal2);
    if (dumpEnd_ < 0) {
        qsizetype p = qMax<qsizetype>(0, from - 2);
        for (;;) {
            p = buf_.indexOf(kDumpEnd, p);
            if (p < 0)
                break;
            if (p == 0 || buf_[p - 1] == QLatin1Char('\n')) {
                dumpEnd_ = p;
                break;
            }
            ++p;
        }
    }
    scanned_ = buf_.size();
}

void ReplyFramer::consume(qsizetype n)
{
    buf_.remove(0, qMin(n, buf_.size()));
    scanned_ = 0;
    firstCrlf_ = secondCrlf_ = dumpEnd_ = stored_ = cal0_ = cal2_ = -1;
    rescan(0);
}

// Index just past the line end that follows pos (or pos itself when the line
// has not ended yet).
qsizetype ReplyFramer::lineEndAfter(qsizetype pos) const
{
    const qsizetype e = buf_.indexOf(kCrLf, pos);
    return e < 0 ? pos : e + 2;
}

std::vector<FramerEvent> ReplyFramer::checkRxStr()
{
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
    if (scanned_ < buf_.size())
        rescan(scanned_);
    if (buf_.isEmpty())
        return false;
    RunFlags& f = flags_;

    // CR LF alone: nothing. A stray line end in front of another reply is
    // dropped the same way (a reply that begins with CR LF goes on with "r" or "P").
    if (buf_ == kCrLf) {
        clear();
        return false;
    }
    if (buf_.startsWith(kCrLf) && buf_.size() > 2 && buf_[2] != QLatin1Char('r') && buf_[2] != QLatin1Char('P')) {
        consume(2);
        return true;
    }

    // End report: the line that begins with "E".
    if (buf_.front() == QLatin1Char('E')) {
        f.retractInProgress = false;
        f.deviceEndReceived = true;
        if (firstCrlf_ < 0)
            return false;   // the rest of the line is still to come
        consume(firstCrlf_ + 2);
        return true;
    }

    // Calibration report.
    if (cal0_ >= 0 || cal2_ >= 0) {
        const bool zero = cal0_ >= 0 && (cal2_ < 0 || cal0_ < cal2_);
        const qsizetype at = zero ? cal0_ : cal2_;
        consume(lineEndAfter(at + kCal0.size()));
        FramerEvent e = event(FramerEvent::Kind::Calibration);
        e.zero = zero;
        out.push_back(std::move(e));
        return true;
    }

    // Finished test: "F" CR LF, or "datapoints stored".
    const bool finished = buf_.startsWith(kFinished);
    if (finished || stored_ >= 0) {
        consume(finished ? kFinished.size() : lineEndAfter(stored_ + kStored.size()));
        if (f.awaitingTestData) {
            // Once per finished test: reports arriving before or after the
            // request are taken without asking again.
            if (!dumpRequested()) {
                dumpRequestPending_ = true;
                out.push_back(event(FramerEvent::Kind::RequestDump));
            }
        } else if (f.retractInProgress) {
            out.push_back(event(FramerEvent::Kind::MultiTestCheck));
        }
        return true;
    }

    // The data dump, ended by "Z" CR LF.
    if (dumpEnd_ >= 0 && f.awaitingTestData) {
        QString reply = buf_.left(dumpEnd_ + kDumpEnd.size());
        consume(reply.size());
        out.push_back(event(FramerEvent::Kind::Dump, std::move(reply)));
        f.awaitingTestData = false;
        dumpRequested_ = false;
        dumpRequestPending_ = false;
        if (f.deviceEndReceived)
            out.push_back(event(FramerEvent::Kind::MultiTestCheck));
        return true;
    }

    // One line while an identification or live readings are awaited.
    // Not while a requested dump is coming in: its lines belong to the dump.
    if (firstCrlf_ >= 0 && (f.identAwaited || f.liveForceOn) && !(f.awaitingTestData && dumpRequested())) {
        qsizetype end = firstCrlf_;
        if (firstCrlf_ == 0) {
            if (secondCrlf_ < 0)
                return false;
            end = secondCrlf_;
        }
        QString reply = buf_.left(end + 2);
        consume(reply.size());
        out.push_back(event(FramerEvent::Kind::Reply, std::move(reply)));
        f.deviceEndReceived = false;
        return true;
    }

    // Wait for more.
    return false;
}

} // namespace talvo
