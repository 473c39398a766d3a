#pragma once
// Saving the test that has just been run (savetestdata): it is scored, its
// score shown, its information checked, and the test row with all its points
// stored in one transaction; then the run goes on (retract question, the
// confirmation, the next test of a sequence) and, in acceptance mode, the
// accept/reject decision follows the stored test. A failed store keeps the
// test on screen, savable again.

#include "analysis/analysis_context.h"
#include "common/services.h"
#include "store/new_test_record.h"

#include <QString>

#include <functional>


namespace talvo {

class AcceptRejectDecision;
class BoardRun;
class Database;
class NewTestPanel;
class RunController;
class RunHost;
struct AnalysisState;
struct SettingsModel;

// The entry fields of the new-test screen as the row takes them.
NewTestInfo newTestInfoFrom(const NewTestPanel& panel);

class TestSaver {
public:
    struct Parts {
        Services& services;
        SettingsModel& settings;
        AnalysisState& analysis;
        AnalysisNotifier& notifier;
        RunController& controller;
        RunHost& host;
        Database& database;
        NewTestPanel& panel;
        BoardRun& boardRun;                 // its acquisition timer stops for the save
        AcceptRejectDecision& decision;     // made before the test is stored, stored with it
    };
    explicit TestSaver(const Parts& parts);

    // What the save does when the information of a sharpness or wear test is
    // incomplete: the new-test screen is set up again (a roughness test gets
    // the roughness set-up).
    void setNewTestScreen(std::function<void()> newTestScreen) { newTestScreen_ = std::move(newTestScreen); }

    // savetestdata: true when the test was stored.
    bool saveTestData();

private:
    bool confirmSaveAgain();
    bool hasTestToSave();
    AnalysisContext analysisContext() const;
    void scoreTest();
    void setUpScreenAgain();
    // Save_test_data: the row and the points; false (told) when nothing was stored.
    bool storeTest();
    void afterStore();
    void saveError(const QString& step, const QString& description);

    Parts p_;
    std::function<void()> newTestScreen_;
};

} // namespace talvo
