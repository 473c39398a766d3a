#include "pending_parts.h"

#include "instrument/link_config.h"
#include "results/test_list.h"
#include "shell/program.h"
#include "store/settings_model.h"

#include <QFileInfo>
#include <QProcess>

namespace talvo {

void PendingParts::updateTestListHeaders() { program_.testList().updateTestListHeaders(); }

void PendingParts::setColumnPositions() { program_.testList().setColumnPositions(); }

QStringList PendingParts::customLegendChoices() { return program_.testList().customLegendChoices(); }

void PendingParts::saveColumnPositions() { program_.testList().saveColumnPositions(); }

void PendingParts::configurePorts() { ConfigurePorts(); }

void PendingParts::setGripTesterBox(bool ticked) { program_.settings().gripTester = ticked; }

bool PendingParts::startProgram(const QString& program, const QStringList& args)
{
    return QFileInfo(program).isFile() && QProcess::startDetached(program, args);
}

} // namespace talvo
