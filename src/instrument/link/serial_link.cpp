/*
 * Connects a link transport to the reply framer: each non-empty chunk that arrives is run through
 * the framer against what the run awaits at that moment, and each event found leaves through
 * framed() in the order found. A single-shot watchdog, restarted by each chunk while it runs,
 * emits dumpStalled() only if a dump is still arriving when it fires.
 */
#include "instrument/link/serial_link.h"

namespace talvo {

SerialLink::SerialLink(AwaitedQuery awaited, std::unique_ptr<LinkTransport> transport, QObject* parent)
    : QObject(parent),
      transport_(transport ? std::move(transport) : std::make_unique<SerialPortTransport>(portMap_)),
      awaited_(std::move(awaited))
{
    // The link holds the transport through transport_, so any Qt parent that would delete it as
    // well is removed.
    transport_->setParent(nullptr);
    dumpWatchdog_.setSingleShot(true);
    dumpWatchdog_.setTimerType(Qt::PreciseTimer);   // a stall is never declared before its time
    connect(&dumpWatchdog_, &QTimer::timeout, this, [this] {
        if (framer_.dumpArriving())
            emit dumpStalled();
    });
    connect(transport_.get(), &LinkTransport::bytesArrived, this, &SerialLink::receive);
    connect(transport_.get(), &LinkTransport::lost, this, &SerialLink::onLost);
}

SerialLink::~SerialLink() = default;

bool SerialLink::openCommPort(int port)
{
    openPort_ = 0;
    const bool ok = transport_->open(port);
    if (ok)
        openPort_ = port;
    return ok;
}

void SerialLink::writeText(const QString& text)
{
    transport_->write(text.toLatin1());
}

void SerialLink::armDumpWatchdog()
{
    if (dumpTimeoutMs_ > 0)
        dumpWatchdog_.start(dumpTimeoutMs_);
}

void SerialLink::receive(const QByteArray& data)
{
    if (data.isEmpty())
        return;
    inReceiveHandler_ = true;
    // Only a watchdog already armed is restarted; a chunk never arms it.
    if (dumpWatchdog_.isActive())
        dumpWatchdog_.start(dumpTimeoutMs_);
    const std::vector<FramerEvent> events = framer_.append(QString::fromLatin1(data), awaited_());
    for (const FramerEvent& e : events) {
        if (e.kind == FramerEvent::Kind::Dump || (e.kind == FramerEvent::Kind::Overflow && e.dumpLost))
            dumpWatchdog_.stop();   // complete (or lost): nothing more to wait for
        emit framed(e);
    }
    inReceiveHandler_ = false;
}

void SerialLink::onLost()
{
    // Deferred to the event loop, so handlers connected directly to portLost() still see the lost
    // port in openPortNumber().
    QTimer::singleShot(0, this, [this] { openPort_ = 0; });
    emit portLost();
}

} // namespace talvo
