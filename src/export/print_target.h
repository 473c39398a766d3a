#pragma once
// Where printed charts go. A print job takes charts one page each, in order,
// and draws each as it stands (zoom and edits included), scaled to the page.
// The program prints on a printer chosen in the print dialog (which also
// offers printing to a PDF file); PdfPrintTarget writes a PDF file directly;
// tests pass targets of their own that record the pages.

#include <QPageLayout>
#include <QString>

#include <memory>

class QCPPainter;
class QCustomPlot;
class QPagedPaintDevice;
class QRect;
class QWidget;

namespace talvo {

class PrintJob {
public:
    virtual ~PrintJob() = default;
    // The chart as the next page; false on a printer error.
    virtual bool printChart(QCustomPlot& chart) = 0;
    // Ends the job; false when the printer reports an error.
    virtual bool finish() = 0;
    // Gives the job up: what was not printed yet never is.
    virtual void abort() = 0;
    virtual QString errorString() const = 0;
};

class PrintTarget {
public:
    virtual ~PrintTarget() = default;
    // Starts a job; nullptr with error set when there is no printer or the
    // operator cancelled.
    virtual std::unique_ptr<PrintJob> begin(QString* error) = 0;
};

// A printer chosen in the print dialog (modal, over parent).
class DialogPrintTarget final : public PrintTarget {
public:
    explicit DialogPrintTarget(QWidget* parent) : parent_(parent) {}
    std::unique_ptr<PrintJob> begin(QString* error) override;

private:
    QWidget* parent_;
};

// A PDF file at path, landscape A4 pages.
class PdfPrintTarget final : public PrintTarget {
public:
    explicit PdfPrintTarget(const QString& path) : path_(path) {}
    std::unique_ptr<PrintJob> begin(QString* error) override;

private:
    QString path_;
};

// Draws the chart scaled to fit page (device coordinates), centred across it,
// at the top.
void drawChartOnPage(QCPPainter& painter, const QRect& page, QCustomPlot& chart);

// A job on a paged device (a printer or a PDF writer) that the job owns.
std::unique_ptr<PrintJob> makePagedJob(std::unique_ptr<QPagedPaintDevice> device);

} // namespace talvo
