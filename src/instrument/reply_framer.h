#pragma once
// The reply framer (checkRxStr): cuts the receive buffer RxStr into complete
// replies. It runs inside the serial receive handler, so it only decides and
// updates the run flags; everything that follows (parsing, boxes, the dump
// request, the save) is returned as events for the run controller, which takes
// them up after the handler has returned. It takes one complete reply at a time
// and then looks again at what is left, so two replies in one chunk are both
// seen. Every search is incremental: the work per arriving chunk does not grow
// with the buffer.

#include "run_flags.h"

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
        MultiTestCheck,  // a retract ended, or a dump followed an end report
        Overflow,        // the buffer went over its limit and was emptied
        Error,           // the framer failed ("Error analysing retrieved data.")
    };
    Kind kind = Kind::Reply;
    QString text;               // Reply, Dump
    bool zero = false;          // Calibration
    qsizetype size = 0;         // Overflow: characters dropped
    bool dumpLost = false;      // Overflow: an awaited dump went with them
};

class ReplyFramer {
public:
    static constexpr qsizetype kDefaultLimit = 4 * 1024 * 1024;

    explicit ReplyFramer(RunFlags& flags) : flags_(flags) {}

    void setLimit(qsizetype chars) { limit_ = chars; }
    qsizetype limit() const { return limit_; }

    // Appends received text to RxStr and runs the framer; returns what it found.
    std::vector<FramerEvent> append(QStringView chunk);
    // Runs the framing rules until no complete reply is left.
    std::vector<FramerEvent> checkRxStr();
    // Empties RxStr.
    void clear();
    const QString& rxStr() const { return buf_; }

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
    bool frameOne(std::vector<FramerEvent>& out);
    void consume(qsizetype n);
    void rescan(qsizetype from);
    qsizetype lineEndAfter(qsizetype pos) const;

    RunFlags& flags_;
    QString buf_;
    qsizetype limit_ = kDefaultLimit;
    qsizetype scanned_ = 0;          // characters already searched for the marks below
    qsizetype firstCrlf_ = -1;       // index of the first CR LF
    qsizetype secondCrlf_ = -1;      // index of the second CR LF
    qsizetype dumpEnd_ = -1;         // index of the first "Z" CR LF at a line start
    qsizetype stored_ = -1;          // index of "datapoints stored"
    qsizetype cal0_ = -1;            // index of "0kg calibrated"
    qsizetype cal2_ = -1;            // index of "2kg calibrated"
    bool dumpRequestPending_ = false;  // the finished report came; "D" not sent yet
    bool dumpRequested_ = false;       // "D" sent, dump not yet complete
};

} // namespace talvo

Q_DECLARE_METATYPE(talvo::FramerEvent)
