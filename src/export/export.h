#pragma once
// The export module: stored tests leave the program as files other programs
// read (raw-data and test-information files, the web-upload file that the
// dashboard utility imports), the analysis behind a chart as chart-data, peak
// and peak-info files, and the charts as printed pages.
//
// The "Print / Export" tab's page (ExportPage) places an ExportPanel and the
// program makes one ExportTab over it, which answers the panel's
// buttons. Formats: export_text.h; names: export_names.h; database access:
// export_store.h; printing: print_target.h and chart_printer.h.

#include "common/services.h"
#include "export/analysis_exporter.h"
#include "export/chart_printer.h"
#include "export/export_file.h"
#include "export/export_host.h"
#include "export/export_panel.h"
#include "export/export_selection.h"
#include "export/export_store.h"
#include "export/exporter.h"
#include "export/list_tests.h"
#include "export/print_target.h"

#include <memory>

namespace talvo {

class Store;
class TestList;

// What the export tab works with; the program owns every part of it.
struct ExportTabParts {
    ExportPanel& panel;
    TestList& testList;
    ExportHost& host;
    PrintableCharts& charts;
    PrintTarget& printTarget;
};

class ExportTab {
public:
    // chartState: the analysis behind the chart shown (points, peaks, scores and
    // ticked tests as the last charting left them).
    ExportTab(Services& services, const AnalysisState& chartState, Store& store, const ExportTabParts& parts);
    ~ExportTab();
    ExportTab(const ExportTab&) = delete;
    ExportTab& operator=(const ExportTab&) = delete;

    // The export options enabled (start-up's default data).
    void disableExportOptions();

    ExportPanel& panel() { return panel_; }
    ExportSelection& selection() { return selection_; }
    Exporter& exporter() { return exporter_; }
    AnalysisExporter& analysisExporter() { return analysisExporter_; }
    ChartPrinter& printer() { return printer_; }

private:
    ExportPanel& panel_;
    SaveFileOutputs outputs_;
    ExportStore store_;
    TestListTests listed_;
    ExportSelection selection_;
    Exporter exporter_;
    AnalysisExporter analysisExporter_;
    ChartPrinter printer_;
};

} // namespace talvo
