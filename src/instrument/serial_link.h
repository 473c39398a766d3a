#pragma once
// The serial link to the tester: one QSerialPort (115200 8N1, no handshaking),
// closed and reopened for every command; what arrives goes to the receive
// buffer RxStr and the reply framer. Also the port search (COM1..COM40 on a
// one-second timer) and the identification request.
//
// The free functions below keep the tester software's names and act on the
// installed link (serialLink()).

#include "link_config.h"
#include "port_map.h"
#include "reply_framer.h"

#include <QObject>
#include <QSerialPort>
#include <QTimer>
#include <optional>

namespace talvo {

class SerialLink : public QObject {
    Q_OBJECT
public:
    static constexpr int kBaudRate = 115200;
    static constexpr int kSearchIntervalMs = 1000;
    static constexpr int kDefaultDumpTimeoutMs = 5000;

    explicit SerialLink(QObject* parent = nullptr);
    ~SerialLink() override;

    // (Re)opens port number port with the fixed line settings; true when open.
    bool OpenCommPort(int port);
    // Opens CommPortNum; on failure starts the port search and returns false.
    bool ConnectCommPort();
    // Sends a command over the link in use (serial text or board byte).
    void SendToDevice(const QString& cmd);
    void SendToDevice(const MotorCommand& cmd);
    void ClearRxBuffer();
    // Starts the port search, or stops it when it runs.
    void FindCommPort();
    void tmr_checkcommports_Timer();
    // Asks the tester for its identification.
    void getVersion();
    // The "Device Version" button.
    void cb_get_version_Click();
    // Reads everything that has arrived and runs the framer.
    void MSComm_device_OnComm();

    // The port search ended as "found" (identification while searching).
    void portSearchFound();
    bool portSearchRunning() const { return searchTimer_.isActive(); }
    std::optional<int> portSearchCount() const { return portSearchCount_; }
    QTimer& tmr_checkcommports() { return searchTimer_; }

    const QString& RxStr() const { return framer_.RxStr(); }
    ReplyFramer& framer() { return framer_; }
    QSerialPort& port() { return port_; }
    PortMap& portMap() { return portMap_; }
    void setPortMap(PortMap m) { portMap_ = std::move(m); }
    bool isOpen() const { return port_.isOpen(); }
    int openPortNumber() const { return openPort_; }

    // A dump that stops arriving for this long is given up (cut off).
    void setDumpTimeoutMs(int ms) { dumpTimeoutMs_ = ms; }
    // The dump arrived damaged or was cut off: tell the operator, no save.
    void failDump(const QString& why);

private:
    void writeText(const QString& text);
    void onError(QSerialPort::SerialPortError e);
    void armDumpWatchdog();
    void sendFailed(const QString& description);

    QSerialPort port_;
    PortMap portMap_;
    ReplyFramer framer_;
    QTimer searchTimer_;
    QTimer dumpWatchdog_;
    std::optional<int> portSearchCount_;
    int openPort_ = 0;
    int dumpTimeoutMs_ = kDefaultDumpTimeoutMs;
};

SerialLink& serialLink();
// Installs l (not owned); nullptr restores the built-in link (made on first use).
void installSerialLink(SerialLink* l);

// The tester software's procedures, on the installed link.
void SendToDevice(const QString& cmd);
void SendToDevice(const MotorCommand& cmd);
bool OpenCommPort(int port);
bool ConnectCommPort();
void ClearRxBuffer();
void FindCommPort();
void getVersion();
void cb_get_version_Click();
void checkRxStr();
// Parses one complete reply (consumes text).
void ProcessDeviceReply(QString& text);

// The standard actions of the framer: the parser, the dump request, the
// calibration message, MultiTestCheck, the overflow report.
ReplyFramer::Actions standardFramerActions();

} // namespace talvo
