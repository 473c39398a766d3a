#pragma once
// The real run controller, serial link, framer and parser against the tester
// simulator over a pseudo-terminal. Our side runs on the fake clock (the 1 s
// before "D", the 0.1 s inside "T3"); the simulator keeps real time, so the
// tests wait for conditions, never for a fixed time.
#include "instrument_fixture.h"
#include "tester_sim.h"

#include <QDir>
#include <QFile>

#include <memory>

namespace talvo::test {

using talvo::sim::Fault;
using talvo::sim::TesterSim;

class SerialLinkTest : public InstrumentTest {
protected:
    void SetUp() override
    {
        InstrumentTest::SetUp();
        ASSERT_TRUE(portDir.isValid());
        controller.serialLink().setPortMap(PortMap(portDir.path()));
        controller.serialLink().setDumpTimeoutMs(600);
        QObject::connect(&controller, &RunController::findCommPortCaptionChanged,
                         [this](const QString& c) { caption = c; });
        QObject::connect(&controller.serialLink(), &SerialLink::framed, [this](const FramerEvent&) { ++framed; });
        useDatabase();
    }
    void TearDown() override
    {
        sims.clear();
        InstrumentTest::TearDown();
    }
    // A simulator on the given port, started from simDefaults and changed by tune.
    TesterSim& startSim(int port, std::function<void(sim::Options&)> tune = {})
    {
        sim::Options o = simDefaults;
        o.folder = portDir.path().toStdString();
        o.port = port;
        if (tune) tune(o);
        sims.push_back(std::make_unique<TesterSim>(o));
        std::string error;
        EXPECT_TRUE(sims.back()->start(&error)) << error;
        settings.commPortNum = port;
        return *sims.back();
    }
    // Lets the clock run through the gap of the command going out.
    void sendingDone()
    {
        while (controller.sending())
            clock.advance(0.1);
    }
    // Sends a command and lets the clock run through its gap.
    void send(const QString& cmd)
    {
        controller.sendToDevice(cmd);
        sendingDone();
    }
    // A test as the run control starts one: the start command, then the
    // finished report, 1 s on the clock, "D" and the dump.
    void runTest(const QString& start = QStringLiteral("T"))
    {
        analysis.rawPoints.assign(1, DataPoint{});
        controller.sendStartCommand(start);
        sendingDone();
        fetchDump();
    }
    // Waits for the finished report, moves the clock past the 1 s before "D",
    // and waits until the dump has been taken up (or given up).
    void fetchDump()
    {
        ASSERT_TRUE(waitUntil([&] { return controller.state() == RunState::WaitingBeforeDump; }));
        clock.advance(1.0);
        ASSERT_TRUE(dumpDone());
    }
    bool dumpDone()
    {
        return waitUntil([&] { return !flags.awaitingTestData && controller.state() == RunState::Idle; });
    }
    bool boxShown(const QString& part)
    {
        return waitUntil([&] { return prompts.texts().join('\n').contains(part); });
    }
    // Everything the simulator sent before the marker command has been taken
    // up once the marker's identification box is there.
    void settle(TesterSim& s)
    {
        s.setFault(Fault::None);
        prompts.expect(PromptAnswer::Ok, QStringLiteral("auto mode"));
        controller.cbGetVersionClick();
        ASSERT_TRUE(boxShown(QStringLiteral("auto mode")));
    }

    // What each simulator of the test starts with; a fixture may change it in its SetUp.
    sim::Options simDefaults = [] {
        sim::Options o;
        o.curve.points = 1000;
        o.testMs = 100;
        o.retractMs = 100;
        return o;
    }();
    QTemporaryDir portDir;
    std::vector<std::unique_ptr<TesterSim>> sims;
    QStringList& calls = host.calls;
    QString caption;
    int framed = 0;
};

} // namespace talvo::test
