#pragma once
// The serial line to the tester over a link transport (the real one is a
// QSerialPort, 115200 8N1, no handshaking), closed and reopened for every
// command. What arrives goes to the receive buffer and the reply framer
// inside the receive handler, which does nothing else: the framer's findings
// leave through framed(), which the run controller takes up with a queued
// connection, after the handler has returned. The dump watchdog gives up a
// dump that stops arriving.

#include "instrument/link/link_transport.h"
#include "instrument/link/port_map.h"
#include "instrument/link/reply_framer.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

namespace talvo {

class SerialLink : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultDumpTimeoutMs = 5000;

    // What the run awaits now: asked for on every chunk, for the framer.
    using AwaitedQuery = std::function<AwaitedReplies()>;

    // transport: the line; none means the serial port of the port map.
    explicit SerialLink(AwaitedQuery awaited, std::unique_ptr<LinkTransport> transport = nullptr,
                        QObject* parent = nullptr);
    ~SerialLink() override;

    // (Re)opens port number port with the fixed line settings; true when open.
    bool openCommPort(int port);
    bool isOpen() const { return transport_->isOpen(); }
    // Closes the port once what is still to be written has left.
    void closePort() { transport_->close(); }
    int openPortNumber() const { return openPort_; }
    // Writes text as it is and waits until it has left; throws std::runtime_error
    // with the description of the failure.
    void writeText(const QString& text);

    void clearRxBuffer() { framer_.clear(); }
    QString rxStr() const { return framer_.rxStr(); }
    ReplyFramer& framer() { return framer_; }

    PortMap& portMap() { return portMap_; }
    void setPortMap(PortMap m) { portMap_ = std::move(m); }

    // A dump that stops arriving for this long is given up (cut off).
    void setDumpTimeoutMs(int ms) { dumpTimeoutMs_ = ms; }
    void armDumpWatchdog();
    void stopDumpWatchdog() { dumpWatchdog_.stop(); }
    bool dumpWatchdogActive() const { return dumpWatchdog_.isActive(); }

    // True while the serial receive handler runs.
    bool inReceiveHandler() const { return inReceiveHandler_; }
    // The receive handler: runs the framer over what has arrived.
    void receive(const QByteArray& data);

signals:
    // The framer found something: what the run awaits follows it at once
    // (applyFramerEvent, direct connection), the rest with Qt::QueuedConnection.
    void framed(const talvo::FramerEvent& event);
    // The awaited dump stopped arriving.
    void dumpStalled();
    // The device went away (unplugged, or the other side closed).
    void portLost();

private:
    void onLost();

    PortMap portMap_;
    std::unique_ptr<LinkTransport> transport_;
    AwaitedQuery awaited_;
    ReplyFramer framer_;
    QTimer dumpWatchdog_;
    int openPort_ = 0;
    int dumpTimeoutMs_ = kDefaultDumpTimeoutMs;
    bool inReceiveHandler_ = false;
};

} // namespace talvo
