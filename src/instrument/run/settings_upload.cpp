/*
 * Builds the character groups a settings load sends. The model's two values come from a small
 * table, and the serial group is added only when a serial is given. The load always ends with the
 * fixed "[s" group.
 */
#include "instrument/run/settings_upload.h"

namespace talvo {

namespace {

struct ModelSettings {
    const char* model;
    const char* p;
    const char* o;
};

const ModelSettings kModelSettings[] = {
    {"EDG410e", "1", "2"},   {"EDG410eQRTV", "1", "2"}, {"EDG520e", "1", "1"},
    {"EDG-MRX520", "1", "1"}, {"EDG410eHz", "0", "0"},
};

} // namespace

std::vector<QString> deviceSettingsGroups(const QString& model, const std::optional<QString>& serial)
{
    QString p, o;
    // The whole table is searched and the last matching entry wins; an unknown model leaves p and
    // o empty, giving "ps" and "os" alone.
    for (const ModelSettings& m : kModelSettings) {
        if (model == QLatin1String(m.model)) {
            p = QLatin1String(m.p);
            o = QLatin1String(m.o);
        }
    }
    std::vector<QString> groups{QStringLiteral("ps") + p + p, QStringLiteral("os") + o + o};
    if (serial)
        groups.push_back(QStringLiteral("ns") + *serial + *serial);
    // Pads 188 to four characters, "0188", so the last group is "[s01880188".
    const QString v = QString::number(188).rightJustified(4, QLatin1Char('0'));
    groups.push_back(QStringLiteral("[s") + v + v);
    return groups;
}

} // namespace talvo
