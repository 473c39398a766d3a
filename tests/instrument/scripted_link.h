#pragma once
// A line to the tester inside the test process: every write is noted, and a
// command with a scripted reply gets it back through the event loop, as a
// real port would hand it over. Nothing waits for real time.
#include "instrument/link/link_transport.h"

#include <QMetaObject>
#include <QStringList>

#include <map>
#include <stdexcept>

namespace talvo::test {

class ScriptedLink final : public LinkTransport {
public:
    // The reply the tester gives to a command (sent as it is written).
    void reply(const QString& command, const QString& text) { replies_[command.toLatin1()] = text.toLatin1(); }
    // Bytes that arrive unasked (a finished report, say).
    void arrive(const QString& text)
    {
        QMetaObject::invokeMethod(this, [this, b = text.toLatin1()] { emit bytesArrived(b); }, Qt::QueuedConnection);
    }

    bool open(int port) override
    {
        opened << port;
        open_ = true;
        return true;
    }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    void write(const QByteArray& bytes) override
    {
        if (!open_)
            throw std::runtime_error("The port is not open.");
        written << QString::fromLatin1(bytes);
        if (const auto it = replies_.find(bytes); it != replies_.end())
            arrive(QString::fromLatin1(it->second));
    }

    QStringList written;
    QList<int> opened;

private:
    std::map<QByteArray, QByteArray> replies_;
    bool open_ = false;
};

} // namespace talvo::test
