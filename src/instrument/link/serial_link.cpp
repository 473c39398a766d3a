#include "instrument/link/serial_link.h"

#include <stdexcept>

namespace talvo {

SerialLink::SerialLink(const RunFlags& awaited, QObject* parent) : QObject(parent), awaited_(awaited)
{
    dumpWatchdog_.setSingleShot(true);
    connect(&dumpWatchdog_, &QTimer::timeout, this, [this] {
        if (framer_.dumpArriving())
            emit dumpStalled();
    });
    connect(&port_, &QSerialPort::readyRead, this, &SerialLink::onReadyRead);
    connect(&port_, &QSerialPort::errorOccurred, this, &SerialLink::onError);
}

SerialLink::~SerialLink() = default;

bool SerialLink::openCommPort(int port)
{
    if (port_.isOpen()) {
        if (port_.bytesToWrite() > 0)
            port_.waitForBytesWritten(500);
        port_.close();
    }
    openPort_ = 0;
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
            openPort_ = port;
        }
    }
    port_.clearError();
    return ok;
}

void SerialLink::writeText(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    if (!port_.isOpen())
        throw std::runtime_error("The port is not open.");
    if (port_.write(bytes) != bytes.size())
        throw std::runtime_error(port_.errorString().toStdString());
    port_.flush();
    if (port_.bytesToWrite() > 0 && !port_.waitForBytesWritten(1000))
        throw std::runtime_error(port_.errorString().toStdString());
}

void SerialLink::armDumpWatchdog()
{
    if (dumpTimeoutMs_ > 0)
        dumpWatchdog_.start(dumpTimeoutMs_);
}

void SerialLink::onReadyRead()
{
    const QByteArray data = port_.readAll();
    if (data.isEmpty())
        return;
    inReceiveHandler_ = true;
    if (dumpWatchdog_.isActive())
        dumpWatchdog_.start(dumpTimeoutMs_);
    const std::vector<FramerEvent> events = framer_.append(QString::fromLatin1(data), awaited_);
    for (const FramerEvent& e : events) {
        if (e.kind == FramerEvent::Kind::Dump || (e.kind == FramerEvent::Kind::Overflow && e.dumpLost))
            dumpWatchdog_.stop();   // complete (or lost): nothing more to wait for
        emit framed(e);
    }
    inReceiveHandler_ = false;
}

void SerialLink::onError(QSerialPort::SerialPortError e)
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
        openPort_ = 0;
    });
    emit portLost();
}

} // namespace talvo
