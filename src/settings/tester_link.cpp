/*
 * Forwards each TesterLink call to the RunController it holds by reference, so the settings window
 * reaches the serial link and per-model configuration through an interface.
 */
#include "tester_link.h"

#include "instrument/run/run_controller.h"

namespace talvo {

bool InstrumentTesterLink::serialLinkInUse() const { return controller_.linkConfig().serialLinkInUse; }

void InstrumentTesterLink::sendToDevice(const QString& cmd) { controller_.sendToDevice(cmd); }

bool InstrumentTesterLink::openCommPort(int port) { return controller_.openCommPort(port); }

void InstrumentTesterLink::findCommPort() { controller_.findCommPort(); }

bool InstrumentTesterLink::portSearchRunning() const { return controller_.portSearchRunning(); }

void InstrumentTesterLink::closePort()
{
    // Closing goes through the controller's serial link object rather than a controller method.
    controller_.serialLink().closePort();
}

void InstrumentTesterLink::configurePorts() { controller_.configurePorts(); }

void InstrumentTesterLink::applyDeviceModel() { controller_.cbxDefltDevValidate(); }

void InstrumentTesterLink::configureForDeviceModel() { controller_.configureForDefaultDevice(); }

// Returns a reference, so writes such as sampleRateHz change the controller's own configuration.
LinkConfig& InstrumentTesterLink::config() { return controller_.linkConfig(); }

} // namespace talvo
