// The reply framer: its rules in order, one complete reply at a time, the dump
// requested once per finished test, and chunk sizes that change nothing.
#include "instrument/link/reply_framer.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <random>

using namespace talvo;

namespace {

// Feeds a framer and writes down what it found, in order, applying each
// finding to what is awaited as the run controller does. onRequest runs when
// a dump request is found (as the controller's timed "D" would, later).
struct Recorder {
    QStringList events;
    AwaitedReplies flags;
    ReplyFramer framer;
    std::function<void()> onRequest;

    void take(const std::vector<FramerEvent>& found)
    {
        using K = FramerEvent::Kind;
        for (const FramerEvent& e : found) {
            applyFramerEvent(e, flags);
            switch (e.kind) {
            case K::Reply: events << QStringLiteral("reply:") + e.text; break;
            case K::Dump: events << QStringLiteral("dump:") + e.text; break;
            case K::RequestDump:
                events << QStringLiteral("requestDump");
                if (onRequest) onRequest();
                break;
            case K::Calibration: events << (e.zero ? QStringLiteral("cal0") : QStringLiteral("cal2")); break;
            case K::MultiTestCheck: events << QStringLiteral("multiTestCheck"); break;
            case K::Overflow:
                events << QStringLiteral("overflow:%1:%2").arg(e.size).arg(e.dumpLost ? "lost" : "kept");
                break;
            case K::Error: events << QStringLiteral("error"); break;
            case K::EndReport: break;   // seen through the flags
            }
        }
    }
    void feed(const QString& s) { take(framer.append(s, flags)); }
    void feedBytes(const QString& s)
    {
        for (QChar c : s) take(framer.append(QStringView(&c, 1), flags));
    }
};

struct RuleCase {
    const char* name;
    bool awaiting, ident, live, retract;
    const char* input;
    QStringList events;
    const char* rest;
};

TEST(ReplyFramer, RulesApplyInOrder)
{
    const RuleCase cases[] = {
        // CR LF alone is dropped.
        {"crlf alone", false, true, false, false, "\r\n", {}, ""},
        // A line beginning with "E" ends a retract and marks the end report; a
        // retract that nothing else waits on ends as on its "F".
        {"end report", false, true, false, true, "E\r\n", {}, ""},
        {"end report, retract alone", false, false, false, true, "E\r\n", {"multiTestCheck"}, ""},
        {"end report, nothing running", false, false, false, false, "E\r\n", {}, ""},
        {"end report, test running", true, false, false, true, "E\r\n", {}, ""},
        // Calibration reports, whatever else is waited for.
        {"zero calibrated", true, true, true, false, "0kg calibrated\r\n", {"cal0"}, ""},
        {"2 kg calibrated", false, false, false, false, "2kg calibrated\r\n", {"cal2"}, ""},
        // Finished test: a dump is requested, or a retract ends, or it is dropped.
        {"finished, test running", true, false, false, false, "F\r\n", {"requestDump"}, ""},
        {"stored, test running", true, false, false, false, "1000 datapoints stored\r\n", {"requestDump"}, ""},
        {"finished, retract", false, false, false, true, "F\r\n", {"multiTestCheck"}, ""},
        {"finished, idle", false, false, false, false, "F\r\n", {}, ""},
        // The dump, only while one is awaited.
        {"dump", true, false, false, false, "01234,00250\r\nZ\r\n", {"dump:01234,00250\r\nZ\r\n"}, ""},
        {"dump not awaited", false, false, false, false, "01234,00250\r\nZ\r\n", {}, "01234,00250\r\nZ\r\n"},
        // One line while an identification or live readings are awaited.
        {"identification", false, true, false, false, "Talvo X auto\r\n", {"reply:Talvo X auto\r\n"}, ""},
        {"live reading", false, false, true, false, "00100,01500\r\n", {"reply:00100,01500\r\n"}, ""},
        {"roughness report", false, true, false, false, "\r\nr12\r\n", {"reply:\r\nr12\r\n"}, ""},
        {"line not awaited", false, false, false, false, "Talvo X auto\r\n", {}, "Talvo X auto\r\n"},
        // Anything incomplete waits.
        {"partial line", false, true, false, false, "Talvo X a", {}, "Talvo X a"},
        {"partial dump", true, false, false, false, "01234,00250\r\n", {}, "01234,00250\r\n"},
        // When several rules could apply, the one listed first above decides.
        {"CR LF alone is no live reading", false, true, true, false, "\r\n", {}, ""},
        {"an end report's own text goes with it", true, true, false, false, "End of test\r\n", {}, ""},
        {"an end report's text without its line end yet", true, false, false, true, "End of te", {}, ""},
        {"a calibration empties a finished report", true, false, false, false, "F\r\n2kg calibrated\r\n", {"cal2"}, ""},
        {"a calibration is no identification", false, true, true, false, "Talvo 0kg calibrated\r\n", {"cal0"}, ""},
        {"a finished report is no identification", true, true, false, false, "F\r\n", {"requestDump"}, ""},
        {"a stored report is no live reading", false, false, true, false, "1000 datapoints stored\r\n", {}, ""},
        {"a whole dump is one reply, not lines", true, true, true, false, "01234,00250\r\n00010,00020\r\nZ\r\n",
         {"dump:01234,00250\r\n00010,00020\r\nZ\r\n"}, ""},
    };
    for (const auto& c : cases) {
        Recorder r;
        r.flags.awaitingTestData = c.awaiting;
        r.flags.identAwaited = c.ident;
        r.flags.liveForceOn = c.live;
        r.flags.retractInProgress = c.retract;
        r.feed(QString::fromLatin1(c.input));
        EXPECT_EQ(r.events, c.events) << c.name;
        EXPECT_EQ(r.framer.rxStr(), QString::fromLatin1(c.rest)) << c.name;
    }
}

TEST(ReplyFramer, EndReportSetsFlagsAndLineRepliesClearIt)
{
    Recorder r;
    r.flags.retractInProgress = true;
    r.feed(QStringLiteral("E\r\n"));
    EXPECT_FALSE(r.flags.retractInProgress);
    EXPECT_TRUE(r.flags.deviceEndReceived);
    // It ended the retract; the "F" a tester sends after it is dropped.
    r.feed(QStringLiteral("F\r\n"));
    EXPECT_EQ(r.events, QStringList{"multiTestCheck"});
    r.events.clear();
    // A dump after the end report runs the multi-test check and keeps the flag.
    r.flags.awaitingTestData = true;
    r.feed(QStringLiteral("00010,00020\r\nZ\r\n"));
    EXPECT_EQ(r.events, (QStringList{"dump:00010,00020\r\nZ\r\n", "multiTestCheck"}));
    EXPECT_FALSE(r.flags.awaitingTestData);
    EXPECT_TRUE(r.flags.deviceEndReceived);
    // A line reply clears it.
    r.flags.identAwaited = true;
    r.feed(QStringLiteral("Talvo auto\r\n"));
    EXPECT_FALSE(r.flags.deviceEndReceived);
}

TEST(ReplyFramer, EndReportIsTakenWithoutWaitingForALineEnd)
{
    // "E" is the end report the moment it is there; whatever follows it,
    // glued on or arriving later, is a reply of its own.
    struct Case {
        const char* name;
        QStringList chunks;
        QStringList events;
    };
    const Case cases[] = {
        {"alone", {"E"}, {}},
        {"then its line end", {"E", "\r", "\n"}, {}},
        {"then the finished report", {"E", "F\r\n"}, {"requestDump"}},
        {"glued to the finished report", {"EF\r\n"}, {"requestDump"}},
        {"glued to the stored report", {"E1000 datapoints stored\r\n"}, {"requestDump"}},
        {"glued to a calibration", {"E0kg calibrated\r\n"}, {"cal0"}},
        {"glued to an identification", {"ETalvo X auto\r\n"}, {"reply:Talvo X auto\r\n"}},
        {"then an identification", {"E", "Talvo X auto\r\n"}, {"reply:Talvo X auto\r\n"}},
        {"twice, glued to a prefixed identification", {"EEaTalvo X auto\r\n"}, {"reply:aTalvo X auto\r\n"}},
    };
    for (const auto& c : cases) {
        Recorder r;
        r.flags.awaitingTestData = true;
        r.flags.identAwaited = true;
        r.flags.retractInProgress = true;
        for (const QString& chunk : c.chunks)
            r.feed(chunk);
        EXPECT_EQ(r.events, c.events) << c.name;
        EXPECT_TRUE(r.framer.rxStr().isEmpty()) << c.name << ": " << r.framer.rxStr().toStdString();
        EXPECT_FALSE(r.flags.retractInProgress) << c.name;
        // A line reply after the end report clears its flag again.
        EXPECT_EQ(r.flags.deviceEndReceived, !c.events.join(' ').contains(QStringLiteral("reply:"))) << c.name;
    }
}

TEST(ReplyFramer, EndAndFinishedInOneChunkAreBothSeen)
{
    Recorder r;
    r.flags.awaitingTestData = true;
    r.feed(QStringLiteral("E\r\nF\r\n"));
    EXPECT_TRUE(r.flags.deviceEndReceived);
    EXPECT_EQ(r.events, QStringList{"requestDump"});
    EXPECT_TRUE(r.framer.rxStr().isEmpty());
}

TEST(ReplyFramer, TwoLinesInOneChunkAreTwoReplies)
{
    Recorder r;
    r.flags.liveForceOn = true;
    r.feed(QStringLiteral("00100,01500\r\n00125,01525\r\n001"));
    EXPECT_EQ(r.events, (QStringList{"reply:00100,01500\r\n", "reply:00125,01525\r\n"}));
    EXPECT_EQ(r.framer.rxStr(), QStringLiteral("001"));
}

TEST(ReplyFramer, DumpIsRequestedOncePerFinishedTest)
{
    // "F" CR LF and "datapoints stored" both arrive: in one chunk, in two, and
    // during the wait before "D".
    for (int variant = 0; variant < 3; ++variant) {
        Recorder r;
        r.flags.awaitingTestData = true;
        if (variant == 0) {
            r.feed(QStringLiteral("F\r\n1000 datapoints stored\r\n"));
        } else if (variant == 1) {
            r.onRequest = [&] { r.framer.commandSent(QStringLiteral("D")); };
            r.feed(QStringLiteral("F\r\n"));
            r.feed(QStringLiteral("1000 datapoints stored\r\n"));
        } else {
            r.onRequest = [&] { r.feed(QStringLiteral("1000 datapoints stored\r\n")); };
            r.feed(QStringLiteral("F\r\n"));
        }
        EXPECT_EQ(r.events.count(QStringLiteral("requestDump")), 1) << variant << r.events.join('|').toStdString();
    }
    // The next test asks again.
    Recorder r;
    r.flags.awaitingTestData = true;
    r.onRequest = [&] { r.framer.commandSent(QStringLiteral("D")); };
    r.feed(QStringLiteral("F\r\n"));
    r.feed(QStringLiteral("00010,00020\r\nZ\r\n"));
    r.framer.commandSent(QStringLiteral("T"));
    r.flags.awaitingTestData = true;
    r.feed(QStringLiteral("F\r\n"));
    EXPECT_EQ(r.events.count(QStringLiteral("requestDump")), 2);
}

TEST(ReplyFramer, RequestStaysPendingUntilTheDumpCommandGoesOut)
{
    // Another command sent during the wait before "D" does not make a second
    // finished report ask again; once "D" went out and the dump came, the next
    // test asks anew.
    Recorder r;
    r.flags.awaitingTestData = true;
    r.feed(QStringLiteral("F\r\n"));
    r.framer.commandSent(QStringLiteral("G"));
    EXPECT_TRUE(r.framer.dumpRequested());
    r.feed(QStringLiteral("1000 datapoints stored\r\n"));
    EXPECT_EQ(r.events, QStringList{"requestDump"});
    r.framer.commandSent(QStringLiteral("D"));
    EXPECT_TRUE(r.framer.dumpArriving());
    r.feed(QStringLiteral("00010,00020\r\nZ\r\n"));
    EXPECT_FALSE(r.framer.dumpArriving());
    EXPECT_FALSE(r.flags.awaitingTestData);
}

TEST(ReplyFramer, DumpBeginningWithFinishedReportIsNotRequestedAgain)
{
    Recorder r;
    r.flags.awaitingTestData = true;
    r.framer.commandSent(QStringLiteral("D"));
    r.feed(QStringLiteral("F\r\n01234,00250\r\nZ\r\n"));
    EXPECT_EQ(r.events, QStringList{"dump:01234,00250\r\nZ\r\n"});
}

TEST(ReplyFramer, ByteByByteGivesTheSameRepliesAsOneChunk)
{
    const QString stream = QStringLiteral("E\r\nF\r\n") + QStringLiteral("00000,02000\r\n").repeated(50)
                           + QStringLiteral("Z\r\n");
    Recorder whole, bytes;
    for (Recorder* r : {&whole, &bytes}) {
        r->flags.awaitingTestData = true;
        r->onRequest = [r] { r->framer.commandSent(QStringLiteral("D")); };
    }
    whole.feed(stream);
    bytes.feedBytes(stream);
    EXPECT_EQ(whole.events, bytes.events);
    ASSERT_EQ(bytes.events.size(), 3);
    EXPECT_EQ(bytes.events[0], QStringLiteral("requestDump"));
    EXPECT_TRUE(bytes.events[1].endsWith(QStringLiteral("Z\r\n")));
}

TEST(ReplyFramer, MarksSplitAcrossChunksAreFound)
{
    Recorder r;
    r.feed(QStringLiteral("2kg cal"));
    EXPECT_TRUE(r.events.isEmpty());
    r.feed(QStringLiteral("ibrated\r"));
    r.feed(QStringLiteral("\n"));
    EXPECT_EQ(r.events, QStringList{"cal2"});
    EXPECT_TRUE(r.framer.rxStr().isEmpty());
}

TEST(ReplyFramer, StrayLineEndBeforeAReplyIsDropped)
{
    Recorder r;
    r.flags.identAwaited = true;
    r.feed(QStringLiteral("\r\nTalvo auto\r\n"));
    EXPECT_EQ(r.events, QStringList{"reply:Talvo auto\r\n"});
}

TEST(ReplyFramer, OverflowIsReportedAndTheBufferReset)
{
    Recorder r;
    r.framer.setLimit(100);
    r.feed(QString(60, QLatin1Char('#')));
    EXPECT_TRUE(r.events.isEmpty());
    r.feed(QString(60, QLatin1Char('#')));
    EXPECT_EQ(r.events, QStringList{"overflow:120:kept"});
    EXPECT_TRUE(r.framer.rxStr().isEmpty());

    // While a dump is coming, the dump is lost and no longer counted as requested.
    Recorder d;
    d.framer.setLimit(100);
    d.flags.awaitingTestData = true;
    d.framer.commandSent(QStringLiteral("D"));
    d.feed(QStringLiteral("00000,02000\r\n").repeated(10));
    EXPECT_EQ(d.events, QStringList{"overflow:130:lost"});
    EXPECT_FALSE(d.framer.dumpRequested());
    EXPECT_FALSE(d.flags.awaitingTestData);
    EXPECT_TRUE(d.flags.lastDumpBad);
}

TEST(ReplyFramer, WorkGrowsWithTheCharactersNotTheRepliesInAChunk)
{
    // 40,000 live readings, 10,000 dump records: in one chunk and in chunks of
    // 4 KiB. Each character is searched a few times in all.
    const QString readings = QStringLiteral("00100,01500\r\n").repeated(40000);
    const QString dump = QStringLiteral("F\r\n") + QStringLiteral("00100,01500\r\n").repeated(10000) + QStringLiteral("Z\r\n");
    for (qsizetype chunk : {qsizetype(1) << 30, qsizetype(4096)}) {
        Recorder live;
        live.flags.liveForceOn = true;
        for (qsizetype i = 0; i < readings.size(); i += chunk)
            live.take(live.framer.append(QStringView(readings).mid(i, chunk), live.flags));
        EXPECT_EQ(live.events.size(), 40000) << chunk;
        EXPECT_LE(live.framer.charsExamined(), quint64(8 * readings.size())) << chunk;

        Recorder d;
        d.flags.awaitingTestData = true;
        d.onRequest = [&] { d.framer.commandSent(QStringLiteral("D")); };
        for (qsizetype i = 0; i < dump.size(); i += chunk)
            d.take(d.framer.append(QStringView(dump).mid(i, chunk), d.flags));
        EXPECT_EQ(d.events.size(), 2) << chunk;
        EXPECT_LE(d.framer.charsExamined(), quint64(8 * dump.size())) << chunk;
    }
}

TEST(ReplyFramer, TextLeftWaitingIsKeptAcrossManyReplies)
{
    // Readings taken one after another leave the partial one behind, intact,
    // however far the framer has moved through its buffer.
    Recorder r;
    r.flags.liveForceOn = true;
    r.feed(QStringLiteral("00100,01500\r\n").repeated(1000) + QStringLiteral("00200,0"));
    EXPECT_EQ(r.events.size(), 1000);
    EXPECT_EQ(r.framer.rxStr(), QStringLiteral("00200,0"));
    r.feed(QStringLiteral("1600\r\n2kg cal"));
    EXPECT_EQ(r.events.last(), QStringLiteral("reply:00200,01600\r\n"));
    r.feed(QStringLiteral("ibrated\r\n"));
    EXPECT_EQ(r.events.last(), QStringLiteral("cal2"));
    EXPECT_TRUE(r.framer.rxStr().isEmpty());
}

TEST(ReplyFramer, AnyChunkingOfALongStreamGivesTheSameReplies)
{
    // Live readings and end reports, long enough that the framer gives the
    // consumed text back several times, cut at random places.
    QString stream;
    QStringList expected;
    std::mt19937 rng(7);
    for (int i = 0; i < 20000; ++i) {
        switch (rng() % 4) {
        case 0: stream += QStringLiteral("E"); break;
        case 1: stream += QStringLiteral("E\r\n"); break;
        default: {
            const QString reading = QStringLiteral("%1,%2\r\n").arg(i % 30000, 5, 10, QLatin1Char('0')).arg(rng() % 30000, 5, 10, QLatin1Char('0'));
            stream += reading;
            expected << QStringLiteral("reply:") + reading;
        }
        }
    }
    stream += QStringLiteral("00001,0");   // a reading still arriving
    for (unsigned seed : {1u, 2u, 3u}) {
        Recorder r;
        r.flags.liveForceOn = true;
        std::mt19937 cut(seed);
        for (qsizetype i = 0; i < stream.size();) {
            const qsizetype n = 1 + qsizetype(cut() % (seed == 1 ? 64 : 6000));
            r.take(r.framer.append(QStringView(stream).mid(i, n), r.flags));
            i += n;
        }
        EXPECT_EQ(r.events, expected) << seed;
        EXPECT_EQ(r.framer.rxStr(), QStringLiteral("00001,0")) << seed;
        EXPECT_LE(r.framer.charsExamined(), quint64(8 * stream.size())) << seed << ": " << r.framer.charsExamined() / double(stream.size());
    }
}

TEST(ReplyFramer, ClearEmptiesTheBufferAndItsMarks)
{
    Recorder r;
    r.feed(QStringLiteral("01234,00250\r\nZ\r\n"));
    r.framer.clear();
    r.flags.awaitingTestData = true;
    r.feed(QStringLiteral("0"));
    EXPECT_TRUE(r.events.isEmpty());
    EXPECT_EQ(r.framer.rxStr(), QStringLiteral("0"));
}

} // namespace
