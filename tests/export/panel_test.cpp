// The export tab's controls keep themselves consistent: the web file excludes
// the other two file kinds, the date pickers follow the date-range option and
// the chart boxes follow "Selected Graphs".

#include "export_fixture.h"

#include <QGroupBox>
#include <QLabel>
#include <QMenu>

using namespace talvo;
using namespace talvo::test;

namespace {

TEST(ExportPanelTest, ControlsCarryTheirNamesAndCaptions)
{
    ExportPanel panel;
    const QList<std::pair<const char*, const char*>> captions = {
        {"opt_exportall", "All Tests"},
        {"opt_exportlisted", "Only Listed Tests"},
        {"opt_exportticked", "Only Ticked Tests"},
        {"opt_export_daterange", "Only Tests between"},
        {"chk_exportData", "Export Raw Data (one file per test)"},
        {"chk_exportInfo", "Export Test Info (one file)"},
        {"chk_WebExport", "Combine Info and Raw Data files (for importing into Website)"},
        {"chk_TestInfoOnly", "Only include Test Info"},
        {"cb_export", "Export"},
        {"opt_printvisible", "Visible Graph Only (including edits)"},
        {"opt_printselected", "Selected Graphs"},
        {"chk_printraw", "Raw Data"},
        {"chk_printcleaned", "Cleaned Data"},
        {"chk_printscore", "Score"},
        {"chk_suppressScoreZones", "Suppress coloured score zones"},
        {"cb_print", "Print"},
    };
    for (const auto& [name, caption] : captions) {
        // Each control is found by its object name, so renaming one breaks the lookup as well as
        // the caption check.
        auto* b = panel.findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_TRUE(b) << name;
        EXPECT_EQ(b->text(), QString::fromLatin1(caption)) << name;
    }
    EXPECT_EQ(panel.exportFrame()->title(), QStringLiteral("Export Options"));
    EXPECT_EQ(panel.exportFrame()->objectName(), QStringLiteral("Fme_Export"));
    EXPECT_EQ(panel.printFrame()->title(), QStringLiteral("Print Graphs"));
    EXPECT_EQ(panel.findChild<QLabel*>(QStringLiteral("lbl_export_destination"))->text(),
              QStringLiteral("Save exported data to:"));
    EXPECT_EQ(panel.andDateLabel()->text(), QStringLiteral("and"));
    EXPECT_EQ(panel.exportButton()->toolTip(), QStringLiteral("Export selected data"));
    EXPECT_EQ(panel.printButton()->toolTip(), QStringLiteral("Print the select graphs"));
    EXPECT_EQ(panel.chartPopupMenu()->objectName(), QStringLiteral("popchartpopupmenu"));
    EXPECT_EQ(panel.exportChartDataAction()->text(), QStringLiteral("Export Chart Data"));
    EXPECT_EQ(panel.exportChartDataAction()->objectName(), QStringLiteral("popexportchartdata"));
}

TEST(ExportPanelTest, TheExportOptionsWaitForTheStartUp)
{
    ExportPanel panel;
    // The frame, the three mode options and the Export button all start disabled and are enabled
    // together by enableExportOptions.
    const QList<QWidget*> options = {panel.exportFrame(), panel.optExportAll(), panel.optExportTicked(),
                                     panel.optExportListed(), panel.exportButton()};
    for (QWidget* w : options)
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    panel.enableExportOptions();
    for (QWidget* w : options)
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
}

TEST(ExportPanelTest, TheWebFileExcludesTheOtherFileKinds)
{
    ExportPanel panel;
    panel.enableExportOptions();
    panel.exportDataBox()->setChecked(true);
    panel.exportInfoBox()->setChecked(true);
    // Ticking the web box unticks both other file kinds and enables "Only include Test Info",
    // which then reads as ticked.
    panel.webExportBox()->setChecked(true);
    EXPECT_FALSE(panel.exportData());
    EXPECT_FALSE(panel.exportInfo());
    EXPECT_TRUE(panel.testInfoOnlyBox()->isEnabled());
    EXPECT_TRUE(panel.testInfoOnly());
    // Ticking either other kind with the web box on unticks the web box and disables the info-only
    // box again.
    for (QCheckBox* other : {panel.exportDataBox(), panel.exportInfoBox()}) {
        panel.webExportBox()->setChecked(true);
        other->setChecked(true);
        EXPECT_FALSE(panel.webExport());
        EXPECT_FALSE(panel.testInfoOnlyBox()->isEnabled());
    }
    // Unticking a file kind leaves the others as they are.
    panel.exportDataBox()->setChecked(true);
    panel.exportInfoBox()->setChecked(false);
    EXPECT_TRUE(panel.exportData());
    // Unticking the web box disables "Only include Test Info".
    panel.webExportBox()->setChecked(true);
    panel.webExportBox()->setChecked(false);
    EXPECT_FALSE(panel.testInfoOnlyBox()->isEnabled());
}

TEST(ExportPanelTest, TheDatePickersFollowTheDateRangeOption)
{
    ExportPanel panel;
    panel.enableExportOptions();
    struct Case {
        ExportMode mode;
        bool pickers;
    };
    // DateRange alternates with each other mode so the pickers are checked turning both on and
    // off.
    for (const Case& c : {Case{ExportMode::DateRange, true}, Case{ExportMode::All, false},
                          Case{ExportMode::DateRange, true}, Case{ExportMode::Listed, false},
                          Case{ExportMode::DateRange, true}, Case{ExportMode::Ticked, false}}) {
        panel.setMode(c.mode);
        EXPECT_EQ(panel.mode(), c.mode);
        EXPECT_EQ(panel.exportStart()->isEnabled(), c.pickers);
        EXPECT_EQ(panel.exportStop()->isEnabled(), c.pickers);
        EXPECT_EQ(panel.andDateLabel()->isEnabled(), c.pickers);
    }
    // One option at a time.
    panel.setMode(ExportMode::All);
    EXPECT_FALSE(panel.optExportTicked()->isChecked());
    // The range is set with times, but rangeStart and rangeStop give back the dates only.
    panel.setExportRange(QDateTime(QDate(2016, 9, 18), QTime(14, 30)), QDateTime(QDate(2016, 11, 17), QTime(14, 30)));
    EXPECT_EQ(panel.rangeStart(), QDate(2016, 9, 18));
    EXPECT_EQ(panel.rangeStop(), QDate(2016, 11, 17));
}

TEST(ExportPanelTest, TheChartBoxesFollowSelectedGraphs)
{
    ExportPanel panel;
    const QList<QCheckBox*> boxes = {panel.printRawBox(), panel.printCleanedBox(), panel.printScoreBox()};
    panel.optPrintSelected()->setChecked(true);
    for (QCheckBox* b : boxes)
        EXPECT_TRUE(b->isEnabled());
    // Choosing the visible graph disables all three chart boxes. Their ticks are kept, so they are
    // set again below while disabled.
    panel.optPrintVisible()->setChecked(true);
    for (QCheckBox* b : boxes)
        EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(panel.printVisible());
    panel.printRawBox()->setChecked(false);
    panel.printCleanedBox()->setChecked(true);
    panel.printScoreBox()->setChecked(true);
    // chartsToPrint lists the ticked boxes in tab order; Raw is unticked, so only Clean and Score
    // remain.
    EXPECT_EQ(panel.chartsToPrint(), (QList<ChartTab>{ChartTab::Clean, ChartTab::Score}));
}

TEST_F(ExportTest, TheRightButtonOnTestInfoOffersTheChartDataExport)
{
    // Constructing the exporter wires the info box's right-button menu; the policy is checked
    // right after.
    AnalysisExporter exports(services_, analysis_, listed_, panel_, outputs_, host_);
    EXPECT_EQ(panel_.exportInfoBox()->contextMenuPolicy(), Qt::CustomContextMenu);
    // The item runs the chart-data export (nothing graphed here: it says so).
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("There is no chart data to export."));
    panel_.exportChartDataAction()->trigger();
    EXPECT_TRUE(prompter_.clean()) << prompter_.texts().join('\n').toStdString();
}

} // namespace
