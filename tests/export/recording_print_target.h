#pragma once
// A print target for tests: records each job and, for each page, what the
// chart showed when it was printed (its X axis label and range) and an image
// of the page as drawn. It can refuse to start a job (no printer, or the
// operator cancelled) or fail at a chosen page.

#include "export/print_target.h"

#include <QImage>
#include <QList>
#include <QStringList>
#include <qcustomplot.h>

namespace talvo::test {

struct RecordedPage {
    QString xLabel;
    double xLower = 0;
    double xUpper = 0;
    QImage image;
};

struct RecordedJob {
    QList<RecordedPage> pages;
    bool finished = false;
    bool aborted = false;
};

class RecordingPrintTarget final : public PrintTarget {
public:
    std::unique_ptr<PrintJob> begin(QString* error) override;

    bool refuse = false;          // begin fails (cancelled)
    int failAtPage = 0;           // 1-based; 0: never
    QList<RecordedJob> jobs;
};

namespace detail {
class RecordingJob final : public PrintJob {
public:
    RecordingJob(RecordingPrintTarget& target, int index) : target_(target), index_(index) {}
    bool printChart(QCustomPlot& chart) override
    {
        RecordedJob& job = target_.jobs[index_];
        if (target_.failAtPage == job.pages.size() + 1)
            return false;
        RecordedPage page;
        page.xLabel = chart.xAxis->label();
        page.xLower = chart.xAxis->range().lower;
        page.xUpper = chart.xAxis->range().upper;
        page.image = QImage(600, 400, QImage::Format_RGB32);
        page.image.fill(Qt::white);
        QCPPainter painter(&page.image);
        drawChartOnPage(painter, page.image.rect(), chart);
        painter.end();
        job.pages << page;
        return true;
    }
    bool finish() override
    {
        target_.jobs[index_].finished = true;
        return true;
    }
    void abort() override { target_.jobs[index_].aborted = true; }
    QString errorString() const override { return QStringLiteral("page %1 failed").arg(target_.failAtPage); }

private:
    RecordingPrintTarget& target_;
    int index_;
};
} // namespace detail

inline std::unique_ptr<PrintJob> RecordingPrintTarget::begin(QString* error)
{
    if (refuse) {
        *error = QStringLiteral("The print was cancelled.");
        return nullptr;
    }
    jobs << RecordedJob();
    return std::make_unique<detail::RecordingJob>(*this, int(jobs.size()) - 1);
}

} // namespace talvo::test
