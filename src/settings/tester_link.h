#pragma once
// The settings window's way to the tester link: the serial port and its port
// search, the per-model configuration, and the values of the link it sets.
// InstrumentTesterLink is the program's; tests may record calls instead.

#include "instrument/link/link_config.h"

#include <QString>

namespace talvo {

class RunController;

class TesterLink {
public:
    virtual ~TesterLink() = default;
    virtual bool serialLinkInUse() const = 0;
    virtual void sendToDevice(const QString& cmd) = 0;
    // Tries the port (left open when it opens).
    virtual bool openCommPort(int port) = 0;
    // Starts the port search, or stops it when it runs.
    virtual void findCommPort() = 0;
    virtual bool portSearchRunning() const = 0;
    virtual void closePort() = 0;
    // The per-model configuration for the current model and test kind.
    virtual void configurePorts() = 0;
    // The model of the settings window applied: stored, configured, grip box and stroke length.
    virtual void applyDeviceModel() = 0;
    // The same for a model stored already: configured, grip box and stroke
    // length (the board questions may be asked).
    virtual void configureForDeviceModel() = 0;
    // The link's per-model values (sample rate, load-cell gain and offset).
    virtual LinkConfig& config() = 0;
};

// The program's link: the run controller's serial link and per-model configuration.
class InstrumentTesterLink final : public TesterLink {
public:
    explicit InstrumentTesterLink(RunController& controller) : controller_(controller) {}

    bool serialLinkInUse() const override;
    void sendToDevice(const QString& cmd) override;
    bool openCommPort(int port) override;
    void findCommPort() override;
    bool portSearchRunning() const override;
    void closePort() override;
    void configurePorts() override;
    void applyDeviceModel() override;
    void configureForDeviceModel() override;
    LinkConfig& config() override;

private:
    RunController& controller_;
};

} // namespace talvo
