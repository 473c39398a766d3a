#pragma once
// Where the main window's large controls go when it is resized. Lengths are in
// twips (1/1440 inch); the main window converts them to and from pixels at the
// screen's resolution. computeMainFormLayout is plain arithmetic so that it can
// be checked number by number.

namespace talvo {

inline constexpr double kLayoutMargin = 40;         // M
inline constexpr double kMinTesterTabsHeight = 4690;
inline constexpr double kMinStretchedListHeight = 200;
// The least height a split chosen by the operator leaves the results list.
inline constexpr double kLeastSplitListHeight = 1200;

struct MainFormLayoutInput {
    double W = 0;                  // inner width
    double H = 0;                  // inner height
    double statusHeight = 0;       // S: current height of lbl_statusbar
    double statusLeft = 0;         // current left edge of lbl_statusbar
    double updateGraphWidth = 0;   // current width of cb_updategraph
    double listHeight = 0;         // current height of lbx_tests (kept when too low)
    // The tester tabs' share of H chosen by dragging the split between the
    // tabs (with the chart) and the list; 0 until the operator drags it.
    double chosenTabsShare = 0;
};

struct MainFormLayout {
    double testerTabsHeight = 0, testerTabsWidth = 0;       // SSTab_tester
    double listTop = 0, listHeight = 0, listWidth = 0;       // lbx_tests
    double chartTabHeight = 0, chartTabWidth = 0;           // SSTab_chart
    double chartFrameHeight = 0, chartFrameWidth = 0;       // fme_charts
    double chartHeight = 0, chartWidth = 0;                 // cht_eddata
    double statusTop = 0, statusLeft = 0, statusWidth = 0;  // lbl_statusbar
    double progressTop = 0, progressLeft = 0, progressWidth = 0; // ProgBar_export
    double chartitLeft = 0;                                  // cb_chartit
    double updateGraphBottomTop = 0, updateGraphBottomHeight = 0; // cb_updategraph_bottom
    bool listStretched = false;    // false: the list kept its height (window too low)
};

// scaleMainForm's arithmetic.
MainFormLayout computeMainFormLayout(const MainFormLayoutInput& in);

// The tester tabs' height: half a tall window (the least height below), or the
// operator's share of it, kept between the least height and what leaves the
// list kLeastSplitListHeight above the status line.
double testerTabsHeightFor(const MainFormLayoutInput& in);

// Conversions at a given resolution (dots per inch).
inline double pixelsToTwips(double px, double dpi) { return px * 1440.0 / dpi; }
int twipsToPixels(double twips, double dpi);

} // namespace talvo
