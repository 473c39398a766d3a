// Printing the charts: which pages, in which order, one job; the chart tab
// shown again afterwards; the boxes when there is nothing to print or the
// printer fails.

#include "export_fixture.h"
#include "recording_print_target.h"

#include <QRegularExpression>

using namespace talvo;
using namespace talvo::test;

namespace {

// The chart view: three tabs over one chart. Showing a tab draws "its" chart
// (a curve and the X label "tab <k>" over the range 0..10 k).
class FakeCharts final : public PrintableCharts {
public:
    // Sizes the chart, adds the one graph that draw() fills, and draws tab 0, so the starting
    // state (current 0, label "tab 0") matches the chart and draws is already 1.
    FakeCharts()
    {
        chart.resize(800, 500);
        chart.addGraph();
        draw(0);
    }
    int currentChartTab() override { return current; }
    // Every request is recorded in shown, even one for the tab already current, but the chart is
    // redrawn only when the tab changes; tests use shown to see which tabs were asked for and
    // draws to see whether anything was redrawn.
    QCustomPlot& showChartTab(int tab) override
    {
        shown << tab;
        if (tab != current)
            draw(tab);
        current = tab;
        return chart;
    }
    QCustomPlot& visibleChart() override { return chart; }

    // Each tab gets 51 points with x = i * (tab + 1) * 0.2, so tab 0 runs 0..10 and tab 2 runs
    // 0..30, matching the X range 10 * (tab + 1); y stays inside 0..10 on every tab (at most 6 +
    // 2). The "tab <k>" label is what the recording target copies for each page, so the tests
    // identify pages by it.
    void draw(int tab)
    {
        QVector<double> x, y;
        for (int i = 0; i <= 50; ++i) {
            x << i * (tab + 1) * 0.2;
            y << (i % 7) + tab;
        }
        chart.graph(0)->setData(x, y);
        chart.xAxis->setLabel(QStringLiteral("tab %1").arg(tab));
        chart.xAxis->setRange(0, 10.0 * (tab + 1));
        chart.yAxis->setRange(0, 10);
        ++draws;
    }

    QCustomPlot chart;
    int current = 0;
    int draws = 0;
    // The tabs requested in order, including the test's own calls; tests clear it before a print
    // when only the printer's requests matter.
    QList<int> shown;
};

class PrintTest : public ExportTest {
protected:
    void SetUp() override
    {
        ExportTest::SetUp();
        // Two raw points count as nothing graphed (see the first test), so four are enough for the
        // printer to go ahead.
        analysis_.rawPoints = PointArray(4);   // a graphed test
    }
    // Built once and then reused, so the target argument matters only on the first call; a test
    // that needs a different target resets printer_ before calling this again, and without an
    // argument the job goes to recorder_.
    ChartPrinter& printer(PrintTarget* target = nullptr)
    {
        if (!printer_)
            printer_ = std::make_unique<ChartPrinter>(services_, analysis_, panel_, charts_, target ? *target : recorder_);
        return *printer_;
    }
    void selectCharts(bool raw, bool cleaned, bool score)
    {
        panel_.optPrintSelected()->setChecked(true);
        panel_.printRawBox()->setChecked(raw);
        panel_.printCleanedBox()->setChecked(cleaned);
        panel_.printScoreBox()->setChecked(score);
    }
    // QList::value gives an empty job for an index that was never recorded, so a missing job
    // yields an empty list instead of an out-of-range access.
    QStringList pageLabels(int job = 0) const
    {
        QStringList labels;
        for (const RecordedPage& p : recorder_.jobs.value(job).pages)
            labels << p.xLabel;
        return labels;
    }

    FakeCharts charts_;
    RecordingPrintTarget recorder_;
    std::unique_ptr<ChartPrinter> printer_;
};

TEST_F(PrintTest, NothingGraphedAsksForAGraphWithEitherOption)
{
    // The same message is expected under both print options, and rawPoints is reset on each pass;
    // clearing the prompter makes box(0) this pass's box.
    for (bool visible : {true, false}) {
        analysis_.rawPoints = PointArray(2);
        if (visible)
            panel_.optPrintVisible()->setChecked(true);
        else
            selectCharts(true, true, true);
        prompter_.clear();
        prompter_.expect(PromptAnswer::Ok, QStringLiteral("Please graph a test before clicking the Print button"));
        printer().cbPrintClick();
        EXPECT_TRUE(prompter_.clean());
        EXPECT_EQ(prompter_.box(0).title, QStringLiteral("No chart selected!"));
        EXPECT_EQ(prompter_.box(0).icon, PromptIcon::Exclamation);
    }
    // Across both passes no job was started and no tab was even requested.
    EXPECT_TRUE(recorder_.jobs.isEmpty());
    EXPECT_TRUE(charts_.shown.isEmpty());
}

TEST_F(PrintTest, SelectedGraphsWithNoneTickedAsksForAChart)
{
    selectCharts(false, false, false);
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("Please select a chart before clicking the Print button"));
    printer().cbPrintClick();
    EXPECT_TRUE(prompter_.clean());
    EXPECT_TRUE(recorder_.jobs.isEmpty());
}

TEST_F(PrintTest, SelectedChartsArePagesOfOneJobInTheOrderRawCleanedScore)
{
    struct Case {
        bool raw, cleaned, score;
        QStringList pages;
    };
    // The raw, cleaned and score charts are tabs 0, 1 and 2, so the expected labels give both
    // which pages were printed and their order, whichever boxes are ticked.
    const QList<Case> cases = {
        {true, true, true, {"tab 0", "tab 1", "tab 2"}},
        {false, false, true, {"tab 2"}},
        {true, false, true, {"tab 0", "tab 2"}},
        {false, true, false, {"tab 1"}},
    };
    // The printer and recorder_ are reused across cases, so each click must add exactly one job at
    // the next index.
    int job = 0;
    for (const Case& c : cases) {
        selectCharts(c.raw, c.cleaned, c.score);
        // Each case starts on the raw tab, so the checks below show that the printer brings it
        // back after its last page.
        charts_.showChartTab(0);
        charts_.shown.clear();
        printer().cbPrintClick();
        EXPECT_TRUE(prompter_.shown().isEmpty()) << prompter_.texts().join('\n').toStdString();
        ASSERT_EQ(recorder_.jobs.size(), job + 1);
        EXPECT_EQ(pageLabels(job), c.pages);
        EXPECT_TRUE(recorder_.jobs[job].finished);
        // The raw chart is shown again afterwards.
        EXPECT_EQ(charts_.current, 0);
        EXPECT_EQ(charts_.chart.xAxis->label(), QStringLiteral("tab 0"));
        ++job;
    }
}

TEST_F(PrintTest, OnlyTheScoreWhileTheRawTabIsShownPrintsThatPageAndShowsTheRawTabAgain)
{
    selectCharts(false, false, true);
    printer().cbPrintClick();
    // Starting on tab 0, printing only the score asks for tab 2 and then tab 0 again, and never
    // for the unticked tab 1.
    EXPECT_EQ(charts_.shown, (QList<int>{2, 0}));
    EXPECT_EQ(pageLabels(), QStringList{"tab 2"});
}

TEST_F(PrintTest, TheVisibleGraphIsOnePageAsShownWithoutARedraw)
{
    panel_.optPrintVisible()->setChecked(true);
    charts_.showChartTab(1);
    charts_.shown.clear();
    // Taken after tab 1 is shown, so any redraw caused by the print would raise draws above this.
    const int draws = charts_.draws;
    // The operator zoomed in.
    charts_.chart.xAxis->setRange(3, 7);
    printer().cbPrintClick();
    EXPECT_TRUE(prompter_.shown().isEmpty());
    ASSERT_EQ(recorder_.jobs.size(), 1);
    ASSERT_EQ(recorder_.jobs[0].pages.size(), 1);
    const RecordedPage& page = recorder_.jobs[0].pages[0];
    EXPECT_EQ(page.xLabel, QStringLiteral("tab 1"));
    // A range of 3..7 shows that the zoomed chart itself was printed; redrawing tab 1 would have
    // reset the range to 0..20.
    EXPECT_EQ(page.xLower, 3);
    EXPECT_EQ(page.xUpper, 7);
    EXPECT_EQ(charts_.draws, draws);
    EXPECT_TRUE(charts_.shown.isEmpty());
    // The zoom is still in place after printing.
    EXPECT_EQ(charts_.chart.xAxis->range().lower, 3);
    // Something was drawn on the page.
    const QImage& img = page.image;
    // Samples every other pixel in both directions of the 600 x 400 page, 300 x 200 = 60000
    // samples, and counts those with a grey level below 128 on the white fill; more than 100 means
    // the axes or the curve reached the image.
    int dark = 0;
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2)
            dark += qGray(img.pixel(x, y)) < 128;
    EXPECT_GT(dark, 100);
}

TEST_F(PrintTest, ACancelledOrFailedPrintSaysSoAndShowsTheTabAgain)
{
    struct Case {
        bool refuse;
        int failAtPage;
        int jobs;
    };
    // The cases are a target that refuses to begin (no job at all), one that fails at page 2 (page
    // 1 recorded), and one that fails at page 1 (no pages), all expected to give the same box.
    for (const Case& c : {Case{true, 0, 0}, Case{false, 2, 1}, Case{false, 1, 1}}) {
        RecordingPrintTarget target;
        target.refuse = c.refuse;
        target.failAtPage = c.failAtPage;
        // Dropping the old printer makes the next call build one over this case's target.
        printer_.reset();
        printer(&target);
        selectCharts(true, true, true);
        // Starting on tab 1 rather than the raw tab checks that a failed print returns to the tab
        // that was shown before, not to the raw chart.
        charts_.showChartTab(1);
        prompter_.clear();
        prompter_.expect(PromptAnswer::Ok, QStringLiteral("An error occurred while attempting to Print.\nPlease select a "
                                                          "valid printer."));
        printer().cbPrintClick();
        EXPECT_TRUE(prompter_.clean());
        EXPECT_EQ(prompter_.box(0).title, QStringLiteral("Print Cancelled"));
        EXPECT_EQ(prompter_.box(0).icon, PromptIcon::Information);
        ASSERT_EQ(target.jobs.size(), c.jobs);
        if (c.jobs) {
            EXPECT_TRUE(target.jobs[0].aborted);
            EXPECT_FALSE(target.jobs[0].finished);
            // printChart returns false before it records the failing page, so only the pages
            // before it are kept.
            EXPECT_EQ(target.jobs[0].pages.size(), c.failAtPage - 1);
        }
        EXPECT_EQ(charts_.current, 1);
        EXPECT_EQ(charts_.chart.xAxis->label(), QStringLiteral("tab 1"));
    }
}

int pdfPages(const QByteArray& pdf)
{
    // Matches page objects; "[^s]" leaves out "/Type /Pages", the node that holds them.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    int n = 0;
    // Decoding as Latin-1 maps each byte to one character, so binary stream data cannot break the
    // scan.
    for (auto it = page.globalMatch(QString::fromLatin1(pdf)); it.hasNext(); it.next())
        ++n;
    return n;
}

TEST_F(PrintTest, ThePdfWriterWritesOnePagePerChart)
{
    const QString path = dir_.filePath(QStringLiteral("charts.pdf"));
    PdfPrintTarget pdf(path);
    printer(&pdf);
    selectCharts(true, true, true);
    printer().cbPrintClick();
    EXPECT_TRUE(prompter_.shown().isEmpty()) << prompter_.texts().join('\n').toStdString();
    const QByteArray bytes = fileBytes(path);
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_EQ(pdfPages(bytes), 3);
    // Setting TALVO_KEEP_PDF to a path keeps a copy of the written file there for a look by eye;
    // unset or empty does nothing.
    if (const QByteArray keep = qgetenv("TALVO_KEEP_PDF"); !keep.isEmpty())
        QFile::copy(path, QString::fromLocal8Bit(keep));
}

TEST_F(PrintTest, ThePdfWriterLeavesNoFileWhenItCannotWrite)
{
    // The "missing" folder is never created, so the writer cannot open its file.
    const QString path = dir_.filePath(QStringLiteral("missing/charts.pdf"));
    PdfPrintTarget pdf(path);
    printer(&pdf);
    panel_.optPrintVisible()->setChecked(true);
    prompter_.expect(PromptAnswer::Ok, QStringLiteral("An error occurred while attempting to Print."));
    printer().cbPrintClick();
    EXPECT_TRUE(prompter_.clean());
    // The failed job leaves nothing at the path.
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(PrintTest, SuppressingTheScoreZonesIsAnnounced)
{
    QList<bool> changes;
    QObject::connect(&panel_, &ExportPanel::suppressScoreZonesChanged, [&](bool s) { changes << s; });
    panel_.suppressScoreZonesBox()->setChecked(true);
    panel_.suppressScoreZonesBox()->setChecked(false);
    // The signal fires on each change and carries the new state, and the getter follows the last
    // one.
    EXPECT_EQ(changes, (QList<bool>{true, false}));
    EXPECT_FALSE(panel_.suppressScoreZones());
}

} // namespace
