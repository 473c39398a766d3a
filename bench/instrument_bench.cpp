// The reply framer's cost: a dump that arrives one byte at a time (the worst
// case of the serial receive event), many replies that arrive in one chunk, and
// one endless identification line. The work per chunk must not grow with the
// buffer, nor with the number of replies a chunk holds.
#include "instrument/link/protocol.h"
#include "instrument/link/reply_framer.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

QString makeDump(int records)
{
    QString s = QStringLiteral("F\r\n");
    char line[32];
    for (int i = 0; i < records; ++i) {
        const int pos = (i * 6) % 30000;
        const int force = i < 1000 ? 2000 + (i * 37) % 21 - 10 : 1200 + (i % 400) * 6;
        std::snprintf(line, sizeof line, "%05d,%05d\r\n", pos, force);
        s += QLatin1String(line);
    }
    s += QStringLiteral("Z\r\n");
    return s;
}

void BM_DumpOneByteChunks(benchmark::State& state)
{
    const QString dump = makeDump(int(state.range(0)));
    std::size_t points = 0;
    for (auto _ : state) {
        talvo::AwaitedReplies flags;
        flags.awaitingTestData = true;
        talvo::ReplyFramer framer;
        framer.commandSent(QStringLiteral("D"));
        for (qsizetype i = 0; i < dump.size(); ++i) {
            for (const talvo::FramerEvent& e : framer.append(QStringView(dump).mid(i, 1), flags)) {
                if (e.kind == talvo::FramerEvent::Kind::Dump)
                    points = talvo::parseSerialDump(e.text, false).points.size();
            }
        }
        benchmark::DoNotOptimize(points);
    }
    if (points != std::size_t(state.range(0)))
        state.SkipWithError("wrong number of points");
    state.counters["bytes"] = double(dump.size());
}
BENCHMARK(BM_DumpOneByteChunks)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

// N live readings in one chunk: each is framed as a reply of its own.
void BM_ManyRepliesInOneChunk(benchmark::State& state)
{
    const int n = int(state.range(0));
    const QString chunk = QStringLiteral("00100,01500\r\n").repeated(n);
    std::size_t replies = 0;
    for (auto _ : state) {
        talvo::AwaitedReplies flags;
        flags.liveForceOn = true;
        talvo::ReplyFramer framer;
        replies = framer.append(chunk, flags).size();
        benchmark::DoNotOptimize(replies);
    }
    if (replies != std::size_t(n))
        state.SkipWithError("wrong number of replies");
    state.counters["replies"] = double(n);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ManyRepliesInOneChunk)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

// An identification of 3 MB, in chunks of 4 KiB, while it is awaited.
void BM_LongIdentificationInChunks(benchmark::State& state)
{
    const QString line = QStringLiteral("Talvo EDG520e V2.07 ") + QString(int(state.range(0)), QLatin1Char('x'))
                         + QStringLiteral(" auto\r\n");
    std::size_t replies = 0;
    for (auto _ : state) {
        talvo::AwaitedReplies flags;
        flags.identAwaited = true;
        talvo::ReplyFramer framer;
        replies = 0;
        for (qsizetype i = 0; i < line.size(); i += 4096)
            replies += framer.append(QStringView(line).mid(i, 4096), flags).size();
        benchmark::DoNotOptimize(replies);
    }
    if (replies != 1)
        state.SkipWithError("the identification was not framed once");
}
BENCHMARK(BM_LongIdentificationInChunks)->Arg(3'000'000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
