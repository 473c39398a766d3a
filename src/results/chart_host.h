#pragma once
// What the charts ask of the program above them: the analysis context of the
// moment, the stroke length of the device model, the score-zone switch of the
// print tab, and bringing the graphs tab to the front. The program passes one
// at construction; the chart texts come from the services' translator.

#include "analysis/analysis_context.h"

namespace talvo {

class ChartHost {
public:
    virtual ~ChartHost() = default;
    // The analysis context of the program now (test kind, wear and multi-test
    // boxes, device, the ignore-tip box); the charts set NewTestData themselves.
    virtual AnalysisContext analysisContext() = 0;
    // StrokeLength: the chart's distance maximum for the device model, mm.
    virtual int strokeLength() = 0;
    // chk_suppressScoreZones ("Suppress coloured score zones") is ticked.
    virtual bool suppressScoreZones() = 0;
    // The main window's tester tab 5, "View Graphs", to the front.
    virtual void showViewGraphsTab() = 0;
};

} // namespace talvo
