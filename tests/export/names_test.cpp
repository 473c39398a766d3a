// The names of the export files for each form of destination: a folder (ended
// by "/" or "\"), a base name with and without an ending, nothing at all.

#include "export_fixture.h"

#include "export/export_names.h"

using namespace talvo;
using namespace talvo::test;

namespace {

// The 59 seconds must not appear: every stamp stops at the minute, 14:30.
const QDateTime kMinute(QDate(2016, 11, 17), QTime(14, 30, 59));

TEST(ExportNamesTest, EachFileKindHasItsNameInEachFormOfDestination)
{
    struct Case {
        QString destination;
        QString testData, testInfo, web, chartData, peakTable, peakInfo;
    };
    const QList<Case> cases = {
        {"/data/", "/data/TestData 7.txt", "/data/TestInfo.txt", "/data/TalvoWebExport-20161117-1430.txt",
         "/data/ChartData-ID7-161117_14-30.csv", "/data/TestData 161117_1430.txt",
         "/data/EDG410-peakinfo-ID7-161117_14-30.csv"},
        {"c:\\data\\", "c:/data/TestData 7.txt", "c:/data/TestInfo.txt", "c:/data/TalvoWebExport-20161117-1430.txt",
         "c:/data/ChartData-ID7-161117_14-30.csv", "c:/data/TestData 161117_1430.txt",
         "c:/data/EDG410-peakinfo-ID7-161117_14-30.csv"},
        {"/data/run", "/data/run-Test 7.txt", "/data/run-TestInfo.txt", "/data/run-TalvoWebExport-20161117-1430.txt",
         "/data/run/ChartData-ID7-161117_14-30.csv", "/data/run-Test 161117_1430.txt",
         "/data/run/EDG410-peakinfo-ID7-161117_14-30.csv"},
        {"/data/run.csv", "/data/run-Test 7.txt", "/data/run.csv-TestInfo.txt",
         "/data/run.csv-TalvoWebExport-20161117-1430.txt", "/data/run.csv/ChartData-ID7-161117_14-30.csv",
         "/data/run-Test 161117_1430.txt", "/data/run.csv/EDG410-peakinfo-ID7-161117_14-30.csv"},
        {"/data/run.txt", "/data/run.txt-Test 7.txt", "/data/run-TestInfo.txt",
         "/data/run-TalvoWebExport-20161117-1430.txt", "/data/run.txt/ChartData-ID7-161117_14-30.csv",
         "/data/run.txt-Test 161117_1430.txt", "/data/run.txt/EDG410-peakinfo-ID7-161117_14-30.csv"},
        // Only the exact ending counts.
        {"/data/run.CSV", "/data/run.CSV-Test 7.txt", "/data/run.CSV-TestInfo.txt",
         "/data/run.CSV-TalvoWebExport-20161117-1430.txt", "/data/run.CSV/ChartData-ID7-161117_14-30.csv",
         "/data/run.CSV-Test 161117_1430.txt", "/data/run.CSV/EDG410-peakinfo-ID7-161117_14-30.csv"},
        // Nothing: the default folder.
        {"  ", "/home/d/TestData 7.txt", "/home/d/TestInfo.txt", "/home/d/TalvoWebExport-20161117-1430.txt",
         "/home/d/ChartData-ID7-161117_14-30.csv", "/home/d/TestData 161117_1430.txt",
         "/home/d/EDG410-peakinfo-ID7-161117_14-30.csv"},
    };
    for (const Case& c : cases) {
        // Every name is derived from the typed destination and the default folder alone.
        const ExportNames n(c.destination, QStringLiteral("/home/d/"));
        const std::string at = c.destination.toStdString();
        EXPECT_EQ(n.testDataFile(7), c.testData) << at;
        EXPECT_EQ(n.testInfoFile(), c.testInfo) << at;
        EXPECT_EQ(n.webFile(kMinute), c.web) << at;
        EXPECT_EQ(n.chartDataFile(QStringLiteral("7"), kMinute), c.chartData) << at;
        EXPECT_EQ(n.peakTableFile(ExportNames::peakTableStamp(kMinute)), c.peakTable) << at;
        EXPECT_EQ(n.peakInfoFile(QStringLiteral("7"), kMinute), c.peakInfo) << at;
    }
}

// An empty identifier leaves "ID" directly followed by "-". "/data" without a slash is still read
// as a folder for these two kinds.
TEST(ExportNamesTest, NothingTickedLeavesTheIdentifierOut)
{
    const ExportNames n(QStringLiteral("/data"), QStringLiteral("/d/"));
    EXPECT_EQ(n.chartDataFile(QString(), kMinute), QStringLiteral("/data/ChartData-ID-161117_14-30.csv"));
    EXPECT_EQ(n.peakInfoFile(QString(), kMinute), QStringLiteral("/data/EDG410-peakinfo-ID-161117_14-30.csv"));
}

// 21:05 must come out as 21, not 09, in all three stamp formats.
TEST(ExportNamesTest, StampsUseTwentyFourHours)
{
    const QDateTime evening(QDate(2009, 2, 3), QTime(21, 5));
    EXPECT_EQ(ExportNames::webStamp(evening), QStringLiteral("20090203-2105"));
    EXPECT_EQ(ExportNames::chartStamp(evening), QStringLiteral("090203_21-05"));
    EXPECT_EQ(ExportNames::peakTableStamp(evening), QStringLiteral("090203_2105"));
}

// The export writes the files where their names say, for every form of destination.
TEST_F(ExportTest, TheExportWritesUnderEachFormOfDestination)
{
    struct Case {
        QString destination;   // in the working folder
        QStringList files;     // what appears in the working folder
    };
    const QList<Case> cases = {
        {"run", {"run-Test 1.txt", "run-Test 2.txt", "run-Test 3.txt", "run-TestInfo.txt"}},
        {"run.csv", {"run-Test 1.txt", "run-Test 2.txt", "run-Test 3.txt", "run.csv-TestInfo.txt"}},
        {"run.txt", {"run-TestInfo.txt", "run.txt-Test 1.txt", "run.txt-Test 2.txt", "run.txt-Test 3.txt"}},
    };
    for (const Case& c : cases) {
        // Clears the working folder between cases so each case sees only its own files.
        for (const QString& f : folderFiles())
            QFile::remove(dir_.filePath(f));
        panel_.setDestination(dir_.filePath(c.destination));
        prompter_.clear();
        prompter_.expect(PromptAnswer::Ok, QStringLiteral("Export Complete"));
        runExport(ExportMode::Ticked, true, true);
        EXPECT_TRUE(prompter_.clean()) << prompter_.texts().join('\n').toStdString();
        // folderFiles() lists the working folder sorted, so "run-TestInfo.txt" comes before the
        // "run.txt-" files.
        EXPECT_EQ(folderFiles(), c.files) << c.destination.toStdString();
    }
    // A folder typed with "\" at its end.
    panel_.setDestination(outDir().chopped(1) + QLatin1Char('\\'));
    prompter_.clear();
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("Export Complete"));
    runExport(ExportMode::Ticked, false, true);
    EXPECT_EQ(outFiles(), QStringList{"TestInfo.txt"});
    // Nothing typed: the default folder.
    panel_.setDestination(QString());
    prompter_.clear();
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("Export Complete"));
    runExport(ExportMode::Ticked, false, true);
    // The fixture's default folder is the working folder, so the info file appears there.
    EXPECT_TRUE(folderFiles().contains(QStringLiteral("TestInfo.txt")));
}

TEST_F(ExportTest, TheDefaultDestinationIsTheDefaultFolder)
{
    ExportPanel panel;
    // With no default folder set the destination reads as empty; once one is set, an untouched
    // destination reports it.
    EXPECT_EQ(panel.destination(), QString());
    panel.setDefaultFolder(QStringLiteral("/home/d/talvo-edg/"));
    EXPECT_EQ(panel.destination(), QStringLiteral("/home/d/talvo-edg/"));
    EXPECT_EQ(panel.defaultFolder(), QStringLiteral("/home/d/talvo-edg/"));
}

} // namespace
