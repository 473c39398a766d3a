#pragma once
// The outside programs of the settings window: the driver installer, the
// dashboard set-up of the upload utility and the firmware loader. Each starts
// by its absolute path in the program folder (never through a shell or the
// search path); one that is missing or does not start is told to the operator.
// Before the loader starts, the port line of its settings file is brought up
// to date.

#include "common/services.h"

#include <QString>
#include <QStringList>

namespace talvo {

class ProgramLauncher;

inline const QString kDriverInstaller = QStringLiteral("TalvoEDG_Drivers.exe");
inline const QString kUploadUtility = QStringLiteral("EDGTestDataExportUtility.exe");
inline const QString kFirmwareLoader = QStringLiteral("Moxel Loader v2.exe");

class OutsidePrograms {
public:
    OutsidePrograms(Services& services, ProgramLauncher& launcher, QString programFolder);

    // Each true when the program was started.
    bool installDrivers();
    bool setupDashboard();
    bool startFirmwareLoader();

    // Sets the port line of "Moxel Loader.ini" in folder to portText. A missing
    // file, or a port line or box without a number, leaves it as it is; an
    // empty file is removed. The file is replaced whole (never half written);
    // when that fails the operator is told and the file keeps its old port.
    void updateLoaderIniPort(const QString& portText, const QString& folder);

    QString programPath(const QString& name) const;

private:
    bool start(const QString& name, const QStringList& args);

    Services& services_;
    ProgramLauncher& launcher_;
    QString programFolder_;
};

} // namespace talvo
