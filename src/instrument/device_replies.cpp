// ProcessDeviceReply: takes one complete reply from the tester apart.
#include "instrument_hooks.h"
#include "link_config.h"
#include "protocol.h"
#include "run_flags.h"
#include "serial_link.h"
#include "common/feedback.h"
#include "common/prompts.h"
#include "store/settings_store.h"

namespace talvo {

namespace {

// Stripped from the end of an identification before it is shown or stored.
const QString kCrLf = QStringLiteral("\r\n");

// After an identification: remember the port and reconfigure.
void identificationTail()
{
    SettingsModel& s = settingsModel();
    SaveDefaultSetting(QStringLiteral("commport"));
    s.commPortText = QString::number(s.commPortNum);
    if (instrumentHooks().setCommPortNumText)
        instrumentHooks().setCommPortNumText(s.commPortText);
    ConfigurePorts();
    feedback().StatusBarReady();
    feedback().ResetProgressBar();
}

void handleIdentification(const QString& text)
{
    RunFlags& f = runFlags();
    SettingsModel& s = settingsModel();
    InstrumentHooks& h = instrumentHooks();
    // Three paths follow. During a port search, the port counts as found. With no start waiting,
    // the mode and port are only shown. Otherwise the identification decides whether the waiting
    // start goes ahead.
    const QString ident = text.endsWith(kCrLf) ? text.chopped(2) : text;
    f.IdentAwaited = false;
    if (serialLink().portSearchRunning()) {
        serialLink().portSearchFound();
        identificationTail();
        return;
    }
    if (!f.StartAfterIdent) {
        ShowMessage(QStringLiteral("justmessage"),
                    ident + QStringLiteral(" mode\r\n\r\n") + s.curDeviceModel + QStringLiteral(" attached to Comm Port ")
                        + QString::number(s.commPortNum));
        identificationTail();
        return;
    }
    f.DeviceIdent = ident;
    // An identification ending in auto lets the pending work run, and a waiting settings load
    // takes precedence over the test start.
    if (ident.endsWith(QLatin1String("auto"))) {
        f.StartAfterIdent = false;
        if (f.LoadSettingsPending)
            callHook(h.LoadEDGSettings);
        else
            callHook(h.StartTest);
        return;
    }
    feedback().ShowDefaultPointer();
    if (h.setStartCaption)
        h.setStartCaption(translated(QStringLiteral("LVar_cb_start_sharp")));
    // The tester is not ready: neither the waiting start nor a waiting settings
    // load may fire on some later identification.
    f.StartAfterIdent = false;
    f.LoadSettingsPending = false;
    const QString t1 = translated(QStringLiteral("Lvar_notinAutoMode1"));
    const QString t2 = translated(QStringLiteral("Lvar_notinAutoMode2"));
    msgBox(t1 + QStringLiteral("\r\n\r\n") + t2, PromptButtons::Ok, PromptIcon::Critical, t1);
}

void handleLiveReading(QString text)
{
    RunFlags& f = runFlags();
    // Position comes from the first five characters, in hundredths. Force comes from the five
    // after one skipped character, in thousandths. For example, 01234 and 00567 give 12.34 and
    // 0.567. A field that does not parse leaves the previous value.
    if (const auto pos = parseCInt16(QStringView(text).left(5)))
        f.SerialLivePosition = double(*pos) / 100.0;
    text.remove(0, 6);
    if (const auto force = parseCInt16(QStringView(text).left(5)))
        f.SerialLiveForce = double(*force) / 1000.0;
}

void handleDump(const QString& text, bool temvix)
{
    RunFlags& f = runFlags();
    SettingsModel& s = settingsModel();
    InstrumentHooks& h = instrumentHooks();
    // A roughness tester or a roughness test type changes how a serial dump is parsed; a Temvix
    // dump has its own parser.
    const bool roughness = s.roughnessTester || s.curTestType == QLatin1String("Roughness");
    const DumpParse parsed = temvix ? parseTemvixDump(text) : parseSerialDump(text, roughness);

    PointArray& raw = instrumentAnalysisState().RawPoints;
    const auto n = std::int32_t(parsed.points.size());
    // Parsed points fill RawPoints from index 1 on. If nothing was parsed, RawPoints is left as it
    // was.
    if (n > 0) {
        redimPreserve(raw, n);
        for (std::int32_t i = 1; i <= n; ++i)
            raw[std::size_t(i)] = parsed.points[std::size_t(i - 1)];
    }
    // NewTestData is set even for a damaged dump, which LastDumpBad then marks.
    f.NewTestData = true;
    f.LastDumpBad = parsed.bad();
    callHook(h.PerformChartClickOperations);

    if (parsed.bad()) {
        // Damaged records are left out, never filled in from their neighbours.
        // The curve stays on the chart as received, but such a test is not
        // saved: neither automatically nor through the Save button, which is
        // not offered for it.
        const int total = n + parsed.badRecords;
        // For example, 47 points read and 3 bad records give "3 of 50". A bad dump with no bad
        // records is reported as incomplete.
        QString why = parsed.badRecords > 0
                          ? QStringLiteral("The test data received from the device is damaged: %1 of %2 records could not be read.")
                                .arg(parsed.badRecords).arg(total)
                          : QStringLiteral("The test data received from the device is incomplete.");
        msgBox(why + QStringLiteral("\r\n\r\nThe test has not been saved. Please run the test again."),
               PromptButtons::Ok, PromptIcon::Exclamation, QStringLiteral("Test Data Error"));
        return;
    }

    callHook(h.showNewTestData);

    // Outside accept/reject mode, multitest or automatic saving saves without asking. Otherwise
    // the question repeats until Yes or No, and Yes saves only when the save hook is set.
    if (!s.acceptRejectMode) {
        if (s.enableMultitest || s.autoSave) {
            callHook(h.savetestdata);
            return;
        }
        PromptAnswer a;
        do {
            a = msgBox(QStringLiteral("Do you want to save this test?"), PromptButtons::YesNo, PromptIcon::None,
                       QStringLiteral("Save Data"));
        } while (a != PromptAnswer::Yes && a != PromptAnswer::No);
        if (a == PromptAnswer::Yes && h.savetestdata)
            h.savetestdata();
        return;
    }
    // In accept/reject mode the test is saved first, then judged, then the chart's first tab and
    // the decision window are shown.
    callHook(h.savetestdata);
    callHook(h.MakeAcceptRejectDecision);
    if (h.showChartTab)
        h.showChartTab(0);
    callHook(h.showAcceptRejectWindow);
}

} // namespace

// Every path empties text, so the caller's buffer holds nothing of this reply afterwards.
void ProcessDeviceReply(QString& text)
{
    RunFlags& f = runFlags();
    const bool temvix = settingsModel().curDeviceModel == QLatin1String("Temvix");
    if (temvix && text.startsWith(QLatin1Char('\n')))
        text.remove(0, 1);
    // While a settings load runs with no start waiting on an identification, every reply is
    // dropped.
    if (f.LoadSettingsPending && !f.StartAfterIdent) {
        text.clear();   // a settings load is running
        return;
    }
    const QString reply = stripReplyPrefixes(text, temvix);
    text.clear();
    // The order of the tests decides how a reply is read. Live readings are looked for only after
    // the identification, roughness and peak prefixes fail to match. A dump is taken only when
    // awaited and ending in Z and a line end.
    if (reply.startsWith(QLatin1String("Tal")) || (temvix && reply.startsWith(QLatin1String("Dat")))) {
        handleIdentification(reply);
    } else if (reply.startsWith(QLatin1String("\r\nr"))) {
        settingsModel().curTestType = QStringLiteral("Roughness");
    } else if (reply.startsWith(QLatin1String("\r\nP"))) {
        if (instrumentHooks().WritePeakInfoFile)
            instrumentHooks().WritePeakInfoFile(reply);
    } else if (f.LiveForceOn) {
        handleLiveReading(reply);
    } else if (f.AwaitingTestData && reply.endsWith(QLatin1String("Z\r\n"))) {
        handleDump(reply, temvix);
    }
    // Anything else (a stray line while an identification is awaited) is not
    // a test: it is dropped.
}

} // namespace talvo
