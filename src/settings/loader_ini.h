#pragma once
// The firmware loader's settings file "Moxel Loader.ini" (in the working
// folder): before the loader starts, its port line "Port=COM<n>" is set to the
// port of the settings window. The file is handled as bytes: every other line
// is copied as it stands, whatever its encoding.

#include <QByteArray>
#include <QString>

namespace talvo {

inline const QString kLoaderIniName = QStringLiteral("Moxel Loader.ini");

struct LoaderIniUpdate {
    enum class Action {
        Keep,     // the file stays as it is
        Remove,   // an empty file is removed
        Write,    // the file gets bytes
    };
    Action action = Action::Keep;
    QByteArray bytes;
};

// What becomes of a settings file holding content when the port box holds
// portText. Lines (ended by CR LF, CR or LF) are joined again by CR LF, the
// text ending in CR LF; empty lines before the first line that has text are
// dropped. Each line beginning "Port=COM" is the port line: when its number
// differs from the box's port it becomes "Port=COM" and the box's port. The
// file is kept as it is when a port line holds no number after "Port=COM" or
// when the box holds no port (1 to 40).
LoaderIniUpdate rewriteLoaderIniPort(const QByteArray& content, const QString& portText);

} // namespace talvo
