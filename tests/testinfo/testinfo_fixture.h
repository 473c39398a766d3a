#pragma once
// What the tests of the test information module give a panel: scripted boxes, a fake
// clock, a feedback sink and texts as the variable's name in brackets ("<name>", so a
// test sees which variable a caption came from) as its services, and a host that
// gives the store.

#include "fake_clock.h"
#include "recording_feedback.h"
#include "registered_test_store.h"
#include "scripted_prompter.h"
#include "test_services.h"
#include "testinfo/new_test_panel.h"
#include "testinfo/testinfo_host.h"

#include <stdexcept>

namespace talvo {

class FakeTestInfoHost final : public TestInfoHost {
public:
    Store& store() const override
    {
        if (!store_)
            throw std::logic_error("no store given to the fake host");
        return *store_;
    }
    void setStore(Store* store) { store_ = store; }

private:
    Store* store_ = nullptr;
};

// The services and host of the panels of one test.
struct PanelEnvironment {
    explicit PanelEnvironment(const QDateTime& now = QDateTime(QDate(2026, 1, 15), QTime(10, 0, 0)))
        : clock(now)
    {
        host.setStore(&store.store);
    }
    Services services() { return {prompter, clock, feedback, texts}; }

    ScriptedPrompter prompter;
    FakeClock clock;
    RecordingFeedback feedback;
    TestTranslator texts{QStringLiteral("<%1>")};
    FakeTestInfoHost host;
    // The store the panel's reads go to.
    SettingsModel settings;
    RegisteredTestStore store{settings};
};

} // namespace talvo
