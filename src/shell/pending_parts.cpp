#include "pending_parts.h"

#include "instrument/run_controller.h"
#include "shell/new_test_screen.h"
#include "shell/program.h"
#include "store/settings_model.h"

#include <QFileInfo>
#include <QProcess>

namespace talvo {

QStringList PendingParts::customLegendChoices() { return {QStringLiteral("Test ID")}; }

void PendingParts::configurePorts() { program_.controller().configurePorts(); }

void PendingParts::newTestClicked()
{
    NewTestScreen* screen = program_.newTestScreen();
    if (!screen)
        return;
    screen->newTestClicked();
    // A roughness tester opens ready for a roughness test.
    const ModelRow* row = findModelRow(program_.settings().curDeviceModel);
    if (row && row->startupRoughness) {
        program_.controller().setRunKind(TestKind::Roughness);
        program_.controller().configurePorts();
    }
}

void PendingParts::setGripTesterBox(bool ticked) { program_.settings().gripTester = ticked; }

bool PendingParts::startProgram(const QString& program, const QStringList& args)
{
    return QFileInfo(program).isFile() && QProcess::startDetached(program, args);
}

} // namespace talvo
