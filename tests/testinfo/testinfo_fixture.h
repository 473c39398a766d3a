#pragma once
// What the tests of the test information module give a panel: scripted boxes, a fake
// clock and a feedback sink as its services, and a host whose texts the test sets.

#include "fake_clock.h"
#include "recording_feedback.h"
#include "registered_test_store.h"
#include "scripted_prompter.h"
#include "testinfo/new_test_panel.h"
#include "testinfo/testinfo_host.h"

#include <QStringList>

#include <stdexcept>

namespace talvo {

// Translated texts as the format with the variable's name (by default "<name>"), so
// a test sees which variable a caption came from; remembers what it was asked.
class FakeTestInfoHost final : public TestInfoHost {
public:
    explicit FakeTestInfoHost(QString format = QStringLiteral("<%1>")) : format_(std::move(format)) {}
    QString translatedText(const QString& name) const override
    {
        asked.append(name);
        return format_.arg(name);
    }
    Store& store() const override
    {
        if (!store_)
            throw std::logic_error("no store given to the fake host");
        return *store_;
    }
    void setStore(Store* store) { store_ = store; }

    mutable QStringList asked;

private:
    QString format_;
    Store* store_ = nullptr;
};

// The services and host of the panels of one test.
struct PanelEnvironment {
    explicit PanelEnvironment(const QDateTime& now = QDateTime(QDate(2026, 1, 15), QTime(10, 0, 0)))
        : clock(now)
    {
        host.setStore(&store.store);
    }
    Services services() { return {prompter, clock, feedback, keyTranslator()}; }

    ScriptedPrompter prompter;
    FakeClock clock;
    RecordingFeedback feedback;
    FakeTestInfoHost host;
    // The store the panel's reads go to.
    SettingsModel settings;
    RegisteredTestStore store{settings};
};

} // namespace talvo
