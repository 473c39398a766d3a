// The results list on a database of 100,000 tests with 100 points each:
// "View all Tests" to a shown list (and the memory the list takes), a typed
// SELECT of everything, a filter on a text field, sorting by a column, and
// reading the points of ticked tests. And on a database of a plant's few
// thousand tests: the list taking in a test just stored.

#include "analysis/points.h"
#include "bench_database.h"
#include "qt_bench_main.h"
#include "results/filter_controls.h"
#include "results/filter_panel.h"
#include "results/sql_panel.h"
#include "results/results_list.h"
#include "results/results_list_model.h"
#include "results/results_list_view.h"
#include "store/knife_test_writer.h"
#include "store_folder.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

#include <memory>

#include <unistd.h>

namespace {

using namespace talvo;

constexpr int kTests = 100000;
constexpr int kPointsPerTest = 100;

const char* const kSelectTests = R"SQL(
SELECT CASE WHEN i % 10 = 0 THEN 'Roughness' ELSE 'Sharpness' END,
  date('2016-01-01', '+' || (i % 3650) || ' days'),
  printf('%02d:%02d:%02d', 6 + i % 12, i % 60, (i * 7) % 60),
  'Blade ' || (i % 200),
  CASE i % 3 WHEN 0 THEN 'Brand New' WHEN 1 THEN 'Freshly Sharpened' ELSE 'Used' END,
  'Person ' || (i % 40), 'Plant ' || (i % 5), 'Dept ' || (i % 12), 'Species ' || (i % 7),
  'Task ' || (i % 25), 'Ref ' || (i % 9), 'Trouble ' || (i % 11), round(5 + ((i * 37) % 500) / 100.0, 2),
  'Grind ' || (i % 4), 'Stone ' || (i % 6), 'Steel ' || (i % 8),
  CASE WHEN i % 9 = 0 THEN 'nick near the tip, test ' || i ELSE '' END,
  CASE WHEN i % 4 = 0 THEN 'Yes' ELSE 'No' END, 'EDG410e', 'Standard Mode', '', 8.0, 'Average',
  round(1 + (i % 300) / 100.0, 2), round(0.5 + (i % 200) / 100.0, 2), round((i % 50) / 100.0, 2),
  round(5 + (i % 450) / 100.0, 2), round(5 + (i % 420) / 100.0, 2)
FROM n
)SQL";

const char* const kSelectPoints = R"SQL(
SELECT t.TestID, j * 1000, 2000 + (j * 37 + t.TestID) % 500, j FROM t_KnifeTests t, k
)SQL";

double residentMB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

class Host final : public TestListHost {
public:
    bool canEditTestInfo() override { return false; }
    void editTestInfo(qint64) override {}
};

// A results list over the open database, shown in a window.
struct ListWindow : StoreFolder {
    Host host;
    std::unique_ptr<QWidget> window;
    TestListView* view = nullptr;
    TestListFilterPanel* panel = nullptr;
    std::unique_ptr<TestList> list;
    bool ok = false;

    void showList()
    {
        window = std::make_unique<QWidget>();
        auto* box = new QVBoxLayout(window.get());
        panel = new TestListFilterPanel(nullptr);
        view = new TestListView;
        auto* sql = new CustomSqlPanel;
        box->addWidget(panel);
        box->addWidget(sql);
        box->addWidget(view, 1);
        list = std::make_unique<TestList>(services_, settings_, *store_, host, *view, *panel, *sql);
        window->resize(1280, 900);
        window->show();
    }
};

// One list over the big database, shown in a window, made on first use.
struct World : ListWindow {

    World()
    {
        prompter_.allowUnexpected();
        // TALVO_RESULTS_BENCH_DB: a file to keep the database in between runs
        // (made when missing, reused when there; the benchmarks only read it).
        const QString kept = qEnvironmentVariable("TALVO_RESULTS_BENCH_DB");
        const QString path = kept.isEmpty() ? folderPath(QStringLiteral("knifedata.tlv")) : kept;
        if (!QFile::exists(path) && !fillBenchDatabase(path, kTests, kSelectTests, kPointsPerTest, kSelectPoints))
            return;
        if (!openDatabase(path))
            return;
        showList();
        QCoreApplication::processEvents();
        ok = true;
    }

    void clearFilters()
    {
        for (const ListFilterSpec& s : listFilters()) {
            if (QLineEdit* e = panel->lineEdit(s.filter)) e->clear();
            if (FilterCombo* c = panel->combo(s.filter)) c->setFilterText(QString());
        }
        panel->viewAllBox()->setChecked(false);
    }
    // A rebuild as the operator gets it: the list refilled and drawn.
    void rebuildAndShow()
    {
        list->updateTestList();
        QCoreApplication::processEvents();
    }
    // Every test listed, as "View all Tests" with no filter shows them.
    void showAll()
    {
        clearFilters();
        panel->viewAllBox()->setChecked(true);
        rebuildAndShow();
    }
};

// Made on first use; gone before the application object is.
std::unique_ptr<World> g_world;

// The world, or null (and the benchmark skipped) when its database could not be made.
World* readyWorld(benchmark::State& state)
{
    if (!g_world)
        g_world = std::make_unique<World>();
    if (g_world->ok)
        return g_world.get();
    state.SkipWithError("could not build the database");
    return nullptr;
}

void BM_ViewAllTests(benchmark::State& state)
{
    World* w = readyWorld(state);
    if (!w)
        return;
    w->clearFilters();
    w->rebuildAndShow();
    const double before = residentMB();
    w->panel->viewAllBox()->setChecked(true);
    w->rebuildAndShow();
    const double after = residentMB();
    for (auto _ : state) {
        w->rebuildAndShow();
        benchmark::DoNotOptimize(w->list->model().rowCount());
    }
    if (w->list->model().rowCount() != kTests)
        state.SkipWithError("not every test listed");
    state.counters["rows"] = w->list->model().rowCount();
    state.counters["list_MB"] = after - before;
}
BENCHMARK(BM_ViewAllTests)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The operator's own SELECT of every field of every test: read whole (it
// cannot be read again test by test), so it takes longer than the filters.
void BM_TypedSelectAll(benchmark::State& state)
{
    World* w = readyWorld(state);
    if (!w)
        return;
    const QString sql = listFieldsText() + listOrderText();
    for (auto _ : state) {
        w->list->updateTestList(sql);
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = w->list->model().rowCount();
}
BENCHMARK(BM_TypedSelectAll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Filters on one text field each: an equal text (person: 2,500 tests; plant:
// 20,000) and a memo that contains a text (11,111 tests).
void BM_TextFilter(benchmark::State& state)
{
    World* w = readyWorld(state);
    if (!w)
        return;
    const ListFilter filter = ListFilter(state.range(0));
    const QString text = filter == ListFilter::Person ? QStringLiteral("Person 7")
                         : filter == ListFilter::Custom4 ? QStringLiteral("Plant 3")
                                                         : QStringLiteral("nick");
    w->clearFilters();
    if (QLineEdit* e = w->panel->lineEdit(filter)) e->setText(text);
    if (FilterCombo* c = w->panel->combo(filter)) c->setFilterText(text);
    for (auto _ : state)
        w->rebuildAndShow();
    state.counters["rows"] = w->list->model().rowCount();
}
BENCHMARK(BM_TextFilter)
    ->Arg(int(ListFilter::Person))
    ->Arg(int(ListFilter::Custom4))
    ->Arg(int(ListFilter::Memo))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A header click on the full list (each click reverses the order): Test ID,
// Date, Score (numbers), Person and Memo (texts).
void BM_SortByColumn(benchmark::State& state)
{
    World* w = readyWorld(state);
    if (!w)
        return;
    w->showAll();
    const int column = int(state.range(0));
    for (auto _ : state) {
        w->list->columnClicked(column);
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = w->list->model().rowCount();
}
BENCHMARK(BM_SortByColumn)->Arg(1)->Arg(2)->Arg(6)->Arg(4)->Arg(18)->Unit(benchmark::kMillisecond)->UseRealTime();

// The points of 20 ticked tests spread over the file (2,000 points).
void BM_TickedTestsPoints(benchmark::State& state)
{
    World* w = readyWorld(state);
    if (!w)
        return;
    w->showAll();
    for (int r = 0; r < 20; ++r)
        w->list->model().setTicked(r * 4999, true);
    w->list->loadTickedTests();
    for (auto _ : state)
        benchmark::DoNotOptimize(w->list->updateTestInfo());
    state.counters["points"] = double(w->list->tickedState().rawPoints.size() - 1);
    for (int r = 0; r < 20; ++r)
        w->list->model().setTicked(r * 4999, false);
}
BENCHMARK(BM_TickedTestsPoints)->Unit(benchmark::kMillisecond)->UseRealTime();

// A list of 5,000 tests shown in a window, on a database of its own that
// the benchmark stores tests into.
struct StoringWorld : ListWindow {
    static constexpr int kTests = 5000;

    StoringWorld()
    {
        prompter_.allowUnexpected();
        const QString path = folderPath(QStringLiteral("knifedata.tlv"));
        if (!fillBenchDatabase(path, kTests, kSelectTests, kPointsPerTest, kSelectPoints) || !openDatabase(path))
            return;
        showList();
        panel->viewAllBox()->setChecked(true);
        list->updateTestList();
        QCoreApplication::processEvents();
        ok = list->model().rowCount() == kTests;
    }

    // One sharpness test of 300 points stored as the recorder stores it.
    bool storeOne()
    {
        NewTestRow row;
        row.TestRef = QStringLiteral("Sharpness");
        row.TestDate = QDate(2026, 3, 2);
        row.TestTime = QTime(10, 0, 0);
        row.PersonID = QStringLiteral("Person 7");
        row.Score = 7.5;
        row.IgnorePeak = QStringLiteral("No");
        std::vector<DataPoint> points(301);
        for (std::size_t i = 1; i < points.size(); ++i) {
            points[i].distance = float(i * 100);
            points[i].force = float(2000 + (i * 37) % 500);
        }
        return insertTestWithPoints(db(), row, points).has_value();
    }
};

std::unique_ptr<StoringWorld> g_storing;

// The list of every test taking in one test just stored, as the run tells it
// after each save (a multi-test run stores one every few seconds): the list
// read again and drawn with the operator's place kept. In the newest-first
// order (0) and sorted by a clicked column: the person (4, a text) and the
// score (6, a number). The store itself is not timed.
void BM_ListTakesInStoredTest(benchmark::State& state)
{
    if (!g_storing)
        g_storing = std::make_unique<StoringWorld>();
    StoringWorld* w = g_storing.get();
    if (!w->ok) {
        state.SkipWithError("could not build the database");
        return;
    }
    const int column = int(state.range(0));
    if (column > 0) {
        w->list->columnClicked(column);
        QCoreApplication::processEvents();
    }
    w->list->model().setTicked(10, true);
    w->view->highlightRow(200);
    w->view->scrollTo(w->list->model().index(200, 0));
    for (auto _ : state) {
        state.PauseTiming();
        const bool stored = w->storeOne();
        state.ResumeTiming();
        if (!stored) {
            state.SkipWithError("could not store a test");
            break;
        }
        w->list->testStored();
        w->clock_.advance(0);
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = w->list->model().rowCount();
}
BENCHMARK(BM_ListTakesInStoredTest)->Arg(0)->Arg(4)->Arg(6)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return runQtBenchmarks(argc, argv, [] {
        g_world.reset();
        g_storing.reset();
    });
}
