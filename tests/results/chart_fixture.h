#pragma once
// A chart on its own for tests: a temporary working folder with a test
// database of the current schema, a store on it, the services with a scripted
// prompter, a fake clock and the texts a test gives, a chart widget with its
// three tabs, and doubles for the results list (ticked rows) and the program
// (analysis context, stroke length). Helpers store tests with their points and
// tick them.

#include "chart_doubles.h"
#include "recording_notifier.h"
#include "sample_curves.h"
#include "store_folder_test.h"

#include "results/best_result_options.h"
#include "results/chart_controller.h"
#include "results/chart_store.h"
#include "store/knife_test_writer.h"

#include <memory>

namespace talvo::test {

class ChartTest : public StoreFolderTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StoreFolderTest::SetUp());
        chartStore_ = std::make_unique<ChartStore>(db());
        tabs_ = std::make_unique<QTabWidget>();
        plot_ = addChartTabs(*tabs_);
        plot_->setGeometry(0, 30, 900, 500);
        tabs_->resize(920, 560);
        best_ = std::make_unique<BestResultOptions>();
    }

    void TearDown() override
    {
        charts_.reset();
        tabs_.reset();
        chartStore_.reset();
    }

    // The charts, made once the test has set the settings it wants at start.
    ChartController& charts()
    {
        if (!charts_) {
            ChartParts parts{services_, settings_, runState_, notifier_, host_, *chartStore_, ticked_, *best_};
            charts_ = std::make_unique<ChartController>(parts, *plot_, *tabs_);
        }
        return *charts_;
    }
    ChartAdapter& chart() { return charts().chart(); }

    // Stores a test with its samples (stored at SortKey 1..n); its TestID.
    qint64 storeTest(const std::vector<DataPoint>& samples, const QString& kind = QStringLiteral("Sharpness"),
                     double score = 8.0, const QString& person = QStringLiteral("Ann"),
                     const QString& model = QStringLiteral("EDG520e"))
    {
        NewTestRow row;
        row.TestRef = kind;
        row.TestDate = QDate(2026, 1, 15);
        row.TestTime = QTime(10, 0, 0);
        row.PersonID = person;
        row.TaskID = QStringLiteral("Boning");
        row.DepartID = QStringLiteral("Deboning");
        row.PlantID = QStringLiteral("North");
        row.Score = score;
        row.IgnorePeak = QStringLiteral("No");
        row.DeviceModelUsed = model;
        row.TestType = QStringLiteral("Standard Mode");
        PointArray points = asDumpPoints(samples);
        QString error;
        const auto id = insertTestWithPoints(db(), row, points, 1, &error);
        EXPECT_TRUE(id.has_value()) << error.toStdString();
        return id.value_or(0);
    }

    // Ticks a stored test in the fake list (as the list shows it).
    void tick(qint64 id, const QString& kind = QStringLiteral("Sharpness"), const QString& score = QStringLiteral("8"),
              const QString& model = QStringLiteral("EDG520e"), const QString& legend = QStringLiteral("Ann"))
    {
        ticked_.rows.append({QString::number(id), legend, QStringLiteral("1/15/2026"), score, QStringLiteral("No"),
                             model, kind});
    }

    void showTab(ChartTab tab) { tabs_->setCurrentIndex(int(tab)); }

    int overlaysOf(Overlay::Kind kind)
    {
        int n = 0;
        for (const Overlay& o : chart().overlays())
            n += o.kind == kind ? 1 : 0;
        return n;
    }
    QStringList overlayTexts()
    {
        QStringList out;
        for (const Overlay& o : chart().overlays())
            if (o.kind == Overlay::Kind::Text)
                out << o.text;
        return out;
    }

    RecordingNotifier notifier_;
    AnalysisState runState_;
    FakeTickedSource ticked_;
    FakeChartHost host_;
    std::unique_ptr<ChartStore> chartStore_;
    std::unique_ptr<QTabWidget> tabs_;
    QCustomPlot* plot_ = nullptr;
    std::unique_ptr<BestResultOptions> best_;
    std::unique_ptr<ChartController> charts_;
};

} // namespace talvo::test
