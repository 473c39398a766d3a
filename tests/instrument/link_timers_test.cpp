// The link's own timers on the real clock: the port search tries one port a
// second and a dump that stops arriving is given up after its time-out, never
// sooner. Only "never sooner" is checked; a loaded machine makes them later.
#include "instrument_fixture.h"
#include "staggered_waits.h"

#include "instrument/link/serial_link.h"

#include <chrono>
#include <memory>
#include <vector>

using namespace talvo;
using namespace talvo::test;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

namespace {

constexpr int kWaits = 12;
constexpr int kApartMs = 89;   // the waits begin spread over more than a second

void expectNoneShorter(const std::vector<nanoseconds>& lengths, milliseconds asked)
{
    for (const nanoseconds length : lengths) {
        ASSERT_GE(length.count(), 0) << "a wait never ended";
        EXPECT_GE(length, asked) << "ended " << double((asked - length).count()) / 1e6 << " ms early";
    }
}

TEST(LinkTimersTest, ThePortSearchTriesNoPortBeforeItsSecond)
{
    FakeClock clock;
    ScriptedPrompter prompts;
    RecordingFeedback fb;
    TestTranslator texts{QStringLiteral("<%1>")};
    Services services{prompts, clock, fb, texts};
    SimulatedDaqBoard board;
    SettingsModel settings = testSettings();
    AnalysisState analysis;
    RecordingHost host;
    std::vector<std::unique_ptr<RunController>> controllers;
    for (int i = 0; i < kWaits; ++i)
        controllers.push_back(std::make_unique<RunController>(board, settings, analysis, services, host, host,
                                                              std::make_unique<ScriptedLink>()));

    const auto lengths = talvo::testing::measureStaggeredWaits(kWaits, kApartMs, [&](int i, std::function<void()> ended) {
        RunController& c = *controllers[std::size_t(i)];
        QObject::connect(&c.portSearchTimer(), &QTimer::timeout, &c, [&c, ended] {
            if (c.portSearchRunning())
                c.findCommPort();   // one port is enough: the search stops
            ended();
        });
        c.findCommPort();
    });
    expectNoneShorter(lengths, milliseconds(RunController::kSearchIntervalMs));
}

TEST(LinkTimersTest, ADumpThatStopsIsGivenUpNoSoonerThanItsTimeOut)
{
    constexpr int kTimeOutMs = 1000;
    std::vector<std::unique_ptr<SerialLink>> links;
    for (int i = 0; i < kWaits; ++i) {
        auto link = std::make_unique<SerialLink>(
            [] {
                AwaitedReplies a;
                a.awaitingTestData = true;
                return a;
            },
            std::make_unique<ScriptedLink>());
        link->setDumpTimeoutMs(kTimeOutMs);
        links.push_back(std::move(link));
    }

    const auto lengths = talvo::testing::measureStaggeredWaits(kWaits, kApartMs, [&](int i, std::function<void()> ended) {
        SerialLink& link = *links[std::size_t(i)];
        QObject::connect(&link, &SerialLink::dumpStalled, &link, ended);
        link.framer().commandSent(QStringLiteral("D"));
        link.armDumpWatchdog();
        link.receive(QByteArray("01234,00250\r\n"));   // the first record, then nothing more
    });
    expectNoneShorter(lengths, milliseconds(kTimeOutMs));
}

} // namespace
