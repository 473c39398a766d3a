#pragma once
// Per-model link configuration: which link a device model uses (serial port or
// data-acquisition board), its motor command codes, board sample rate and analog
// range, and the link-specific controls. The model rows are data (modelTable());
// ConfigurePorts applies the row of the current model and test kind.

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

// Board range codes used by the program.
inline constexpr int kRangeBip5Volts = 0;
inline constexpr int kRangeBip10Volts = 1;
inline constexpr int kRangeUni5Volts = 101;
inline constexpr int kFirstPortA = 10;
inline constexpr int kDigitalOut = 1;

// The per-model values the rest of the program reads.
struct LinkConfig {
    bool SerialLinkInUse = true;
    bool DaqInUse = false;
    MotorCommand MotorStopCmd;
    MotorCommand MotorUpCmd;
    MotorCommand MotorDownCmd;
    std::int16_t SampleRateHz = 50;
    std::int16_t DAQGain = kRangeUni5Volts;
    std::int16_t StrokeLength = 220;
    float LoadCellGain = 1.0f;     // kg per volt ("calibration_const_m")
    float LoadCellOffset = 0.0f;   // kg ("calibration_const_C")
};

LinkConfig& linkConfig();
// Installs c (not owned); nullptr restores the built-in instance.
void installLinkConfig(LinkConfig* c);

// One row of the per-model table.
struct ModelRow {
    enum class PortSetup { None, Question1, Question2 };
    enum class Controls { Unchanged, Serial, Daq };

    QString model;
    // Sharpness configuration (ConfigurePorts). applies == false: the model is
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
    // Values cbx_deflt_dev_validate sets.
    std::int16_t appliedStrokeLength = 220;
    bool appliedGripTester = false;
    bool inModelList = false;                   // offered by the settings window's model list
};

// Every known model, in the order ConfigurePorts compares names.
const std::vector<ModelRow>& modelTable();
// The row of model (exact, case-sensitive), or nullptr.
const ModelRow* findModelRow(const QString& model);
// The settings window's model list, in its order.
QStringList deviceModelList();

// Applies the current model and test kind (settingsModel().curDeviceModel,
// curTestType) to linkConfig(); asks the failure questions of the board setup.
void ConfigurePorts();

// The settings window applies a device model: store "devicemodel", reconfigure,
// initialise the board for board models, grip-test box and stroke length.
void cbx_deflt_dev_validate();

} // namespace talvo
