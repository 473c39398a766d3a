#pragma once
// What the serial link needs of the line to the tester: open and close a port
// by number, write bytes, and hear of bytes that arrived and of a port that
// went away. SerialPortTransport is the real line; tests may hand the run
// controller a scripted one.

#include "instrument/link/port_map.h"

#include <QByteArray>
#include <QObject>
#include <QSerialPort>

namespace talvo {

class LinkTransport : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~LinkTransport() override = default;

    // (Re)opens port number port (closing one open before); true when open.
    virtual bool open(int port) = 0;
    // Closes the port once what is still to be written has left (or gave up).
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Writes bytes and waits until they have left; throws std::runtime_error
    // with the description of the failure.
    virtual void write(const QByteArray& bytes) = 0;

signals:
    // Bytes came in; never empty.
    void bytesArrived(const QByteArray& bytes);
    // The device went away (unplugged, or the other side closed). The port is
    // closed right after the signal, once control is back in the event loop.
    void lost();
};

// The real line: one QSerialPort (115200 8N1, no handshaking) on the device
// that the port map gives for a port number.
class SerialPortTransport final : public LinkTransport {
    Q_OBJECT
public:
    static constexpr int kBaudRate = 115200;

    explicit SerialPortTransport(const PortMap& portMap, QObject* parent = nullptr);
    bool open(int port) override;
    void close() override;
    bool isOpen() const override { return port_.isOpen(); }
    void write(const QByteArray& bytes) override;

private:
    void onError(QSerialPort::SerialPortError e);

    const PortMap& portMap_;
    QSerialPort port_;
};

} // namespace talvo
