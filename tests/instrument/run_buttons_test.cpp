// The run controller's buttons: what the new-test screen and the edit of a
// stored test make of Save, Cancel and Stop, and every change announced as the
// whole state the controller then holds.
#include "instrument_fixture.h"

using namespace talvo;
using namespace talvo::test;

namespace {

class RunButtonsTest : public InstrumentTest {
protected:
    void SetUp() override
    {
        InstrumentTest::SetUp();
        // Every announcement is kept, so a test can compare the last one with the controller's
        // state.
        QObject::connect(&controller, &RunController::buttonsChanged,
                         [this](const RunButtons& b) { announced.push_back(b); });
    }
    std::vector<RunButtons> announced;
};

// The cases run in order on the same controller, so each step starts from the state the previous
// one left.
TEST_F(RunButtonsTest, NewTestScreenAndStoredTestEditSetSaveCancelAndStop)
{
    using Step = std::function<void(RunController&)>;
    struct Expected {
        QString caption;
        bool enabled;
    };
    struct Case {
        const char* name;
        Step step;
        Expected save, cancel, stop;
    };
    // The new-test captions, with Save, Cancel and Stop all disabled.
    const Expected newSave{QStringLiteral("<LVar_cb_savedata>"), false};
    const Expected newCancel{QStringLiteral("<LVar_cb_canceltest>"), false};
    const Expected newStop{QStringLiteral("<LVar_cb_stop>"), false};
    const Case cases[] = {
        {"new test", [](RunController& c) { c.newTestScreen(); }, newSave, newCancel, newStop},
        {"stored test open for editing", [](RunController& c) { c.showEditButtons(true); },
         {QStringLiteral("<Lvar_savedata_updatetest>"), true}, {QStringLiteral("<Lvar_cancelupdate>"), true}, newStop},
        {"its edit ended", [](RunController& c) { c.showEditButtons(false); },
         {QStringLiteral("<Lvar_savedata_updatetest>"), false}, {QStringLiteral("<Lvar_cancelupdate>"), false},
         newStop},
        {"new test after the edit", [](RunController& c) { c.newTestScreen(); }, newSave, newCancel, newStop},
        {"new test over a test not saved yet",
         [](RunController& c) {
             // A capture not yet saved keeps Save enabled when a new-test screen is shown over it.
             c.beginCapture();
             c.newTestScreen();
         },
         {QStringLiteral("<LVar_cb_savedata>"), true}, newCancel, newStop},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Taken before the step, so Retract can be compared before and after.
        const RunButtons before = controller.buttons();
        k.step(controller);
        const RunButtons& now = controller.buttons();
        for (const auto& [b, e] : {std::pair{RunButton::Save, k.save}, std::pair{RunButton::Cancel, k.cancel},
                                   std::pair{RunButton::Stop, k.stop}}) {
            EXPECT_EQ(controller.buttonCaption(b), e.caption) << runButtonName(b);
            EXPECT_EQ(controller.buttonEnabled(b), e.enabled) << runButtonName(b);
        }
        // Retract is no part of either screen (PreLoad follows the model's link).
        EXPECT_TRUE(now[RunButton::Retract] == before[RunButton::Retract]);
    }
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
}

// After each step, the last announcement must equal the whole state, not only the button that
// changed. The steps run in order.
TEST_F(RunButtonsTest, EveryChangeIsAnnouncedWhole)
{
    using Step = std::function<void()>;
    const std::pair<const char*, Step> steps[] = {
        {"new test", [this] { controller.newTestScreen(); }},
        {"edit open", [this] { controller.showEditButtons(true); }},
        {"edit ended", [this] { controller.showEditButtons(false); }},
        {"language", [this] { controller.takeLanguageCaption(RunButton::Retract, QStringLiteral("Zurueck")); }},
        {"test stored", [this] { controller.testStored(); }},
        {"run over", [this] { controller.finishRun(); }},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        announced.clear();
        step();
        ASSERT_FALSE(announced.empty());
        EXPECT_TRUE(announced.back() == controller.buttons());
    }
    // The language caption given to Retract survives the later steps. `testStored` captions Save
    // as "Test Saved", and the end of the run captions Start as "Start Test".
    EXPECT_EQ(controller.buttonCaption(RunButton::Retract), QStringLiteral("Zurueck"));
    EXPECT_EQ(controller.buttonCaption(RunButton::Save), QStringLiteral("Test Saved"));
    EXPECT_EQ(controller.buttonCaption(RunButton::Start), QStringLiteral("Start Test"));
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
}

TEST_F(RunButtonsTest, ACaptionNotGivenYetIsLeftToTheWindow)
{
    // Before anything captions a button the run holds no caption for it, so the
    // window keeps its own; PreLoad is never captioned by the run.
    for (RunButton b : kRunButtons)
        EXPECT_FALSE(controller.buttons()[b].caption.has_value()) << runButtonName(b);
    // Showing the new-test screen captions neither PreLoad nor Retract.
    controller.newTestScreen();
    EXPECT_FALSE(controller.buttons()[RunButton::Preload].caption.has_value());
    EXPECT_FALSE(controller.buttons()[RunButton::Retract].caption.has_value());
}

} // namespace
