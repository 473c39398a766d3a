// The status line, pointer, progress bar, test-mode label, splash progress,
// message helper and pause.

#include "fake_clock.h"
#include "shell/main_window.h"
#include "shell_fixture.h"
#include "common/clock.h"
#include "common/prompts.h"
#include "scripted_prompter.h"
#include "shell/splash_window.h"
#include "shell/status_line.h"
#include "shell/window_style.h"
#include "store/settings_model.h"

#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

using namespace talvo;

// Checks the main window's small helpers — status line, pointer, progress bar, test-mode label,
// minimize button and the signals asking for tab tasks and the column order — along with the
// splash window, the scripted prompter's message kinds, the form-border helper and the fake and
// system clocks' pause. Most slots build a fresh testing::BareWindow, so no state passes from one
// test to the next. The slots with a _data partner run once per row, reading that row's values
// through QFETCH.
class HelpersTest : public QObject {
    Q_OBJECT

private slots:
    void statusLine()
    {
        testing::BareWindow b;
        MainWindow& w = b.window;
        auto* label = w.findChild<QLabel*>(QStringLiteral("lbl_statusbar"));
        QVERIFY(label);
        w.updateStatusBar(QStringLiteral("Ready..."));
        // updateStatusBar puts one space before the text; statusBarReady sets "Ready..." without
        // it, and an empty text leaves just the space.
        QCOMPARE(label->text(), QStringLiteral(" Ready..."));
        w.statusBarReady();
        QCOMPARE(label->text(), QStringLiteral("Ready..."));
        w.updateStatusBar(QString());
        QCOMPARE(label->text(), QStringLiteral(" "));
        // A text longer than the line shows whole in its tooltip until Ready.
        const QString longText = QStringLiteral("Testing... Please wait approximately 10 seconds");
        w.updateStatusBar(longText);
        // The tooltip holds the message without the leading space and is cleared by
        // statusBarReady.
        QCOMPARE(label->toolTip(), longText);
        w.statusBarReady();
        QVERIFY(label->toolTip().isEmpty());

        // Through the program's feedback relay once the window is its target.
        FeedbackRelay relay;
        // The relay holds the last text sent before it has a target and passes it on as soon as
        // setTarget gives it the window.
        relay.updateStatusBar(QStringLiteral("Checking Database..."));
        relay.setTarget(&w);
        QCOMPARE(label->text(), QStringLiteral(" Checking Database..."));
    }

    // The window asks for the tasks of each tab the operator shows (not for the
    // opening tab the start-up shows), and for the column order to be stored
    // when it is unloaded after a complete load only.
    void theWindowAsksForTabTasksAndTheColumnOrder()
    {
        testing::BareWindow b;
        MainWindow& w = b.window;
        QSignalSpy tasks(&w, &MainWindow::tabTasksWanted);
        QSignalSpy order(&w, &MainWindow::columnOrderToBeSaved);
        // Showing the opening tab emits nothing; only the later tab change by index counts as one
        // request.
        w.showOpeningTab(2);
        QCOMPARE(tasks.count(), 0);
        w.testerTabs()->setCurrentIndex(1);
        QCOMPARE(tasks.count(), 1);
        // Its frame's minimize function is there from the start.
        w.hideMinimizeButton();
        QVERIFY(minimizeRemoved(&w));
        // close must succeed and, after a full load, ask exactly once for the column order.
        QVERIFY(w.close());
        QCOMPARE(order.count(), 1);

        testing::BareWindow cutShort;
        QSignalSpy none(&cutShort.window, &MainWindow::columnOrderToBeSaved);
        // Stopping the load before closing makes the load incomplete, so no column-order request
        // follows.
        cutShort.window.stopLoading();
        QVERIFY(cutShort.window.close());
        QCOMPARE(none.count(), 0);
    }

    // A message wider than the status line is never cut silently: it ends in
    // "…" where it is cut, and the line looks just as a label showing that.
    void statusLineMarksACutMessage_data()
    {
        QTest::addColumn<QString>("message");
        QTest::newRow("fits") << QStringLiteral("Ready");
        // Both long rows are meant to be wider than the line, the second by far.
        QTest::newRow("a stop too long") << QStringLiteral("That is not a value the box takes; it keeps 16.");
        QTest::newRow("far too long") << QStringLiteral("Searching for EDG-MRX520 on every port from 1 to 40, please wait.");
    }
    void statusLineMarksACutMessage()
    {
        QFETCH(QString, message);
        testing::BareWindow b;
        MainWindow& w = b.window;
        QLabel* line = w.statusLine();
        // The resize is followed by processEvents so the layout sets the label's width before
        // anything is measured.
        w.resize(800, 600);   // a line of 200 pixels
        QCoreApplication::processEvents();
        w.updateStatusBar(message);
        const QString full = QStringLiteral(" ") + message;
        QCOMPARE(line->text(), full);   // the whole message stays its text
        QCOMPARE(line->toolTip(), message);
        // Room is the contents width less half the advance of an 'x'; a text wider than that is
        // cut on the right to fit the room and must end in the ellipsis character, while the
        // label's text and tooltip stay whole.
        const int room = line->contentsRect().width() - line->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
        const bool fits = line->fontMetrics().horizontalAdvance(full) <= room;
        const QString shown = fits ? full : line->fontMetrics().elidedText(full, Qt::ElideRight, room);
        if (!fits) QVERIFY(shown.endsWith(QChar(0x2026)));
        auto* status = qobject_cast<StatusLine*>(line);
        QVERIFY(status);
        QCOMPARE(status->shownText(), shown);
    }

    void progressBar_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("shown");
        // Values are clamped into 0..1 and compared within 1e-4, so one third shows as 0.3333;
        // not-a-number and infinity both give 0, not 1.
        QTest::newRow("half") << 0.5 << 0.5;
        QTest::newRow("none") << 0.0 << 0.0;
        QTest::newRow("full") << 1.0 << 1.0;
        QTest::newRow("one of three") << 1.0 / 3.0 << 0.3333;
        QTest::newRow("above the range") << 1.7 << 1.0;
        QTest::newRow("below the range") << -0.2 << 0.0;
        QTest::newRow("not a number") << std::nan("") << 0.0;
        QTest::newRow("infinite") << HUGE_VAL << 0.0;
    }
    void progressBar()
    {
        QFETCH(double, value);
        QFETCH(double, shown);
        testing::BareWindow b;
        MainWindow& w = b.window;
        w.setProgressBar(value);
        QVERIFY2(qAbs(w.progressFraction() - shown) < 1e-4,
                 qPrintable(QString::number(w.progressFraction())));
        // The reset returns the bar to 0 whatever value was set before it.
        w.resetProgressBar();
        QCOMPARE(w.progressFraction(), 0.0);
        QCOMPARE(w.progressBar()->objectName(), QStringLiteral("ProgBar_export"));
    }

    void pointerIsTheWindowsOwnAndUnevenCallsDoNotStack()
    {
        testing::BareWindow b;
        MainWindow& w = b.window;
        // Two hourglass calls are undone by one default call, and the wait pointer is set on the
        // window, not as the application's override cursor.
        w.showHourglass();
        w.showHourglass();
        QCOMPARE(w.cursor().shape(), Qt::WaitCursor);
        QVERIFY(!QGuiApplication::overrideCursor());
        w.showDefaultPointer();
        QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);
        w.showDefaultPointer();
        QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);
    }

    void testModeLabel_data()
    {
        QTest::addColumn<bool>("wear");
        QTest::addColumn<bool>("multi");
        QTest::addColumn<QString>("cycles");
        QTest::addColumn<QString>("expected");
        // The cycles text goes into the parentheses as given, so an empty box shows "()".
        QTest::newRow("wear off, multi on, 5")
            << false << true << "5" << "Wear mode = OFF   |   Multi-test (5) = ON";
        QTest::newRow("wear on, multi off")
            << true << false << "10" << "Wear mode = ON   |   Multi-test (10) = OFF";
        QTest::newRow("empty cycle box") << false << false << "" << "Wear mode = OFF   |   Multi-test () = OFF";
    }
    void testModeLabel()
    {
        QFETCH(bool, wear);
        QFETCH(bool, multi);
        QFETCH(QString, cycles);
        QFETCH(QString, expected);
        SettingsModel m;
        m.wearTestMode = wear;
        m.enableMultitest = multi;
        m.cyclesMultitest = cycles;
        // The window is built from the settings m, so the label reads these three values.
        testing::BareWindow b(m);
        MainWindow& w = b.window;
        w.updateTestModeLabel();
        auto* label = w.findChild<QLabel*>(QStringLiteral("lbl_testmode"));
        QVERIFY(label);
        QCOMPARE(label->text(), expected);
    }

    void splashProgress_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<double>("fraction");
        // The fraction is (step + 1) / 13, capped at 1: step 11 gives 12/13, step 12 gives 1 and
        // step 20 stays at 1, while the status text shows the step number unchanged.
        QTest::newRow("first list") << 0 << 1.0 / 13.0;
        QTest::newRow("fields") << 11 << 12.0 / 13.0;
        QTest::newRow("last") << 12 << 1.0;
        QTest::newRow("beyond the end") << 20 << 1.0;
    }
    void splashProgress()
    {
        QFETCH(int, step);
        QFETCH(double, fraction);
        SplashWindow s;
        s.updateSplashProgress(QStringLiteral("fields"), step);
        QVERIFY2(qAbs(s.progressFraction() - fraction) < 1e-4, qPrintable(QString::number(s.progressFraction())));
        QCOMPARE(s.statusText(), QStringLiteral("Updating... Step ") + QString::number(step));
        auto* bar = s.findChild<QProgressBar*>(QStringLiteral("ProgBar_splash"));
        QVERIFY(bar);
        QVERIFY(s.findChild<QStatusBar*>(QStringLiteral("StatusBar_splash")));
        QCOMPARE(s.findChild<QLabel*>(QStringLiteral("lbl_ProductName"))->text(), QStringLiteral("Talvo EDG"));
        QCOMPARE(s.findChild<QLabel*>(QStringLiteral("lbl_Title"))->text(),
                 QStringLiteral("Operating Analysis Software"));
        QVERIFY(s.findChild<QLabel*>(QStringLiteral("lblMessage"))->text().startsWith(
            QStringLiteral("Your database is being updated to the latest version.  Your data is safe")));
    }

    void showMessageKinds()
    {
        ScriptedPrompter p;
        // Boxes that weren't scripted are recorded instead of failing, so all three can be
        // inspected.
        p.allowUnexpected();
        // The "no device" kind builds its text from the device name in the third argument;
        // "justmessage" shows the second argument as it is; an unknown kind shows empty text.
        p.showMessage(QStringLiteral("no device"), {}, QStringLiteral("EDG520e"));
        p.showMessage(QStringLiteral("justmessage"), QStringLiteral("Hello  there"));
        p.showMessage(QStringLiteral("something else"), QStringLiteral("ignored"));
        QCOMPARE(p.shown().size(), 3);
        QCOMPARE(p.box(0).text,
                 QStringLiteral("There is no EDG520e attached!  \r\n"
                                "Please check that the correct device is attached and switched ON.\r\n"
                                "You may need to manually set the Port number in the Options screen."));
        QCOMPARE(p.box(1).text, QStringLiteral("Hello  there"));
        QCOMPARE(p.box(2).text, QString());
        for (const PromptRequest& r : p.shown()) {
            QCOMPARE(r.buttons, PromptButtons::Ok);
            QCOMPARE(r.icon, PromptIcon::None);
            // Every kind uses one Ok button, no icon and an empty title.
            QVERIFY(r.title.isEmpty());   // the program's title
        }
    }

    void formBorderMinimizeButton()
    {
        QWidget window;
        QWidget child(&window);
        CFormBorder border;
        // A widget inside another isn't a window, so the border stays unbound and setMinButton on
        // it changes nothing.
        border.setClient(&child);   // not a window: left unbound
        QVERIFY(!border.client());
        border.setMinButton(false);   // nothing to change, no failure
        QVERIFY(!border.minButton());

        border.setClient(&window);
        QCOMPARE(border.client(), &window);
        window.show();
        QVERIFY(border.minButton());
        // Changing the frame hides the window, so it must be shown again; the close and maximize
        // buttons are kept while only minimize goes.
        border.setMinButton(false);
        QVERIFY(window.isVisible());   // shown again after the frame changed
        QVERIFY(minimizeRemoved(&window));
        QVERIFY(!border.minButton());
        QVERIFY(window.windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(window.windowFlags() & Qt::WindowMaximizeButtonHint);
        border.setMinButton(true);   // and back
        QVERIFY(border.minButton());
        QVERIFY(window.windowFlags() & Qt::WindowMinimizeButtonHint);

        // The host starts hidden and removes the minimize button of the window it is given.
        WindowStyleHost host(&window);
        QCOMPARE(host.objectName(), QStringLiteral("FBorderDemo1"));
        QVERIFY(!host.isVisible());
        host.showMinimizeButton(false);
        QVERIFY(minimizeRemoved(&window));
    }

    void pauseAcrossMidnightKeepsEventsRunning()
    {
        // Starting one second before midnight, a pause of two seconds carries the clock into the
        // next day.
        FakeClock clock(QDateTime(QDate(2026, 3, 1), QTime(23, 59, 59)));
        bool fired = false;
        // The zero-delay timer can only fire if the pause runs the event loop while it waits.
        QTimer::singleShot(0, [&] { fired = true; });
        clock.pause(2);
        QVERIFY(fired);   // the wait let the event loop run
        QCOMPARE(clock.now(), QDateTime(QDate(2026, 3, 2), QTime(0, 0, 1)));
        QCOMPARE(clock.monotonicMs(), qint64(2000));
    }

    void pauseWithoutAUsableLength_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::newRow("zero") << 0.0;
        QTest::newRow("negative") << -5.0;
        QTest::newRow("not a number") << std::nan("");
        QTest::newRow("minus infinity") << -HUGE_VAL;
    }
    void pauseWithoutAUsableLength()
    {
        QFETCH(double, seconds);
        SystemClock real;
        const qint64 start = real.monotonicMs();
        // A pause of zero, negative, not-a-number or minus-infinity length returns at once on the
        // real clock, within 50 ms, and the fake clock neither advances nor counts it as paused.
        real.pause(seconds);
        QVERIFY(real.monotonicMs() - start < 50);

        FakeClock fake;
        fake.pause(seconds);
        QCOMPARE(fake.monotonicMs(), qint64(0));
        QCOMPARE(fake.totalPaused(), 0.0);
    }

    void pauseTooLongForTheMillisecondCountIsBounded()
    {
        FakeClock fake;
        // Each pause is bounded to one day of milliseconds: 1e300 seconds adds 86,400,000 ms and
        // an infinite pause adds another day, so the bound applies per call.
        fake.pause(1e300);
        QCOMPARE(fake.monotonicMs(), qint64(86400) * 1000);
        fake.pause(HUGE_VAL);
        QCOMPARE(fake.monotonicMs(), qint64(2) * 86400 * 1000);
    }

    void realPauseWaitsAndYields()
    {
        SystemClock real;
        int ticks = 0;
        QTimer t;
        // A 5 ms timer must tick during the 0.1 s pause, showing the real pause waits at least 100
        // ms and yields to events while waiting.
        t.setInterval(5);
        connect(&t, &QTimer::timeout, [&] { ++ticks; });
        t.start();
        const qint64 start = real.monotonicMs();
        real.pause(0.1);
        QVERIFY(real.monotonicMs() - start >= 100);
        QVERIFY(ticks > 0);
    }
};

QTEST_MAIN(HelpersTest)
#include "helpers_qtest.moc"
