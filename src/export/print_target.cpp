/*
 * Prints charts onto paged devices. DialogPrintTarget and PdfPrintTarget set up a QPrinter or a
 * QPdfWriter and hand it to PagedJob, which owns it. PagedJob opens its painter on the first chart
 * and starts a new page for each later one, drawing through drawChartOnPage. It records an error
 * text for errorString whenever a step fails. Callers print charts one by one, then call finish,
 * or call abort to give up.
 */
#include "export/print_target.h"

#include <QFile>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <qcustomplot.h>

#include <algorithm>

namespace talvo {

namespace {

// The size a chart is drawn at before it is scaled to the page: its size on
// screen, or a usual one while it has not been laid out yet.
QSize drawingSize(const QCustomPlot& chart)
{
    const QSize s = chart.size();
    // Sizes under 200 by 120 are taken as not yet laid out, and the chart is drawn at 900 by 560
    // instead.
    return s.width() >= 200 && s.height() >= 120 ? s : QSize(900, 560);
}

int screenResolution()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, 96 dots per inch is used.
    return screen ? qRound(screen->logicalDotsPerInch()) : 96;
}

class PagedJob final : public PrintJob {
public:
    explicit PagedJob(std::unique_ptr<QPagedPaintDevice> device) : device_(std::move(device)) {}
    ~PagedJob() override
    {
        // Ending a still-active painter completes the device's output when the job is dropped
        // without finish.
        if (painter_.isActive())
            painter_.end();
    }

    bool printChart(QCustomPlot& chart) override
    {
        if (!startPage())
            return false;
        // The page rectangle is the whole device area, so the chart fills the printable area the
        // device reports.
        drawChartOnPage(painter_, QRect(0, 0, device_->width(), device_->height()), chart);
        ++pages_;
        return !printerFailed();
    }

    bool finish() override
    {
        // A job that printed no pages has no active painter and only checks the printer state.
        if (painter_.isActive() && !painter_.end())
            return fail(QStringLiteral("The printer did not take the last page."));
        return !printerFailed();
    }

    void abort() override
    {
        if (auto* printer = dynamic_cast<QPrinter*>(device_.get()))
            printer->abort();
        if (painter_.isActive())
            painter_.end();
        // The partly written file is removed only for a PDF writer that was given a path.
        if (auto* pdf = dynamic_cast<QPdfWriter*>(device_.get()); pdf && !pdfPath_.isEmpty())
            QFile::remove(pdfPath_);
    }

    QString errorString() const override { return error_; }

    void setPdfPath(const QString& path) { pdfPath_ = path; }

private:
    bool startPage()
    {
        if (pages_ == 0) {
            // Beginning the painter opens the first page, so newPage is called only from the
            // second chart on.
            if (!painter_.begin(device_.get()))
                return fail(QStringLiteral("The printer could not be started."));
            // Vectorized drawing without caching keeps the chart as vector output on the page.
            painter_.setMode(QCPPainter::pmVectorized);
            painter_.setMode(QCPPainter::pmNoCaching);
            return true;
        }
        // fail returns false, so a failed newPage makes the whole expression false and records the
        // error.
        return device_->newPage() || fail(QStringLiteral("The printer could not start a new page."));
    }

    bool printerFailed()
    {
        auto* printer = dynamic_cast<QPrinter*>(device_.get());
        // Only a QPrinter has a state to check; a PDF writer never fails here.
        if (printer && (printer->printerState() == QPrinter::Error || printer->printerState() == QPrinter::Aborted))
            return !fail(QStringLiteral("The printer reported an error."));
        return false;
    }

    bool fail(const QString& why)
    {
        // Returning false lets callers write return fail(...); a later failure replaces the
        // earlier text.
        error_ = why;
        return false;
    }

    std::unique_ptr<QPagedPaintDevice> device_;
    QCPPainter painter_;
    int pages_ = 0;
    QString error_;
    QString pdfPath_;
};

} // namespace

void drawChartOnPage(QCPPainter& painter, const QRect& page, QCustomPlot& chart)
{
    const QSize size = drawingSize(chart);
    // The smaller ratio keeps the aspect: a 1000 by 700 page and a 900 by 560 chart give min(1.11,
    // 1.25) = 1.11, so the chart spans the full width and about 622 units of height.
    const double scale = std::min(double(page.width()) / size.width(), double(page.height()) / size.height());
    // save and restore keep this transform from carrying over to the next page.
    painter.save();
    // The horizontal offset is half the unused width, and there is no vertical offset, so the
    // chart sits at the top.
    painter.translate(page.left() + (page.width() - size.width() * scale) / 2.0, page.top());
    painter.scale(scale, scale);
    chart.toPainter(&painter, size.width(), size.height());
    painter.restore();
}

std::unique_ptr<PrintJob> makePagedJob(std::unique_ptr<QPagedPaintDevice> device)
{
    return std::make_unique<PagedJob>(std::move(device));
}

std::unique_ptr<PrintJob> DialogPrintTarget::begin(QString* error)
{
    // The chart lays its texts out for the screen: the page takes the screen's
    // resolution so that they keep their size against the curves (the output
    // stays vector drawing).
    auto printer = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
    printer->setPageOrientation(QPageLayout::Landscape);
    printer->setDocName(QStringLiteral("Talvo EDG charts"));
    QPrintDialog dialog(printer.get(), parent_);
    dialog.setWindowTitle(QStringLiteral("Print Graphs"));
    // On cancel, or with an invalid printer, nullptr is returned with error set, and the printer
    // is freed.
    if (dialog.exec() != QDialog::Accepted) {
        *error = QStringLiteral("The print was cancelled.");
        return nullptr;
    }
    if (!printer->isValid()) {
        *error = QStringLiteral("No printer is available.");
        return nullptr;
    }
    return makePagedJob(std::move(printer));
}

std::unique_ptr<PrintJob> PdfPrintTarget::begin(QString*)
{
    auto writer = std::make_unique<QPdfWriter>(path_);
    writer->setPageSize(QPageSize(QPageSize::A4));
    writer->setPageOrientation(QPageLayout::Landscape);
    writer->setResolution(screenResolution());
    // The 12 mm margins on every side shrink the area that printChart draws into.
    writer->setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
    writer->setTitle(QStringLiteral("Talvo EDG charts"));
    writer->setCreator(QStringLiteral("Talvo EDG"));
    auto job = std::make_unique<PagedJob>(std::move(writer));
    // The path lets abort delete the partly written file.
    job->setPdfPath(path_);
    return job;
}

} // namespace talvo
