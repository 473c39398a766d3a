#pragma once
// Per-model link configuration: which link a device model uses (serial port or
// data-acquisition board), its motor command codes, board sample rate and analog
// range, and the link-specific controls. The model rows are data (modelTable());
// the run controller's configurePorts applies the row of the current model and
// test kind to its LinkConfig.

#include "analysis/knife_test_kind.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace talvo {

// A motor command: nothing set, a byte for the board's digital port A, or a
// serial command text.
using MotorCommand = std::variant<std::monostate, std::int16_t, QString>;

// Board range codes and port values used by the program.
inline constexpr int kRangeBip5Volts = 0;
inline constexpr int kRangeBip10Volts = 1;
inline constexpr int kRangeUni5Volts = 101;
inline constexpr int kFirstPortA = 10;
inline constexpr int kDigitalOut = 1;

// The per-model values the rest of the program reads.
struct LinkConfig {
    bool serialLinkInUse = true;
    bool daqInUse = false;
    MotorCommand motorStopCmd;
    MotorCommand motorUpCmd;
    MotorCommand motorDownCmd;
    std::int16_t sampleRateHz = 50;
    std::int16_t daqGain = kRangeUni5Volts;
    std::int16_t strokeLength = 220;
};

// Which link-specific controls the windows show.
enum class LinkControls { Serial, Board };

// One row of the per-model table.
struct ModelRow {
    enum class PortSetup { None, Question1, Question2 };
    enum class Controls { Unchanged, Serial, Daq };

    QString model;
    DeviceTraits traits;                      // what else the program knows of the model
    // The board's single reads use the bipolar ±5 V range.
    bool bipolarReads = false;
    // Sharpness configuration (configurePorts). applies == false: the model is
    // known but its sharpness configuration is the default (serial, nothing set).
    bool applies = true;
    bool serialLink = true;
    bool daqInUse = false;
    PortSetup portSetup = PortSetup::None;
    MotorCommand stopCmd, upCmd, downCmd;
    std::optional<std::int16_t> sampleRateHz;
    std::optional<std::int16_t> daqGain;
    std::optional<bool> preloadEnabled;       // cb_preload enabled state; empty = left as it is
    bool preloadBeforePort = false;           // the preload button is set right after the link flags
                                              // (before the port setup); else last
    Controls controls = Controls::Unchanged;

    // Values the start-up sequence sets for the model.
    std::int16_t startupSampleRate = 50;
    std::optional<std::int16_t> startupStrokeLength;
    bool startupGripTester = false;
    std::optional<bool> startupPreloadVisible;  // cb_preload and tb_preload; empty = unchanged
    bool startupRoughness = false;              // the test kind becomes "Roughness"
    // Values the device-model apply (cbxDefltDevValidate) sets.
    std::int16_t appliedStrokeLength = 220;
    bool appliedGripTester = false;
    bool inModelList = false;                   // offered by the settings window's model list
};

// Every known model, in the order configurePorts compares names.
const std::vector<ModelRow>& modelTable();
// The row of model (exact, case-sensitive), or nullptr.
const ModelRow* findModelRow(const QString& model);
// The traits of a model name; all false for an unknown one.
DeviceTraits modelTraits(const QString& model);
// The settings window's model list, in its order.
QStringList deviceModelList();

} // namespace talvo
