#include "instrument/link/link_transport.h"

#include <QTimer>

#include <stdexcept>

namespace talvo {

SerialPortTransport::SerialPortTransport(const PortMap& portMap, QObject* parent)
    : LinkTransport(parent), portMap_(portMap)
{
    connect(&port_, &QSerialPort::readyRead, this, [this] {
        const QByteArray data = port_.readAll();
        if (!data.isEmpty())
            emit bytesArrived(data);
    });
    connect(&port_, &QSerialPort::errorOccurred, this, &SerialPortTransport::onError);
}

void SerialPortTransport::close()
{
    if (!port_.isOpen())
        return;
    if (port_.bytesToWrite() > 0)
        port_.waitForBytesWritten(500);
    port_.close();
}

bool SerialPortTransport::open(int port)
{
    close();
    const QString path = portMap_.devicePath(port);
    bool ok = false;
    if (!path.isEmpty()) {
        port_.setPortName(path);
        port_.setBaudRate(kBaudRate);
        port_.setDataBits(QSerialPort::Data8);
        port_.setParity(QSerialPort::NoParity);
        port_.setStopBits(QSerialPort::OneStop);
        port_.setFlowControl(QSerialPort::NoFlowControl);
        port_.setReadBufferSize(0);
        ok = port_.open(QIODevice::ReadWrite);
        if (ok) {
            port_.setDataTerminalReady(true);   // fails on a pseudo-terminal; that is fine
            port_.clear(QSerialPort::Input);    // a new connection starts with nothing held
        }
    }
    port_.clearError();
    return ok;
}

void SerialPortTransport::write(const QByteArray& bytes)
{
    if (!port_.isOpen())
        throw std::runtime_error("The port is not open.");
    if (port_.write(bytes) != bytes.size())
        throw std::runtime_error(port_.errorString().toStdString());
    port_.flush();
    if (port_.bytesToWrite() > 0 && !port_.waitForBytesWritten(1000))
        throw std::runtime_error(port_.errorString().toStdString());
}

void SerialPortTransport::onError(QSerialPort::SerialPortError e)
{
    // A read that fails (EIO once the other side has gone) or a lost resource
    // means the device went away; other errors (a pseudo-terminal refusing
    // DTR, say) are of no consequence here.
    if (e != QSerialPort::ResourceError && e != QSerialPort::ReadError)
        return;
    QTimer::singleShot(0, this, [this] {
        if (port_.isOpen())
            port_.close();
        port_.clearError();
    });
    emit lost();
}

} // namespace talvo
