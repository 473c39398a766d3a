// What the framer found, taken up after the receive handler: the dump request,
// calibration reports, the parser (processDeviceReply) with the identification,
// live readings and the dump, and the save that follows a dump.
#include "instrument/run/run_controller.h"

#include "instrument/link/protocol.h"
#include "analysis/points.h"
#include "common/services.h"
#include "store/settings_model.h"

#include <exception>

namespace talvo {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
const QString kNotSaved = QStringLiteral("\r\n\r\nThe test data is incomplete and has not been saved. "
                                         "Please run the test again.");
} // namespace

// Findings are taken up one at a time, in the order found: one that arrives
// while an earlier one waits for the operator (the save question) waits its turn.
void RunController::onFramed(const FramerEvent& event)
{
    pendingEvents_.push_back(event);
    if (!dispatching_)
        dispatchFramerEvents();
}

void RunController::dispatchFramerEvents()
{
    dispatching_ = true;
    while (!pendingEvents_.empty()) {
        const FramerEvent event = std::move(pendingEvents_.front());
        pendingEvents_.pop_front();
        try {
            handleFramerEvent(event);
        } catch (const std::exception&) {
            services_.prompter.msgBox(QStringLiteral("Error analysing retrieved data.\r\n"));
        }
    }
    dispatching_ = false;
}

void RunController::handleFramerEvent(const FramerEvent& event)
{
    using K = FramerEvent::Kind;
    switch (event.kind) {
    case K::Reply:
    case K::Dump: {
        QString text = event.text;
        processDeviceReply(text, event.kind == K::Dump ? ReplyKind::Dump : ReplyKind::Line);
        break;
    }
    case K::RequestDump:
        requestDump();
        break;
    case K::EndReport:   // already applied to what the run awaits
        break;
    case K::Calibration:
        emit calibrationCompleted(event.zero);
        services_.prompter.msgBox(event.zero ? QStringLiteral("Calibration Zero complete")
                                             : QStringLiteral("Calibration 2 kg complete"));
        break;
    case K::MultiTestCheck:
        multiTestCheck();
        break;
    case K::Overflow:
        reportOverflow(event.size, event.dumpLost);
        break;
    case K::Error:
        services_.prompter.msgBox(QStringLiteral("Error analysing retrieved data.\r\n"));
        break;
    }
}

// The tester finished a test: "D" goes out 1 s later.
void RunController::requestDump()
{
    setState(RunState::WaitingBeforeDump);
    services_.clock.callAfter(kDumpDelayMs, this, [this] {
        if (state_ != RunState::WaitingBeforeDump || !serial_.framer().dumpRequested())
            return;   // given up meanwhile
        sendToDevice(QStringLiteral("D"));
    });
}

void RunController::reportOverflow(qsizetype size, bool dumpLost)
{
    QString text = QStringLiteral("More data arrived from the device than the receive buffer holds (%1 characters); "
                                  "the buffer has been emptied.")
                       .arg(size);
    if (dumpLost) {
        text += kNotSaved;
        flags_.multiTestActive = false;
        setState(RunState::Idle);
        dropNewTest();
        finishRun();
    }
    services_.prompter.msgBox(text, PromptButtons::Ok, PromptIcon::Exclamation, QStringLiteral("Test Data Error"));
}

// The run ends without its test: nothing more is awaited, the operator is told.
void RunController::failDump(const QString& why)
{
    serial_.stopDumpWatchdog();
    serial_.framer().abandonDump();
    serial_.clearRxBuffer();
    flags_.awaitingTestData = false;
    flags_.multiTestActive = false;   // a sequence does not go on after a lost test
    setState(RunState::Idle);
    dropNewTest();
    finishRun();
    services_.prompter.msgBox(why + kNotSaved, PromptButtons::Ok, PromptIcon::Exclamation,
                              QStringLiteral("Test Data Error"));
    services_.feedback.statusBarReady();
}

// From the start command to the end of the dump, the run waits for the tester.
bool RunController::serialRunActive() const
{
    return flags_.awaitingTestData
           && (state_ == RunState::Running || state_ == RunState::WaitingBeforeDump
               || state_ == RunState::ReceivingDump);
}

void RunController::portLost()
{
    if (serialRunActive())
        failDump(QStringLiteral("The connection to the device was lost."));
}

// ---- the test just captured ----------------------------------------------------------

void RunController::resetForStartup()
{
    analysis_.rawPoints.assign(2, DataPoint{});   // no test captured yet
    flags_.suppressCapture = false;
    flags_.selfTestStroke = false;
    flags_.newTestData = false;
    flags_.awaitingTestData = false;
}

void RunController::beginCapture()
{
    capturedKind_ = runKind_;
    flags_.newTestData = true;
    flags_.lastDumpBad = false;
    flags_.testSaved = false;
    flags_.awaitingTestData = true;
}

// The test just captured is damaged or lost: it is no longer held as the new
// test, so neither Save nor Stop nor a later dump request can save it.
void RunController::dropNewTest()
{
    flags_.newTestData = false;
    flags_.lastDumpBad = true;
    setCaption(RunButton::Start, services_.translator.text(QStringLiteral("LVar_cb_start_sharp")));
    // Nothing is left to save or stop; the operator may start again or cancel.
    setButton(RunButton::Save, false);
    setButton(RunButton::Stop, false);
    setButton(RunButton::Start, true);
    setButton(RunButton::Cancel, true);
    emit newTestDataDropped();
}

// ---- the parser -----------------------------------------------------------------

void RunController::processDeviceReply(QString& text, ReplyKind kind)
{
    const bool temvix = temvixProtocol();
    if (temvix && text.startsWith(QLatin1Char('\n')))
        text.remove(0, 1);
    if (flags_.loadSettingsPending && !flags_.startAfterIdent) {
        text.clear();   // a settings load is running
        return;
    }
    const QString reply = stripReplyPrefixes(text, temvix);
    text.clear();
    if (reply.startsWith(QLatin1String("Tal")) || (temvix && reply.startsWith(QLatin1String("Dat")))) {
        handleIdentification(reply);
    } else if (reply.startsWith(QLatin1String("\r\nr"))) {
        setRunKind(TestKind::Roughness);
    } else if (reply.startsWith(QLatin1String("\r\nP"))) {
        host_.writePeakInfoFile(reply);
    } else if (flags_.liveForceOn) {
        handleLiveReading(reply);
    } else if (kind == ReplyKind::Dump && reply.endsWith(QLatin1String("Z\r\n"))) {
        handleDump(reply);
    }
    // Anything else (a stray line while an identification is awaited) is not
    // a test: it is dropped.
}

// ---- identification -------------------------------------------------------------

void RunController::identificationTail()
{
    host_.saveDefaultSetting(QStringLiteral("commport"));
    settings_.setCommPortText(QString::number(settings_.commPortNum));
    configurePorts();
    services_.feedback.statusBarReady();
    services_.feedback.resetProgressBar();
}

void RunController::handleIdentification(const QString& text)
{
    const QString ident = text.endsWith(kCrLf) ? text.chopped(2) : text;
    flags_.identAwaited = false;
    if (state_ == RunState::Identifying)
        setState(RunState::Idle);
    emit identificationReceived(ident);
    if (portSearchRunning()) {
        portSearchFound();
        identificationTail();
        return;
    }
    if (!flags_.startAfterIdent) {
        // However long the tester's text, the box stays a few lines.
        services_.prompter.showMessage(QStringLiteral("justmessage"),
                                       shownText(ident, kShownIdentChars) + QStringLiteral(" mode\r\n\r\n")
                                           + settings_.curDeviceModel
                                           + QStringLiteral(" attached to Comm Port ")
                                           + QString::number(settings_.commPortNum));
        identificationTail();
        return;
    }
    flags_.deviceIdent = ident;
    if (ident.endsWith(QLatin1String("auto"))) {
        flags_.startAfterIdent = false;
        if (flags_.loadSettingsPending)
            loadEdgSettings();
        else
            host_.startTest();
        return;
    }
    ++identGeneration_;
    services_.feedback.showDefaultPointer();
    offerStartAgain();
    // The tester is not ready: neither the waiting start nor a waiting settings
    // load may fire on some later identification.
    flags_.startAfterIdent = false;
    flags_.loadSettingsPending = false;
    const QString t1 = services_.translator.text(QStringLiteral("Lvar_notinAutoMode1"));
    const QString t2 = services_.translator.text(QStringLiteral("Lvar_notinAutoMode2"));
    services_.prompter.msgBox(t1 + QStringLiteral("\r\n\r\n") + t2, PromptButtons::Ok, PromptIcon::Critical, t1);
}

void RunController::handleLiveReading(QString text)
{
    if (const auto pos = parseCInt16(QStringView(text).left(5)))
        flags_.serialLivePosition = double(*pos) / 100.0;
    text.remove(0, 6);
    if (const auto force = parseCInt16(QStringView(text).left(5)))
        flags_.serialLiveForce = double(*force) / 1000.0;
}

// ---- the dump ---------------------------------------------------------------------

void RunController::handleDump(const QString& text)
{
    setState(RunState::Saving);
    const bool roughness = settings_.roughnessTester || runKind_ == TestKind::Roughness;
    const DumpParse parsed = temvixProtocol() ? parseTemvixDump(text) : parseSerialDump(text, roughness);

    PointArray& raw = analysis_.rawPoints;
    const auto n = std::int32_t(parsed.points.size());
    if (n > 0) {
        redimPreserve(raw, n);
        for (std::int32_t i = 1; i <= n; ++i)
            raw[std::size_t(i)] = parsed.points[std::size_t(i - 1)];
        capturedKind_ = runKind_;   // a roughness tester may have said so before its dump
    }
    flags_.newTestData = true;
    flags_.lastDumpBad = parsed.bad();
    emit chartRedrawWanted();
    if (flags_.lastDumpBad) {
        dropNewTest();
        reportBadDump(n, parsed.badRecords);
        flags_.multiTestActive = false;   // a sequence does not go on after a damaged test
    } else {
        setButton(RunButton::Stop, false);
        setButton(RunButton::Save, true);
        emit buttonFocusWanted(RunButton::Save);
        emit newTestDataReady();
        offerSave();
    }
    // Unless a retract or the next test of a sequence follows, the run is over.
    if (state_ == RunState::Saving) {
        setState(RunState::Idle);
        if (!(settings_.enableMultitest && flags_.multiTestActive && multiTestCheckDue())) {
            if (flags_.newTestData && !flags_.testSaved)
                setButton(RunButton::Cancel, true);
            finishRun();
            if (settings_.enableMultitest && flags_.multiTestActive)
                multiTestAwaitsRetract();
        }
    }
}

// Damaged records are left out, never filled in from their neighbours. The
// curve is charted once as received, but such a test is dropped: it is not
// saved automatically, and Save and Stop find nothing to save.
void RunController::reportBadDump(int goodRecords, int badRecords)
{
    const QString why =
        badRecords > 0 ? QStringLiteral("The test data received from the device is damaged: %1 of %2 records could not be read.")
                             .arg(badRecords)
                             .arg(goodRecords + badRecords)
                       : QStringLiteral("The test data received from the device is incomplete.");
    services_.prompter.msgBox(why + QStringLiteral("\r\n\r\nThe test has not been saved. Please run the test again."),
                              PromptButtons::Ok, PromptIcon::Exclamation, QStringLiteral("Test Data Error"));
}

// The save after a good dump: at once in multi-test, automatic-save and
// acceptance mode, otherwise when the operator says Yes.
void RunController::offerSave()
{
    if (settings_.acceptRejectMode) {
        // The decision and its window follow the save, once the test is stored.
        if (saveTestData())
            emit chartTabWanted(0);
        return;
    }
    if (settings_.enableMultitest || settings_.autoSave) {
        saveTestData();
        return;
    }
    PromptAnswer a;
    do {
        a = services_.prompter.msgBox(QStringLiteral("Do you want to save this test?"), PromptButtons::YesNo,
                                      PromptIcon::None, QStringLiteral("Save Data"));
    } while (a != PromptAnswer::Yes && a != PromptAnswer::No);
    if (a == PromptAnswer::Yes)
        saveTestData();
}

} // namespace talvo
