/*
 * Runs an export when the Export button is clicked. The tests are selected by the panel's mode,
 * then the raw-data files, the test-information file and the web-upload file are written in that
 * order, as the panel asks. Each file kind uses a fresh RecordFileWriter that reports progress
 * back into setProgress. Failures are shown as message boxes with their cause, and finish restores
 * the pointer and the button whatever happened. cbExportClick and setProgress share lastRepaintMs_
 * to pace repaints.
 */
#include "export/exporter.h"

#include "export/export_names.h"
#include "export/export_panel.h"
#include "export/export_selection.h"
#include "export/export_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>

#include <exception>

namespace talvo {

namespace {

const QString kErrorTitle = QStringLiteral("Data Export Error");
const QString kExportError = QStringLiteral(
    "Error exporting data.  Please ensure that you have selected a folder that you have Write access to.");
const QString kNoFileText = QStringLiteral(
    "No file specified.\n\nPlease select a valid location and ensure that you have authority to save a file to "
    "that location.");

// How often, at most, the window is repainted while files are written.
constexpr qint64 kRepaintMs = 100;

// Maps the writer's failure stage to the middle paragraph of reportWriterFailure's message.
QString stageText(ExportFailure::Stage stage)
{
    switch (stage) {
    case ExportFailure::Stage::Create: return kNoFileText;
    case ExportFailure::Stage::Write: return QStringLiteral("Error printing data to file.");
    case ExportFailure::Stage::RawData: return QStringLiteral("Error adding raw data to file.");
    }
    return {};
}

} // namespace

Exporter::Exporter(Services& services, ExportPanel& panel, ExportSelection& selection, ExportStore& store,
                   ExportOutputs& outputs, ExportHost& host, QObject* parent)
    : QObject(parent),
      services_(services),
      panel_(panel),
      selection_(selection),
      store_(store),
      outputs_(outputs),
      host_(host)
{
    // Clicking Export runs cbExportClick.
    connect(panel_.exportButton(), &QPushButton::clicked, this, &Exporter::cbExportClick);
}

ExportNames Exporter::names() const { return ExportNames(panel_.destination(), panel_.defaultFolder()); }

RecordFileWriter Exporter::writer()
{
    return RecordFileWriter(store_, outputs_, [this](double f) { setProgress(f); });
}

void Exporter::setProgress(double fraction)
{
    // The bar is set on every call; only the event processing below is held back.
    services_.feedback.setProgressBar(fraction);
    // Long exports: the progress bar and the status line are repainted now and
    // then; the operator's input waits until the export is over.
    const qint64 now = services_.clock.monotonicMs();
    // With kRepaintMs at 100, calls at 40, 90 and 130 ms after the last repaint process events
    // only at 130; user input is left out, so the operator cannot act on the window in mid-export.
    if (now - lastRepaintMs_ >= kRepaintMs) {
        lastRepaintMs_ = now;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void Exporter::cbExportClick()
{
    // The hourglass and the disabled button are undone by finish, which runs on every path below.
    services_.feedback.showHourglass();
    panel_.exportButton()->setEnabled(false);
    // Starting the clock here makes the first repaint wait a full interval after the click.
    lastRepaintMs_ = services_.clock.monotonicMs();
    bool complete = false;
    try {
        // Zero tests, which is also the result for ExportMode::None, shows a message and leaves
        // complete false, so no "Export Complete" follows.
        if (selectTests() < 1)
            services_.prompter.msgBox(QStringLiteral("No data has been selected for export."), PromptButtons::Ok,
                                      PromptIcon::Information, QStringLiteral("No Data to Export"));
        else
            complete = exportSelectedFiles();
    } catch (const std::exception& e) {
        // An exception from any stage ends the whole export, and complete stays false.
        services_.feedback.resetProgressBar();
        reportExportError(QString::fromLocal8Bit(e.what()));
    }
    finish(complete);
}

int Exporter::selectTests()
{
    switch (panel_.mode()) {
    case ExportMode::Listed: return selection_.selectTestsForExport(QStringLiteral("listed"));
    case ExportMode::Ticked: return selection_.selectTestsForExport(QStringLiteral("ticked"));
    case ExportMode::All: return selection_.selectTestsForExport(QStringLiteral("all"));
    case ExportMode::DateRange:
        return selection_.selectTestsForExport(QStringLiteral("date_range"), panel_.rangeStart(), panel_.rangeStop());
    case ExportMode::None: break;
    }
    return 0;
}

// The file kinds ticked, raw data first. True when every one was written.
bool Exporter::exportSelectedFiles()
{
    // A raw-data failure stops here, before the info and web files, and has already been reported.
    if (panel_.exportData() && !exportTestDataFiles())
        return false;
    bool complete = true;
    if (panel_.exportInfo()) {
        services_.feedback.updateStatusBar(QStringLiteral("Exporting Test Info ..."));
        // The call stays on the left of && so that it runs even after an earlier kind failed.
        complete = exportTestInfoFile() == Outcome::Written && complete;
        services_.feedback.resetProgressBar();
    }
    if (panel_.webExport()) {
        const bool infoOnly = panel_.testInfoOnly();
        services_.feedback.updateStatusBar(infoOnly ? QStringLiteral("Exporting Test Info ...")
                                                    : QStringLiteral("Exporting Test Info & Data ..."));
        // Declined counts as not written, so refusing a replace also withholds "Export Complete".
        complete = exportWebFormat(infoOnly) == Outcome::Written && complete;
        services_.feedback.resetProgressBar();
    }
    return complete;
}

// One raw-data file per selected test, committed while the next is written;
// the first failure ends the export.
bool Exporter::exportTestDataFiles()
{
    // ids refers into the selection, which must stay unchanged during the loop.
    const std::vector<qint64>& ids = selection_.exportTestIDs();
    const std::size_t n = ids.size();
    CommitQueue commits;
    std::optional<QString> failure;   // the first file that could not be written
    // An unopened store sets failure before the loop, which then writes nothing; the report below
    // shows the cause.
    if (!store_.open())
        failure = QStringLiteral("The database could not be opened.");
    RecordFileWriter files = writer();
    const ExportNames destination = names();
    for (std::size_t i = 0; i < n && !failure; ++i) {
        services_.feedback.updateStatusBar(QStringLiteral("Exporting Test Data ..."));
        // A write failure ends the loop with its cause; otherwise commits.firstFailure brings in a
        // failed commit of an earlier file, which ends the loop too.
        if (const auto f = files.writeTestData(destination.testDataFile(ids[i]), ids[i], &commits))
            failure = f->cause;
        else
            failure = commits.firstFailure();
        // Progress is files done over files selected, e.g. 3 of 4 gives 0.75; the loop body runs
        // only when n is at least 1, so n is never zero here.
        setProgress(double(i + 1) / double(n));
    }
    // A failed commit is of a file before any that failed while written.
    if (const auto committed = commits.finish())
        failure = committed;
    services_.feedback.resetProgressBar();
    // At most one failure is shown, after the progress bar has been cleared.
    if (failure)
        reportExportError(*failure);
    return !failure;
}

Exporter::Outcome Exporter::exportTestInfoFile()
{
    const QString path = names().testInfoFile();
    if (!store_.open())
        return Outcome::Failed;   // the store has told the operator
    const auto captions = [this](const QString& label) { return host_.fieldCaption(label); };
    // The writer reports progress into setProgress; the bar is cleared whether or not the write
    // succeeded.
    const auto failure = writer().writeTestInfo(path, selection_.exportTestIDs(), captions);
    services_.feedback.resetProgressBar();
    if (!failure)
        return Outcome::Written;
    reportWriterFailure(QStringLiteral("Error exporting test info."), *failure);
    return Outcome::Failed;
}

Exporter::Outcome Exporter::exportWebFormat(bool testInfoOnly)
{
    // The file name is built from the current clock time, and confirmReplace checks that exact
    // path.
    const QString path = names().webFile(services_.clock.now());
    // The question comes before the store is opened, so a refusal touches nothing and is reported
    // as no error.
    if (!confirmReplace(path))
        return Outcome::Declined;
    if (!store_.open())
        return Outcome::Failed;
    WebFileOptions options;
    // The company and site names are read from the store's settings into the web file's options.
    options.companyName = store_.setting(QStringLiteral("CompanyName"));
    options.siteName = store_.setting(QStringLiteral("SiteName"));
    options.testInfoOnly = testInfoOnly;
    const auto captions = [this](const QString& label) { return host_.fieldCaption(label); };
    const auto failure = writer().writeWebFile(path, selection_.exportTestIDs(), captions, options);
    services_.feedback.resetProgressBar();
    if (!failure)
        return Outcome::Written;
    reportWriterFailure(QStringLiteral("Error exporting data in web import format."), *failure);
    return Outcome::Failed;
}

// A web file of the same minute is there already: the operator decides.
bool Exporter::confirmReplace(const QString& path)
{
    // A missing file needs no question; otherwise only a Yes answer lets the write go ahead.
    if (!QFileInfo::exists(path))
        return true;
    return services_.prompter.msgBox(QStringLiteral("The file %1 already exists.\n\nDo you want to replace it?")
                                         .arg(QDir::toNativeSeparators(path)),
                                     PromptButtons::YesNo, PromptIcon::Question, QStringLiteral("Replace File"))
           == PromptAnswer::Yes;
}

void Exporter::reportExportError(const QString& cause)
{
    // The fixed folder-access advice comes first, then a blank line and the cause.
    services_.prompter.msgBox(kExportError + QStringLiteral("\n\n") + cause, PromptButtons::Ok, PromptIcon::Critical,
                              kErrorTitle);
}

void Exporter::reportWriterFailure(const QString& heading, const ExportFailure& failure)
{
    // Three paragraphs: the file kind's heading, the stage text, and the writer's cause.
    services_.prompter.msgBox(heading + QStringLiteral("\n\n") + stageText(failure.stage) + QStringLiteral("\n\n")
                                  + failure.cause,
                              PromptButtons::Ok, PromptIcon::Critical, kErrorTitle);
}

void Exporter::finish(bool complete)
{
    services_.feedback.statusBarReady();
    services_.feedback.showDefaultPointer();
    panel_.exportButton()->setEnabled(true);
    // Only a run in which every file was written ends with "Export Complete"; failures have
    // already shown their own messages.
    if (complete)
        services_.prompter.msgBox(QStringLiteral("Export Complete"));
}

} // namespace talvo
