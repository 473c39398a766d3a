/*
 * Builds the per-model link table once and answers lookups on it. boardRow and serialRow give the
 * two kinds of row their shared values (board rows carry port-A byte codes, serial rows carry
 * command texts), buildTable adjusts each row and then fills every row's traits from its name, and
 * modelTable keeps the result for the life of the program. findModelRow, modelTraits and
 * deviceModelList read from it, except the model list, which is a fixed list of its own.
 */
#include "instrument/link/link_config.h"

namespace talvo {

namespace {

using PS = ModelRow::PortSetup;
using CT = ModelRow::Controls;

// The int16 alternative of the variant holds a board byte and the QString alternative a serial
// text, so configurePorts can tell the two kinds of command apart by which one is held.
MotorCommand code(int v) { return MotorCommand(std::int16_t(v)); }
MotorCommand text(const char* t) { return MotorCommand(QString::fromLatin1(t)); }

// Fields not set here keep ModelRow's defaults: sampleRateHz and daqGain stay empty, and controls
// stays Unchanged, unless the caller sets them on the returned row.
ModelRow boardRow(const char* name, bool daq, PS setup, int stop, int up, int down)
{
    ModelRow r;
    r.model = QString::fromLatin1(name);
    r.serialLink = false;
    r.daqInUse = daq;
    r.portSetup = setup;
    r.stopCmd = code(stop);
    r.upCmd = code(up);
    r.downCmd = code(down);
    return r;
}

// Every serial row stops with "S". With motion false, up and down stay monostate (nothing set), as
// for the Temvix row.
ModelRow serialRow(const char* name, bool motion)
{
    ModelRow r;
    r.model = QString::fromLatin1(name);
    r.stopCmd = text("S");
    if (motion) {
        r.upCmd = text("U");
        r.downCmd = text("W");
    }
    r.preloadEnabled = false;
    r.preloadBeforePort = true;   // right after the link flags
    r.controls = CT::Serial;
    return r;
}

// Row order matters, because findModelRow returns the first row whose name matches exactly.
std::vector<ModelRow> buildTable()
{
    std::vector<ModelRow> t;
    {
        ModelRow r = boardRow("EDG410", true, PS::Question1, 254, 243, 251);
        r.preloadEnabled = true; r.preloadBeforePort = true; r.controls = CT::Daq;
        r.startupStrokeLength = 220; r.startupPreloadVisible = true;
        t.push_back(r);
    }
    {
        ModelRow r = boardRow("EDG410c", true, PS::Question1, 0, 4, 12);
        r.preloadEnabled = true; r.preloadBeforePort = true; r.controls = CT::Daq;
        t.push_back(r);
    }
    {
        ModelRow r = boardRow("EDG410d", false, PS::None, 0, 4, 12);
        r.daqGain = kRangeBip5Volts; r.preloadEnabled = true; r.bipolarReads = true;
        t.push_back(r);
    }
    {
        ModelRow r = boardRow("GRV-62", true, PS::Question1, 0, 4, 12);
        r.sampleRateHz = 20; r.daqGain = kRangeBip10Volts;
        r.preloadEnabled = true; r.preloadBeforePort = true; r.controls = CT::Daq;
        r.startupSampleRate = 20; r.startupGripTester = true;
        r.appliedGripTester = true; r.inModelList = true;
        t.push_back(r);
    }
    {
        ModelRow r = boardRow("RGS-85", true, PS::Question2, 0, 4, 12);
        r.sampleRateHz = 20; r.daqGain = kRangeBip10Volts; r.controls = CT::Daq;
        r.startupSampleRate = 500; r.startupRoughness = true; r.startupStrokeLength = 220;
        r.inModelList = true;
        t.push_back(r);
    }
    // EDG520e and EDG-MRX520 get a stroke of 300 both at start-up and on apply; EDG410e and
    // EDG410eQRTV get 220.
    for (const char* m : {"EDG410e", "EDG520e", "EDG410eQRTV", "EDG-MRX520"}) {
        ModelRow r = serialRow(m, true);
        const bool long300 = QLatin1String(m) == QLatin1String("EDG520e") || QLatin1String(m) == QLatin1String("EDG-MRX520");
        r.startupStrokeLength = long300 ? 300 : 220;
        r.startupPreloadVisible = false;
        r.appliedStrokeLength = long300 ? 300 : 220;
        r.inModelList = true;
        t.push_back(r);
    }
    {
        ModelRow r = serialRow("TNX-275", true);
        r.inModelList = true;
        t.push_back(r);
    }
    {
        ModelRow r = serialRow("Temvix", false);
        r.startupStrokeLength = 20; r.startupGripTester = true; r.startupPreloadVisible = false;
        r.appliedGripTester = true; r.inModelList = true;
        t.push_back(r);
    }
    {
        // Known to the settings window, but configured as any other name.
        ModelRow r;
        r.model = QStringLiteral("EDG410eHz");
        r.applies = false;
        r.inModelList = true;
        t.push_back(r);
    }
    // Traits come last, so every row, including the default EDG410eHz row, gets them from its
    // model name alone.
    for (ModelRow& r : t)
        r.traits = deviceTraits(r.model.toStdString());
    return t;
}

} // namespace

const std::vector<ModelRow>& modelTable()
{
    // The function-local static is built on the first call only, so the pointers findModelRow
    // returns stay valid until the program ends.
    static const std::vector<ModelRow> table = buildTable();
    return table;
}

// This is a linear, case-sensitive scan: "edg410" finds nothing, and nullptr is returned.
const ModelRow* findModelRow(const QString& model)
{
    for (const ModelRow& r : modelTable())
        if (r.model == model)
            return &r;
    return nullptr;
}

DeviceTraits modelTraits(const QString& model)
{
    const ModelRow* r = findModelRow(model);
    return r ? r->traits : DeviceTraits{};
}

// The list does not consult inModelList. EDG410eHz is offered even though its row has applies set
// to false, and the order differs from the table's.
QStringList deviceModelList()
{
    // The settings window's order.
    return {QStringLiteral("RGS-85"), QStringLiteral("GRV-62"), QStringLiteral("EDG410e"),
            QStringLiteral("EDG410eHz"), QStringLiteral("EDG410eQRTV"), QStringLiteral("EDG520e"),
            QStringLiteral("EDG-MRX520"), QStringLiteral("TNX-275"), QStringLiteral("Temvix")};
}

} // namespace talvo
