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
    };
    return texts.value(key.toLower());
}

} // namespace talvo
