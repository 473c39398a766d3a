#include "pending_parts.h"

#include "instrument/run_controller.h"
#include "shell/program.h"
#include "store/settings_model.h"

#include <QFileInfo>
#include <QProcess>

namespace talvo {

QStringList PendingParts::customLegendChoices() { return {QStringLiteral("Test ID")}; }

void PendingParts::configurePorts() { program_.controller().configurePorts(); }

void PendingParts::setGripTesterBox(bool ticked) { program_.settings().gripTester = ticked; }

bool PendingParts::startProgram(const QString& program, const QStringList& args)
{
    return QFileInfo(program).isFile() && QProcess::startDetached(program, args);
}

} // namespace talvo
