/*
 * Turns the window's inner size and a few current control sizes into the geometry of the main
 * window's controls. testerTabsHeightFor fixes the tabs' height first, and every other length
 * follows from it, the width and the margin M.
 */
#include "main_layout.h"

#include <algorithm>
#include <cmath>

namespace talvo {

double testerTabsHeightFor(const MainFormLayoutInput& in)
{
    // Half the window once it is more than twice the minimum.
    const double half = in.H > 2 * kMinTesterTabsHeight ? in.H * 0.5 : kMinTesterTabsHeight;
    // A share of 0 or NaN keeps this default.
    if (!(in.chosenTabsShare > 0))
        return half;
    // With H = 12000, S = 330 and a share of 0.8, most is 10430, so 9600 is used; the least height
    // wins when most falls below it.
    const double most = in.H - (in.statusHeight + kLayoutMargin + kLeastSplitListHeight);
    return std::max(kMinTesterTabsHeight, std::min(in.chosenTabsShare * in.H, most));
}

MainFormLayout computeMainFormLayout(const MainFormLayoutInput& in)
{
    const double M = kLayoutMargin;
    MainFormLayout out;

    out.testerTabsHeight = testerTabsHeightFor(in);
    const double T = out.testerTabsHeight;

    // The results list fills the rest down to the status line, unless that
    // leaves too little; then it keeps its height.
    out.listTop = T;
    // With H = 12000, T = 6000 and S = 330: 12000 > 6570, so the list is 5630 high.
    if (in.H > out.listTop + in.statusHeight + M + kMinStretchedListHeight) {
        out.listHeight = in.H - (out.listTop + in.statusHeight + M);
        out.listStretched = true;
    } else {
        out.listHeight = in.listHeight;
    }

    out.chartTabHeight = T - 6 * M;
    out.chartFrameHeight = out.chartTabHeight - 12 * M;
    out.chartHeight = out.chartFrameHeight - 3 * M;

    out.statusTop = out.listTop + out.listHeight + M;
    out.progressTop = out.statusTop;

    out.listWidth = in.W;
    out.testerTabsWidth = in.W;
    out.chartTabWidth = out.testerTabsWidth - M;
    out.chartFrameWidth = out.chartTabWidth - 6 * M;
    out.chartWidth = out.chartFrameWidth - 8 * M;

    out.statusLeft = in.statusLeft;
    out.statusWidth = std::floor(in.W * 0.25);

    out.progressLeft = out.statusLeft + out.statusWidth + M;
    out.progressWidth = in.W - out.progressLeft;

    out.chartitLeft = out.chartWidth - 0.9 * in.updateGraphWidth;
    out.updateGraphBottomTop = out.listTop - 1050;
    out.updateGraphBottomHeight = 310;
    return out;
}

int twipsToPixels(double twips, double dpi)
{
    // Rounds to the nearest pixel: 1440 twips at 96 dpi give 96 px.
    return int(std::lround(twips * dpi / 1440.0));
}

} // namespace talvo
