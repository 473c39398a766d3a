// Every export file kind, byte for byte, from the small database of the
// fixture and a fixed clock: Windows-1252 text, CR LF, TAB, the headers as
// other programs read them.

#include "export_fixture.h"

#include "export/analysis_files.h"
#include "export/export_names.h"
#include "sample_curves.h"

using namespace talvo;
using namespace talvo::test;

namespace {

// Ticked mode with raw data and info gives three raw-data files and one info file, each compared
// whole against its stored golden copy.
TEST_F(ExportTest, TheRawDataAndTestInfoFilesAreTheGoldenBytes)
{
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("Export Complete"));
    runExport(ExportMode::Ticked, true, true);
    EXPECT_TRUE(prompter_.clean()) << prompter_.unexpected().join('\n').toStdString();
    EXPECT_EQ(outFiles(), (QStringList{"TestData 1.txt", "TestData 2.txt", "TestData 3.txt", "TestInfo.txt"}));
    for (const QString& name : outFiles())
        EXPECT_GOLDEN(name, fileBytes(outDir() + name));
}

// Web file with raw data. The fixture's fixed clock gives the 20161117-1430 name.
TEST_F(ExportTest, TheWebFileWithRawDataIsTheGoldenBytes)
{
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("Export Complete"));
    runExport(ExportMode::Ticked, false, false, true, false);
    EXPECT_TRUE(prompter_.clean()) << prompter_.unexpected().join('\n').toStdString();
    ASSERT_EQ(outFiles(), QStringList{"TalvoWebExport-20161117-1430.txt"});
    // The golden copy has its own name, separate from the dated output name.
    EXPECT_GOLDEN(QStringLiteral("web-with-raw-data.txt"), fileBytes(outDir() + outFiles().first()));
}

// All tests, info records only, with no raw-data lines.
TEST_F(ExportTest, TheWebFileOfTestInfoOnlyIsTheGoldenBytes)
{
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("Export Complete"));
    runExport(ExportMode::All, false, false, true, true);
    EXPECT_TRUE(prompter_.clean());
    ASSERT_EQ(outFiles(), QStringList{"TalvoWebExport-20161117-1430.txt"});
    EXPECT_GOLDEN(QStringLiteral("web-test-info-only.txt"), fileBytes(outDir() + outFiles().first()));
}

// A ticked stored test of 80 points with three peaks, their scores and the
// values the last analysis left.
void chartState(AnalysisState& st)
{
    TestRecord rec;
    rec.testId = "7";
    rec.score = 8.25f;
    rec.testRef = "Sharpness";
    // The arrays are made with one spare entry; the loop below fills peaks and scores from index
    // 1, so index 0 stays default.
    st.rawPoints = PointArray(1);
    st.tickedTests = RecordArray(1);
    st.tickedCount = 0;
    appendTickedTest(st, makeSharpnessCurve(80), rec);
    st.peakPoints = PointArray(4);
    st.scorePoints = PointArray(4);
    // One row per peak: distance, force, baseload, local minimum, noise threshold, local noise
    // threshold.
    const float peaks[3][6] = {{5000, 3650, 2010, 2010, 25, 2110.5f},
                               {12500.5f, 4200.25f, 2020, 2020, 31.5f, 2130},
                               {30000, 3900, 1995, 1995, 25, 2090.125f}};
    for (int i = 1; i <= 3; ++i) {
        DataPoint& p = st.peakPoints[std::size_t(i)];
        p.distance = peaks[i - 1][0];
        p.force = peaks[i - 1][1];
        p.baseload = peaks[i - 1][2];
        p.localMin = peaks[i - 1][3];
        p.noiseThreshold = peaks[i - 1][4];
        p.localNoiseThreshold = peaks[i - 1][5];
        // Score points are placed at the peak distance divided by 1000, e.g. 12500.5 gives
        // 12.5005. Their values step by 0.625 from 7.625 to 8.875.
        st.scorePoints[std::size_t(i)].distance = p.distance / 1000.0f;
        st.scorePoints[std::size_t(i)].force = 7.0f + 0.625f * float(i);
    }
    st.testPreload = 2005.5f;
    st.lastTipScore = 7.25f;
    st.lastNonTipScore = 8.5f;
    st.summaryStartFlat = 5;
    st.summaryPreload = 2004.25;
    st.summaryBladeLength = 60.5;
    st.summaryTipScore = 7.25;
    st.summaryNonTipScore = 8.5;
    st.summaryNonTipLength = 45.5;
    st.summaryTipLength = 15;
    // Many decimal places, so the golden file pins how the integral is rounded when written.
    st.summaryIntegral = 386.812345678912;
    st.summaryTotalScore = 8.1875;
}

TEST_F(ExportTest, TheChartDataPeakTableAndPeakInfoFilesAreTheGoldenBytes)
{
    chartState(analysis_);
    listed_.tickedIDs = {7};
    // Built on the same fixture outputs as the main export, so the three files land in outDir().
    AnalysisExporter exports(services_, analysis_, listed_, panel_, outputs_, host_);
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("Exporting of peaks complete"));
    exports.cbExportPeaksClick();
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("Chart data exported"));
    exports.popExportChartDataClick();
    // Writes the given peak text to the peak-info file and reports success; it shows no box of its
    // own.
    EXPECT_TRUE(exports.writePeakInfoFile(QStringLiteral("\r\nP,1,2.5,3650\r\nP,2,12.5,4200\r\nP,3,30,3900\r\n")));
    EXPECT_TRUE(prompter_.clean()) << prompter_.unexpected().join('\n').toStdString();
    // No notifier messages either: all three files were written without complaint.
    EXPECT_TRUE(host_.notifier.messages.empty());
    // The chart-data and peak-info names use the chart stamp 161117_14-30; the peak table uses
    // 161117_1430.
    EXPECT_EQ(outFiles(), (QStringList{"ChartData-ID7-161117_14-30.csv", "EDG410-peakinfo-ID7-161117_14-30.csv",
                                       "TestData 161117_1430.txt"}));
    EXPECT_GOLDEN(QStringLiteral("chart-data.csv"), fileBytes(outDir() + "ChartData-ID7-161117_14-30.csv"));
    EXPECT_GOLDEN(QStringLiteral("peak-table.txt"), fileBytes(outDir() + "TestData 161117_1430.txt"));
    EXPECT_GOLDEN(QStringLiteral("peak-info.csv"), fileBytes(outDir() + "EDG410-peakinfo-ID7-161117_14-30.csv"));
}

} // namespace
