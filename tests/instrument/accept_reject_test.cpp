// The accept/reject decision of acceptance mode.
#include "instrument_fixture.h"

using namespace talvo;
using namespace talvo::test;

namespace {

TEST(AcceptRejectDecide, BelowTheLimitAcceptsAtOrAboveRejects)
{
    struct Case {
        const char* score;
        float limit;
        const char* result;
        const char* decision;
        const char* limitText;
        std::uint32_t colour;
    };
    // The comparison is strict: a score equal to the limit ("7" and "7.00") rejects, anything
    // below accepts, even a negative score; spaces around the score are ignored for the number,
    // and the limit text uses its shortest form ("7", "6.5").
    const Case cases[] = {
        {"6.99", 7.0f, "Accept", "ACCEPT", "Below 7 kg limit", 0x80FF80},
        {"7", 7.0f, "Reject", "REJECT", "Above 7 kg limit", 0xFF8080},
        {"7.00", 7.0f, "Reject", "REJECT", "Above 7 kg limit", 0xFF8080},
        {"9.25", 6.5f, "Reject", "REJECT", "Above 6.5 kg limit", 0xFF8080},
        {"-1", 6.5f, "Accept", "ACCEPT", "Below 6.5 kg limit", 0x80FF80},
        {" 6.4999 ", 6.5f, "Accept", "ACCEPT", "Below 6.5 kg limit", 0x80FF80},
    };
    for (const Case& c : cases) {
        const Decision d = decideAcceptReject(QString::fromLatin1(c.score), true, c.limit);
        EXPECT_EQ(d.outcome, Decision::Outcome::Decided) << c.score;
        EXPECT_EQ(d.result, QLatin1String(c.result)) << c.score;
        // The peak-force text keeps the score exactly as given, spaces included.
        EXPECT_EQ(d.peakForceText, QStringLiteral("Peak Force = ") + QLatin1String(c.score) + QStringLiteral(" kg"));
        ASSERT_TRUE(d.look.has_value());
        EXPECT_EQ(d.look->decisionText, QLatin1String(c.decision));
        EXPECT_EQ(d.look->windowCaption, QLatin1String(c.result));
        EXPECT_EQ(d.look->limitText, QLatin1String(c.limitText)) << c.score;
        EXPECT_EQ(d.look->colour, c.colour) << c.score;
    }
    // The system's decimal separator in the limit.
    EXPECT_EQ(decideAcceptReject(QStringLiteral("1"), true, 6.5f, QLatin1Char(',')).look->limitText,
              QStringLiteral("Below 6,5 kg limit"));
}

TEST(AcceptRejectDecide, NoDecisionOutOfModeWithoutALimitOrANumber)
{
    // Out of acceptance mode the result is "N-A" and no look is given, yet the peak-force text is
    // still built.
    const Decision off = decideAcceptReject(QStringLiteral("9"), false, 7.0f);
    EXPECT_EQ(off.outcome, Decision::Outcome::NotAcceptanceMode);
    EXPECT_EQ(off.result, QStringLiteral("N-A"));
    EXPECT_EQ(off.peakForceText, QStringLiteral("Peak Force = 9 kg"));
    EXPECT_FALSE(off.look.has_value());
    // A zero, negative or NaN limit counts as no limit.
    for (const float limit : {0.0f, -3.0f, std::nanf("")}) {
        const Decision d = decideAcceptReject(QStringLiteral("9"), true, limit);
        EXPECT_EQ(d.outcome, Decision::Outcome::NoLimit) << limit;
        EXPECT_EQ(d.result, QStringLiteral("N-A"));
        EXPECT_FALSE(d.look.has_value());
    }
    // Empty text, a comma as the decimal sign, and 1e40, beyond the range of a float, are all not
    // numbers and give an empty result.
    for (const char* text : {"abc", "", "7,5", "1e40"}) {
        const Decision d = decideAcceptReject(QString::fromLatin1(text), true, 7.0f);
        EXPECT_EQ(d.outcome, Decision::Outcome::NotANumber) << text;
        EXPECT_TRUE(d.result.isEmpty());
        EXPECT_EQ(d.peakForceText, QStringLiteral("Peak Force = ") + QLatin1String(text) + QStringLiteral(" kg"));
    }
}

// The decision holds references to settings and prompts, so changes to settings between calls
// count from the next call on.
class AcceptRejectTest : public ::testing::Test {
protected:
    SettingsModel settings;
    ScriptedPrompter prompts;
    AcceptRejectDecision decision{settings, prompts};
};

TEST_F(AcceptRejectTest, KeepsTheResultForTheSaveAndAnnouncesEachDecision)
{
    std::vector<Decision> seen;
    QObject::connect(&decision, &AcceptRejectDecision::decided, [&](const Decision& d) { seen.push_back(d); });
    // With nothing decided yet, the stored decision is "N-A".
    EXPECT_EQ(decision.storedDecision(), QStringLiteral("N-A"));   // nothing decided yet
    settings.acceptRejectMode = true;
    settings.acceptLimit = 7.0f;
    EXPECT_TRUE(decision.makeAcceptRejectDecision(QStringLiteral("6.99")));
    EXPECT_EQ(decision.acceptDecisionResult(), QStringLiteral("Accept"));
    EXPECT_EQ(decision.storedDecision(), QStringLiteral("Accept"));
    EXPECT_TRUE(decision.makeAcceptRejectDecision(QStringLiteral("7")));
    EXPECT_EQ(decision.storedDecision(), QStringLiteral("Reject"));
    // A result that is not a number changes nothing but the peak-force text.
    EXPECT_FALSE(decision.makeAcceptRejectDecision(QStringLiteral("x")));
    EXPECT_EQ(decision.acceptDecisionResult(), QStringLiteral("Reject"));
    // Three announcements: the two decisions and the failed one, which is still announced with its
    // new peak-force text.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen.back().peakForceText, QStringLiteral("Peak Force = x kg"));
    // Out of acceptance mode the stored decision is "N-A" whatever was decided.
    settings.acceptRejectMode = false;
    // The stored decision follows the current mode, not the last result.
    EXPECT_EQ(decision.storedDecision(), QStringLiteral("N-A"));
    EXPECT_TRUE(decision.makeAcceptRejectDecision(QStringLiteral("6")));
    EXPECT_EQ(decision.acceptDecisionResult(), QStringLiteral("N-A"));
    EXPECT_TRUE(prompts.clean());
}

// Three calls with a zero limit give a single warning and store "N-A" each time.
TEST_F(AcceptRejectTest, NoPositiveLimitWarnsOnceAndRejectsNothing)
{
    settings.acceptRejectMode = true;
    settings.acceptLimit = 0.0f;
    prompts.expect(PromptAnswer::Ok, QStringLiteral("No upper acceptability limit above 0 kg is set"));
    for (const char* score : {"1", "5", "9.5"}) {
        EXPECT_TRUE(decision.makeAcceptRejectDecision(QString::fromLatin1(score)));
        EXPECT_EQ(decision.storedDecision(), QStringLiteral("N-A")) << score;
    }
    EXPECT_TRUE(prompts.clean());
    EXPECT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.box(0).icon, PromptIcon::Exclamation);
    // Once a limit has been in use, losing it warns again, once.
    settings.acceptLimit = 7.0f;
    EXPECT_TRUE(decision.makeAcceptRejectDecision(QStringLiteral("8")));
    settings.acceptLimit = -1.0f;
    prompts.expect(PromptAnswer::Ok, QStringLiteral("No upper acceptability limit"));
    EXPECT_TRUE(decision.makeAcceptRejectDecision(QStringLiteral("8")));
    EXPECT_TRUE(decision.makeAcceptRejectDecision(QStringLiteral("8")));
    EXPECT_TRUE(prompts.clean());
    EXPECT_EQ(prompts.shown().size(), 2);
}

} // namespace
