/*
 * Builds an AnalysisContext from the current settings, the caller's flags and three translated
 * preload-out-of-range messages, converting each Qt string to std::string so the analysis side
 * holds no Qt strings.
 */
#include "instrument/run/run_context.h"

#include "common/translator.h"
#include "store/settings_model.h"

namespace talvo {

AnalysisContext analysisContextFor(const SettingsModel& settings, bool newTestData, const Translator& texts,
                                   bool ignoreTipTicked, bool updatingScores)
{
    AnalysisContext c;
    // The stored test-type text is mapped to a TestKind here, so the context always carries the
    // kind rather than its text.
    c.curTestType = testKindFromText(settings.curTestType.toStdString());
    c.wearMode = settings.wearTestMode;
    c.updatingScores = updatingScores;
    c.newTestData = newTestData;
    c.ignoreTipChecked = ignoreTipTicked;
    c.defaultDevice = settings.defaultDevice.toStdString();
    c.multiTestEnabled = settings.enableMultitest;
    c.preloadOutsideRangeMessage1 = texts.text(QStringLiteral("Lvar_PreloadOutsideRangeMessage1")).toStdString();
    c.preloadOutsideRangeMessage2 = texts.text(QStringLiteral("Lvar_PreloadOutsideRangeMessage2")).toStdString();
    c.preloadOutsideRangeMessage3 = texts.text(QStringLiteral("Lvar_PreloadOutsideRangeMessage3")).toStdString();
    return c;
}

} // namespace talvo
