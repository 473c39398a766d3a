#pragma once
// The run controller: the program's side of the conversation with the tester.
// It owns the serial link, the run flags, the link configuration, the board
// reader and the run timers, and moves through explicit run states. Replies
// come from the framer through a queued connection and are taken up one at a
// time, after the serial receive handler has returned; waits are timed calls
// on the clock, never nested event loops. Facts go out as signals; the test
// captured is saved through the TestSaving given at construction (the run's
// recorder); what only the program above can do (start a test, store a
// setting ...) goes to the RunHost given at construction; its texts come from
// the services' translator.

#include "instrument/board/board_reader.h"
#include "instrument/link/link_config.h"
#include "instrument/run/run_buttons.h"
#include "instrument/run/run_flags.h"
#include "instrument/run/run_host.h"
#include "instrument/run/run_save.h"
#include "instrument/link/serial_link.h"

#include <QObject>
#include <QTimer>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace talvo {

struct AnalysisState;
struct SettingsModel;
struct Services;
class BoardRun;

enum class RunState {
    Idle,               // nothing awaited from the tester
    Identifying,        // "V" sent: the identification reply is awaited
    Running,            // a test was started: the tester's finished report is awaited
    WaitingBeforeDump,  // the tester reported a finished test; "D" goes out 1 s later
    ReceivingDump,      // "D" sent: the data dump is arriving
    Saving,             // the dump is in: charted, the save question and the save
    Retracting,         // a retract was sent; its end is awaited
    MultiTestWait,      // the pause between two tests of a multi-test sequence
    LoadingSettings,    // the model settings are going out to the tester
    BoardRun,           // a run read through the data-acquisition board
};

// What kind of reply the parser is given: a line, or the awaited dump.
enum class ReplyKind { Line, Dump };

// What the program tells the run control when a test starts.
struct StartRequest {
    int testLength = 0;   // position in cbx_TestLength (0: default length)
};

class RunController : public QObject {
    Q_OBJECT
public:
    static constexpr int kDumpDelayMs = 1000;
    static constexpr int kSearchIntervalMs = 1000;
    static constexpr int kIdentTimeoutMs = 3000;      // Start gives up on a silent tester
    static constexpr int kRunTimeoutMs = 180000;      // ... and on a test whose end never comes
    static constexpr int kMultiTestGapMs = 2000;      // between two tests of a sequence
    static constexpr int kSettingsCharGapMs = 300;    // settings load: after each character
    static constexpr int kSerialFirstGapMs = 200;     // ... after the serial number's first one
    static constexpr int kSettingsGroupGapMs = 5000;  // ... between two groups

    // transport: the line to the tester; none means the serial port.
    RunController(DaqBoard& board, SettingsModel& settings, AnalysisState& analysis, Services& services,
                  RunHost& host, TestSaving& saving, std::unique_ptr<LinkTransport> transport = nullptr,
                  QObject* parent = nullptr);
    ~RunController() override;

    RunState state() const { return state_; }
    // What the run waits for and holds, to read; only the run writes it.
    const RunFlags& flags() const { return flags_; }
    LinkConfig& linkConfig() { return link_; }
    SerialLink& serialLink() { return serial_; }
    BoardReader& boardReader() { return boardReader_; }
    // Board runs, live force, manual motion and the roughness test (board_run.h).
    BoardRun& boardRun() { return *boardRun_; }
    // The identification shown to the operator is cut to this many characters.
    static constexpr int kShownIdentChars = 100;

    // ---- the test just captured ----
    // A new test is being captured (Start, Get Test Data): it is the new test,
    // not stored, its dump is awaited and nothing is known against it yet.
    void beginCapture();
    // The test just captured may be saved: its dump was neither damaged nor
    // lost. Save asks this before it saves, so a test whose save the operator
    // declined (or that waited for its information) can still be saved later,
    // when the stop has stopped holding it as the new test; the dump that Get
    // Test Data brings is saved only when it passes.
    bool canSaveNewTest() const { return !flags_.lastDumpBad; }
    // The kind of the test just captured, as it was captured: setting up
    // another kind of test afterwards does not change what Save stores.
    TestKind capturedKind() const { return capturedKind_; }
    // True while the serial receive handler runs.
    bool inReceiveHandler() const { return serial_.inReceiveHandler(); }

    // ---- what the shell asks of the run ----
    // Live readings are not recorded while this is on (the manual controls).
    void suppressCapture(bool on) { flags_.suppressCapture = on; }
    // Tests left in the sequence after the one running.
    void setMultiTestRemaining(int count) { flags_.multiTestRemaining = std::int16_t(count); }
    // The next settings load also sends the serial number.
    void sendSerialNumberWithSettings(bool on) { flags_.loadSerialNumber = on; }
    // Start-up: no capture suppressed, no self-test stroke, no new test held or awaited.
    void resetForStartup();

    // ---- what the board run tells the run ----
    // A board run reached the natural end of its test (or is short of it):
    // Stop offers a test that reached it for saving.
    void boardTestEndReached(bool reached) { flags_.testEndReached = reached; }
    // The live-force display was switched on or off.
    void liveForceSwitched(bool on) { flags_.liveForceOn = on; }
    // The self-test sequence has run all its cycles.
    void selfTestsDone();
    // A board test ended without anything that could be saved: nothing is
    // held or awaited any more, and the run is over.
    void boardTestFailed();

    // ---- commands (run_controller.cpp) ----
    // Sends a command over the link in use (serial text or board byte). A
    // command whose two characters go out 0.1 s apart finishes on a timer;
    // commands given meanwhile follow it in order.
    void sendToDevice(const QString& cmd);
    void sendToDevice(const MotorCommand& cmd);
    // A command is still going out (its second character waits for its gap).
    bool sending() const { return sendBusy_; }
    // Commands that could not go out so far.
    int sendFailures() const { return sendFailures_; }
    bool openCommPort(int port);
    // Opens the port of the settings; on failure starts the port search.
    bool connectCommPort();
    void clearRxBuffer() { serial_.clearRxBuffer(); }
    QString rxStr() const { return serial_.rxStr(); }
    // Asks the tester for its identification.
    void getVersion();
    // The "Device Version" button.
    void cbGetVersionClick();
    // A test's start command: from now on the finished report and the dump are awaited.
    void sendStartCommand(const QString& cmd);

    // ---- the run of a test (serial_run_start.cpp, run_commands.cpp, multi_test.cpp) ----
    // The kind of test the run control runs (kept apart from the results
    // list's kind filter, which may hold any kind).
    TestKind runKind() const { return runKind_; }
    void setRunKind(TestKind kind);
    // The Start button: checks the model against the kind and the typed
    // numbers, then asks for the identification (the test starts when it
    // comes in automatic mode) or has the program start the test at once.
    void cbStartClick();
    // Starts one test (StartTest), once the program has checked the test information.
    void startTest(const StartRequest& request);
    // The program refused the start (incomplete information): back to rest.
    void startRefused();
    // Runs after a retract ended or a dump followed an end report: the next
    // test of a sequence after its gap, or the end of the run.
    void multiTestCheck();
    // The settings window changed the multi-test box or its count.
    void multiTestSettingsChanged();
    // The test just captured was not stored: a multi-test sequence stops, so
    // that no next test takes its place on screen. True when one was running.
    bool testNotStored();
    void cbStopClick();
    void cbCancelTestClick();
    void cbRetractKnifeClick();
    // One self-test cycle; countText is the text of tb_num_self_test.
    void cbSelfTestClick(const QString& countText);
    void cbGetTestDataClick();
    // The new-test screen (the run side of the Test Sharpness menu command):
    // the kind, the link, the buttons.
    void newTestScreen();
    // Saves the test just captured (savetestdata): true when it was stored.
    bool saveTestData();
    // A save is under way. It may wait for the database with events running;
    // meanwhile nothing may start, fetch or drop a test, since the save still
    // stores the test on screen.
    bool saveUnderWay() const { return saving_.saving(); }
    // The test just run has been stored.
    void testStored();
    // After the recording stored the test: it is locked, and the run goes on
    // (the next test of a sequence, the retract question, or the end of the run).
    void testRecorded();
    // The recording was refused for incomplete test information: the screen
    // of the kind in hand is set up again, the test stays on screen.
    void testInfoIncomplete();
    // The run is over: Start enabled, captioned "Start Test" and focused.
    void finishRun();
    // The buttons of the new-test screen: every change of their state or
    // caption goes through here, and the whole set is announced.
    void setButton(RunButton b, bool enabled);
    void setCaption(RunButton b, const QString& caption);
    // The buttons of the new-test screen as the run control set them.
    const RunButtons& buttons() const { return buttons_; }
    bool buttonEnabled(RunButton b) const { return buttons_[b].enabled; }
    QString buttonCaption(RunButton b) const { return buttons_[b].caption.value_or(QString()); }
    // A stored test's information is edited (open) or its edit has ended: Save
    // and Cancel take the edit's captions, enabled while the test is open.
    void showEditButtons(bool open);
    // The language gave a button its caption: the run holds it from now on.
    void takeLanguageCaption(RunButton b, const QString& caption);

    // ---- settings load and calibration (settings_load.cpp) ----
    // Asks for the identification; when it comes in automatic mode the
    // settings load follows (prepare_for_load_settings).
    void prepareForLoadSettings();
    // Sends the model settings (and the serial number when asked for) to the tester.
    void loadEdgSettings();
    bool settingsLoadRunning() const { return state_ == RunState::LoadingSettings; }
    void cbCalibZeroClick();
    void cbCalib2kgClick();

    // ---- port search (port_search.cpp) ----
    // Starts the port search, or stops it when it runs.
    void findCommPort();
    // One tick of the search timer: the next port.
    void tmrCheckCommPortsTimer();
    bool portSearchRunning() const { return searchTimer_.isActive(); }
    std::optional<int> portSearchCount() const { return portSearchCount_; }
    QTimer& portSearchTimer() { return searchTimer_; }

    // ---- replies (device_replies.cpp) ----
    // Parses one complete reply (consumes text).
    void processDeviceReply(QString& text, ReplyKind kind = ReplyKind::Line);
    // The dump arrived damaged or was cut off: tell the operator, no save.
    void failDump(const QString& why);
    // The serial port went away: a run waiting for its test ends.
    void portLost();

    // ---- link configuration (link_setup.cpp) ----
    // Applies the current model and test kind to the link configuration; asks
    // the failure questions of the board set-up.
    void configurePorts();
    // The settings window applies a device model: store "devicemodel",
    // reconfigure, initialise the board for board models, grip-test box and
    // stroke length.
    void cbxDefltDevValidate();
    // The same for a device model already stored: everything but the store.
    void configureForDefaultDevice();

signals:
    void stateChanged(talvo::RunState state);
    // The tester identified itself (the identification less its CR LF).
    void identificationReceived(const QString& ident);
    // The port search found the tester on port.
    void portFound(int port);
    // A dump was taken into rawPoints: the chart is to be drawn again.
    void chartRedrawWanted();
    // A good dump is ready to save: Stop off, Save on and focused, the graphs tab.
    void newTestDataReady();
    // The run ended without a test that can be saved (its dump was damaged, cut
    // off or lost with the port): Save and Stop off, Start on.
    void newTestDataDropped();
    void chartTabWanted(int tab);
    void findCommPortCaptionChanged(const QString& caption);          // cb_findCommPort
    void linkControlsChanged(talvo::LinkControls controls);
    void acquisitionStopWanted();                                     // tmrConvert off
    void preloadTimerStopWanted();                                    // tmr_preload_check off
    void calibrationCompleted(bool zero);
    // A command has gone out completely (serial link).
    void commandSent(const QString& cmd);
    // A button of the new-test screen was set: all of them, as they now are.
    void buttonsChanged(const talvo::RunButtons& buttons);
    void buttonFocusWanted(talvo::RunButton button);
    // A test started: the information boxes open, the time is now, the score "0".
    void testStarted();
    // The new-test screen is to show the given tester tab.
    void testerTabWanted(int tab);
    // The test just run has been stored: its information may no longer be edited.
    void storedTestLocked();
    // A save was refused for incomplete test information (the operator is to be told).
    void saveRefusedForInfo();
    // The new-test screen is to be set up again.
    void newTestScreenWanted();
    // Acceptance mode: a test was stored, its decision is to be shown.
    void acceptRejectWindowWanted();
    // A save has ended, stored or not.
    void saveEnded();

private:
    // run_controller.cpp
    void setState(RunState s);
    bool temvixProtocol() const;
    void sendNow(const QString& cmd);
    void sendToBoard(const QString& cmd);
    void writeTail(const QString& cmd, const QString& text);
    void commandWritten(const QString& cmd);
    void sendNextQueued();
    void sendFailed(const QString& description);
    // device_replies.cpp
    void onFramed(const FramerEvent& event);
    void dispatchFramerEvents();
    void handleFramerEvent(const FramerEvent& event);
    void requestDump();
    void handleIdentification(const QString& text);
    void identificationTail();
    void handleLiveReading(QString text);
    void handleDump(const QString& text);
    void reportBadDump(int goodRecords, int badRecords);
    void offerSave();
    void dropNewTest();
    bool serialRunActive() const;
    void reportOverflow(qsizetype size, bool dumpLost);
    // run_commands.cpp
    void offerBoardTestAtStop();
    void endWaits();
    // port_search.cpp
    void portSearchFound();
    void portSearchGaveUp();
    // serial_run_start.cpp
    static RunButtons initialButtons();
    void offerStartAgain();
    bool typedNumbersValid();
    void armIdentTimeout();
    void identTimedOut(quint64 generation);
    void runTimedOut(quint64 generation);
    QString startCommand(int testLength) const;
    void startSerialTest(const StartRequest& request);
    void showRunningStatus();
    // multi_test.cpp
    int multiTestCycles() const;
    bool multiTestCheckDue() const;
    void multiTestAwaitsRetract();
    void startNextOfSequence(quint64 generation);
    // settings_load.cpp
    struct LoadStep {
        QChar c;
        int delayAfterMs = 0;
    };
    std::optional<QString> askSerialNumber();
    void loadNextCharacter(quint64 generation);
    void endSettingsLoad(const QString& failure = {});
    // link_setup.cpp
    bool applyModelRow(const ModelRow& row);
    void applyRoughnessRow();
    void setPreloadButton(const ModelRow& row);
    enum class BoardQuestion { Pcmcia, PcmciaOrGoOn, UsbBoard };
    bool configurePortA(BoardQuestion question);
    void boardNumberPrompt();
    void configurationError();
    bool initialiseBoard();

    SettingsModel& settings_;
    AnalysisState& analysis_;
    Services& services_;
    RunHost& host_;
    TestSaving& saving_;
    RunFlags flags_;
    LinkConfig link_;
    SerialLink serial_;
    BoardReader boardReader_;
    QTimer searchTimer_;
    std::optional<int> portSearchCount_;
    RunState state_ = RunState::Idle;

    bool sendBusy_ = false;                 // a command's second character is still to go
    std::deque<QString> queuedCommands_;    // commands given while one was going out
    std::deque<FramerEvent> pendingEvents_; // framer findings not yet taken up
    bool dispatching_ = false;              // one is being taken up (a box may be open)
    int sendFailures_ = 0;                  // commands that could not go out

    TestKind runKind_ = TestKind::Sharpness;
    TestKind capturedKind_ = TestKind::Sharpness;   // of the points captured last
    RunButtons buttons_ = initialButtons();
    quint64 identGeneration_ = 0;           // the identification wait armed last
    quint64 multiGeneration_ = 0;           // the multi-test gap started last
    quint64 runGeneration_ = 0;             // the test started last
    // Contexts of the waits for the identification and for the end of a test:
    // gone (and the wait with them) once the state they guard is left.
    std::unique_ptr<QObject> identWait_;
    std::unique_ptr<QObject> runWait_;
    quint64 loadGeneration_ = 0;            // the settings load started last
    std::vector<LoadStep> loadSteps_;
    std::size_t loadNext_ = 0;
    QString loadModel_;

    // Board runs; made last, gone first.
    std::unique_ptr<BoardRun> boardRun_;
};

} // namespace talvo
