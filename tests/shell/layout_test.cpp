/*
 * Checks the main window's layout arithmetic in twips, plus the conversion helpers beside it, with
 * no widgets involved. Each layout test builds a MainFormLayoutInput through input(), passes it to
 * computeMainFormLayout and compares fields of the returned MainFormLayout. The remaining tests
 * cover twip and pixel conversion, the minimize switch on the command line, and the text
 * conversions, which report bad input by throwing ConversionError.
 */
#include "shell/main_layout.h"
#include "common/text_conversion.h"
#include "shell/window_style.h"

#include <gtest/gtest.h>

using namespace talvo;

namespace {

// Status height is fixed at 330 twips and update-graph width at 2000; listHeight is the list's own
// height, which the layout keeps only when the window is too low to stretch the list.
MainFormLayoutInput input(double W, double H, double listHeight = 1234)
{
    MainFormLayoutInput in;
    in.W = W;
    in.H = H;
    in.statusHeight = 330;
    in.statusLeft = 0;
    in.updateGraphWidth = 2000;
    in.listHeight = listHeight;
    return in;
}

} // namespace

TEST(scaleMainForm, TesterTabsHeightFollowsWindowHeight)
{
    struct Case { double H; double tabs; };
    // The tabs take half of H but never less than 4690 twips: 9380 / 2 is exactly 4690, 9381 / 2
    // gives 4690.5, and 6000 / 2 = 3000 is raised to 4690.
    const Case cases[] = {
        {9380, 4690},    // exactly twice the minimum: the minimum
        {9381, 4690.5},  // just above: half
        {10000, 5000},
        {6000, 4690},
        {20000, 10000},
    };
    for (const Case& c : cases) {
        const MainFormLayout l = computeMainFormLayout(input(12000, c.H));
        EXPECT_DOUBLE_EQ(l.testerTabsHeight, c.tabs) << "H=" << c.H;
        EXPECT_DOUBLE_EQ(l.listTop, c.tabs) << "H=" << c.H;
        // Chart tab, frame and chart shrink in steps of 240, 480 and 120 twips, so at H = 10000
        // the chart is 5000 − 840 = 4160.
        EXPECT_DOUBLE_EQ(l.chartTabHeight, c.tabs - 240) << "H=" << c.H;
        EXPECT_DOUBLE_EQ(l.chartFrameHeight, c.tabs - 240 - 480) << "H=" << c.H;
        EXPECT_DOUBLE_EQ(l.chartHeight, c.tabs - 240 - 480 - 120) << "H=" << c.H;
        // The lower Update Graph button sits 1050 twips above the tabs' bottom, with a height of
        // 310 whatever H is.
        EXPECT_DOUBLE_EQ(l.updateGraphBottomTop, c.tabs - 1050) << "H=" << c.H;
        EXPECT_DOUBLE_EQ(l.updateGraphBottomHeight, 310);
    }
}

// The operator's split moves the tester tabs' bottom (and the list's top) within
// bounds: never under the tabs' least height, and never so low that the list
// keeps less than its least height above the status line.
TEST(scaleMainForm, TheOperatorsSplitSharesTheHeightWithinBounds)
{
    struct Case { double H; double share; double tabs; };
    // A share of 0 means no drag and gives half; otherwise tabs = H × share, clamped. 0.99 × 10000
    // = 9900 is cut to 10000 − 1570 = 8430 so the list keeps 1200. At H = 6000 that cap is 4430,
    // below 4690, and the floor wins.
    const Case cases[] = {
        {10000, 0, 5000},                        // not dragged: half
        {10000, 0.7, 7000},                      // the chart gets more room
        {20000, 0.7, 14000},                     // and keeps its share as the window grows
        {10000, 0.3, 4690},                      // never below the least height
        {10000, 0.99, 10000 - (330 + 40 + 1200)}, // the list keeps its least height
        {6000, 0.9, 4690},                       // a low window: the least height wins
    };
    for (const Case& c : cases) {
        MainFormLayoutInput in = input(12000, c.H);
        in.chosenTabsShare = c.share;
        const MainFormLayout l = computeMainFormLayout(in);
        EXPECT_DOUBLE_EQ(l.testerTabsHeight, c.tabs) << c.H << " " << c.share;
        EXPECT_DOUBLE_EQ(l.listTop, c.tabs) << c.H << " " << c.share;
        EXPECT_DOUBLE_EQ(l.chartHeight, c.tabs - 240 - 480 - 120) << c.H << " " << c.share;
        // Only a stretched list puts the status line's bottom exactly at H.
        if (l.listStretched)
            EXPECT_DOUBLE_EQ(l.statusTop + 330, c.H) << c.H << " " << c.share;
    }
}

TEST(scaleMainForm, ListFillsDownToTheStatusLine)
{
    const MainFormLayout l = computeMainFormLayout(input(12000, 10000));
    EXPECT_TRUE(l.listStretched);
    // 10000 − (5000 + 330 + 40) = 4630 twips, so the status top is 9670, and 9670 + 330 reaches
    // the bottom.
    EXPECT_DOUBLE_EQ(l.listHeight, 10000 - (5000 + 330 + 40));
    EXPECT_DOUBLE_EQ(l.statusTop, 5000 + l.listHeight + 40);
    EXPECT_DOUBLE_EQ(l.statusTop + 330, 10000);   // the status line ends at the bottom
    EXPECT_DOUBLE_EQ(l.progressTop, l.statusTop);
}

TEST(scaleMainForm, WindowTooLowKeepsTheListHeight)
{
    // 4690 + 330 + 40 + 200 = 5260: at or below it the list is not stretched.
    for (double H : {5260.0, 5000.0, 100.0, 0.0}) {
        // At 5260 a stretched list would get only 200 twips, which is not enough; one twip more
        // (5261) gives 201, and the list stretches.
        const MainFormLayout l = computeMainFormLayout(input(12000, H, 777));
        EXPECT_FALSE(l.listStretched) << H;
        EXPECT_DOUBLE_EQ(l.listHeight, 777) << H;
        // The status line follows the list's bottom, not the window's.
        EXPECT_DOUBLE_EQ(l.statusTop, 4690 + 777 + 40) << H;
    }
    const MainFormLayout l = computeMainFormLayout(input(12000, 5261, 777));
    EXPECT_TRUE(l.listStretched);
    EXPECT_DOUBLE_EQ(l.listHeight, 201);
}

TEST(scaleMainForm, WidthsAtTwelveThousandTwips)
{
    const MainFormLayout l = computeMainFormLayout(input(12000, 10000));
    EXPECT_DOUBLE_EQ(l.listWidth, 12000);
    EXPECT_DOUBLE_EQ(l.testerTabsWidth, 12000);
    // Chart tab, frame and chart are 40, 280 and 600 twips narrower than W. The status line is W /
    // 4, and the progress bar starts 40 after it and takes the rest.
    EXPECT_DOUBLE_EQ(l.chartTabWidth, 11960);
    EXPECT_DOUBLE_EQ(l.chartFrameWidth, 11720);
    EXPECT_DOUBLE_EQ(l.chartWidth, 11400);
    EXPECT_DOUBLE_EQ(l.statusWidth, 3000);
    EXPECT_DOUBLE_EQ(l.progressLeft, 3040);
    EXPECT_DOUBLE_EQ(l.progressWidth, 12000 - 3040);
    // chartitLeft is the chart width less 1800: 11400 − 1800 = 9600.
    EXPECT_DOUBLE_EQ(l.chartitLeft, 11400 - 1800);
}

TEST(scaleMainForm, StatusWidthIsRoundedDownAndProgressFollowsTheStatusLeft)
{
    MainFormLayoutInput in = input(12003, 10000);
    in.statusLeft = 15;
    const MainFormLayout l = computeMainFormLayout(in);
    EXPECT_DOUBLE_EQ(l.statusWidth, 3000);  // 3000.75 rounded down
    EXPECT_DOUBLE_EQ(l.statusLeft, 15);
    EXPECT_DOUBLE_EQ(l.progressLeft, 15 + 3000 + 40);
    // 12003 − (15 + 3000 + 40) = 8948, so the progress width is measured from the window's left,
    // not from the status line's.
    EXPECT_DOUBLE_EQ(l.progressWidth, 12003 - 3055);
}

TEST(scaleMainForm, NarrowWindowGivesNegativeChartWidthWithoutFailing)
{
    const MainFormLayout l = computeMainFormLayout(input(500, 10000));
    EXPECT_LT(l.chartWidth, 0);
    // 500 − 600 = −100: widths are returned unclamped.
    EXPECT_DOUBLE_EQ(l.chartWidth, 500 - 40 - 240 - 320);
}

TEST(TwipConversion, RoundTripsAtCommonResolutions)
{
    // An inch is 1440 twips, so 96 dpi gives 15 twips per pixel, and 9380 / 15 = 625.33 comes back
    // as 625.
    EXPECT_EQ(twipsToPixels(1440, 96), 96);
    EXPECT_EQ(twipsToPixels(9380, 96), 625);   // 625.33
    EXPECT_EQ(twipsToPixels(12000, 144), 1200);
    EXPECT_DOUBLE_EQ(pixelsToTwips(800, 96), 12000);
    // Every whole pixel count survives the trip through twips at 96 dpi.
    for (int px : {0, 1, 7, 333, 1024, 1919})
        EXPECT_EQ(twipsToPixels(pixelsToTwips(px, 96), 96), px);
}

TEST(MinimizeSwitch, FoundAnywhereWithExactCase)
{
    struct Case { const char* cmd; bool disables; };
    // The switch is a case-sensitive substring match on -disable_min anywhere in the text, even
    // inside other words; without the leading dash it does not count.
    const Case cases[] = {
        {"-disable_min", true},
        {"x-disable_miny", true},
        {"/foo -disable_min /bar", true},
        {"", false},
        {"-Disable_Min", false},
        {"-DISABLE_MIN", false},
        {"-disable-min", false},
        {"disable_min", false},
        {"\x01\x02 garbage ;rm -rf / '\"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(commandLineDisablesMinimize(QString::fromLatin1(c.cmd)), c.disables) << c.cmd;
}

TEST(TextConversion, NumbersChecksAndFailures)
{
    EXPECT_EQ(textToInt16(QStringLiteral("12")), 12);
    EXPECT_EQ(textToInt16(QStringLiteral(" 45 ")), 45);
    // Fractions round half to even, so 2.5 gives 2 and 3.5 gives 4. Surrounding spaces are
    // ignored, while a comma decimal, empty text or a value outside −32768..32767 throws.
    EXPECT_EQ(textToInt16(QStringLiteral("2.5")), 2);    // halves to even
    EXPECT_EQ(textToInt16(QStringLiteral("3.5")), 4);
    EXPECT_EQ(textToInt16(QStringLiteral("-32768")), -32768);
    EXPECT_THROW(textToInt16(QStringLiteral("32768")), ConversionError);
    EXPECT_THROW(textToInt16(QString()), ConversionError);
    EXPECT_THROW(textToInt16(QStringLiteral("abc")), ConversionError);
    EXPECT_THROW(textToInt16(QStringLiteral("8,25")), ConversionError);
    EXPECT_FLOAT_EQ(textToSingle(QStringLiteral("8.5")), 8.5f);
    // 1e300 overflows a float and NaN is refused for doubles; both throw instead of returning a
    // value.
    EXPECT_THROW(textToSingle(QStringLiteral("1e300")), ConversionError);
    EXPECT_THROW(textToDouble(QStringLiteral("nan")), ConversionError);

    EXPECT_FALSE(textToCheckBox(QStringLiteral("0")));
    EXPECT_TRUE(textToCheckBox(QStringLiteral("1")));
    // Check box text accepts only 0, 1 and 2, and 2 also counts as checked.
    EXPECT_TRUE(textToCheckBox(QStringLiteral("2")));
    EXPECT_THROW(textToCheckBox(QStringLiteral("3")), ConversionError);
    EXPECT_THROW(textToCheckBox(QStringLiteral("-1")), ConversionError);
    EXPECT_THROW(textToCheckBox(QStringLiteral("Standard")), ConversionError);

    // Floats print in their shortest form, and whole numbers get no decimal point.
    EXPECT_EQ(singleToText(8.5f), QStringLiteral("8.5"));
    EXPECT_EQ(singleToText(1.0f), QStringLiteral("1"));
    EXPECT_EQ(singleToText(0.1f), QStringLiteral("0.1"));
}
