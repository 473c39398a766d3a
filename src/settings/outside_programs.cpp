/*
 * Starts the driver installer, the dashboard set-up and the firmware loader from the program
 * folder through ProgramLauncher, reporting any failure in one message. It also keeps the loader's
 * settings file in step with the port box. updateLoaderIniPort reads the file whole, lets
 * rewriteLoaderIniPort decide what to do, and writes only when the bytes actually change.
 */
#include "outside_programs.h"

#include "loader_ini.h"
#include "settings_host.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace talvo {

OutsidePrograms::OutsidePrograms(Services& services, ProgramLauncher& launcher, QString programFolder)
    : services_(services), launcher_(launcher), programFolder_(std::move(programFolder))
{
}

QString OutsidePrograms::programPath(const QString& name) const
{
    return QDir(programFolder_).absoluteFilePath(name);
}

bool OutsidePrograms::start(const QString& name, const QStringList& args)
{
    const QString path = programPath(name);
    QString problem;
    // The file check comes first, so a missing program and one that would not start get different
    // messages.
    if (!QFileInfo(path).isFile())
        problem = QStringLiteral("The program \"%1\" is not in the program folder \"%2\".")
                      .arg(name, QDir::toNativeSeparators(programFolder_));
    else if (!launcher_.startProgram(path, args))
        problem = QStringLiteral("The program \"%1\" could not be started.").arg(QDir::toNativeSeparators(path));
    if (problem.isEmpty()) return true;
    services_.prompter.msgBox(problem, PromptButtons::Ok, PromptIcon::Exclamation);
    return false;
}

bool OutsidePrograms::installDrivers() { return start(kDriverInstaller, {}); }

bool OutsidePrograms::setupDashboard() { return start(kUploadUtility, {QStringLiteral("-u")}); }

bool OutsidePrograms::startFirmwareLoader() { return start(kFirmwareLoader, {}); }

void OutsidePrograms::updateLoaderIniPort(const QString& portText, const QString& folder)
{
    const QString path = QDir(folder).absoluteFilePath(kLoaderIniName);
    QFile in(path);
    // A file that cannot be opened is treated like a missing one, and nothing is said to the
    // operator.
    if (!in.open(QIODevice::ReadOnly)) return;   // no settings file: the loader keeps its own
    const QByteArray content = in.readAll();
    in.close();

    const LoaderIniUpdate update = rewriteLoaderIniPort(content, portText);
    if (update.action == LoaderIniUpdate::Action::Remove) {
        QFile::remove(path);
        return;
    }
    // Identical bytes are not written back, so an unchanged file stays untouched.
    if (update.action == LoaderIniUpdate::Action::Keep || update.bytes == content) return;

    // QSaveFile writes to a temporary file, and only commit replaces the real one. So a failed
    // write leaves the old file, and its port, in place.
    QSaveFile out(path);
    if (out.open(QIODevice::WriteOnly) && out.write(update.bytes) == update.bytes.size() && out.commit()) return;
    services_.prompter.msgBox(
        QStringLiteral("The port could not be written to the firmware loader's settings file \"%1\": %2\r\n\r\n"
                       "The loader keeps the port it had.")
            .arg(QDir::toNativeSeparators(path), out.errorString()),
        PromptButtons::Ok, PromptIcon::Exclamation);
}

} // namespace talvo
