// The run controller: construction, run states and sending commands.
#include "instrument/run/run_controller.h"

#include "instrument/board/board_run.h"
#include "instrument/link/protocol.h"
#include "common/services.h"
#include "store/settings_model.h"

#include <stdexcept>

namespace talvo {

// Member order matters: flags_ and link_ are declared before serial_ and boardReader_, which
// capture or take them. The lambda builds AwaitedReplies from flags_ on each call, so the link
// always sees what the run awaits now. boardRun_ is made in the body because it takes the finished
// controller.
RunController::RunController(DaqBoard& board, SettingsModel& settings, AnalysisState& analysis,
                             Services& services, RunHost& host, TestSaving& saving,
                             std::unique_ptr<LinkTransport> transport, QObject* parent)
    : QObject(parent),
      settings_(settings),
      analysis_(analysis),
      services_(services),
      host_(host),
      saving_(saving),
      serial_([this] { return AwaitedReplies(flags_); }, std::move(transport)),
      boardReader_(board, link_, settings, services.prompter)
{
    // Registered so these types can travel through queued signal connections such as
    // buttonsChanged.
    qRegisterMetaType<talvo::RunButton>();
    qRegisterMetaType<talvo::RunButtons>();
    // One port a second, never sooner: a coarse timer may tick up to 5 % early.
    searchTimer_.setTimerType(Qt::PreciseTimer);
    searchTimer_.setInterval(kSearchIntervalMs);
    connect(&searchTimer_, &QTimer::timeout, this, &RunController::tmrCheckCommPortsTimer);
    // Nothing that the framer finds is taken up inside the receive handler.
    // What the run awaits changes with each finding, before the next chunk is framed.
    connect(&serial_, &SerialLink::framed, this, [this](const FramerEvent& e) { applyFramerEvent(e, flags_); },
            Qt::DirectConnection);
    // The same signal also reaches onFramed queued, after the direct handler above has updated
    // flags_ and the receive handler has returned.
    connect(&serial_, &SerialLink::framed, this, &RunController::onFramed, Qt::QueuedConnection);
    connect(&serial_, &SerialLink::dumpStalled, this, [this] {
        // A stall outside a dump wait is ignored.
        if (flags_.awaitingTestData)
            failDump(QStringLiteral("The data transfer from the device stopped before it was complete."));
    });
    connect(&serial_, &SerialLink::portLost, this, &RunController::portLost, Qt::QueuedConnection);
    connect(&boardReader_, &BoardReader::acquisitionStopWanted, this, &RunController::acquisitionStopWanted);
    boardRun_ = std::make_unique<BoardRun>(*this, settings, analysis, services);
}

RunController::~RunController() = default;

// Setting the current state again does nothing: no signal, and the pending waits stay armed.
void RunController::setState(RunState s)
{
    if (s == state_)
        return;
    // Leaving Identifying or Running destroys that wait's context object, and the timed call bound
    // to it goes with it.
    if (state_ == RunState::Identifying)
        identWait_.reset();
    if (state_ == RunState::Running)
        runWait_.reset();
    state_ = s;
    emit stateChanged(s);
}

bool RunController::temvixProtocol() const { return modelTraits(settings_.curDeviceModel).temvixProtocol; }

bool RunController::openCommPort(int port) { return serial_.openCommPort(port); }

bool RunController::connectCommPort()
{
    if (openCommPort(settings_.commPortNum))
        return true;
    findCommPort();
    return false;
}

void RunController::sendToDevice(const MotorCommand& cmd)
{
    // A numeric code goes out as its decimal text, so 12 becomes "12".
    if (const auto* code = std::get_if<std::int16_t>(&cmd))
        sendToDevice(QString::number(*code));
    else if (const auto* t = std::get_if<QString>(&cmd))
        sendToDevice(*t);
}

void RunController::sendToDevice(const QString& cmd)
{
    // While a two-part command waits for its second character, later commands queue in order
    // behind it.
    if (sendBusy_) {
        queuedCommands_.push_back(cmd);
        return;
    }
    sendNow(cmd);
}

void RunController::sendNow(const QString& cmd)
{
    // The receive buffer is emptied again after the port opens, dropping anything that arrived
    // meanwhile. The framer learns the command before any byte is written, so it can match the
    // reply.
    serial_.clearRxBuffer();
    if (!link_.serialLinkInUse) {
        sendToBoard(cmd);
        return;
    }
    if (!connectCommPort()) {
        // The command is dropped, not queued, so it must be given again.
        ++sendFailures_;   // nothing went out; the search has been started
        return;
    }
    serial_.clearRxBuffer();
    serial_.framer().commandSent(cmd);
    const std::vector<CommandPart> parts = splitCommand(cmd, temvixProtocol());
    try {
        serial_.writeText(parts.front().text);
    } catch (const std::exception& e) {
        sendFailed(QString::fromLocal8Bit(e.what()));
        return;
    }
    // A single-part command is complete once written. A two-part one blocks later commands until
    // writeTail runs.
    if (parts.size() < 2) {
        commandWritten(cmd);
        return;
    }
    // The second character follows after its gap, on a timer.
    sendBusy_ = true;
    const QString tail = parts.back().text;
    services_.clock.callAfter(parts.back().delayMs, this, [this, cmd, tail] { writeTail(cmd, tail); });
}

void RunController::writeTail(const QString& cmd, const QString& text)
{
    // Cleared before the write, so queued commands still go out even when this write throws.
    sendBusy_ = false;
    try {
        serial_.writeText(text);
        commandWritten(cmd);
    } catch (const std::exception& e) {
        sendFailed(QString::fromLocal8Bit(e.what()));
    }
    sendNextQueued();
}

void RunController::sendNextQueued()
{
    // The loop stops early when a queued command is itself two-part; the rest wait for its own
    // writeTail.
    while (!sendBusy_ && !queuedCommands_.empty()) {
        const QString next = queuedCommands_.front();
        queuedCommands_.pop_front();
        sendNow(next);
    }
}

void RunController::commandWritten(const QString& cmd)
{
    emit commandSent(cmd);
    // Only a complete "D" sent while test data is awaited arms the dump watchdog and enters
    // ReceivingDump.
    if (cmd == QLatin1String("D") && flags_.awaitingTestData) {
        serial_.armDumpWatchdog();
        setState(RunState::ReceivingDump);
    }
}

void RunController::sendToBoard(const QString& cmd)
{
    // Text that is not a C integer fails as "Type mismatch" without touching the board. A board
    // error leaves the description empty. Both count a failure, tell the operator and ask for the
    // acquisition to stop.
    const auto value = parseCInt16(cmd);
    int status = kDaqNoError;
    QString description;
    if (!value)
        description = QStringLiteral("Type mismatch");
    else
        status = boardReader_.board().cbDOut(settings_.boardNum, kFirstPortA, *value);
    if (value && status == kDaqNoError)
        return;
    ++sendFailures_;
    services_.prompter.msgBox(QStringLiteral("Error sending data to the device.\r\n") + description
                              + QStringLiteral("\r\nPlease check that the device is properly connected"));
    emit acquisitionStopWanted();
}

void RunController::sendFailed(const QString& description)
{
    ++sendFailures_;
    // The port search starts only when the operator answers Yes.
    if (services_.prompter.msgBox(QStringLiteral("Error sending data to the device.\r\n") + description
                                      + QStringLiteral("\r\nClick OK to search for the device"),
                                  PromptButtons::YesNo)
        == PromptAnswer::Yes)
        findCommPort();
}

void RunController::getVersion()
{
    flags_.identAwaited = true;
    // An identification never counts as a test's end, so any wait for test data is dropped.
    flags_.awaitingTestData = false;
    setState(RunState::Identifying);
    sendToDevice(QStringLiteral("V"));
}

void RunController::cbGetVersionClick()
{
    clearRxBuffer();
    // Asking for the version only shows it: an earlier Start or settings load
    // that was left waiting must not fire on this identification.
    flags_.startAfterIdent = false;
    flags_.loadSettingsPending = false;
    getVersion();
}

void RunController::sendStartCommand(const QString& cmd)
{
    flags_.awaitingTestData = true;
    setState(RunState::Running);
    // Each start gets a new generation, so a timeout left from an earlier run sees a different
    // number. Replacing runWait_ destroys the previous run's wait.
    const quint64 generation = ++runGeneration_;
    runWait_ = std::make_unique<QObject>();
    services_.clock.callAfter(kRunTimeoutMs, runWait_.get(), [this, generation] { runTimedOut(generation); });
    sendToDevice(cmd);
}

} // namespace talvo
