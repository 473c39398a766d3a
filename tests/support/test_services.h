#pragma once
// The scripted prompter and the fake clock of the running test. Each one
// registers itself while it lives (the one made last counts), so fixtures can
// hand them to the objects under test without passing them through every
// helper. Only tests use this; the program passes its services explicitly.

#include "common/services.h"

#include <QHash>
#include <QStringList>

namespace talvo {

// The prompter of the test; throws std::logic_error when no ScriptedPrompter lives
// (a test must never reach a real message box).
Prompter& testPrompter();
// The FakeClock of the test, or the system clock when none lives.
Clock& testClock();

// A translator that gives each key back as its text: for modules tested
// without the program's language.
const Translator& keyTranslator();

// A language a test sets up: the texts and control captions it gives, and for
// any other key the key in the pattern ("%1" the key itself, "<%1>" the key
// bracketed so a test sees which variable a text came from, empty for no text,
// as a language without the key). Remembers the keys it was asked.
class TestTranslator final : public Translator {
public:
    explicit TestTranslator(QString pattern = QStringLiteral("%1")) : pattern_(std::move(pattern)) {}
    QString text(const QString& key) const override;
    QString caption(const QString& control) const override { return captions.value(control); }

    QHash<QString, QString> texts;      // by key
    QHash<QString, QString> captions;   // by control name
    mutable QStringList asked;          // the keys of text(), in order

private:
    QString pattern_;
};

// A prompter and a clock that pass each call on to testPrompter() and
// testClock() as they are at the time of the call, with a do-nothing feedback:
// for fixtures made before the test's own prompter and clock.
class ForwardingTestServices {
public:
    ForwardingTestServices();
    ~ForwardingTestServices();
    ForwardingTestServices(const ForwardingTestServices&) = delete;
    ForwardingTestServices& operator=(const ForwardingTestServices&) = delete;
    Services services();

private:
    struct Parts;
    Parts* parts_;
};

void registerTestPrompter(Prompter* p);
void unregisterTestPrompter(Prompter* p);
void registerTestClock(Clock* c);
void unregisterTestClock(Clock* c);

} // namespace talvo
