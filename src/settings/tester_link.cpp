#include "tester_link.h"

#include "instrument/serial_link.h"

namespace talvo {

bool InstrumentTesterLink::serialLinkInUse() const { return config_.SerialLinkInUse; }

void InstrumentTesterLink::sendToDevice(const QString& cmd) { serial_.SendToDevice(cmd); }

bool InstrumentTesterLink::openCommPort(int port) { return serial_.OpenCommPort(port); }

void InstrumentTesterLink::findCommPort() { serial_.FindCommPort(); }

bool InstrumentTesterLink::portSearchRunning() const
{
    return serial_.portSearchRunning();
}

void InstrumentTesterLink::closePort()
{
    QSerialPort& port = serial_.port();
    if (!port.isOpen()) return;
    if (port.bytesToWrite() > 0) port.waitForBytesWritten(500);
    port.close();
}

void InstrumentTesterLink::configurePorts() { ConfigurePorts(); }

void InstrumentTesterLink::applyDeviceModel() { cbx_deflt_dev_validate(); }

} // namespace talvo
