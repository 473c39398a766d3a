/*
 * Decides whether a test's score is accepted or rejected against the upper acceptability limit.
 * The free functions turn a score, the mode and the limit into a Decision: its outcome, result
 * word and window look. AcceptRejectDecision feeds them the mode and limit from the settings model
 * and emits decided for each call. It keeps the last result for storedDecision and warns once
 * through the prompter when no positive limit is set.
 */
#include "instrument/run/accept_reject.h"

#include "common/number_text.h"
#include "common/numeric.h"
#include "common/prompts.h"
#include "store/settings_model.h"

#include <QLocale>

#include <cmath>

namespace talvo {

QString limitText(float limit, QChar decimalPoint)
{
    // The text uses '.' and is then given the wanted separator: 6.5 with ',' becomes "6,5".
    QString t = singleToText(limit);
    if (decimalPoint != QLatin1Char('.'))
        t.replace(QLatin1Char('.'), decimalPoint);
    return t;
}

std::optional<float> typedScore(const QString& scoreText)
{
    // Text that is not a number gives none; a number is narrowed to float by csng.
    const auto typed = cLocaleNumber(scoreText);
    return typed ? csng(*typed) : std::nullopt;
}

Decision decideAcceptReject(const QString& scoreText, bool acceptanceMode, float acceptLimit, QChar decimalPoint)
{
    return decideAcceptReject(typedScore(scoreText), scoreText, acceptanceMode, acceptLimit, decimalPoint);
}

Decision decideAcceptReject(std::optional<float> score, const QString& scoreText, bool acceptanceMode,
                            float acceptLimit, QChar decimalPoint)
{
    Decision d;
    d.peakForceText = QStringLiteral("Peak Force = ") + scoreText + QStringLiteral(" kg");
    if (!acceptanceMode) {
        d.outcome = Decision::Outcome::NotAcceptanceMode;
        d.result = kDecisionNotApplicable;
        return d;
    }
    // A missing, infinite or NaN score keeps the default NotANumber outcome with an empty result,
    // but peakForceText is already set.
    if (!score || !std::isfinite(*score))
        return d;   // NotANumber
    // Written as a negation so that a NaN limit, for which NaN > 0 is false, also counts as
    // NoLimit, along with zero and negative limits.
    if (!(acceptLimit > 0.0f) || !std::isfinite(acceptLimit)) {
        d.outcome = Decision::Outcome::NoLimit;
        d.result = kDecisionNotApplicable;
        return d;
    }
    // Only strictly below accepts: a score of 7 with limit 7 rejects and reads "Above 7 kg limit".
    const bool accept = *score < acceptLimit;
    const QString limit = limitText(acceptLimit, decimalPoint);
    d.outcome = Decision::Outcome::Decided;
    d.result = accept ? kDecisionAccept : kDecisionReject;
    d.look = DecisionLook{d.result, d.result.toUpper(),
                          (accept ? QStringLiteral("Below ") : QStringLiteral("Above ")) + limit
                              + QStringLiteral(" kg limit"),
                          accept ? kAcceptColour : kRejectColour};
    return d;
}

AcceptRejectDecision::AcceptRejectDecision(const SettingsModel& settings, Prompter& prompter, QObject* parent)
    : QObject(parent), settings_(settings), prompter_(prompter), decimalPoint_(QLocale::system().decimalPoint().front())
{
}

bool AcceptRejectDecision::makeAcceptRejectDecision(const QString& scoreText)
{
    return makeAcceptRejectDecision(typedScore(scoreText), scoreText);
}

bool AcceptRejectDecision::makeAcceptRejectDecision(std::optional<float> score, const QString& scoreText)
{
    const Decision d =
        decideAcceptReject(score, scoreText, settings_.acceptRejectMode, settings_.acceptLimit, decimalPoint_);
    emit decided(d);
    // Not a number leaves result_ and limitWarned_ as they were.
    if (d.outcome == Decision::Outcome::NotANumber)
        return false;
    result_ = d.result;
    // A decided test re-arms the warning, so a limit removed later is warned about again.
    if (d.outcome == Decision::Outcome::Decided)
        limitWarned_ = false;
    if (d.outcome == Decision::Outcome::NoLimit && !limitWarned_) {
        limitWarned_ = true;
        prompter_.msgBox(QStringLiteral("No upper acceptability limit above 0 kg is set, so tests cannot be accepted "
                                        "or rejected: their decision is \"N-A\".\r\n\r\n"
                                        "Please set the acceptability limit in the Settings."),
                         PromptButtons::Ok, PromptIcon::Exclamation, QStringLiteral("Accept/Reject Decision"));
    }
    return true;
}

QString AcceptRejectDecision::storedDecision() const
{
    // Out of acceptance mode this gives "N-A" even when an earlier decision is held.
    if (!settings_.acceptRejectMode || result_.isEmpty())
        return kDecisionNotApplicable;
    return result_;
}

} // namespace talvo
