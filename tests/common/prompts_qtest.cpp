// The real prompt layer: the buttons a box offers, what each press answers, and
// the pop-up that closes itself. Boxes are really shown (offscreen) and pressed
// by a timer, so a swapped Yes/No mapping fails here.

#include "common/widget_prompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace talvo;

namespace {

// Presses the given standard button of the modal box once it is shown.
void pressWhenShown(QMessageBox::StandardButton which)
{
    // The call under test blocks until its box closes, so the press is queued with a zero timer.
    // The timer runs inside the box's own event loop, and by then the box is the active modal
    // widget.
    QTimer::singleShot(0, [which] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // If the requested button is missing, done(-1) still closes the box, so the test fails on
        // the answer and does not hang.
        if (box && box->button(which))
            box->button(which)->click();
        else if (box)
            box->done(-1);
    });
}

// Every request has the same fixed title; each test then changes the icon, title or text it needs.
PromptRequest message(PromptButtons buttons, const QString& text = QStringLiteral("Do you want to save this test?"))
{
    PromptRequest r;
    r.text = text;
    r.buttons = buttons;
    r.title = QStringLiteral("Save Data");
    return r;
}

} // namespace

class PromptsTest : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs a PromptButtons value with the exact QMessageBox flags the box must offer.
    // Both values are stored as int so they fit the QTest columns.
    void offersTheButtonsAsked_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("expected");
        QTest::newRow("ok") << int(PromptButtons::Ok) << int(QMessageBox::Ok);
        QTest::newRow("yes/no") << int(PromptButtons::YesNo) << int(QMessageBox::Yes | QMessageBox::No);
        QTest::newRow("ok/cancel") << int(PromptButtons::OkCancel) << int(QMessageBox::Ok | QMessageBox::Cancel);
        QTest::newRow("yes/no/cancel") << int(PromptButtons::YesNoCancel)
                                       << int(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    }
    // makeMessageBox builds the box without showing it, so its buttons, title, text and icon can
    // be read directly.
    void offersTheButtonsAsked()
    {
        QFETCH(int, buttons);
        QFETCH(int, expected);
        PromptRequest r = message(PromptButtons(buttons));
        r.icon = PromptIcon::Critical;
        const auto box = WidgetPrompter::makeMessageBox(r, nullptr);
        // The whole flag set is compared, so a missing button and an extra button both fail.
        QCOMPARE(int(box->standardButtons()), expected);
        QCOMPARE(box->windowTitle(), QStringLiteral("Save Data"));
        QCOMPARE(box->text(), r.text);
        QCOMPARE(box->icon(), QMessageBox::Critical);
    }

    void emptyTitleIsTheProgramsTitle()
    {
        PromptRequest r = message(PromptButtons::Ok);
        r.title.clear();
        QCOMPARE(WidgetPrompter::makeMessageBox(r, nullptr)->windowTitle(), kProgramTitle);
    }

    // The last two rows press Cancel under two different button sets, so Cancel must give the same
    // answer with or without Yes/No.
    void pressedButtonIsTheAnswer_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("pressed");
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << int(PromptButtons::YesNo) << int(QMessageBox::Yes) << int(PromptAnswer::Yes);
        QTest::newRow("no") << int(PromptButtons::YesNo) << int(QMessageBox::No) << int(PromptAnswer::No);
        QTest::newRow("cancel") << int(PromptButtons::YesNoCancel) << int(QMessageBox::Cancel)
                                << int(PromptAnswer::Cancel);
        QTest::newRow("ok") << int(PromptButtons::OkCancel) << int(QMessageBox::Ok) << int(PromptAnswer::Ok);
        QTest::newRow("ok/cancel: cancel") << int(PromptButtons::OkCancel) << int(QMessageBox::Cancel)
                                           << int(PromptAnswer::Cancel);
    }
    void pressedButtonIsTheAnswer()
    {
        QFETCH(int, buttons);
        QFETCH(int, pressed);
        QFETCH(int, answer);
        WidgetPrompter p;
        // The press must be scheduled before msgBox is called, because msgBox does not return
        // until the box is closed.
        pressWhenShown(QMessageBox::StandardButton(pressed));
        QCOMPARE(int(p.msgBox(QStringLiteral("Do you want to save this test?"), PromptButtons(buttons))), answer);
    }

    // The pop-up has no buttons and nothing presses it, so inputBox-style scheduling is not
    // needed; the call returns only when the pop-up closes itself.
    void popupClosesItself()
    {
        WidgetPrompter p;
        QElapsedTimer t;
        t.start();
        p.popupMessage(QStringLiteral("Test has been saved."), 0.2);
        // A lower bound of 150 ms, against the 0.2 s asked for, leaves room for timer coarseness.
        // The upper bound of 5 s shows the pop-up did not just wait forever.
        QVERIFY(t.elapsed() >= 150);
        QVERIFY(t.elapsed() < 5000);
        QVERIFY(!QApplication::activeModalWidget());
    }

    void inputBoxGivesTheTypedTextOrNothing()
    {
        WidgetPrompter p;
        // The first dialog is filled in and accepted, so the optional must hold the typed text.
        QTimer::singleShot(0, [] {
            auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            QVERIFY(d);
            d->setTextValue(QStringLiteral("12345678"));
            d->accept();
        });
        QCOMPARE(p.inputBox(QStringLiteral("Serial number")), std::optional<QString>(QStringLiteral("12345678")));
        // The second dialog is rejected, which must give an empty optional and not an empty
        // string.
        QTimer::singleShot(0, [] {
            if (auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget()))
                d->reject();
        });
        QCOMPARE(p.inputBox(QStringLiteral("Serial number")), std::optional<QString>());
    }

    void passwordInputIsMasked()
    {
        WidgetPrompter p;
        QLineEdit::EchoMode mode = QLineEdit::Normal;
        // The echo mode is read inside the dialog's loop because the dialog is gone once inputBox
        // returns.
        QTimer::singleShot(0, [&mode] {
            auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            QVERIFY(d);
            mode = d->textEchoMode();
            d->reject();
        });
        // The fourth argument asks for masked input; the two arguments before it are left empty.
        p.inputBox(QStringLiteral("Password"), {}, {}, true);
        QCOMPARE(mode, QLineEdit::Password);
    }

    void showMessageKinds()
    {
        // Recorder overrides only show, so the text that showMessage builds for each kind can be
        // seen without any widget.
        struct Recorder : Prompter {
            PromptReply show(const PromptRequest& r) override { texts << r.text; return {}; }
            QStringList texts;
        } rec;
        // For this kind the passed text is empty; the text that is built starts with a fixed
        // sentence that names the third argument.
        rec.showMessage(QStringLiteral("no device"), {}, QStringLiteral("EDG410e"));
        rec.showMessage(QStringLiteral("justmessage"), QStringLiteral("hello"));
        // A kind that is not recognised gives an empty text even though a text was passed, while
        // justmessage passes its text through unchanged.
        rec.showMessage(QStringLiteral("other"), QStringLiteral("hello"));
        QVERIFY(rec.texts[0].startsWith(QStringLiteral("There is no EDG410e attached!")));
        QCOMPARE(rec.texts[1], QStringLiteral("hello"));
        QCOMPARE(rec.texts[2], QString());
    }
};

QTEST_MAIN(PromptsTest)
#include "prompts_qtest.moc"
