// The run controller over a scripted line to the tester, on the fake clock:
// no pseudo-terminal and no real-time waits.
#include "instrument_fixture.h"

using namespace talvo;
using namespace talvo::test;

namespace {

class ScriptedRunTest : public InstrumentTest {
protected:
    ScriptedRunTest() : InstrumentTest(true) {}
    // Lets the queued replies and their handlers run; true when pred() held.
    bool settle(const std::function<bool()>& pred)
    {
        for (int i = 0; i < 50 && !pred(); ++i)
            QCoreApplication::processEvents();
        return pred();
    }
};

TEST_F(ScriptedRunTest, AnAutoIdentificationStartsTheWaitingTestAndAManualOneDoesNot)
{
    settings.commPortNum = 4;
    ASSERT_TRUE(controller.connectCommPort());
    EXPECT_EQ(line->opened.value(0), 4);

    line->reply(QStringLiteral("V"), QStringLiteral("Talvo EDG520e V2.07 manual\r\n"));
    prompts.expect(PromptAnswer::Ok);
    controller.cbStartClick();
    EXPECT_TRUE(flags.startAfterIdent);
    EXPECT_EQ(controller.state(), RunState::Identifying);
    ASSERT_TRUE(settle([&] { return !prompts.shown().isEmpty(); }));
    EXPECT_EQ(prompts.box(0).icon, PromptIcon::Critical);
    EXPECT_FALSE(host.calls.contains(QStringLiteral("startTest")));
    EXPECT_FALSE(flags.startAfterIdent);

    line->reply(QStringLiteral("V"), QStringLiteral("Talvo EDG520e V2.07 auto\r\n"));
    controller.cbStartClick();
    ASSERT_TRUE(settle([&] { return host.calls.contains(QStringLiteral("startTest")); }));
    EXPECT_EQ(flags.deviceIdent, QStringLiteral("Talvo EDG520e V2.07 auto"));
    EXPECT_EQ(controller.state(), RunState::Idle);
    EXPECT_EQ(line->written, QStringList({QStringLiteral("V"), QStringLiteral("V")}));
    EXPECT_TRUE(prompts.clean()) << prompts.unexpected().join('\n').toStdString();
}

} // namespace
