// The export command: progress and the Export button while it runs, the boxes
// when a file cannot be written (a folder that does not exist or cannot be
// written, a disk that fills), no partial file, nothing changed in the
// database, "Export Complete" only when every file was written, and a second
// web file of the same minute only with the operator's consent.

#include "export_fixture.h"

#include <iostream>

using namespace talvo;
using namespace talvo::test;

namespace {

const QString kExportError = QStringLiteral(
    "Error exporting data.  Please ensure that you have selected a folder that you have Write access to.");

class ExporterTest : public ExportTest {
protected:
    // Every box shown, and none of them "Export Complete".
    void expectNoCompleteBox()
    {
        // The box texts are joined into the failure message, so a failing run shows every box that
        // appeared, not just the fact that one said "Export Complete".
        EXPECT_FALSE(prompter_.texts().contains(QStringLiteral("Export Complete")))
            << prompter_.texts().join('\n').toStdString();
    }
    // The state every export must return to, whether it succeeded or failed: status "Ready...", no
    // busy pointer, the progress bar at zero and the Export button enabled again.
    void expectFinished()
    {
        EXPECT_EQ(feedback_.status, QStringLiteral("Ready..."));
        EXPECT_FALSE(feedback_.busy);
        EXPECT_EQ(feedback_.progress, 0.0f);
        EXPECT_TRUE(panel_.exportButton()->isEnabled());
    }
    // Outputs that fail on demand; each test sets failOnOpen, failOnCommit or failAfterBytes
    // before handing it to exporter().
    FailingOutputs failing_;
};

// What the operator sees whenever a file is opened: the button, the pointer,
// the status line and the progress bar.
struct Moment {
    bool buttonEnabled;
    bool busy;
    QString status;
    float progress;
};

// Records what the operator would see at the moment each file is opened, then opens the file
// through SaveFileOutputs, so the export still writes real files.
class WatchingOutputs final : public ExportOutputs {
public:
    WatchingOutputs(ExportPanel& panel, RecordingFeedback& feedback) : panel_(panel), feedback_(feedback) {}
    std::unique_ptr<ExportOutput> open(const QString& path, QString* error) override
    {
        // Takes the snapshot before the real open, so each Moment shows the state just before that
        // file is written.
        moments.append({panel_.exportButton()->isEnabled(), feedback_.busy, feedback_.status, feedback_.progress});
        return real_.open(path, error);
    }
    QList<Moment> moments;

private:
    ExportPanel& panel_;
    RecordingFeedback& feedback_;
    SaveFileOutputs real_;
};

TEST_F(ExporterTest, WhileFilesAreWrittenTheButtonIsDisabledAndTheProgressBarFollows)
{
    // Must outlive the export run because the exporter keeps a pointer to it.
    WatchingOutputs watching(panel_, feedback_);
    exporter(&watching);
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("Export Complete"));
    runExport(ExportMode::Ticked, true, true);
    EXPECT_TRUE(prompter_.clean());
    // Four opens: three raw-data files for the three ticked tests, then the one test-info file.
    ASSERT_EQ(watching.moments.size(), 4);
    // The bar moves by one third per raw-data file (0, 1/3, 2/3). It is back at 0 when the info
    // file opens because that is a new phase with its own status text.
    const float expected[] = {0.0f, 1.0f / 3, 2.0f / 3, 0.0f};
    for (int i = 0; i < 4; ++i) {
        const Moment& m = watching.moments[i];
        EXPECT_FALSE(m.buttonEnabled);
        EXPECT_TRUE(m.busy);
        EXPECT_FLOAT_EQ(m.progress, expected[i]) << i;
        EXPECT_EQ(m.status, i < 3 ? QStringLiteral(" Exporting Test Data ...") : QStringLiteral(" Exporting Test Info ..."));
    }
    // After the run the button and pointer are restored, even though every snapshot taken during
    // the run showed them disabled and busy.
    expectFinished();
}

TEST_F(ExporterTest, ADiskThatFillsLeavesNoPartialFileAndNoCompleteBox)
{
    const QString before = databaseContents();
    // Room for the first raw-data file only.
    failing_.failAfterBytes = 60;
    exporter(&failing_);
    prompter_.expect(PromptAnswer::Ok, kExportError);
    runExport(ExportMode::Ticked, true, true);
    EXPECT_TRUE(prompter_.clean()) << prompter_.unexpected().join('\n').toStdString();
    const PromptRequest& box = prompter_.box(0);
    EXPECT_EQ(box.title, QStringLiteral("Data Export Error"));
    EXPECT_EQ(box.icon, PromptIcon::Critical);
    // The box names the file that failed and the system reason, after the heading in kExportError.
    EXPECT_TRUE(box.text.contains(QStringLiteral("TestData 2.txt: No space left on device"))) << box.text.toStdString();
    expectNoCompleteBox();
    // The first file is whole; the second is not there at all; nothing more was tried.
    EXPECT_EQ(outFiles(), QStringList{"TestData 1.txt"});
    EXPECT_EQ(fileBytes(outDir() + "TestData 1.txt"),
              QByteArray("Distance\tForce\r\n1000\t2010\r\n2000\t-12\r\n3000\t2500\r\n4500\t0\r\n"));
    // Two opens prove the export stopped at the first failure and never tried TestData 3.txt or
    // the info file.
    EXPECT_EQ(failing_.opened.size(), 2);
    // The database dump taken before the run must match exactly: a failed export changes nothing
    // stored.
    EXPECT_EQ(databaseContents(), before);
    expectFinished();
}

TEST_F(ExporterTest, EachFileKindNamesItsFailureAndLeavesNoFile)
{
    // The text shown when a file cannot be created for the info and web kinds. The raw-data kind
    // instead names the path and the system message.
    const QString noFile = QStringLiteral(
        "No file specified.\n\nPlease select a valid location and ensure that you have authority to save a file to "
        "that location.");
    struct Case {
        const char* what;
        bool data, info, web, infoOnly;
        // failOnOpen makes the file impossible to create, failOnCommit makes the final write
        // report a full disk, and failAfterBytes (-1 for no limit) fails once that many bytes are
        // written.
        bool failOnOpen, failOnCommit;
        qint64 failAfterBytes;
        QString expected;
    };
    // The expected strings are fragments of the box text, as with the "already exists" fragments
    // elsewhere, so only the heading and the reason are pinned.
    const QList<Case> cases = {
        {"raw data, cannot create", true, false, false, false, true, false, -1,
         kExportError + QStringLiteral("\n\n") + QDir::toNativeSeparators(outDir()) + QStringLiteral("TestData 1.txt: ")},
        {"raw data, disk full", true, false, false, false, false, true, -1,
         kExportError + QStringLiteral("\n\n") + QDir::toNativeSeparators(outDir())
             + QStringLiteral("TestData 1.txt: No space left on device")},
        {"info, cannot create", false, true, false, false, true, false, -1,
         QStringLiteral("Error exporting test info.\n\n") + noFile + QStringLiteral("\n\n")},
        {"info, disk full", false, true, false, false, false, true, -1,
         QStringLiteral("Error exporting test info.\n\nError printing data to file.\n\n")},
        {"web, cannot create", false, false, true, true, true, false, -1,
         QStringLiteral("Error exporting data in web import format.\n\n") + noFile + QStringLiteral("\n\n")},
        {"web info only, disk full", false, false, true, true, false, true, -1,
         QStringLiteral("Error exporting data in web import format.\n\nError printing data to file.\n\n")},
        {"web, disk full in the raw data", false, false, true, false, false, false, 500,
         QStringLiteral("Error exporting data in web import format.\n\nError adding raw data to file.\n\n")},
    };
    for (const Case& c : cases) {
        // A fresh FailingOutputs for each case so no open count or failure setting leaks from one
        // case to the next.
        FailingOutputs outputs;
        outputs.failOnOpen = c.failOnOpen;
        outputs.failOnCommit = c.failOnCommit;
        outputs.failAfterBytes = c.failAfterBytes;
        // The exporter keeps a pointer to its outputs, so it is rebuilt for each case rather than
        // reused.
        exporter_.reset();
        exporter(&outputs);
        // Clears the boxes recorded by the previous case so box(0) below is this case's first box.
        prompter_.clear();
        prompter_.expect(PromptAnswer::Ok, c.expected);
        runExport(ExportMode::All, c.data, c.info, c.web, c.infoOnly);
        EXPECT_TRUE(prompter_.clean()) << c.what << ": " << prompter_.texts().join('\n').toStdString();
        EXPECT_EQ(prompter_.box(0).title, QStringLiteral("Data Export Error")) << c.what;
        expectNoCompleteBox();
        // No file of any kind remains in the output folder after any of these failures.
        EXPECT_TRUE(outFiles().isEmpty()) << c.what;
        expectFinished();
    }
}

TEST_F(ExporterTest, AFolderThatDoesNotExistIsNamedInTheBox)
{
    // A folder under the test directory that nobody creates; it is set as the destination for all
    // three cases.
    const QString missing = dir_.filePath(QStringLiteral("missing/"));
    panel_.setDestination(missing);
    struct Case {
        bool data, info, web;
        QString heading;
    };
    for (const Case& c : {Case{true, true, false, kExportError},
                          Case{false, true, false, QStringLiteral("Error exporting test info.")},
                          Case{false, false, true, QStringLiteral("Error exporting data in web import format.")}}) {
        prompter_.clear();
        prompter_.expect(PromptAnswer::Ok, c.heading);
        runExport(ExportMode::Ticked, c.data, c.info, c.web);
        EXPECT_TRUE(prompter_.clean()) << prompter_.texts().join('\n').toStdString();
        // The box must contain the folder in native separators, so a Windows user sees
        // backslashes.
        EXPECT_TRUE(prompter_.box(0).text.contains(QDir::toNativeSeparators(missing)));
        expectNoCompleteBox();
    }
    // None of the three runs created the missing folder.
    EXPECT_FALSE(QDir(missing).exists());
}

TEST_F(ExporterTest, ATestThatIsNoLongerStoredEndsTheFileWithoutALine)
{
    // Test 99 sits between two stored tests; the box names it, and the info file is not left
    // behind even though test 1 was already read.
    listed_.tickedIDs = {1, 99, 3};
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("Test 99: no such test in the database"));
    runExport(ExportMode::Ticked, false, true);
    EXPECT_TRUE(prompter_.clean()) << prompter_.texts().join('\n').toStdString();
    EXPECT_TRUE(outFiles().isEmpty());
}

TEST_F(ExporterTest, ASecondWebFileOfTheSameMinuteIsReplacedOnlyWhenTheOperatorSaysSo)
{
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("Export Complete"));
    runExport(ExportMode::Ticked, false, false, true, true);
    // The web file name carries the minute only, so any second within 14:30 maps to this same
    // path.
    const QString path = outDir() + QStringLiteral("TalvoWebExport-20161117-1430.txt");
    const QByteArray first = fileBytes(path);
    ASSERT_TRUE(first.startsWith("DataType"));

    clock_.advance(30);   // 14:30:35, the same minute
    prompter_.clear();
    // Answering No must leave the first file byte for byte as it was, with no "Export Complete".
    prompter_.expect(PromptAnswer::No, QStringLiteral("already exists"));
    runExport(ExportMode::All, false, false, true, true);
    EXPECT_TRUE(prompter_.clean());
    // The question offers Yes and No, not just OK.
    EXPECT_EQ(prompter_.box(0).buttons, PromptButtons::YesNo);
    expectNoCompleteBox();
    EXPECT_EQ(fileBytes(path), first);

    prompter_.clear();
    prompter_.expect(PromptAnswer::Yes, QStringLiteral("already exists"));
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("Export Complete"));
    runExport(ExportMode::All, false, false, true, true);
    EXPECT_TRUE(prompter_.clean());
    // Four KnifeTestInfo records, one per test in All mode, show the file was replaced by the new
    // export and not appended to.
    EXPECT_EQ(fileBytes(path).count("KnifeTestInfo"), 4);

    // The next minute is another file.
    clock_.advance(30);
    prompter_.clear();
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("Export Complete"));
    runExport(ExportMode::All, false, false, true, true);
    EXPECT_TRUE(prompter_.clean());
    EXPECT_EQ(outFiles().size(), 2);
}

TEST_F(ExporterTest, RawDataAndTestInfoBothRunRawDataFirstAndReplaceEarlierFiles)
{
    // Writes an old TestInfo.txt far longer than the new export to show the new file truncates it
    // instead of overwriting only its start.
    QFile old(outDir() + QStringLiteral("TestInfo.txt"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older export, longer than the new one will be ............................................"
              "................................................................................................"
              "................................................................................................"
              "................................................................................................"
              "................................................................................................"
              "................................................................................................"
              "................................................................................................"
              "................................................................................................"
              "................................................................................................");
    old.close();
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("Export Complete"));
    // Listed mode exports four tests here, so four raw-data files plus the info file.
    runExport(ExportMode::Listed, true, true);
    EXPECT_TRUE(prompter_.clean());
    EXPECT_EQ(outFiles(), (QStringList{"TestData 1.txt", "TestData 2.txt", "TestData 3.txt", "TestData 4.txt",
                                       "TestInfo.txt"}));
    const QByteArray info = fileBytes(outDir() + QStringLiteral("TestInfo.txt"));
    EXPECT_TRUE(info.startsWith("TestID\tTestRef"));
    // A header plus four test lines gives exactly five CR LF; any tail of the old file would add
    // more.
    EXPECT_EQ(info.count("\r\n"), 5);
}

TEST_F(ExporterTest, ALabelOfTenThousandCharactersAndForeignCharactersStayOnTheirLine)
{
    const QString longLabel = QString(10000, QLatin1Char('L'));
    host_.captions[QStringLiteral("lbl_1")] = longLabel;
    // Neither of the two characters before the tab exists in Windows-1252, and the tab would split
    // the field.
    host_.captions[QStringLiteral("lbl_2")] = QStringLiteral("\u7a2e\u985e\tkind");
    // The snowman also has no Windows-1252 form, and the CR LF would otherwise break the line.
    sql("UPDATE t_KnifeTests SET KnifeID = ? WHERE TestID = 1", {QStringLiteral("\u2603 snow\r\nman")});
    const QString before = databaseContents();
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("Export Complete"));
    runExport(ExportMode::Ticked, false, true);
    EXPECT_TRUE(prompter_.clean());
    const QByteArray info = fileBytes(outDir() + QStringLiteral("TestInfo.txt"));
    const QList<QByteArray> lines = info.split('\n');
    ASSERT_EQ(lines.size(), 5);   // four lines and the empty rest after the last CR LF
    // chopped(1) drops the CR left after splitting on LF; the header must still have exactly 25
    // fields.
    const QList<QByteArray> header = lines[0].chopped(1).split('\t');
    ASSERT_EQ(header.size(), 25);
    // Each unencodable character becomes "?" and the embedded tab becomes a space, so the caption
    // stays one field.
    EXPECT_EQ(header[9], QByteArray("?? kind"));
    // The 10000-character caption is written whole, not cut short.
    EXPECT_EQ(header[10], QByteArray(10000, 'L'));
    // Field 4 of the first test line shows the snowman as "?" and CR LF as one space.
    EXPECT_EQ(lines[1].chopped(1).split('\t').value(4), QByteArray("? snow man"));
    // Editing captions and writing the export leave the database as it was before the export.
    EXPECT_EQ(databaseContents(), before);
}

TEST_F(ExporterTest, PointsStoredAsFractionsLargeNumbersTextOrNullKeepTheirForms)
{
    sql("UPDATE t_KnifeTestData SET Distance = 12.5 WHERE TestID = 3 AND SortKey = 1");
    sql("UPDATE t_KnifeTestData SET Force = 12345678 WHERE TestID = 3 AND SortKey = 2");
    // Distance is NULL and Force holds the text "7,5", neither of them a plain number.
    sql("UPDATE t_KnifeTestData SET Distance = NULL, Force = '7,5' WHERE TestID = 1 AND SortKey = 2");
    listed_.tickedIDs = {1, 3};
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("Export Complete"));
    runExport(ExportMode::Ticked, true, false);
    EXPECT_TRUE(prompter_.clean()) << prompter_.texts().join('\n').toStdString();
    // In the raw-data file 12.5 stays 12.5, but the large Force is written in exponent form as
    // 1.234568E+07.
    EXPECT_EQ(fileBytes(outDir() + "TestData 3.txt"), QByteArray("Distance\tForce\r\n12.5\t-250\r\n1500\t1.234568E+07\r\n"));
    EXPECT_EQ(fileBytes(outDir() + "TestData 1.txt"),
              QByteArray("Distance\tForce\r\n1000\t2010\r\n\t7,5\r\n3000\t2500\r\n4500\t0\r\n"));
    prompter_.clear();
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("Export Complete"));
    // The same tests exported to a web file with raw data (infoOnly false).
    runExport(ExportMode::Ticked, false, false, true, false);
    const QByteArray web = fileBytes(outDir() + QStringLiteral("TalvoWebExport-20161117-1430.txt"));
    EXPECT_TRUE(web.contains("KnifeData\toverwrite\t3\t12.5\t-250\t1\r\n")) << web.toStdString();
    // In the web file the large Force keeps all its digits (12345678). The last field is the
    // point's SortKey.
    EXPECT_TRUE(web.contains("KnifeData\toverwrite\t3\t1500\t12345678\t2\r\n"));
    // NULL and text values keep the same forms in the web file as in the raw-data file.
    EXPECT_TRUE(web.contains("KnifeData\toverwrite\t1\t\t7,5\t2\r\n"));
}

TEST_F(ExporterTest, EmptyCompanyAndSiteGiveEmptyFields)
{
    settings_.company.clear();
    settings_.site.clear();
    // Also stores the cleared values as the saved defaults, so the export cannot read back the old
    // names.
    store_->settings().saveDefaultSetting(QStringLiteral("CompanyName"));
    store_->settings().saveDefaultSetting(QStringLiteral("SiteName"));
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("Export Complete"));
    runExport(ExportMode::Ticked, false, false, true, true);
    const QList<QByteArray> lines = fileBytes(outDir() + QStringLiteral("TalvoWebExport-20161117-1430.txt")).split('\n');
    ASSERT_GE(lines.size(), 2);
    const QList<QByteArray> record = lines[1].split('\t');
    // Fields 3 and 4 (company and site) are present but empty, so field 5 still lines up with
    // TestRef.
    EXPECT_EQ(record.value(3), QByteArray());
    EXPECT_EQ(record.value(4), QByteArray());
    EXPECT_EQ(record.value(5), QByteArray("Sharpness"));
}

} // namespace

namespace {

// With TALVO_SMALL_DISK naming a folder on a small file system (say a tmpfs of
// 40 KiB: mount -t tmpfs -o size=40k tmpfs <folder>), a test too big for it.
TEST_F(ExporterTest, ARealDiskThatFillsLeavesNoPartialFile)
{
    // Skipped unless the variable is set; the rest needs a real file system small enough to fill.
    const QString small = qEnvironmentVariable("TALVO_SMALL_DISK");
    if (small.isEmpty())
        GTEST_SKIP() << "TALVO_SMALL_DISK names no small file system";
    std::vector<DataPoint> points(1);
    // 8000 points, each about a dozen bytes of text, make a file far larger than the 40 KiB
    // example disk.
    for (int k = 1; k <= 8000; ++k) {
        DataPoint p;
        p.distance = float(30 * k);
        p.force = float(2000 + k % 700);
        points.push_back(p);
    }
    QString error;
    // Stored as test 5, next to fixture test 1, which is small enough to fit.
    ASSERT_TRUE(insertTestWithPoints(db(), fixtureTest(5), points, 1, &error)) << error.toStdString();
    const QString folder = small + QStringLiteral("/export-test/");
    // Removes anything left by an earlier run, because leftovers would fill the disk or change the
    // file list.
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    panel_.setDestination(folder);
    listed_.tickedIDs = {1, 5};
    const QString before = databaseContents();
    // Only the name and colon are pinned, because the real system message depends on the platform.
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("TestData 5.txt: "));
    runExport(ExportMode::Ticked, true, false);
    EXPECT_TRUE(prompter_.clean()) << prompter_.texts().join('\n').toStdString();
    // Prints the real box text so the system message shows in the test log.
    std::cout << "box: " << prompter_.texts().join('\n').toStdString() << "\n";
    // QDir::Hidden also catches a leftover temporary file; only the small first file may remain.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"TestData 1.txt"});
    EXPECT_EQ(databaseContents(), before);
    QDir(folder).removeRecursively();
}

} // namespace
