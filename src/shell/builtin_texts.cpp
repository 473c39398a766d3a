#include "builtin_texts.h"

#include <QHash>

namespace talvo {

QString builtInEnglishText(const QString& key)
{
    static const QHash<QString, QString> texts = {
        {QStringLiteral("lvar_fme_testinfocaption_newtest"), QStringLiteral("Test Information")},
        {QStringLiteral("lvar_cb_newtest"), QStringLiteral("Enable Info Boxes")},
        {QStringLiteral("lvar_cb_canceltest"), QStringLiteral("&Cancel Test")},
        {QStringLiteral("lvar_cb_savedata"), QStringLiteral("Sa&ve Test")},
        {QStringLiteral("lvar_cb_stop"), QStringLiteral("STO&P Test")},
        {QStringLiteral("lvar_cb_start_sharp"), QStringLiteral("Start &Test ")},
        {QStringLiteral("lvar_cb_savedata_newtest"), QStringLiteral("Sa&ve Test")},
        {QStringLiteral("lvar_notinautomode1"), QStringLiteral("The tester is not in automatic mode")},
        {QStringLiteral("lvar_notinautomode2"),
         QStringLiteral("Please switch the tester to automatic mode and start the test again.")},
        {QStringLiteral("lvar_incorrect_device_for_test_title"), QStringLiteral("Incorrect Device")},
        {QStringLiteral("lvar_incorrect_device_for_test_msg"),
         QStringLiteral("The device model selected under Device Model in the Options screen is not a sharpness "
                        "tester.")},
        // The roughness set-up.
        {QStringLiteral("lvar_roughness_test_check_title"), QStringLiteral("Roughness Test")},
        {QStringLiteral("lvar_roughness_test_check_msga"),
         QStringLiteral("The device model selected in the Settings is not an RGS roughness tester.")},
        {QStringLiteral("lvar_roughness_test_check_msgb"), QStringLiteral("Do you want to set up a roughness test anyway?")},
    };
    return texts.value(key.toLower());
}

} // namespace talvo
