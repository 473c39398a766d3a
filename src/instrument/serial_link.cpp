/*
 * Drives a tester over a serial port, and a data acquisition board when the serial link is not in
 * use. SendToDevice opens the configured port or starts a port search, writes the command in parts
 * with pauses, and tells the reply framer which command was sent. Received bytes go to the framer,
 * whose actions from standardFramerActions process replies, request the dump and report overflows.
 * A single-shot watchdog fails a dump that stops arriving. The port search tries one port on each
 * timer tick and sends an identification request to it. All of these share runFlags(). The free
 * functions at the end forward to the installed link, or to a built-in one created on first use.
 */
#include "serial_link.h"

#include "daq_board.h"
#include "instrument_hooks.h"
#include "protocol.h"
#include "run_flags.h"
#include "common/clock.h"
#include "common/feedback.h"
#include "common/prompts.h"
#include "store/settings_store.h"

namespace talvo {

namespace {

// The installed link, which is not owned and is cleared by its destructor, and the built-in link,
// created on first use and never deleted.
SerialLink* g_link = nullptr;
SerialLink* g_builtin = nullptr;

// An exact name comparison, so only the model "Temvix" uses the cadence tester's command split and
// search probe.
bool isTemvix() { return settingsModel().curDeviceModel == QLatin1String("Temvix"); }

} // namespace

SerialLink::SerialLink(QObject* parent) : QObject(parent)
{
    // The framer's actions are set once here, so every reply goes through standardFramerActions.
    framer_.setActions(standardFramerActions());
    searchTimer_.setInterval(kSearchIntervalMs);
    connect(&searchTimer_, &QTimer::timeout, this, &SerialLink::tmr_checkcommports_Timer);
    dumpWatchdog_.setSingleShot(true);
    // The watchdog fails the dump only if the program still awaits test data and a dump is partly
    // received.
    connect(&dumpWatchdog_, &QTimer::timeout, this, [this] {
        if (runFlags().AwaitingTestData && framer_.dumpArriving())
            failDump(QStringLiteral("The data transfer from the device stopped before it was complete."));
    });
    connect(&port_, &QSerialPort::readyRead, this, &SerialLink::MSComm_device_OnComm);
    connect(&port_, &QSerialPort::errorOccurred, this, &SerialLink::onError);
}

SerialLink::~SerialLink()
{
    if (g_link == this)
        g_link = nullptr;
}

bool SerialLink::OpenCommPort(int port)
{
    if (port_.isOpen()) {
        // Pending output gets up to 500 ms to drain before the port is closed.
        if (port_.bytesToWrite() > 0)
            port_.waitForBytesWritten(500);
        port_.close();
    }
    // Stays 0 unless the new port opens.
    openPort_ = 0;
    // A port number with no device path leaves the port closed and returns false.
    const QString path = portMap_.devicePath(port);
    bool ok = false;
    if (!path.isEmpty()) {
        port_.setPortName(path);
        port_.setBaudRate(kBaudRate);
        port_.setDataBits(QSerialPort::Data8);
        port_.setParity(QSerialPort::NoParity);
        port_.setStopBits(QSerialPort::OneStop);
        port_.setFlowControl(QSerialPort::NoFlowControl);
        // A size of 0 lets QSerialPort's read buffer grow without limit.
        port_.setReadBufferSize(0);
        ok = port_.open(QIODevice::ReadWrite);
        if (ok) {
            port_.setDataTerminalReady(true);   // fails on a pseudo-terminal; that is fine
            port_.clear(QSerialPort::Input);    // a new connection starts with nothing held
            openPort_ = port;
        }
    }
    // Clears the error state whether or not the open succeeded.
    port_.clearError();
    return ok;
}

bool SerialLink::ConnectCommPort()
{
    // If the configured port does not open, a port search starts and the caller drops its command.
    if (OpenCommPort(settingsModel().commPortNum))
        return true;
    FindCommPort();
    return false;
}

void SerialLink::ClearRxBuffer() { framer_.clear(); }

void SerialLink::writeText(const QString& text)
{
    // Each failure throws: a closed port, a short write, or output not drained within 1000 ms;
    // callers catch std::exception.
    const QByteArray bytes = text.toLatin1();
    if (!port_.isOpen())
        throw std::runtime_error("The port is not open.");
    if (port_.write(bytes) != bytes.size())
        throw std::runtime_error(port_.errorString().toStdString());
    port_.flush();
    if (port_.bytesToWrite() > 0 && !port_.waitForBytesWritten(1000))
        throw std::runtime_error(port_.errorString().toStdString());
}

void SerialLink::sendFailed(const QString& description)
{
    // The search starts only when the operator answers Yes.
    if (msgBox(QStringLiteral("Error sending data to the device.\r\n") + description
                   + QStringLiteral("\r\nClick OK to search for the device"),
               PromptButtons::YesNo) == PromptAnswer::Yes)
        FindCommPort();
}

void SerialLink::SendToDevice(const MotorCommand& cmd)
{
    // A numeric command is sent as its decimal text.
    if (const auto* code = std::get_if<std::int16_t>(&cmd))
        SendToDevice(QString::number(*code));
    else if (const auto* t = std::get_if<QString>(&cmd))
        SendToDevice(*t);
}

void SerialLink::SendToDevice(const QString& cmd)
{
    framer_.clear();
    // Without the serial link the command must parse as a 16-bit integer and goes to the board's
    // first port A; either failure shows a box and stops the acquisition timer through its hook.
    if (!linkConfig().SerialLinkInUse) {
        const auto value = parseCInt16(cmd);
        int status = kDaqNoError;
        QString description;
        if (!value)
            description = QStringLiteral("Type mismatch");
        else
            status = daqBoard().cbDOut(settingsModel().boardNum, kFirstPortA, *value);
        if (!value || status != kDaqNoError) {
            msgBox(QStringLiteral("Error sending data to the device.\r\n") + description
                   + QStringLiteral("\r\nPlease check that the device is properly connected"));
            callHook(instrumentHooks().stopAcquisitionTimer);
        }
        return;
    }
    if (!ConnectCommPort())
        return;
    framer_.clear();
    // Tells the framer which command the coming reply answers.
    framer_.commandSent(cmd);
    try {
        // The cadence tester's commands are split differently; a pause runs before any part that
        // asks for one.
        for (const CommandPart& part : splitCommand(cmd, isTemvix())) {
            if (part.pauseBefore > 0)
                Pause(part.pauseBefore);
            writeText(part.text);
        }
    } catch (const std::exception& e) {
        // The first failing part ends the send; any later parts are not written.
        sendFailed(QString::fromLocal8Bit(e.what()));
        return;
    }
    // Only a "D" sent while test data is awaited arms the watchdog.
    if (cmd == QLatin1String("D") && runFlags().AwaitingTestData)
        armDumpWatchdog();
}

void SerialLink::armDumpWatchdog()
{
    // A dumpTimeoutMs_ of 0 or less leaves the watchdog off.
    if (dumpTimeoutMs_ > 0)
        dumpWatchdog_.start(dumpTimeoutMs_);
}

void SerialLink::MSComm_device_OnComm()
{
    const QByteArray data = port_.readAll();
    if (data.isEmpty())
        return;
    // Each arrival restarts an active watchdog, so it measures silence since the last bytes, not
    // the dump's total time.
    if (dumpWatchdog_.isActive())
        dumpWatchdog_.start(dumpTimeoutMs_);
    framer_.append(QString::fromLatin1(data));
}

void SerialLink::onError(QSerialPort::SerialPortError e)
{
    // A read that fails (EIO once the other side has gone) or a lost resource
    // means the device went away; other errors (a pseudo-terminal refusing
    // DTR, say) are of no consequence here.
    if (e != QSerialPort::ResourceError && e != QSerialPort::ReadError)
        return;
    // The device went away (unplugged, or the other side closed).
    QTimer::singleShot(0, this, [this] {
        if (port_.isOpen())
            port_.close();
        port_.clearError();
        openPort_ = 0;
    });
    // A dump being received when the device goes away is failed at once.
    if (runFlags().AwaitingTestData && framer_.dumpArriving())
        failDump(QStringLiteral("The connection to the device was lost."));
}

void SerialLink::failDump(const QString& why)
{
    dumpWatchdog_.stop();
    // The partial dump is dropped and the framer emptied, so later bytes start a new reply.
    framer_.abandonDump();
    framer_.clear();
    RunFlags& f = runFlags();
    f.AwaitingTestData = false;
    // Marks the dump bad, so it is not saved automatically.
    f.LastDumpBad = true;
    msgBox(why + QStringLiteral("\r\n\r\nThe test data is incomplete and has not been saved. Please run the test again."),
           PromptButtons::Ok, PromptIcon::Exclamation, QStringLiteral("Test Data Error"));
    feedback().StatusBarReady();
}

// ---- port search ------------------------------------------------------------

void SerialLink::FindCommPort()
{
    // Toggles the search: a running search is stopped and its caption and progress are reset,
    // otherwise the search starts.
    runFlags().IdentAwaited = true;
    portSearchCount_ = 0;
    InstrumentHooks& h = instrumentHooks();
    if (searchTimer_.isActive()) {
        searchTimer_.stop();
        if (h.setFindCommPortCaption)
            h.setFindCommPortCaption(QStringLiteral("Find Comm Port"));
        feedback().ResetProgressBar();
        feedback().StatusBarReady();
    } else {
        searchTimer_.setInterval(kSearchIntervalMs);
        searchTimer_.start();
        feedback().UpdateStatusBar(QStringLiteral("Searching for ") + settingsModel().curDeviceModel + QStringLiteral("..."));
        if (h.setFindCommPortCaption)
            h.setFindCommPortCaption(QStringLiteral("Stop Search"));
    }
}

void SerialLink::tmr_checkcommports_Timer()
{
    // Engages the counter at 0 if the search has not counted yet.
    if (!portSearchCount_)
        portSearchCount_ = 0;
    runFlags().IdentAwaited = true;
    // After the last port the timer stops before the message, so no tick runs while the box is
    // open.
    if (*portSearchCount_ >= PortMap::kLastPort) {
        // Stop first, so no tick runs while the box is open.
        searchTimer_.stop();
        ShowMessage(QStringLiteral("justmessage"),
                    QStringLiteral("No device can be detected on Comm Ports 1 through %1\r\n\r\n"
                                   "Please check that the device is correctly connected and that it is switched on.")
                        .arg(PortMap::kLastPort));
        portSearchCount_ = 0;
        feedback().ResetProgressBar();
        feedback().StatusBarReady();
        runFlags().IdentAwaited = false;
        return;
    }
    // Ports are tried from 1 up; the number is stored as the configured port, so the one that
    // answers stays selected.
    const int n = ++*portSearchCount_;
    settingsModel().commPortNum = n;
    feedback().SetProgressBar(double(n) / PortMap::kLastPort);
    OpenCommPort(n);
    framer_.clear();
    // The framer is cleared and given an empty command before the probe goes out.
    framer_.commandSent(QString());
    if (port_.isOpen()) {
        try {
            // The probe is "S" for the cadence tester and "V" otherwise; the answer arrives later
            // through the framer.
            writeText(isTemvix() ? QStringLiteral("S") : QStringLiteral("V"));
        } catch (const std::exception&) {
            // a port that does not answer is simply passed over
        }
    }
}

void SerialLink::portSearchFound()
{
    // Ends the search the framer found a device in, and reports the port now stored in the
    // settings.
    searchTimer_.stop();
    feedback().ResetProgressBar();
    feedback().StatusBarReady();
    runFlags().IdentAwaited = false;
    portSearchCount_ = 0;
    if (instrumentHooks().setFindCommPortCaption)
        instrumentHooks().setFindCommPortCaption(QStringLiteral("Find CommPort"));
    ShowMessage(QStringLiteral("justmessage"), settingsModel().curDeviceModel + QStringLiteral(" attached to Comm Port ")
                                                   + QString::number(settingsModel().commPortNum));
}

void SerialLink::getVersion()
{
    // Waiting for an identification ends any wait for test data.
    runFlags().IdentAwaited = true;
    runFlags().AwaitingTestData = false;
    SendToDevice(QStringLiteral("V"));
}

void SerialLink::cb_get_version_Click()
{
    ClearRxBuffer();
    // Asking for the version only shows it: an earlier Start or settings load
    // that was left waiting must not fire on this identification.
    runFlags().StartAfterIdent = false;
    runFlags().LoadSettingsPending = false;
    getVersion();
}

// ---- the installed link and the free functions --------------------------------

SerialLink& serialLink()
{
    if (g_link)
        return *g_link;
    // Created on the first call without an installed link.
    if (!g_builtin)
        g_builtin = new SerialLink();   // lives for the whole program
    return *g_builtin;
}

void installSerialLink(SerialLink* l) { g_link = l; }

// Each free function forwards to whichever link serialLink() returns at the time of the call.
void SendToDevice(const QString& cmd) { serialLink().SendToDevice(cmd); }
void SendToDevice(const MotorCommand& cmd) { serialLink().SendToDevice(cmd); }
bool OpenCommPort(int port) { return serialLink().OpenCommPort(port); }
bool ConnectCommPort() { return serialLink().ConnectCommPort(); }
void ClearRxBuffer() { serialLink().ClearRxBuffer(); }
void FindCommPort() { serialLink().FindCommPort(); }
void getVersion() { serialLink().getVersion(); }
void cb_get_version_Click() { serialLink().cb_get_version_Click(); }
void checkRxStr() { serialLink().framer().checkRxStr(); }

ReplyFramer::Actions standardFramerActions()
{
    ReplyFramer::Actions a;
    a.processReply = [](QString& text) { ProcessDeviceReply(text); };
    // Sending "D" after the pause also arms the dump watchdog when test data is awaited.
    a.requestDump = [] {
        Pause(1.0);
        SendToDevice(QStringLiteral("D"));
    };
    a.calibrationDone = [](bool zero) {
        msgBox(zero ? QStringLiteral("Calibration Zero complete") : QStringLiteral("Calibration 2 kg complete"));
    };
    a.multiTestCheck = [] {
        callHook(instrumentHooks().MultiTestCheck);
    };
    a.overflow = [](qsizetype size, bool dumpLost) {
        QString text = QStringLiteral("More data arrived from the device than the receive buffer holds (%1 characters); "
                                      "the buffer has been emptied.").arg(size);
        // When the overflow cut off a dump, the wait ends and the dump is marked bad, like
        // failDump.
        if (dumpLost) {
            runFlags().AwaitingTestData = false;
            runFlags().LastDumpBad = true;
            text += QStringLiteral("\r\n\r\nThe test data is incomplete and has not been saved. Please run the test again.");
        }
        msgBox(text, PromptButtons::Ok, PromptIcon::Exclamation, QStringLiteral("Test Data Error"));
    };
    a.framerError = [] { msgBox(QStringLiteral("Error analysing retrieved data.\r\n")); };
    return a;
}

} // namespace talvo
