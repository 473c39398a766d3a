/*
 * Builds the export tab's working parts from the services, the chart state, the store and the
 * widgets in ExportTabParts, handing the same panel, list of tests and output set to the
 * selection, the exporter, the analysis exporter and the printer.
 */
#include "export/export.h"

namespace talvo {

ExportTab::ExportTab(Services& services, const AnalysisState& chartState, Store& store, const ExportTabParts& parts)
    : panel_(parts.panel),
      store_(store),
      listed_(parts.testList),
      selection_(services.prompter, listed_, store_),
      exporter_(services, panel_, selection_, store_, outputs_, parts.host),
      analysisExporter_(services, chartState, listed_, panel_, outputs_, parts.host),
      printer_(services, chartState, panel_, parts.charts, parts.printTarget)
{
}

ExportTab::~ExportTab() = default;

void ExportTab::disableExportOptions() { panel_.enableExportOptions(); }

} // namespace talvo
