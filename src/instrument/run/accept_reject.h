#pragma once
// The accept/reject decision of acceptance mode: a test's result, as the score
// box shows it, against the upper acceptability limit. Below the limit
// accepts, at or above it rejects; out of acceptance mode, or without a
// positive limit, the decision is "N-A". The decision is kept here for the
// save, which stores it with the test, and announced for the decision window.

#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

namespace talvo {

class Prompter;
struct SettingsModel;

inline const QString kDecisionAccept = QStringLiteral("Accept");
inline const QString kDecisionReject = QStringLiteral("Reject");
inline const QString kDecisionNotApplicable = QStringLiteral("N-A");

// Colours as 0xRRGGBB.
inline constexpr std::uint32_t kAcceptColour = 0x80FF80;   // light green
inline constexpr std::uint32_t kRejectColour = 0xFF8080;   // light red

// How the decision window looks after an accept or a reject.
struct DecisionLook {
    QString windowCaption;   // "Accept" / "Reject"
    QString decisionText;    // lbl_decision: "ACCEPT" / "REJECT"
    QString limitText;       // lbl_limit: "Below 7 kg limit" / "Above 7 kg limit"
    std::uint32_t colour = 0;
};

struct Decision {
    enum class Outcome {
        Decided,             // accepted or rejected
        NotAcceptanceMode,   // "N-A"
        NoLimit,             // "N-A": no positive limit to compare with
        NotANumber,          // the result is not a number: nothing decided
    };
    Outcome outcome = Outcome::NotANumber;
    QString peakForceText;         // lbl_peakforce, set whatever the outcome
    QString result;                // "Accept" / "Reject" / "N-A"; empty when not a number
    std::optional<DecisionLook> look;
};

// The limit as the window writes it: the shortest text of the 32-bit float
// ("7", "6.5") with the given decimal separator.
QString limitText(float limit, QChar decimalPoint = QLatin1Char('.'));

// The score typed as scoreText (a number in the C locale); none when it is not one.
std::optional<float> typedScore(const QString& scoreText);

// The decision on scoreText (a number in the C locale).
Decision decideAcceptReject(const QString& scoreText, bool acceptanceMode, float acceptLimit,
                            QChar decimalPoint = QLatin1Char('.'));
// The decision on a score (none: not a number); scoreText is how it is shown.
Decision decideAcceptReject(std::optional<float> score, const QString& scoreText, bool acceptanceMode,
                            float acceptLimit, QChar decimalPoint = QLatin1Char('.'));

class AcceptRejectDecision : public QObject {
    Q_OBJECT
public:
    AcceptRejectDecision(const SettingsModel& settings, Prompter& prompter, QObject* parent = nullptr);

    // MakeAcceptRejectDecision on the score box's text: false when the text is
    // not a number (the result keeps its value; the caller reports it).
    // Acceptance mode without a positive limit warns once, until a positive
    // limit is set again.
    bool makeAcceptRejectDecision(const QString& scoreText);
    // The same on a score that is a number already (none: not a number),
    // shown as scoreText.
    bool makeAcceptRejectDecision(std::optional<float> score, const QString& scoreText);
    // AcceptDecisionResult: "Accept", "Reject", "N-A", or empty before the first decision.
    const QString& acceptDecisionResult() const { return result_; }
    // What a test saved now carries: "N-A" out of acceptance mode or while
    // nothing was decided, else the decision.
    QString storedDecision() const;
    // The decimal separator of the limit text (the system's by default).
    void setDecimalPoint(QChar point) { decimalPoint_ = point; }

signals:
    void decided(const talvo::Decision& decision);

private:
    const SettingsModel& settings_;
    Prompter& prompter_;
    QString result_;
    QChar decimalPoint_;
    bool limitWarned_ = false;
};

} // namespace talvo
