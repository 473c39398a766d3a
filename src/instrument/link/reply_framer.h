#pragma once
// The reply framer (checkRxStr): cuts the receive buffer RxStr into complete
// replies. It runs inside the serial receive handler, so it only decides: it
// is told what the run awaits and returns what it found as events. The run
// controller applies each event to what it awaits (applyFramerEvent) at once,
// and takes up everything else (parsing, boxes, the dump request, the save)
// after the handler has returned. It takes one complete reply at a time
// and then looks again at what is left, so two replies in one chunk are both
// seen. A reply taken only moves the start of the waiting text, and every search
// goes on from where the last one stopped: each character is looked at a few
// times in all, however many replies share its chunk.

#include "instrument/link/awaited_replies.h"

#include <QMetaType>
#include <QString>
#include <QStringView>
#include <vector>

namespace talvo {

// Something the framer found, for the run controller.
struct FramerEvent {
    enum class Kind {
        Reply,           // a complete line reply (identification, live reading, report)
        Dump,            // the awaited data dump, ended by "Z" CR LF
        RequestDump,     // the tester finished a test while a dump is awaited: "D" after 1 s
        Calibration,     // "0kg calibrated" (zero) or "2kg calibrated"
        MultiTestCheck,  // a retract ended ("F" or an end report), or a dump followed an end report
        Overflow,        // the buffer went over its limit and was emptied
        Error,           // the framer failed ("Error analysing retrieved data.")
        EndReport,       // a reply beginning with "E": any retract is over
    };
    Kind kind = Kind::Reply;
    QString text;               // Reply, Dump
    bool zero = false;          // Calibration
    qsizetype size = 0;         // Overflow: characters dropped
    bool dumpLost = false;      // Overflow: an awaited dump went with them
};

// What an event changes in what the run awaits: a dump taken (or lost) is no
// longer awaited, an end report ends a retract, a line reply follows any end
// report.
void applyFramerEvent(const FramerEvent& event, AwaitedReplies& awaited);

class ReplyFramer {
public:
    static constexpr qsizetype kDefaultLimit = 4 * 1024 * 1024;

    void setLimit(qsizetype chars) { limit_ = chars; }
    qsizetype limit() const { return limit_; }

    // Appends received text to RxStr and runs the framer on what the run
    // awaits; returns what it found.
    std::vector<FramerEvent> append(QStringView chunk, const AwaitedReplies& awaited);
    // Runs the framing rules until no complete reply is left.
    std::vector<FramerEvent> checkRxStr(const AwaitedReplies& awaited);
    // Empties RxStr.
    void clear();
    // The text waiting in RxStr.
    QString rxStr() const { return buf_.mid(head_); }
    // Characters searched or moved so far: the framer's work, which grows with
    // the characters received and not with the replies they hold.
    quint64 charsExamined() const { return examined_; }

    // A command went out: "D" marks the dump as requested; any other command
    // ends that (a later finished-test report asks for a dump again), unless
    // the request is still waiting to go out.
    void commandSent(const QString& cmd);
    // The dump has been asked for (or is about to be) and not yet received.
    bool dumpRequested() const { return dumpRequested_ || dumpRequestPending_; }
    // Forget a requested dump (cut off, port lost, buffer overflow).
    void abandonDump() { dumpRequested_ = false; dumpRequestPending_ = false; }
    // The requested dump is still on its way: asked for, its end mark not yet seen.
    bool dumpArriving() const { return dumpRequested(); }

private:
    // Where a text occurs in the buffer: found once, then remembered until the
    // framer has moved past it; a text not found is looked for again only in
    // what arrives later.
    struct Mark {
        qsizetype at = -1;        // index in buf_ of the first occurrence at or after the last search start
        qsizetype searched = 0;   // when at < 0: buf_ holds no occurrence that starts before this, less the pattern
    };
    qsizetype find(Mark& mark, QStringView pattern, qsizetype from);
    void resetMarks();

    bool frameOne(std::vector<FramerEvent>& out);
    // An event found: out, and applied to what the pass awaits.
    void found(std::vector<FramerEvent>& out, FramerEvent e);
    bool takeEndReport(std::vector<FramerEvent>& out);
    bool takeCalibration(std::vector<FramerEvent>& out);
    bool takeFinishedReport(std::vector<FramerEvent>& out);
    bool takeDump(std::vector<FramerEvent>& out);
    bool takeLine(std::vector<FramerEvent>& out);
    qsizetype dumpEnd();

    // The waiting text is buf_ from head_ on; consumed replies only move head_.
    qsizetype size() const { return buf_.size() - head_; }
    QChar at(qsizetype i) const { return buf_[head_ + i]; }
    bool startsWith(QStringView text, qsizetype i = 0) const;
    QString take(qsizetype n);
    void consume(qsizetype n);
    qsizetype lineEndAfter(qsizetype pos);

    AwaitedReplies awaited_;   // what the run awaits, as the current pass has changed it
    QString buf_;
    qsizetype head_ = 0;
    qsizetype limit_ = kDefaultLimit;
    Mark crlf_;       // the first CR LF
    Mark crlf2_;      // the CR LF after a leading one
    Mark lineEnd_;    // a CR LF after some position (the end of a report's line)
    Mark dumpEnd_;    // "Z" CR LF at the start of a line ("\n" in front)
    Mark stored_;     // "datapoints stored"
    Mark cal0_;       // "0kg calibrated"
    Mark cal2_;       // "2kg calibrated"
    bool dumpRequestPending_ = false;  // the finished report came; "D" not sent yet
    bool dumpRequested_ = false;       // "D" sent, dump not yet complete
    quint64 examined_ = 0;
};

} // namespace talvo

Q_DECLARE_METATYPE(talvo::FramerEvent)
