/*
 * Turns board readings into test values. setDaqGain picks the analog range that every later read
 * uses. readChannelQuietly reads a channel and converts the count to volts, and readChannel adds
 * the operator messages on failure. readClampPositionMm and readForceKg chain a read with the
 * position or load-cell conversion, and return std::nullopt when the read failed.
 */
#include "instrument/board/board_reader.h"

#include "common/prompts.h"
#include "store/settings_model.h"

#include <cmath>

namespace talvo {

// e.g. 2.5 V gives 150 mm and 5 V gives 300 mm.
double voltsToPosition(double volts) { return volts * 300.0 / 5.0; }

double timesCos45(double x) { return std::cos(282.74333886 / 360.0) * x; }

BoardReader::BoardReader(DaqBoard& board, LinkConfig& link, SettingsModel& settings, Prompter& prompter,
                         QObject* parent)
    : QObject(parent), board_(board), link_(link), settings_(settings), prompter_(prompter)
{
}

void BoardReader::setDaqGain()
{
    const ModelRow* row = findModelRow(settings_.curDeviceModel);
    // Bipolar when the model's row asks for it, in grip-test mode, or for a roughness test. A
    // model with no row only loses the first condition.
    const bool bipolar = (row && row->bipolarReads) || settings_.gripTester
                         || testKindFromText(settings_.curTestType.toStdString()) == TestKind::Roughness;
    link_.daqGain = bipolar ? kRangeBip5Volts : kRangeUni5Volts;
}

BoardReader::ChannelRead BoardReader::readChannelQuietly(int channel)
{
    const int boardNum = settings_.boardNum;
    const std::int32_t range = link_.daqGain;
    std::uint16_t count = 0;
    int status = board_.cbAIn(boardNum, channel, range, count);
    // badRange comes only from the analog read's status, never from the conversion below.
    if (status != kDaqNoError)
        return {std::nullopt, status, status == kDaqBadRange};
    float volts = 0;
    status = board_.cbToEngUnits(boardNum, range, count, volts);
    if (status != kDaqNoError)
        return {std::nullopt, status, false};
    return {volts, kDaqNoError, false};
}

void BoardReader::reportReadFailure(int channel, const ChannelRead& read)
{
    if (read.badRange)
        prompter_.msgBox(QStringLiteral("Change the Gain argument to one supported by this board."),
                         PromptButtons::Ok, PromptIcon::None, QStringLiteral("Unsupported Gain"));
    if (channel == 0) {
        prompter_.msgBox(QStringLiteral("Error obtaining force data.  Please check connections"));
        emit acquisitionStopWanted();
    } else {
        prompter_.msgBox(QStringLiteral("Error obtaining position data.  Please check connections"));
    }
}

std::optional<float> BoardReader::readChannel(int channel)
{
    const ChannelRead r = readChannelQuietly(channel);
    if (!r.volts)
        reportReadFailure(channel, r);
    return r.volts;
}

std::optional<float> BoardReader::readForceVolts() { return readChannel(0); }
std::optional<float> BoardReader::readPositionVolts() { return readChannel(1); }

float BoardReader::voltsToForce(float& volts) const
{
    // e.g. 1.2 V with gain 10 and offset 0.5 becomes 12.5, both in volts and as the result. A
    // roughness tester returns 50.0 instead.
    volts = volts * settings_.loadCellGainValue + settings_.loadCellOffsetValue;
    float force = volts;
    if (settings_.roughnessTester)
        force *= 4.0f;
    return force;
}

std::optional<double> BoardReader::readClampPositionMm()
{
    const auto v = readPositionVolts();
    if (!v)
        return std::nullopt;
    // The volts pass through timesCos45 before the 0..5 V to 0..300 mm scaling.
    return voltsToPosition(timesCos45(*v));
}

std::optional<double> BoardReader::readForceKg()
{
    const auto v = readForceVolts();
    if (!v)
        return std::nullopt;
    float volts = *v;
    return voltsToForce(volts);
}

} // namespace talvo
