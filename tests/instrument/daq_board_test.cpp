// Board reads and conversions.
#include "instrument_fixture.h"

#include <cmath>

using namespace talvo;
using namespace talvo::test;

namespace {

class BoardTest : public InstrumentTest {
protected:
    BoardReader& reader = controller.boardReader();
};

TEST(BoardConversions, CountsVoltsPositionAndCos45)
{
    // kRangeUni5Volts maps counts 0 to 65535 onto 0 to 5 V; kRangeBip5Volts maps them onto −5 to 5
    // V.
    EXPECT_FLOAT_EQ(*countsToVolts(kRangeUni5Volts, 65535), 5.0f);
    EXPECT_FLOAT_EQ(*countsToVolts(kRangeUni5Volts, 0), 0.0f);
    EXPECT_FLOAT_EQ(*countsToVolts(kRangeBip5Volts, 0), -5.0f);
    EXPECT_FLOAT_EQ(*countsToVolts(kRangeBip5Volts, 65535), 5.0f);
    EXPECT_FLOAT_EQ(*countsToVolts(kRangeBip10Volts, 65535), 10.0f);
    // An unknown range code, 42 here, gives no volts.
    EXPECT_FALSE(countsToVolts(42, 100).has_value());
    EXPECT_EQ(voltsToCounts(kRangeUni5Volts, 5.0), 65535);
    // Volts above the top of the range are clamped to 65535 counts.
    EXPECT_EQ(voltsToCounts(kRangeUni5Volts, 9.0), 65535);   // clamped
    // Position is 60 mm per volt, so 2.5 V gives 150 mm.
    EXPECT_DOUBLE_EQ(voltsToPosition(5.0), 300.0);
    EXPECT_DOUBLE_EQ(voltsToPosition(2.5), 150.0);
    EXPECT_NEAR(timesCos45(1.0), 0.70710678, 1e-8);
    // 5 V through both position conversions.
    EXPECT_NEAR(voltsToPosition(timesCos45(5.0)), 212.132, 0.001);
}

TEST_F(BoardTest, FullScaleAtGain101IsAbout212mm)
{
    link.daqGain = kRangeUni5Volts;
    // Channel 1 reads full scale, 65535 counts.
    board.scriptCounts(1, {65535});
    const auto mm = reader.readClampPositionMm();
    ASSERT_TRUE(mm.has_value());
    // 65535 counts is 5 V, and 5 × cos45 × 60 ≈ 212.1 mm.
    EXPECT_NEAR(*mm, 212.1, 0.05);
    EXPECT_TRUE(prompts.clean());
}

TEST_F(BoardTest, VoltsToForceUsesCalibrationAndRoughnessFactor)
{
    struct Case {
        float gain, offset;
        bool rough;
        float volts, expectForce, expectVolts;
    };
    // Force is volts × gain + offset: 1.5 × 2 + 0.5 = 3.5. With gain 0, only the 0.25 offset is
    // left.
    const Case cases[] = {
        {2.0f, 0.5f, false, 1.5f, 3.5f, 3.5f},
        {2.0f, 0.5f, true, 1.5f, 14.0f, 3.5f},   // × 4 on the result, not on v
        {0.0f, 0.25f, false, 4.9f, 0.25f, 0.25f},
        {1.0f, 0.0f, false, -1.0f, -1.0f, -1.0f},
    };
    for (const auto& c : cases) {
        settings.loadCellGainValue = c.gain;
        settings.loadCellOffsetValue = c.offset;
        settings.roughnessTester = c.rough;
        float v = c.volts;
        // voltsToForce takes v by reference and writes the calibrated value back into it. The
        // roughness factor 4 multiplies only the returned force, so v stays 3.5 while the result
        // is 14.
        EXPECT_FLOAT_EQ(reader.voltsToForce(v), c.expectForce);
        EXPECT_FLOAT_EQ(v, c.expectVolts);
    }
}

TEST_F(BoardTest, SetDaqGainPerModelModeAndKind)
{
    struct Case {
        const char* model;
        bool grip;
        const char* kind;
        int gain;
    };
    const Case cases[] = {
        {"GRV-62", true, "Sharpness", 0}, {"GRV-62", false, "Sharpness", 101}, {"EDG410d", false, "Sharpness", 0},
        {"EDG410", false, "Sharpness", 101}, {"EDG410", false, "Roughness", 0},
    };
    for (const auto& c : cases) {
        settings.curDeviceModel = QString::fromLatin1(c.model);
        settings.gripTester = c.grip;
        settings.curTestType = QString::fromLatin1(c.kind);
        // Set to 1 first, so each case shows a value that setDaqGain actually wrote.
        link.daqGain = 1;
        reader.setDaqGain();
        EXPECT_EQ(link.daqGain, c.gain) << c.model << " " << c.kind;
    }
}

TEST_F(BoardTest, UnsupportedGainShowsTwoBoxesAndAFailedReadGivesNothing)
{
    bool timerStopped = false;
    QObject::connect(&controller, &RunController::acquisitionStopWanted, [&] { timerStopped = true; });
    link.daqGain = 101;
    // The board supports only ranges 0 and 1, not the chosen 101.
    board.setSupportedRanges({0, 1});
    prompts.expect(PromptAnswer::Ok, QStringLiteral("Change the Gain argument to one supported by this board."))
        .expect(PromptAnswer::Ok, QStringLiteral("Error obtaining force data.  Please check connections"));
    // The unsupported gain gives two boxes, first the one titled "Unsupported Gain" and then the
    // force read error, and asks for the timer to stop.
    EXPECT_FALSE(reader.readForceKg().has_value());
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
    ASSERT_EQ(prompts.shown().size(), 2);
    EXPECT_EQ(prompts.box(0).title, QStringLiteral("Unsupported Gain"));
    EXPECT_TRUE(timerStopped);

    // A position read failure says so and leaves the timer running.
    timerStopped = false;
    prompts.clear();
    board.setSupportedRanges({0, 1, 101});
    // Status 5 from the unit conversion makes the position read fail.
    board.scriptStatus("cbToEngUnits", 5);
    prompts.expect(PromptAnswer::Ok, QStringLiteral("Error obtaining position data.  Please check connections"));
    EXPECT_FALSE(reader.readClampPositionMm().has_value());
    EXPECT_FALSE(timerStopped);
    EXPECT_TRUE(prompts.clean());
}

TEST_F(BoardTest, SimulatedCurveRampAndScan)
{
    link.daqGain = kRangeUni5Volts;
    settings.loadCellGainValue = 10.0f;
    // The load-cell volts follow the read number n: 0 V and then 0.1 V, which gain 10 turns into 0
    // kg and 1 kg.
    board.setLoadCellCurve([](long n) { return 0.1 * double(n); });
    // Position volts start at 1.0 and rise by 0.5 with each read.
    board.setPositionRamp(1.0, 0.5);
    EXPECT_NEAR(*reader.readForceKg(), 0.0, 1e-3);
    EXPECT_NEAR(*reader.readForceKg(), 1.0, 1e-3);
    EXPECT_NEAR(*reader.readPositionVolts(), 1.0f, 1e-3);
    EXPECT_NEAR(*reader.readPositionVolts(), 1.5f, 1e-3);

    const long buf = board.cbWinBufAlloc(10);
    std::int32_t rate = 1000;
    // A 10-sample scan at 1000 Hz into a buffer that is then copied out and freed; each call
    // returns 0.
    ASSERT_EQ(board.cbAInScan(1, 0, 0, 10, rate, 0, buf, 8), 0);
    std::vector<std::uint16_t> counts(10);
    ASSERT_EQ(board.cbWinBufToArray(buf, counts.data(), 0, 10), 0);
    EXPECT_NEAR(*countsToVolts(0, counts[5]), 0.5f, 1e-3);
    EXPECT_EQ(board.cbWinBufFree(buf), 0);

    // Writing value 12 to port 10 of board 1 is recorded as a single write.
    ASSERT_EQ(board.cbDOut(1, 10, 12), 0);
    ASSERT_EQ(board.portWrites().size(), 1u);
    EXPECT_EQ(board.portWrites()[0].value, 12);
}

TEST_F(BoardTest, BoardLinkSendWritesTheCodeOrReportsANonNumber)
{
    link.serialLinkInUse = false;
    settings.boardNum = 2;
    // A motor code goes to port 10 of the configured board 2.
    controller.sendToDevice(MotorCommand(std::int16_t(243)));
    controller.sendToDevice(QStringLiteral("9"));
    controller.sendToDevice(QStringLiteral("2.5"));   // to nearest, halves to even
    ASSERT_EQ(board.portWrites().size(), 3u);
    EXPECT_EQ(board.portWrites()[0].value, 243);
    EXPECT_EQ(board.portWrites()[0].port, 10);
    EXPECT_EQ(board.portWrites()[0].board, 2);
    EXPECT_EQ(board.portWrites()[1].value, 9);
    EXPECT_EQ(board.portWrites()[2].value, 2);
    EXPECT_TRUE(prompts.clean());

    bool timerStopped = false;
    QObject::connect(&controller, &RunController::acquisitionStopWanted, [&] { timerStopped = true; });
    prompts.expect(PromptAnswer::Ok, QStringLiteral("Please check that the device is properly connected"));
    // Text that is not a number writes nothing. It asks for the timer to stop and shows a box
    // whose text begins with the send error followed by CRLF.
    controller.sendToDevice(QStringLiteral("Up"));
    EXPECT_EQ(board.portWrites().size(), 3u);
    EXPECT_TRUE(timerStopped);
    EXPECT_TRUE(prompts.clean());
    EXPECT_TRUE(prompts.lastBox().text.startsWith(QStringLiteral("Error sending data to the device.\r\n")));
}

} // namespace
