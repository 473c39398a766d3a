#pragma once
// The results module's test list: the stored tests that match the filters of
// the "Select Tests to View" tab (or the operator's own SELECT), shown in the
// main window's list with their 29 columns; ticks that survive a rebuild; each
// test a run stores taken in as it is stored; the column captions, which
// follow the field labels; the column order the operator drags, kept across
// runs; sorting by a clicked column; the popup commands (ignore or not the
// initial peak, delete a test); and the ticked tests with their points for the
// charts.
//
// The list keeps its ticked tests, and the points it loads for them, in an
// analysis state of its own: nothing it does reaches the test just captured.
//
// The main window makes the list (TestListView) and its pages make the filters
// and the SQL (TestListFilterPanel, CustomSqlPanel); the program makes one
// TestList over them and its store. All
// database work goes through TestListStore.

#include "analysis/points.h"
#include "common/services.h"
#include "results/chart_store.h"
#include "results/list_filters.h"
#include "results/ticked_tests.h"
#include "results/results_list_store.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace talvo {

struct SettingsModel;
class CustomSqlPanel;
class ListRows;
class Store;
class TestListFilterPanel;
class TestListModel;
class TestListView;

// What the list needs from the program around it.
class TestListHost {
public:
    virtual ~TestListHost() = default;
    // "Edit Test Info" of the popup menu: false while stored tests cannot be
    // edited (the item is then disabled).
    virtual bool canEditTestInfo() = 0;
    virtual void editTestInfo(qint64 testID) = 0;
};

class TestList : public QObject {
    Q_OBJECT
public:
    // The filter combos offer the store's lists from here on.
    TestList(Services& services, SettingsModel& settings, Store& store, TestListHost& host, TestListView& view,
             TestListFilterPanel& filters, CustomSqlPanel& sqlPanel, QObject* parent = nullptr);
    ~TestList() override;

    // Rebuilds the list: from the filters when sql is empty, else by running
    // sql (read-only, one statement). Ticks of tests listed again are kept.
    void updateTestList(const QString& sql = {});
    // A rebuild from the filters after delayMs, unless another comes first.
    void scheduleRebuild(int delayMs);
    // A test was stored: once the event under way (and any click in the
    // list) is over, the list reads again what it lists now, without a word
    // on the status line, and the new test shows where its filters or SELECT
    // and the sort put it. Ticks, the highlighted test, the sort and the
    // operator's place in the list stay.
    void testStored();
    // Column captions from the field labels (and the filter labels with them).
    void updateTestListHeaders();
    // The 29 column captions in column order: the chart-legend choices.
    QStringList customLegendChoices() const;
    // The stored column order applied (start-up) and stored (shutdown).
    void setColumnPositions();
    void saveColumnPositions();

    // A column header clicked (1-based): ascending, or reversed when it is the
    // column clicked last.
    void columnClicked(int column);
    // IgnorePeak of the highlighted test set to "Yes" (ignore) or "No". This
    // and the delete are refused with one message on a database open for
    // reading only, before anything is asked.
    void setIgnorePeak(bool ignore);
    // Asks, then deletes the highlighted test with its points.
    void deleteHighlightedTest();

    // The ticked rows in the order shown; the legend value from the column
    // with the given caption.
    QList<TickedRow> tickedRows(const QString& legendColumn) const;
    // The ticked rows as test records (tickedTests, tickedCount).
    void loadTickedTests();
    bool wasTestTicked(qint32 testID) const;
    bool tickedTestsSameType() const;
    // The value of the legend column (setting "customlegend") in a row; empty
    // when no column has that caption.
    QString getLegendValue(int row) const;
    QString legendValue(int row, const QString& legendColumn) const;
    // The points of the ticked tests into rawPoints, each test's range in its
    // record. False after a failure (reported).
    bool updateTestInfo();
    // The list's own ticked tests (tickedTests, tickedCount) and the points
    // updateTestInfo loaded for them.
    const AnalysisState& tickedState() const { return ticked_; }

    TestListModel& model() const;
    TestListView& view() const { return view_; }
    TestListFilterPanel& filters() const { return filters_; }
    CustomSqlPanel& sqlPanel() const { return sqlPanel_; }

    static constexpr int kTypingDelayMs = 300;

signals:
    // The list was rebuilt (also when the rebuild failed part way).
    void listRebuilt();
    // The column captions changed: the legend choices with them.
    void captionsChanged();

private:
    struct Source {
        QString sql;
        NamedValues values;
        bool generated = false;   // made from the filters: where holds its conditions
        QString where;
    };
    void connectControls();
    std::optional<Source> listSource(const QString& sql);
    bool fillFrom(const Source& source, const QSet<qint64>& ticked, QString* error);
    // The rows of a source in the list's sort order; null when they could not
    // be read (error set). datesShown: false for a typed SELECT without a
    // TestDate field, whose rebuild restores no ticks.
    std::unique_ptr<ListRows> readRows(const Source& source, bool* datesShown, QString* error);
    void refreshListedTests();
    void rebuildFailed(const QString& description);
    QSet<qint64> tickedTestIDs() const;
    void highlightTest(qint64 testID);
    QString captionOf(int column);
    std::optional<qint64> highlightedTestID() const;

    Services& services_;
    SettingsModel& settings_;
    AnalysisState ticked_;         // the list's own, never the test just captured
    TestListHost& host_;
    TestListView& view_;
    TestListFilterPanel& filters_;
    CustomSqlPanel& sqlPanel_;
    TestListStore store_;
    ChartStore points_;            // the ticked tests' points
    NamedValues lastValues_;       // the values of the last generated SELECT
    int lastSortColumn_ = 0;       // 1-based; 0: none clicked yet
    std::optional<int> sortColumn_;   // 0-based; kept for the rows of later rebuilds
    bool sortDescending_ = false;
    quint64 generation_ = 0;       // a scheduled rebuild runs only if still the newest
    bool rebuilding_ = false;
    bool rebuildAfterClick_ = false;   // a rebuild waits for the click under way
    std::optional<Source> listed_;     // what the rows shown were read from
    bool refreshScheduled_ = false;    // a refresh for stored tests is on its way
    bool refreshWaiting_ = false;      // it waits for a click or a rebuild to end
};

} // namespace talvo
