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
} // namespace

RunFlags& ReplyFramer::flags() const { return flags_ ? *flags_ : runFlags(); }

void ReplyFramer::clear()
{
    buf_.clear();
    scanned_ = 0;
    firstCrlf_ = secondCrlf_ = dumpEnd_ = stored_ = cal0_ = cal2_ = -1;
}

void ReplyFramer::commandSent(const QString& cmd)
{
    dumpRequested_ = (cmd == QLatin1String("D"));
}

void ReplyFramer::append(QStringView chunk)
{
    if (chunk.isEmpty())
        return;
    buf_.append(chunk);
    checkRxStr();
    if (buf_.size() > limit_) {
        const qsizetype size = buf_.size();
        const bool dumpLost = flags().AwaitingTestData && dumpRequested();
        clear();
        if (dumpLost)
            abandonDump();
        if (actions_.overflow)
            actions_.overflow(size, dumpLost);
    }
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

void ReplyFramer::checkRxStr()
{
    try {
        while (frameOne()) {
        }
    } catch (const std::exception&) {
        if (actions_.framerError)
            actions_.framerError();
    }
}

bool ReplyFramer::frameOne()
{
    if (scanned_ < buf_.size())
        rescan(scanned_);
    if (buf_.isEmpty())
        return false;
    RunFlags& f = flags();

    // 1. CR LF alone: nothing. A stray line end in front of another reply is
    // dropped the same way (a reply that begins with CR LF goes on with "r" or "P").
    if (buf_ == kCrLf) {
        clear();
        return false;
    }
    if (buf_.startsWith(kCrLf) && buf_.size() > 2 && buf_[2] != QLatin1Char('r') && buf_[2] != QLatin1Char('P')) {
        consume(2);
        return true;
    }

    // 2. End report: the line that begins with "E".
    if (buf_.front() == QLatin1Char('E')) {
        f.RetractInProgress = false;
        f.DeviceEndReceived = true;
        if (firstCrlf_ < 0)
            return false;   // the rest of the line is still to come
        consume(firstCrlf_ + 2);
        return true;
    }

    // 3. Calibration report.
    if (cal0_ >= 0 || cal2_ >= 0) {
        const bool zero = cal0_ >= 0 && (cal2_ < 0 || cal0_ < cal2_);
        const qsizetype at = zero ? cal0_ : cal2_;
        consume(lineEndAfter(at + kCal0.size()));
        if (actions_.calibrationDone)
            actions_.calibrationDone(zero);
        return true;
    }

    // 4. Finished test: "F" CR LF, or "datapoints stored".
    const bool finished = buf_.startsWith(kFinished);
    if (finished || stored_ >= 0) {
        consume(finished ? kFinished.size() : lineEndAfter(stored_ + kStored.size()));
        if (f.AwaitingTestData) {
            if (!dumpRequested()) {
                // Once per finished test: reports arriving during the wait or
                // after the request are taken without asking again.
                dumpRequestPending_ = true;
                if (actions_.requestDump)
                    actions_.requestDump();
                dumpRequestPending_ = false;
                dumpRequested_ = true;
            }
        } else if (f.RetractInProgress) {
            if (actions_.multiTestCheck)
                actions_.multiTestCheck();
        }
        return true;
    }

    // 5. The data dump, ended by "Z" CR LF.
    if (dumpEnd_ >= 0 && f.AwaitingTestData) {
        QString reply = buf_.left(dumpEnd_ + kDumpEnd.size());
        consume(reply.size());
        {
            struct InHand {
                bool& b;
                explicit InHand(bool& flag) : b(flag) { b = true; }
                ~InHand() { b = false; }
            } inHand(dumpInHand_);
            if (actions_.processReply)
                actions_.processReply(reply);
        }
        f.AwaitingTestData = false;
        dumpRequested_ = false;
        if (f.DeviceEndReceived && actions_.multiTestCheck)
            actions_.multiTestCheck();
        return true;
    }

    // 6. One line while an identification or live readings are awaited.
    // Not while a requested dump is coming in: its lines belong to the dump.
    if (firstCrlf_ >= 0 && (f.IdentAwaited || f.LiveForceOn) && !(f.AwaitingTestData && dumpRequested())) {
        qsizetype end = firstCrlf_;
        if (firstCrlf_ == 0) {
            if (secondCrlf_ < 0)
                return false;
            end = secondCrlf_;
        }
        QString reply = buf_.left(end + 2);
        consume(reply.size());
        if (actions_.processReply)
            actions_.processReply(reply);
        f.DeviceEndReceived = false;
        return true;
    }

    // 7. Wait for more.
    return false;
}

} // namespace talvo
