#pragma once
// Reads of the data-acquisition board and their conversions: the analog range
// for the run (setDaqGain), one reading of the load cell or the clamp position
// in volts, and volts to mm and kg with the load-cell calibration. A failed
// read tells the operator; a failed force read also asks for the acquisition
// timer to stop.

#include "instrument/board/daq_board.h"
#include "instrument/link/link_config.h"

#include <QObject>
#include <optional>

namespace talvo {

class Prompter;
struct SettingsModel;

// 0..5 V spans 0..300 mm.
double voltsToPosition(double volts);
// x × cos(π/4), with the constant the tester software uses.
double timesCos45(double x);

class BoardReader : public QObject {
    Q_OBJECT
public:
    BoardReader(DaqBoard& board, LinkConfig& link, SettingsModel& settings, Prompter& prompter,
                QObject* parent = nullptr);

    DaqBoard& board() { return board_; }

    // daqGain: 101 (0..5 V), or 0 (±5 V) for a bipolar model, grip-test mode
    // and roughness.
    void setDaqGain();
    // One read of channel 0 / 1 at daqGain, in volts; std::nullopt after a
    // failed read (the operator has been told).
    std::optional<float> readForceVolts();
    std::optional<float> readPositionVolts();
    // One read of a channel that tells nobody: the volts, or the failing status.
    struct ChannelRead {
        std::optional<float> volts;
        int status = kDaqNoError;
        bool badRange = false;   // the board refused the range code of the read
    };
    ChannelRead readChannelQuietly(int channel);
    // Tells the operator that the read failed (and, for the force channel,
    // asks for the acquisition timer to stop).
    void reportReadFailure(int channel, const ChannelRead& read);
    // volts becomes volts × the load-cell gain + offset of the settings (kg); the result is
    // that, × 4 for a roughness tester.
    float voltsToForce(float& volts) const;

    // The clamp position (mm) and force (kg) of one board tick; std::nullopt
    // when the read failed, so that the caller appends no point.
    std::optional<double> readClampPositionMm();
    std::optional<double> readForceKg();

signals:
    // A force read failed: the acquisition timer is to stop.
    void acquisitionStopWanted();

private:
    std::optional<float> readChannel(int channel);

    DaqBoard& board_;
    LinkConfig& link_;
    SettingsModel& settings_;
    Prompter& prompter_;
};

} // namespace talvo
