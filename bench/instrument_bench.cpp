// Framing and parsing a 5,000-record dump that arrives one byte at a time (the
// worst case of the serial receive event): the work per chunk must not grow
// with the buffer.
#include "instrument/protocol.h"
#include "instrument/reply_framer.h"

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
        talvo::RunFlags flags;
        flags.awaitingTestData = true;
        talvo::ReplyFramer framer(flags);
        framer.commandSent(QStringLiteral("D"));
        for (qsizetype i = 0; i < dump.size(); ++i) {
            for (const talvo::FramerEvent& e : framer.append(QStringView(dump).mid(i, 1))) {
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

} // namespace

BENCHMARK_MAIN();
