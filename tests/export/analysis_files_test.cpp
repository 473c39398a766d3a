// The chart-data, peak-table and peak-info files beyond their golden copies:
// no start flat, a score curve shorter than the peak list, two ticked tests,
// nothing ticked, nothing graphed, and files that cannot be written.

#include "export_fixture.h"

#include "export/analysis_files.h"
#include "sample_curves.h"

using namespace talvo;
using namespace talvo::test;

namespace {

class AnalysisFilesTest : public ExportTest {
protected:
    // The exporter is built on the first call, and the outputs argument counts only then. A test
    // that needs FailingOutputs must pass them in its first call to exports().
    AnalysisExporter& exports(ExportOutputs* outputs = nullptr)
    {
        if (!exports_)
            exports_ = std::make_unique<AnalysisExporter>(services_, analysis_, listed_, panel_,
                                                          outputs ? *outputs : outputs_, host_);
        return *exports_;
    }
    // Ticked and charted tests of the given curves (TestIDs 7 on), with n
    // peaks and m scores.
    void chartOf(const std::vector<std::vector<DataPoint>>& tests, int peaks, int scores)
    {
        // The point arrays are one-based: element 0 is never filled, which is why each array is
        // sized one more than its count.
        analysis_.rawPoints = PointArray(1);
        analysis_.tickedTests = RecordArray(1);
        analysis_.tickedCount = 0;
        listed_.tickedIDs.clear();
        // IDs start at 7 and go up by one per curve. The ticked list and each record's testId are
        // kept in step, so the first curve is always ID 7.
        int id = 7;
        for (const auto& t : tests) {
            TestRecord rec;
            listed_.tickedIDs.push_back(id);
            rec.testId = std::to_string(id++);
            rec.score = 8.0f;
            appendTickedTest(analysis_, t, rec);
        }
        analysis_.peakPoints = PointArray(std::size_t(peaks + 1));
        for (int i = 1; i <= peaks; ++i) {
            // Peak i sits at distance 1000·i with force 3000+i, and score i has force i. For i = 2
            // the chart row reads "2,2,3.002,2", showing distance and force divided by 1000, while
            // the peak table shows "2000\t3002".
            analysis_.peakPoints[std::size_t(i)].distance = 1000.0f * float(i);
            analysis_.peakPoints[std::size_t(i)].force = 3000.0f + float(i);
        }
        analysis_.scorePoints = PointArray(std::size_t(scores + 1));
        for (int i = 1; i <= scores; ++i)
            analysis_.scorePoints[std::size_t(i)].force = float(i);
    }
    QList<QByteArray> lines(const QString& file) const
    {
        // Splitting on LF and chopping CR makes CRLF lines compare as plain text. A final newline
        // leaves an empty last element, and the size checks count it.
        QList<QByteArray> l = fileBytes(outDir() + file).split('\n');
        for (QByteArray& line : l)
            if (line.endsWith('\r')) line.chop(1);
        return l;
    }

    std::unique_ptr<AnalysisExporter> exports_;
};

TEST_F(AnalysisFilesTest, NoStartFlatCountsAsDistanceZero)
{
    // No force at all: the start-flat search finds nothing (-99).
    chartOf({makeFlatCurve(40, 0.0f)}, 2, 2);
    // An empty base name writes to the destination folder under the default name.
    EXPECT_TRUE(exports().exportChartData(QString()));
    const QList<QByteArray> l = lines(QStringLiteral("ChartData-ID7-161117_14-30.csv"));
    ASSERT_GT(l.size(), 15);
    // The not-found result from the start-flat search is written as distance 0.
    EXPECT_EQ(l[2], QByteArray("StartFlat distance = 0"));
    EXPECT_EQ(l[12], QByteArray("1,1,3.001,1"));
    EXPECT_EQ(l[13], QByteArray("2,2,3.002,2"));
    // There are 12 header lines, 2 peak rows, 1 column header, 40 points, and the empty element
    // after the last newline.
    EXPECT_EQ(l.size(), 15 + 40 + 1);
}

TEST_F(AnalysisFilesTest, APeakWithoutAScoreHasAnEmptyScoreField)
{
    // There are three peaks but only one score, so peaks 2 and 3 have no score to pair with.
    chartOf({makeSharpnessCurve(60)}, 3, 1);
    EXPECT_TRUE(exports().exportChartData(QString()));
    const QList<QByteArray> chart = lines(QStringLiteral("ChartData-ID7-161117_14-30.csv"));
    EXPECT_EQ(chart[3], QByteArray("Total number of peaks = 3"));
    EXPECT_TRUE(chart[12].endsWith(",1"));
    // For a peak with no score, nothing follows the last comma.
    EXPECT_TRUE(chart[13].endsWith(","));
    EXPECT_TRUE(chart[14].endsWith(","));
    EXPECT_EQ(chart[15], QByteArray("Datapoint,Distance(inc. start flat),Force (raw)"));

    prompter_.allowUnexpected();
    EXPECT_TRUE(exports().exportPeaks(QStringLiteral("161117_1430")));
    const QList<QByteArray> table = lines(QStringLiteral("TestData 161117_1430.txt"));
    // There are 9 summary lines, 1 column header, 3 peak rows and the trailing empty element.
    ASSERT_EQ(table.size(), 9 + 1 + 3 + 1);
    EXPECT_EQ(table[10], QByteArray("1000\t3001\t1\t0\t0\t0\t0"));
    // The missing score is an empty field between two tabs; the columns after it are kept.
    EXPECT_EQ(table[11], QByteArray("2000\t3002\t\t0\t0\t0\t0"));
}

TEST_F(AnalysisFilesTest, AnEmptySummaryValueIsAnEmptyField)
{
    chartOf({}, 0, 0);
    analysis_.summaryIntegral.reset();
    analysis_.summaryStartFlat = 12;
    // The peak table's lines end in CR, because only LF is split here. A reset integral leaves
    // nothing after its tab.
    EXPECT_EQ(peakTableBytes(analysis_).split('\n').value(7), QByteArray("Integral Total\t\r"));
    EXPECT_EQ(peakTableBytes(analysis_).split('\n').value(0), QByteArray("Start Flat\t12\r"));
}

TEST_F(AnalysisFilesTest, TwoTickedTestsGiveEveryPointNumberedOnUnderTheFirstOnesID)
{
    // Two curves of 2000 points each are written as one run numbered 1 to 4000, and the file name
    // carries ID 7, the first test.
    chartOf({makeSharpnessCurve(2000, 1), makeSharpnessCurve(2000, 2)}, 4, 4);
    EXPECT_TRUE(exports().exportChartData(QString()));
    const QList<QByteArray> l = lines(QStringLiteral("ChartData-ID7-161117_14-30.csv"));
    // There are 12 header lines, 4 peak rows, 1 column header, 4000 points and the trailing empty
    // element.
    ASSERT_EQ(l.size(), 12 + 4 + 1 + 4000 + 1);
    EXPECT_TRUE(l[17].startsWith("1,"));
    EXPECT_TRUE(l[4016].startsWith("4000,"));
    EXPECT_EQ(l[4017], QByteArray());
}

TEST_F(AnalysisFilesTest, NothingTickedGivesAnEmptyIDAndNothingGraphedWritesNothing)
{
    chartOf({makeSharpnessCurve(60)}, 2, 2);
    analysis_.tickedTests = RecordArray(2);
    // With no IDs ticked, the ID part of both file names is empty but the files are still written.
    listed_.tickedIDs.clear();
    EXPECT_TRUE(exports().exportChartData(QString()));
    EXPECT_TRUE(exports().writePeakInfoFile(QStringLiteral("\r\nP 1\r\n")));
    EXPECT_EQ(outFiles(), (QStringList{"ChartData-ID-161117_14-30.csv", "EDG410-peakinfo-ID-161117_14-30.csv"}));

    // With this point array, the click path shows its no-data box and writes nothing, so only the
    // two earlier files remain.
    analysis_.rawPoints = PointArray(2);
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("There is no chart data to export."));
    exports().popExportChartDataClick();
    // On failure, the texts of every box shown are printed.
    EXPECT_TRUE(prompter_.clean()) << prompter_.texts().join('\n').toStdString();
    EXPECT_EQ(outFiles().size(), 2);
}

TEST_F(AnalysisFilesTest, ABaseNameIsTheFolderOfTheChartDataAndPeakInfoFiles)
{
    // When the destination is a folder, the chart-data and peak-info files go inside it. The peak
    // table goes beside it, named after the folder with "-Test" and the base name.
    QDir(dir_.path()).mkdir(QStringLiteral("data"));
    panel_.setDestination(dir_.filePath(QStringLiteral("data")));
    chartOf({makeSharpnessCurve(60)}, 2, 2);
    // exportPeaks may show boxes here that this test does not check.
    prompter_.allowUnexpected();
    EXPECT_TRUE(exports().exportChartData(QString()));
    EXPECT_TRUE(exports().writePeakInfoFile(QStringLiteral("x")));
    EXPECT_TRUE(exports().exportPeaks(QStringLiteral("161117_1430")));
    EXPECT_EQ(QDir(dir_.filePath(QStringLiteral("data"))).entryList(QDir::Files),
              (QStringList{"ChartData-ID7-161117_14-30.csv", "EDG410-peakinfo-ID7-161117_14-30.csv"}));
    EXPECT_TRUE(QFile::exists(dir_.filePath(QStringLiteral("data-Test 161117_1430.txt"))));
}

TEST_F(AnalysisFilesTest, FilesThatCannotBeWrittenAreReportedAndLeaveNothing)
{
    chartOf({makeSharpnessCurve(60)}, 2, 2);
    FailingOutputs full;
    // A write fails once the total bytes over all files would pass 10, so the first real write of
    // each file fails.
    full.failAfterBytes = 10;
    // This first call makes the exporter over the failing outputs; the later calls reuse it.
    exports(&full);
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("Error exporting chart data.\n\n"));
    exports().popExportChartDataClick();   // no "Chart data exported"
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("Error exporting peaks.\n\n"));
    exports().cbExportPeaksClick();        // no "Exporting of peaks complete"
    EXPECT_TRUE(prompter_.clean()) << prompter_.texts().join('\n').toStdString();
    for (const PromptRequest& box : prompter_.shown()) {
        EXPECT_EQ(box.title, QStringLiteral("Data Export Error"));
        EXPECT_TRUE(box.text.contains(QStringLiteral("No space left on device")));
    }
    // A failed write is never committed, so neither export leaves a file in the folder.
    EXPECT_TRUE(outFiles().isEmpty());
}

TEST_F(AnalysisFilesTest, APeakInfoFileThatCannotBeWrittenIsReportedAfterTheReplyIsHandled)
{
    // The destination folder does not exist, so the peak-info file cannot be written.
    panel_.setDestination(dir_.filePath(QStringLiteral("missing/")));
    EXPECT_FALSE(exports().writePeakInfoFile(QStringLiteral("\r\nP 1 2\r\n")));
    // The failure is returned at once, but its box is not shown yet; it is deferred through the
    // clock.
    EXPECT_TRUE(prompter_.shown().isEmpty());
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("Error writing the peak information file."));
    // Advancing by zero runs the calls that are already due, which includes the deferred error
    // box.
    clock_.advance(0);
    EXPECT_TRUE(prompter_.clean());
    // The box text includes the failing path, so the missing folder's name appears in it.
    EXPECT_TRUE(prompter_.box(0).text.contains(QStringLiteral("missing")));
}

TEST_F(AnalysisFilesTest, ThePeakInfoFileHoldsTheReplyAsItCame)
{
    listed_.tickedIDs.clear();
    const QString reply = QStringLiteral("\r\nP 1 10 2.5\r\nP 2 20 3.5\r\nP 3 30 4.5\r\n");
    EXPECT_TRUE(exports().writePeakInfoFile(reply));
    // The file holds the reply's bytes unchanged as Latin-1, followed by one extra CRLF.
    EXPECT_EQ(fileBytes(outDir() + QStringLiteral("EDG410-peakinfo-ID-161117_14-30.csv")),
              reply.toLatin1() + QByteArray("\r\n"));
}

} // namespace

namespace {

// The names carry the test ticked first in the list now, whatever the last
// charting held: a set of two kinds is refused by the chart (which keeps its
// earlier set), and a tick made without Update Graph is not charted at all.
TEST_F(AnalysisFilesTest, TheNamesCarryTheFirstTestTickedInTheListNow)
{
    // Each case gives the list's ticked IDs in list order and the ID the file names must carry.
    const struct {
        const char* what;
        std::vector<qint64> ticked;   // in list order
        const char* id;
    } cases[] = {
        {"a sharpness and a wear test (not charted together)", {31, 35}, "31"},
        {"a test ticked without Update Graph", {35}, "35"},
        {"the list ticked in another order since", {9, 7}, "9"},
        {"nothing ticked", {}, ""},
    };
    for (const auto& c : cases) {
        // The out folder is emptied and made again for each case, so outFiles sees only that
        // case's files.
        QDir(outDir()).removeRecursively();
        QDir().mkpath(outDir());
        chartOf({makeSharpnessCurve(60)}, 2, 2);   // the chart shows test 7
        // The chart still shows test 7; overwriting the ticked list afterwards shows that the
        // names come from the list, not from the chart.
        listed_.tickedIDs = c.ticked;
        EXPECT_TRUE(exports().exportChartData(QString())) << c.what;
        EXPECT_TRUE(exports().writePeakInfoFile(QStringLiteral("x"))) << c.what;
        const QString id = QString::fromLatin1(c.id);
        EXPECT_EQ(outFiles(), (QStringList{QStringLiteral("ChartData-ID%1-161117_14-30.csv").arg(id),
                                           QStringLiteral("EDG410-peakinfo-ID%1-161117_14-30.csv").arg(id)}))
            << c.what;
    }
}

} // namespace
