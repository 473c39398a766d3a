#pragma once
// Saving the test just captured (savetestdata), as the run does it: a test
// stored already is stored again only when the operator says so, the board's
// acquisition stops, a test that is missing or damaged is refused, and the
// recorder scores, decides and stores it. Each failed step is told; the run
// controller goes on after a stored test, or sets the screen up again for
// incomplete information. A failed store keeps the test on screen, savable
// again, and ends a multi-test sequence so that no next test replaces it.

#include "instrument/run/recorder.h"

namespace talvo {

class RunController;
struct AnalysisState;
struct Services;

// What the run controller calls to save the test it captured.
class TestSaving {
public:
    virtual ~TestSaving() = default;
    // True when the test was stored.
    virtual bool saveTestData(RunController& run) = 0;
    // A save is under way: it may be waiting for the database while events run.
    virtual bool saving() const = 0;
};

class RunSave final : public TestSaving {
public:
    RunSave(Services& services, const SettingsModel& settings, const AnalysisState& analysis, TestRecorder& recorder,
            TestInfoSource& info);

    bool saveTestData(RunController& run) override;
    bool saving() const override { return saving_; }

private:
    bool confirmSaveAgain(RunController& run);
    bool hasTestToSave(RunController& run);
    bool recorded(RunController& run, const RecordResult& result);
    void saveError(const QString& step, const QString& description);

    Services& services_;
    const SettingsModel& settings_;
    const AnalysisState& analysis_;
    TestRecorder& recorder_;
    TestInfoSource& info_;
    // A save is under way (it may wait for the database with events running).
    bool saving_ = false;
};

} // namespace talvo
