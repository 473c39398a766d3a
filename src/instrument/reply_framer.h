#pragma once
// The reply framer (checkRxStr): cuts the receive buffer RxStr into complete
// replies and hands each on. It takes one complete reply at a time and then
// looks again at what is left, so two replies in one chunk are both seen. Every
// search is incremental: the work per arriving chunk does not grow with the
// buffer.

#include "run_flags.h"

#include <QString>
#include <QStringView>
#include <functional>

namespace talvo {

class ReplyFramer {
public:
    struct Actions {
        // A complete reply for the parser (ProcessDeviceReply).
        std::function<void(QString& text)> processReply;
        // The tester reported a finished test while a dump is awaited: wait 1 s, send "D".
        std::function<void()> requestDump;
        // "0kg calibrated" (zero == true) or "2kg calibrated" arrived.
        std::function<void(bool zero)> calibrationDone;
        std::function<void()> multiTestCheck;
        // The buffer went over its limit and was emptied; dumpLost when a dump was awaited.
        std::function<void(qsizetype size, bool dumpLost)> overflow;
        // "Error analysing retrieved data." handling for a failure inside the framer.
        std::function<void()> framerError;
    };

    static constexpr qsizetype kDefaultLimit = 4 * 1024 * 1024;

    explicit ReplyFramer(RunFlags* flags = nullptr) : flags_(flags) {}

    void setActions(Actions a) { actions_ = std::move(a); }
    Actions& actions() { return actions_; }
    void setFlags(RunFlags* flags) { flags_ = flags; }
    void setLimit(qsizetype chars) { limit_ = chars; }
    qsizetype limit() const { return limit_; }

    // Appends received text to RxStr and runs the framer.
    void append(QStringView chunk);
    // Runs the framing rules until no complete reply is left.
    void checkRxStr();
    // Empties RxStr.
    void clear();
    const QString& RxStr() const { return buf_; }

    // A command went out: "D" marks the dump as requested; any other command
    // ends that (a later finished-test report asks for a dump again).
    void commandSent(const QString& cmd);
    // The dump has been requested and not yet received.
    bool dumpRequested() const { return dumpRequested_ || dumpRequestPending_; }
    // Forget a requested dump (cut off, port lost).
    void abandonDump() { dumpRequested_ = false; dumpRequestPending_ = false; }
    // The requested dump is still on its way: asked for, its end mark not yet seen.
    // (While the complete dump is being handled, save question included, it is not.)
    bool dumpArriving() const { return dumpRequested() && !dumpInHand_; }

private:
    RunFlags& flags() const;
    bool frameOne();
    void consume(qsizetype n);
    void rescan(qsizetype from);
    qsizetype lineEndAfter(qsizetype pos) const;

    RunFlags* flags_ = nullptr;
    Actions actions_;
    QString buf_;
    qsizetype limit_ = kDefaultLimit;
    qsizetype scanned_ = 0;          // characters already searched for the marks below
    qsizetype firstCrlf_ = -1;       // index of the first CR LF
    qsizetype secondCrlf_ = -1;      // index of the second CR LF
    qsizetype dumpEnd_ = -1;         // index of the first "Z" CR LF at a line start
    qsizetype stored_ = -1;          // index of "datapoints stored"
    qsizetype cal0_ = -1;            // index of "0kg calibrated"
    qsizetype cal2_ = -1;            // index of "2kg calibrated"
    bool dumpRequestPending_ = false;  // inside the 1 s wait before "D"
    bool dumpRequested_ = false;       // "D" sent, dump not yet complete
    bool dumpInHand_ = false;          // the complete dump is with the parser
};

} // namespace talvo
