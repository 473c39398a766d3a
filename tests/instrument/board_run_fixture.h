#pragma once
// A run controller on a simulated board whose scans, motor and force profile
// keep the fake clock's time (guard.onShow looks at the program while a box
// is open).
#include "instrument_fixture.h"

#include <cmath>
#include <functional>

namespace talvo::test {

// Volts of the position sensor that read as mm (the inverse of the clamp conversions).
inline double positionVoltsFor(double mm) { return mm / voltsToPosition(timesCos45(1.0)); }

class BoardRunTest : public InstrumentTest {
protected:
    void SetUp() override
    {
        InstrumentTest::SetUp();
        board.setClock(&clock);
        useModel(QStringLiteral("GRV-62"));
        settings.minTrav = 30;
        settings.maxTrav = 150;
        QObject::connect(&run, &BoardRun::liveReadingsChanged, [this](const QString& f, const QString& p) {
            forceText = f;
            positionText = p;
        });
    }
    // A board model configured for sharpness tests, the timer at its sample rate.
    void useModel(const QString& model)
    {
        settings.curDeviceModel = model;
        settings.defaultDevice = model;
        controller.setRunKind(TestKind::Sharpness);
        controller.configurePorts();
        run.setAcquisitionInterval(acquisitionIntervalFor(double(link.sampleRateHz)).value_or(50));
    }
    // The clamp starts at mm and moves at mmPerSecond when the motor codes are written.
    void motorAt(double mm, double mmPerSecond = 50.0)
    {
        board.setMotor(std::get<std::int16_t>(link.motorUpCmd), std::get<std::int16_t>(link.motorDownCmd),
                       positionVoltsFor(mm), positionVoltsFor(mmPerSecond));
    }
    // Force in kg as the load cell gives it with gain 10 kg/V, offset 0.
    void forceProfile(std::function<double(double ms)> kg)
    {
        settings.loadCellGainValue = 10.0f;
        settings.loadCellOffsetValue = 0.0f;
        board.setForceProfile([kg](double ms) { return kg(ms) / 10.0; });
    }
    // Moves the clock on in steps until pred holds or the time is up.
    bool advanceUntil(const std::function<bool()>& pred, double seconds, double step = 0.01)
    {
        for (double t = 0; t < seconds; t += step) {
            if (pred())
                return true;
            clock.advance(step);
        }
        return pred();
    }
    std::vector<std::int16_t> portValues() const
    {
        std::vector<std::int16_t> v;
        for (const auto& w : board.portWrites())
            v.push_back(w.value);
        return v;
    }
    int boxesContaining(const QString& part) const
    {
        int n = 0;
        for (const QString& t : prompts.texts())
            n += t.contains(part) ? 1 : 0;
        return n;
    }

    // Starts a test as the program does once the information was checked;
    // true when a board run is under way.
    bool startBoardTest()
    {
        controller.startTest(StartRequest{});
        return controller.state() == RunState::BoardRun;
    }
    bool enabled(RunButton b) const { return controller.buttonEnabled(b); }

    BoardRun& run = controller.boardRun();
    QString forceText, positionText;
};

} // namespace talvo::test
